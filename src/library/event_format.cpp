#include "library/event_format.h"

#include "library/html.h"
#include "library/losses.h"
#include "library/report_output.h"
#include "library/text.h"
#include "library/w_wrap.h"
#include "state/state.h"

#include <cstdio>
#include <cstring>
#include <new>

// Prints one event text, wrapped to `width` columns less `indent`. A plain-text
// report writes no control character of the text: it could drive the terminal.
// An HTML page leaves the wrapping to the browser and writes the text escaped.
template <class Out>
void show_event_text(char* text, std::int32_t width, std::int32_t indent, Out& out) {
    if constexpr (Out::writes_html) {
        if (mopts.html) {
            out.flush();
            html_write_text(stdout, text);
            return;
        }
    }
    // The difference is taken in 32 bits and read unsigned: a terminal narrower
    // than the indent gives a huge width, and the text is not wrapped.
    const std::uint32_t available =
        static_cast<std::uint32_t>(width) - static_cast<std::uint32_t>(indent);
    // Most texts hold no control character nor the lead byte of one (C0, DEL,
    // 0xC2 of the C1 controls) and are shorter than the width: masking and
    // wrapping would leave them as they are.
    std::size_t length = std::strlen(text);
    const bool controls = has_control_or_c1_lead(text, length);
    if (!controls && length < available) {
        out.add(text, length);
        return;
    }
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

namespace {

// The days the report covers; none when memory ran out listing them, and the
// events are then shown without their days and notes.
std::vector<EventDay> days_or_none() {
    try {
        return shown_days();
    } catch (const std::bad_alloc&) {
        note_loss(Loss::note);
        return {};
    }
}

// What is shown of an event beside its text: the day in front (null when there
// is none or memory ran out making it) and the notes after it (empty when there
// are none or memory ran out building them).
struct EventExtras {
    const std::string* label = nullptr;
    std::string notes;
};

template <class Out>
EventExtras event_extras(const EventRecord& record, const ShownDays& shown, Out& out) {
    const auto offset = static_cast<std::size_t>(record.day_offset);
    if (offset >= shown.days.size()) {
        return {};
    }
    const bool several_days = shown.days.size() > 1;
    if (several_days && shown.labels.empty()) {
        out.lose_note();
        return {};
    }
    EventExtras extras{several_days ? &shown.labels[offset] : nullptr, {}};
    // Only a moved leap day and the ages make notes.
    if (record.leap_day_moved || mopts.ages) {
        try {
            extras.notes = event_notes(record, shown.days[offset]);
        } catch (const std::bad_alloc&) {
            out.lose_note();
            return {};
        }
    }
    return extras;
}

// Adds "In %4i ": for the years a record of the reader holds, [-999, 9999],
// without the cost of a formatted print; formatted for any other.
template <class Out> void add_year(Out& out, std::int32_t year) {
    constexpr std::int32_t lowest = -999, highest = 9999;
    if (year < lowest || year > highest) {
        char wide[sizeof "In -2147483648 "];
        const int length = std::snprintf(wide, sizeof wide, "In %4i ", year);
        out.add(wide, static_cast<std::size_t>(length));
        return;
    }
    char field[] = "In      "; // the digits end before its last blank
    char* digit = field + indent_with_year - 1;
    auto magnitude = static_cast<std::uint32_t>(year < 0 ? -year : year); // [0, 9999]
    do {
        *--digit = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (year < 0) {
        *--digit = '-';
    }
    out.add(field, indent_with_year);
}

} // namespace

ShownDays shown_days_and_labels() {
    ShownDays shown{days_or_none(), {}};
    if (shown.days.size() > 1) {
        try {
            for (const EventDay& day : shown.days) {
                shown.labels.push_back(day_label(day));
            }
        } catch (const std::bad_alloc&) {
            // Each event is then shown without its day, and counted so.
            shown.labels.clear();
        }
    }
    return shown;
}

template <class Out>
void show_event(const EventRecord& record, const ShownDays& shown, std::int32_t width, Out& out) {
    const EventExtras extras = event_extras(record, shown, out);
    std::int32_t indent = record.year != 0 ? indent_with_year : indent_without_year;
    if (shown.days.size() > 1) {
        // Without its label (no memory for it) the column stays where it is.
        if (Out::writes_html && mopts.html) {
            if constexpr (Out::writes_html) {
                if (extras.label != nullptr) {
                    out.flush();
                    html_write_text(stdout, extras.label->c_str());
                }
            }
        } else if (extras.label == nullptr) {
            out.add_blanks(day_label_width);
        } else {
            out.add(extras.label->data(), extras.label->size());
        }
        indent += day_label_width;
    }
    if (record.year != 0) {
        add_year(out, record.year);
    }
    if (!extras.notes.empty()) {
        try {
            std::string shown_text = record.text + extras.notes;
            show_event_text(shown_text.data(), width, indent, out);
            return;
        } catch (const std::bad_alloc&) {
            out.lose_note();
        }
    }
    show_event_text(record.text, width, indent, out);
}

template void show_event(const EventRecord&, const ShownDays&, std::int32_t, ReportOutput&);
template void show_event(const EventRecord&, const ShownDays&, std::int32_t, RangeBytes&);
template void show_event_text(char*, std::int32_t, std::int32_t, ReportOutput&);
