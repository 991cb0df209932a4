// The plain-text report: each section under its title, each event on its own
// lines, wrapped to the terminal's width, with no control character of its text
// (one could drive the terminal).
//
//   Happy Birthday to...
//   Sun Jun 15 In 1929 Grandfather Otto (74th birthday)
#pragma once

#include "library/event_writer.h"

#include <cstdint>

// With the terminal's attributes, a title is bold and an event of the user's
// own libraries green.
class TextWriter final : public EventWriter {
  public:
    // For the terminal's width as it is now.
    explicit TextWriter(const WriterSettings& settings);

    void begin_section(const ReportSection& section, ReportOutput& out) override;
    void write(const EventView& view, const ReportSection& section, ReportOutput& out) override;
    bool shares() const override { return true; }
    void write_shared(const EventView& view, const ReportSection& section,
                      RangeBytes& out) const override;

  private:
    std::int32_t width_;
    bool attributes_;
};

// Writes `text` wrapped to `width` columns less `indent`, every further line
// preceded by `indent` blanks, its control characters masked (library/w_wrap.h);
// no line feed after the last line. `Out` is ReportOutput, which wraps the text
// in place, or RangeBytes, which wraps a copy.
template <class Out>
void write_wrapped(char* text, std::int32_t width, std::int32_t indent, Out& out);
