#include "library/library_reader.h"

#include "library/contacts.h"
#include "library/helper_threads.h"
#include "library/library.h"
#include "library/line_rules.h"
#include "library/line_search.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/rule_lines.h"
#include "library/shared_scan.h"
#include "library/trace.h"
#include "state/state.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// An open file read through the reader's read call.
class CalledFile final : public ByteSource {
  public:
    CalledFile(const ReadCall& call, int file) : call_(call), file_(file) {}
    ssize_t read(char* buffer, std::size_t size) override { return call_(file_, buffer, size); }

  private:
    const ReadCall& call_;
    int file_;
};

// What open_if_regular gives for a name that is there but is no regular file.
constexpr int not_regular = -2;

// Opens `path` for reading when it names a regular file, and fills `status`:
// the descriptor, `not_regular`, or -1 when it cannot be opened. A FIFO, a
// device or a folder is never read, and only one reached through a symbolic
// link (which anybody can plant in a shared folder) could act on being opened:
// the open follows no link in the last place, and a link is followed only once
// `stat` has found a regular file behind it. The open does not wait, for a FIFO,
// nor makes a terminal the controlling one; what was opened is checked again,
// so that a name changed meanwhile is passed over too. Saves the `stat` of
// every file that is no link: a fifth of the system calls of a small file.
int open_if_regular(const char* path, struct stat& status) {
    constexpr int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int file = open(path, flags | O_NOFOLLOW);
    // POSIX says ELOOP for a link refused so; the BSDs say EMLINK.
    if (file < 0 && (errno == ELOOP || errno == EMLINK)) {
        if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
            return not_regular;
        }
        file = open(path, flags);
    }
    if (file < 0) {
        return -1;
    }
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        return not_regular;
    }
    return file;
}

} // namespace

LibraryReader::LibraryReader(const WantedDays& days, EventSink& sink, ReadCall read_call)
    : days_(days), sink_(sink), read_call_(std::move(read_call)), own_read_call_(!read_call_) {
    forget_rule_days();
    if (own_read_call_) {
        read_call_ = [](int file, char* buffer, std::size_t size) {
            return ::read(file, buffer, size);
        };
        map_call_ = system_map;
    }
}

void LibraryReader::take_pass() {
    error_ = take_counted_lines(days_, kinds_, pass_, sink_);
}

bool LibraryReader::maps(std::size_t size) const {
    if (!own_read_call_ || size < smallest_mapped_) {
        return false;
    }
    // Under a limit of address space a mapping takes room that a read of the
    // file in blocks leaves to its events: a file is mapped only when the room
    // left holds it and, as for a shared scan, four times its found lines.
    constexpr std::size_t room_for_events = 4;
    const std::size_t left = address_space_left();
    return left == SIZE_MAX || (size < left && found_lines_bytes(size, days_.size()) <=
                                                   (left - size) / room_for_events);
}

void LibraryReader::read_mapped_file(int file, const MappedFile& mapped, std::size_t count) {
    const CutFileCatch catching;
    if (count > 1) {
        error_ = read_shared(days_, kinds_, {file, mapped.size(), &mapped}, count, sink_, pass_);
        return;
    }
    pass_.start_in_memory(mapped.bytes(), mapped.size(), false);
    if (mapped.drop_step() != 0) {
        pass_.drop_passed_pages(mapped.drop_step(), mapped.bytes());
    }
    auto take = [this] { take_pass(); };
    read_through_cuts(mapped, file, take);
}

std::size_t LibraryReader::stretch_count(std::size_t size) const {
    if (!own_read_call_ || size < sharing_.smallest_file) {
        return 1;
    }
    // The lines the helpers find wait in memory for this thread to take them,
    // beside what it keeps of them, and the sort and the report that follow want
    // room of their own: under a limit of address space, a file is shared only
    // when the room left holds all of that, as a run on one processor keeps as
    // much as the limit allows. Measured: twice the found lines' room is not
    // always enough (the sort that follows then runs out), four times is.
    constexpr std::size_t room_to_share = 4;
    if (found_lines_bytes(size, days_.size()) > address_space_left() / room_to_share) {
        return 1;
    }
    return std::min({threads_asked(sharing_.threads), most_scan_threads,
                     size / std::max<std::size_t>(sharing_.smallest_stretch, 1)});
}

ReadOutcome LibraryReader::read(const char* path) {
    if (mopts.debug) {
        debug_trace("debug: searching database `%s`...\n", path);
        debug_trace("debug: raw-date(search) %i-%i-%i\n", greg.year, greg.month, greg.day);
    }
    sink_.from_own_file(!library_file_shipped(path));
    struct stat status {};
    const int file = open_if_regular(path, status);
    if (file == not_regular) {
        return ReadOutcome::skipped;
    }
    if (file < 0) {
        std::fprintf(stderr, "tevo: unable to open `%s` for reading\n", path);
        return ReadOutcome::failed;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    // An address book is read whole and its dates taken as the lines they make.
    const bool contacts = is_contacts_name(path);
    MappedFile mapped;
    mapped.set_drop_step(drop_step_);
    const bool in_memory = !contacts && maps(size) && mapped.map(file, size, map_call_);
    if (!in_memory && !pass_.reserve(size)) {
        close(file);
        note_loss(Loss::unread_file);
        return ReadOutcome::failed;
    }
    error_ = 0;
    kinds_ = kinds_kept();
    const std::size_t count = contacts ? 1 : stretch_count(size);
    if (in_memory) {
        if (count > 1) {
            mapped.map_pages_singly();
        }
        read_mapped_file(file, mapped, count);
    } else if (count > 1) {
        error_ = read_shared(days_, kinds_, {file, size, nullptr}, count, sink_, pass_);
    } else {
        CalledFile source(read_call_, file);
        ContactsSource contacts_source(source);
        // A file is read to the size it had when it was opened: the read that
        // would only find its end is spared, a fifth of the system calls of a
        // small file, and lines appended meanwhile wait for the next run. Some
        // files (those of /proc) say 0 whatever they hold: those are read to
        // their end, as is an address book, whose lines are made from it.
        const std::uint64_t limit = contacts || size == 0 ? no_limit : size;
        pass_.start(contacts ? static_cast<ByteSource&>(contacts_source) : source, false, limit);
        take_pass();
    }
    if (rule_lines_unread()) {
        warn_unread_rule_lines(file, path);
    }
    for (std::int32_t lost = rule_events_lost(); lost > 0; --lost) {
        note_loss(Loss::event);
    }
    close(file);
    if (error_ != 0) {
        std::fprintf(stderr, "tevo: unable to read `%s`: %s\n", path, std::strerror(error_));
        return ReadOutcome::failed;
    }
    return ReadOutcome::read;
}

int library_entry_add(char* line, char* text, char weekday) {
    const WantedDays days = WantedDays::selected_day();
    EventCollector collector;
    CountedLine counted;
    if (count_line(days, kinds_kept(), line, text, std::strlen(text), weekday, counted)) {
        collector.take(counted.event, counted.matches, counted.count);
    }
    return collector.taken() != 0 ? 1 : 0;
}

void library_file_read(const char* path) {
    const WantedDays days = WantedDays::selected_day();
    EventCollector collector;
    LibraryReader reader(days, collector);
    if (reader.read(path) == ReadOutcome::failed) {
        library_unreadable = true;
    }
}
