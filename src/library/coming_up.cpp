#include "library/coming_up.h"

#include "library/event_duplicates.h"
#include "library/event_notes.h"
#include "library/event_view.h"
#include "library/event_writer.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/report_output.h"
#include "library/report_sections.h"
#include "state/state.h"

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

// The section's title; each event is written with the section of its kind.
constexpr ReportSection coming_section{event_birthday, opt_s, "Coming up...", "event"};

// The view of a coming event: its day always in front, and how far ahead it
// lies. `label` keeps the day's label the view points to.
void coming_view(const EventRecord& record, const ReportDays& days, bool with_text,
                 std::string& label, EventView& view) {
    event_view(record, days, with_text, view);
    view.in_days = record.day_offset + 1;
    view.day_column = true;
    if (view.day == nullptr || !with_text) {
        return;
    }
    try {
        label = day_label(*view.day);
        view.day_label = &label;
        view.notes = event_notes(record, *view.day, days_from_now(view.in_days));
    } catch (const std::bad_alloc&) {
        note_loss(Loss::note);
    }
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
    if (events != 0) {
        library_sort_once(days);
    }
}

ComingUp::~ComingUp() {
    if (list_ != -1) {
        LLSdelete(list_);
    }
}

void ComingUp::write(ReportFormat format) const {
    const WriterSettings settings{mopts.color != 0, "coming"};
    auto write = [this](EventWriter& writer) {
        ReportOutput out;
        writer.begin_report(out);
        if (count_ != 0) {
            writer.begin_section(coming_section, out);
            EventView view;
            std::string label;
            for_each([&](const EventRecord& record) {
                coming_view(record, days_, writer.text_notes(), label, view);
                writer.write(view, report_section(record.kind), out);
            });
            writer.end_section(coming_section, out);
        }
        writer.end_report(out);
    };
    with_report_writer(format, settings, write);
}
