/*
 * Walks the event list once for birthdays and once for anniversaries, passing each matching record
 * to a callback with the day its offset selects, and gives the names of event kinds.
 */
#include "front/shown_events.h"

#include "library/lls.h"
#include "library/losses.h"
#include "state/state.h"

#include <utility>

void for_each_shown_event(const ReportDays& days,
                          const std::function<void(const EventRecord&, const EventDay&)>& visit) {
    for (const auto& [section, kind] :
         {std::pair{lib_birthdays, event_birthday}, std::pair{lib_events, event_anniversary}}) {
        if (events == 0 || !option_on(section)) {
            continue;
        }
        // `kind` is copied by name because C++17 lets no lambda capture a structured binding
        // directly.
        LLSnodeForEach<EventRecord>(ListEvents, [&, kind = kind](const EventRecord& record) {
            if (record.kind != kind) {
                return;
            }
            // A negative offset becomes a huge unsigned number, so the one comparison below
            // catches both ends.
            const auto offset = static_cast<std::size_t>(record.day_offset);
            if (offset >= days.size()) {
                note_loss(Loss::entry);
                return;
            }
            visit(record, days[offset]);
        });
    }
}

const char* event_kind_name(std::int32_t kind) {
    switch (kind) {
    case event_birthday:
        return "birthday";
    case event_anniversary:
        return "anniversary";
    default:
        return "reminder";
    }
}
