#include "library/text_writer.h"

#include "library/event_notes.h"
#include "library/text.h"
#include "library/w_wrap.h"
#include "state/state.h"
#include "state/terminal.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// "In %4i " is eight columns for every year a year field can hold; the text of
// an event without a year starts in the first column.
constexpr std::int32_t indent_with_year = 8;
constexpr std::int32_t indent_without_year = 2;

// The terminal's attributes of an event of the user's own libraries.
constexpr char own_start[] = "\033[32m";

template <class Out> void end_event(bool marked, Out& out) {
    if (marked) {
        out.add(attributes_end, sizeof attributes_end - 1);
    }
    out.add('\n');
}

template <class Out>
void write_event(const EventView& view, std::int32_t width, bool attributes, Out& out) {
    const bool marked = attributes && view.own;
    if (marked) {
        out.add(own_start, sizeof own_start - 1);
    }
    std::int32_t indent = view.year != 0 ? indent_with_year : indent_without_year;
    if (view.day_column) {
        // Without its label (no memory for it) the column stays where it is.
        if (view.day_label == nullptr) {
            out.add_blanks(day_label_width);
        } else {
            out.add(view.day_label->data(), view.day_label->size());
        }
        indent += day_label_width;
    }
    out.add_first(view.year_prefix, view.year_prefix_length);
    if (!view.notes.empty()) {
        try {
            std::string shown_text = view.text + view.notes;
            write_wrapped(shown_text.data(), width, indent, out);
            end_event(marked, out);
            return;
        } catch (const std::bad_alloc&) {
            out.lose_note();
        }
    }
    write_wrapped(view.text, width, indent, out);
    end_event(marked, out);
}

} // namespace

template <class Out>
void write_wrapped(char* text, std::int32_t width, std::int32_t indent, Out& out) {
    // The difference is taken in 32 bits and read unsigned: a terminal narrower
    // than the indent gives a huge width, and the text is not wrapped.
    const std::uint32_t available =
        static_cast<std::uint32_t>(width) - static_cast<std::uint32_t>(indent);
    // Most texts hold no control character nor the lead byte of one (C0, DEL,
    // 0xC2 of the C1 controls) and are shorter than the width: masking and
    // wrapping would leave them as they are. Those of printable ASCII alone are
    // wrapped a line at a time, where they lie, as they were.
    std::size_t length = std::strlen(text);
    const TextBytes bytes = text_bytes(text, length);
    if (!bytes.controls && length < available) {
        out.add(text, length);
        return;
    }
    if (!bytes.controls && !bytes.high) {
        for (;;) {
            const std::size_t line = wrapped_line_length(text, length, available);
            out.add(text, line);
            if (line == length) {
                return;
            }
            out.add('\n');
            out.add_blanks(static_cast<std::size_t>(indent));
            text += line + 1;
            length -= line + 1;
        }
    }
    const bool controls = bytes.controls;
    text = out.writable(text);
    if (controls) {
        mask_controls(text);
        length = std::strlen(text);
    }
    word_wrap(text, available);
    // The line feeds are the wrap's alone: a text without controls has none, and
    // the mask turns those of the others into "?".
    const char* run = text; // the bytes not yet written, all printed as they are
    const char* const end = text + length;
    auto next_break = [&run, end] {
        return static_cast<const char*>(
            std::memchr(run, '\n', static_cast<std::size_t>(end - run)));
    };
    for (const char* p = next_break(); p != nullptr; p = next_break()) {
        out.add(run, static_cast<std::size_t>(p - run));
        run = p + 1;
        out.add('\n');
        out.add_blanks(static_cast<std::size_t>(indent));
    }
    out.add(run, static_cast<std::size_t>(end - run));
}

template void write_wrapped(char*, std::int32_t, std::int32_t, ReportOutput&);
template void write_wrapped(char*, std::int32_t, std::int32_t, RangeBytes&);

// The terminal's width does not change while the report prints.
TextWriter::TextWriter(const WriterSettings& settings)
    : width_(get_terminal_width()), attributes_(settings.terminal_attributes) {}

void TextWriter::begin_section(const ReportSection& section, ReportOutput& out) {
    if (section.title == nullptr) {
        return;
    }
    out.add('\n');
    if (attributes_) {
        out.add(bold_start, sizeof bold_start - 1);
    }
    out.add(section.title, std::strlen(section.title));
    if (attributes_) {
        out.add(attributes_end, sizeof attributes_end - 1);
    }
    out.add('\n');
}

void TextWriter::write(const EventView& view, const ReportSection&, ReportOutput& out) {
    write_event(view, width_, attributes_, out);
}

void TextWriter::write_shared(const EventView& view, const ReportSection&, RangeBytes& out) const {
    write_event(view, width_, attributes_, out);
}
