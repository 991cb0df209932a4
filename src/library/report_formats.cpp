/*
 * Picks the writer for a format and runs the report through it. library_write_report derives the
 * settings from the options, the format and the collected events, then wraps write_report in a
 * callable that with_report_writer passes on as a function and a context pointer. The events must
 * be in ListEvents before that, as the marking of own events is decided from them.
 */
#include "library/report_formats.h"

#include "library/event_writer.h"
#include "library/fingerprint.h"
#include "library/html_writer.h"
#include "library/ics_writer.h"
#include "library/json_writer.h"
#include "library/lls.h"
#include "library/losses.h"
#include "library/text_writer.h"
#include "state/state.h"
#include "state/terminal.h"

#include <algorithm>

namespace {

// The writer lives on this stack frame, so `write` must not keep a reference to it.
template <class Writer>
void write_with(const WriterSettings& settings, WriterUse write, void* context) {
    Writer writer(settings);
    write(writer, context);
}

// Whether the events of the sections `kinds[0, count)` come both from the
// user's own files and from the almanac.
bool own_and_shipped(const std::int32_t* kinds, std::size_t count) {
    bool own = false;
    bool shipped = false;
    LLSnodeForEach<EventRecord>(ListEvents, [&](const EventRecord& record) {
        // Events of other kinds count for neither side; with a `count` of 0 nothing matches and
        // the answer is false.
        if (std::find(kinds, kinds + count, record.kind) != kinds + count) {
            (record.shipped ? shipped : own) = true;
        }
    });
    return own && shipped;
}

struct FormatWriter {
    ReportFormat format;
    void (*write_with)(const WriterSettings& settings, WriterUse write, void* context);
};

// A new format is a row here and its writer.
constexpr FormatWriter format_writers[] = {
    {ReportFormat::text, write_with<TextWriter>},
    {ReportFormat::html, write_with<HtmlWriter>},
    {ReportFormat::json, write_with<JsonWriter>},
    {ReportFormat::ics, write_with<IcsWriter>},
};

} // namespace

void with_report_writer(ReportFormat format, const WriterSettings& settings, WriterUse write,
                        void* context) {
    // A format without a row writes nothing.
    for (const FormatWriter& row : format_writers) {
        if (row.format == format) {
            row.write_with(settings, write, context);
        }
    }
}

void library_write_report(const ReportDays& days, const std::int32_t* kinds, std::size_t count,
                          ReportFormat format, const ReportSharing& sharing) {
    WriterSettings settings;
    settings.terminal_attributes = mopts.color != 0;
    // The format is tested first, so that the other formats skip the walk over the events.
    settings.mark_own = format == ReportFormat::html && own_and_shipped(kinds, count);
    if (format == ReportFormat::ics) {
        Fingerprint unused;
        // Only the returned stamp is used here; the fingerprint is there because the call takes
        // one.
        settings.stamp = add_library_files(unused);
    }
    // Named, not passed as a temporary, because the template overload takes it by reference and
    // keeps its address as the context during the call.
    auto write = [&](EventWriter& writer) { write_report(days, kinds, count, writer, sharing); };
    with_report_writer(format, settings, write);
}

void library_show_sections(const ReportDays& days, const std::int32_t* kinds, std::size_t count,
                           const ReportSharing& sharing) {
    library_write_report(days, kinds, count, mopts.html ? ReportFormat::html : ReportFormat::text,
                         sharing);
}

void library_show(const ReportDays& days, std::int32_t kind, const ReportSharing& sharing) {
    // The parameter itself serves as an array of one kind.
    library_show_sections(days, &kind, 1, sharing);
}

void library_event_show(char* text, std::int32_t indent) {
    ReportOutput out;
    // HTML text goes out without wrapping, so `indent` matters only for the terminal.
    if (mopts.html) {
        out.add_html(text);
        return;
    }
    write_wrapped(text, get_terminal_width(), indent, out);
}
