// The report on the web page: each section a heading and a list, each event an
// item of it, its texts escaped (library/html.h) and left to the browser to wrap.
//
//   <h2>Happy Birthday to...</h2>
//   <ul>
//   <li>In 1929 Grandfather Otto (74th birthday)</li>
//   </ul>
#pragma once

#include "library/event_writer.h"

class HtmlWriter final : public EventWriter {
  public:
    void begin_section(const ReportSection& section, ReportOutput& out) override;
    void end_section(const ReportSection& section, ReportOutput& out) override;
    void write(const EventView& view, const ReportSection& section, ReportOutput& out) override;
};
