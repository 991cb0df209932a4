#include "library/report_formats.h"

#include "library/event_writer.h"
#include "library/html_writer.h"
#include "library/json_writer.h"
#include "library/text_writer.h"
#include "state/state.h"
#include "state/terminal.h"

namespace {

template <class Writer>
void write_as(const ReportDays& days, const std::int32_t* kinds, std::size_t count,
              const ReportSharing& sharing) {
    Writer writer;
    write_report(days, kinds, count, writer, sharing);
}

struct FormatWriter {
    ReportFormat format;
    void (*write)(const ReportDays& days, const std::int32_t* kinds, std::size_t count,
                  const ReportSharing& sharing);
};

// A new format is a row here and its writer.
constexpr FormatWriter format_writers[] = {
    {ReportFormat::text, write_as<TextWriter>},
    {ReportFormat::html, write_as<HtmlWriter>},
    {ReportFormat::json, write_as<JsonWriter>},
};

} // namespace

void library_write_report(const ReportDays& days, const std::int32_t* kinds, std::size_t count,
                          ReportFormat format, const ReportSharing& sharing) {
    for (const FormatWriter& row : format_writers) {
        if (row.format == format) {
            row.write(days, kinds, count, sharing);
        }
    }
}

void library_show_sections(const ReportDays& days, const std::int32_t* kinds, std::size_t count,
                           const ReportSharing& sharing) {
    library_write_report(days, kinds, count, mopts.html ? ReportFormat::html : ReportFormat::text,
                         sharing);
}

void library_show(const ReportDays& days, std::int32_t kind, const ReportSharing& sharing) {
    library_show_sections(days, &kind, 1, sharing);
}

void library_event_show(char* text, std::int32_t indent) {
    ReportOutput out;
    if (mopts.html) {
        out.add_html(text);
        return;
    }
    write_wrapped(text, get_terminal_width(), indent, out);
}
