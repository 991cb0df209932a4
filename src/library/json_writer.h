// The events of the JSON report (`+j`): its "events" list, one
// entry an event, the sections' events one after another without headings.
//
//   "events": [{"date": "2003-06-14", "kind": "birthday", "year": 1929,
//               "text": "Grandfather Otto", "age": 74, "own": true}]
#pragma once

#include "library/event_writer.h"

class JsonWriter final : public EventWriter {
  public:
    explicit JsonWriter(const WriterSettings& settings) : list_(settings.json_list) {}
    bool text_notes() const override { return false; }
    void begin_report(ReportOutput& out) override;
    void end_report(ReportOutput& out) override;
    void begin_section(const ReportSection&, ReportOutput&) override {}
    // An entry is made whole before it is written, so that one for which memory
    // ran out, or without a day, is left out of the list, counted with the
    // losses, and the document stays well-formed.
    void write(const EventView& view, const ReportSection& section, ReportOutput& out) override;

  private:
    const char* list_;
    const char* separator_ = "\n  ";
};
