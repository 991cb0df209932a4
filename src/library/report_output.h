// The report's way to standard output: its bytes gathered into few writes, the
// bytes a thread formats for a range of events, and a long report lent to a
// pipe instead of copied into it.
#pragma once

#include "library/losses.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

// Where the system can lend a pipe the pages of a text instead of copying it
// into the pipe (vmsplice): the pipe's reader copies the bytes out, and the
// report's thread goes on meanwhile. Copying a long report into a pipe costs
// the writer about as much as its reader. A lent text must never be written
// nor freed while the process lives, since the pipe reads its pages until its
// reader has taken them: ReportOutput::add_taken keeps it.
#if defined(__linux__)
constexpr bool pipes_borrow = true;
#else
constexpr bool pipes_borrow = false;
#endif

// Whether standard output is a pipe.
bool output_is_pipe();

// A long report written into a pipe goes out faster when the pipe can hold most
// of it: the reader (a pager, a script) does not have to wake this process for
// every few kilobytes it takes. Where the system has no such setting, or does
// not let the pipe grow so far, the pipe stays as it is.
void make_room_in_pipe(std::size_t bytes);

// The report's bytes on their way to standard output, gathered so that a section
// costs a few writes instead of several for each event. Whatever else writes to
// standard output while it holds bytes flushes it first.
class ReportOutput {
  public:
    ReportOutput() = default;
    ~ReportOutput() { flush(); }
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;

    void add(const char* bytes, std::size_t size) {
        if (size > sizeof bytes_ - used_) {
            flush();
            if (size > sizeof bytes_) {
                std::fwrite(bytes, 1, size, stdout);
                return;
            }
        }
        std::memcpy(bytes_ + used_, bytes, size);
        used_ += size;
    }
    void add(char byte) { add(&byte, 1); }
    // Adds the first `size` bytes of `bytes`: the whole array at once, in a few
    // moves instead of a call, when the gathered bytes have room for it.
    template <std::size_t N> void add_first(const char (&bytes)[N], std::size_t size) {
        if (N > sizeof bytes_ - used_) {
            add(bytes, size);
            return;
        }
        std::memcpy(bytes_ + used_, bytes, N);
        used_ += size;
    }
    void add_text(const char* text) { add(text, std::strlen(text)); }
    // Adds `text` escaped for an HTML page (library/html.h).
    void add_html(const char* text);
    void add_blanks(std::size_t count) {
        constexpr char blanks[] = "                                ";
        constexpr std::size_t most = sizeof blanks - 1;
        for (; count > most; count -= most) {
            add(blanks, most);
        }
        add(blanks, count);
    }
    void flush() {
        std::fwrite(bytes_, 1, used_, stdout);
        used_ = 0;
    }
    // Adds the bytes of `text`, taking them: lent to standard output when it is
    // a pipe that can borrow them (`to_pipe`), else copied. A text the gathered
    // bytes could hold is cheaper to copy, as each lent piece takes a place of
    // its own in the pipe.
    void add_taken(std::string& text, bool to_pipe);
    // The texts are masked and wrapped where they lie.
    static char* writable(char* text) { return text; }
    static void lose_note() { note_loss(Loss::note); }

  private:
    static constexpr std::size_t capacity = 16 * 1024;
    char bytes_[capacity];
    std::size_t used_ = 0;
};

// The plain-text bytes of a range of events formatted on a thread of its own.
// It leaves the program state alone: a text is masked and wrapped in a copy, as
// another thread may be reading it, and a lack of memory ends the range
// (std::bad_alloc) instead of counting a loss.
class RangeBytes {
  public:
    void add(const char* bytes, std::size_t size) { bytes_.append(bytes, size); }
    void add(char byte) { bytes_.push_back(byte); }
    template <std::size_t N> void add_first(const char (&bytes)[N], std::size_t size) {
        add(bytes, size);
    }
    void add_blanks(std::size_t count) { bytes_.append(count, ' '); }
    char* writable(const char* text) {
        scratch_.assign(text);
        return scratch_.data();
    }
    [[noreturn]] static void lose_note() { throw std::bad_alloc(); }

    void reserve(std::size_t size) { bytes_.reserve(size); }
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
    std::string scratch_;
};
