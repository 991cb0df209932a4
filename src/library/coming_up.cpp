#include "library/coming_up.h"

#include "library/event_duplicates.h"
#include "library/event_format.h"
#include "library/event_notes.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/report_output.h"
#include "state/state.h"
#include "state/terminal.h"

#include <cstdio>
#include <new>
#include <string>
#include <utility>

namespace {

// While it lives, `ListEvents` and `events` are the given list and count, so
// that the reader's collectors, the sort and the dropping of duplicates work on
// them.
class AsEvents {
  public:
    AsEvents(std::int32_t& list, std::int32_t& count) : list_(list), count_(count) { swap(); }
    ~AsEvents() { swap(); }
    AsEvents(const AsEvents&) = delete;
    AsEvents& operator=(const AsEvents&) = delete;

  private:
    void swap() {
        std::swap(ListEvents, list_);
        std::swap(events, count_);
    }

    std::int32_t& list_;
    std::int32_t& count_;
};

void add_text(ReportOutput& out, const std::string& text) {
    out.add(text.data(), text.size());
}

void add_heading(ReportOutput& out) {
    if (mopts.html) {
        add_text(out, "<h2>Coming up...</h2>\n<ul>");
    } else if (mopts.color) {
        add_text(out, std::string("\n") + bold_start + "Coming up..." + attributes_end);
    } else {
        add_text(out, "\nComing up...");
    }
    out.add('\n');
}

// One event: its day, "In %4i " for its year, its text and its notes, the last
// of them how far ahead its day lies.
void show_coming(const EventRecord& record, const ReportDays& days, std::int32_t width,
                 ReportOutput& out) {
    const EventDay& day = days[static_cast<std::size_t>(record.day_offset)];
    add_text(out, day_label(day));
    std::int32_t indent = day_label_width;
    if (record.year != 0) {
        char year[sizeof "In -2147483648 "];
        const int length = std::snprintf(year, sizeof year, "In %4i ", record.year);
        out.add(year, static_cast<std::size_t>(length));
        indent += indent_with_year;
    } else {
        indent += indent_without_year;
    }
    std::string text = record.text + event_notes(record, day, days_from_now(record.day_offset + 1));
    show_event_text(text.data(), width, indent, out);
}

} // namespace

ComingUp::ComingUp(const ReportDays& days) : days_(days) {
    list_ = LLScreate(sizeof(EventRecord));
    if (list_ == -1) {
        note_loss(Loss::event);
        return;
    }
    const AsEvents coming(list_, count_);
    library_file_read_own(days);
    if (events != 0 && library_sort(days) != 0) {
        drop_duplicate_events();
    }
}

ComingUp::~ComingUp() {
    if (list_ != -1) {
        LLSdelete(list_);
    }
}

void ComingUp::show() const {
    if (count_ == 0) {
        return;
    }
    ReportOutput out;
    const std::int32_t width = get_terminal_width();
    add_heading(out);
    for_each([&](const EventRecord& record) {
        if (mopts.html) {
            add_text(out, "<li>");
        }
        try {
            show_coming(record, days_, width, out);
        } catch (const std::bad_alloc&) {
            out.lose_note();
            show_event_text(record.text, width, day_label_width, out);
        }
        add_text(out, mopts.html ? "</li>\n" : "\n");
    });
    if (mopts.html) {
        add_text(out, "</ul>\n");
    }
}

void ComingUp::for_each(const std::function<void(const EventRecord&)>& visit) const {
    if (count_ != 0) {
        LLSnodeForEach<EventRecord>(list_, visit);
    }
}
