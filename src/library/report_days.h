// The days a report covers, made once a run: the selected day and the days
// ahead of it, both as the reader looks for them (WantedDays) and as the report
// shows them, with the label in front of each day's events when there are
// several. The driver makes them and hands them to the reader, the sort and
// every report, so that an event's `day_offset` indexes them all.
//
//   const ReportDays days = ReportDays::selected();
//   library_file_read_queued(days);
//   library_sort(days);
//   library_show_sections(days, kinds, count);
#pragma once

#include "library/event_notes.h"
#include "library/wanted_days.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ReportDays {
  public:
    // `first` (a checked date with its day of the week) and the `ahead` days
    // after it, [0, most_days_ahead], in order: any year `first` may hold. The
    // labels are made when there are several days; without memory for them
    // there are none (labels_lost), and never a std::bad_alloc.
    ReportDays(const EventDay& first, std::int32_t ahead);
    // The selected day of `greg` and the `mopts.days_ahead` days after it.
    static ReportDays selected();

    const WantedDays& wanted() const { return wanted_; }
    std::size_t size() const { return wanted_.size(); }
    bool several() const { return wanted_.size() > 1; }
    const EventDay& operator[](std::size_t index) const { return wanted_[index]; }
    // The label of day `index` ("Sun Jun 15 ") when several days are shown;
    // null for a single day and when the labels were lost.
    const std::string* label(std::size_t index) const {
        return index < labels_.size() ? &labels_[index] : nullptr;
    }
    // Several days, and no memory was left to label them.
    bool labels_lost() const { return several() && labels_.empty(); }

  private:
    WantedDays wanted_;
    std::vector<std::string> labels_;
};
