// The report on the web page: each section a heading and a list, each event an
// item of it, its texts escaped (library/html.h) and left to the browser to wrap.
//
//   <h2>Happy Birthday to...</h2>
//   <ul>
//   <li>In 1929 Grandfather Otto (74th birthday)</li>
//   </ul>
//
// A writer that marks the user's own events (the settings' `mark_own`) gives
// each of them a class and a star, and says after the last section what the
// star means:
//   <li class="own"><span class="mark">★</span> In 1929 Grandfather Otto</li>
//   <p class="legend"><span class="mark">★</span> marks the events of your own
//   library files; the others are the almanac's.</p>
#pragma once

#include "library/event_writer.h"

class HtmlWriter final : public EventWriter {
  public:
    explicit HtmlWriter(const WriterSettings& settings) : mark_own_(settings.mark_own) {}
    void begin_section(const ReportSection& section, ReportOutput& out) override;
    void end_section(const ReportSection& section, ReportOutput& out) override;
    void end_report(ReportOutput& out) override;
    void write(const EventView& view, const ReportSection& section, ReportOutput& out) override;

  private:
    bool mark_own_;
    bool marked_ = false; // an event has its star
};
