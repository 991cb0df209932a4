/*
 * Turns the report into HTML lists: begin_section opens a list that end_section closes, and write
 * adds one item between the two. Fixed markup goes out through add_text, an event's text and notes
 * through add_html. The calls share marked_, which write sets and end_report reads.
 */
#include "library/html_writer.h"

namespace {

constexpr char own_marker[] = "<span class=\"mark\">\u2605</span>";

} // namespace

void HtmlWriter::begin_section(const ReportSection& section, ReportOutput& out) {
    // A section without a title still gets its list, only no heading.
    if (section.title != nullptr) {
        out.add_text("<h2>");
        out.add_text(section.title);
        out.add_text("</h2>\n");
    }
    out.add_text("<ul>\n");
}

void HtmlWriter::end_section(const ReportSection&, ReportOutput& out) {
    out.add_text("</ul>\n");
}

void HtmlWriter::end_report(ReportOutput& out) {
    if (marked_) {
        out.add_text("<p class=\"legend\">");
        out.add_text(own_marker);
        out.add_text(" marks the events of your own library files; the others are the "
                     "almanac's.</p>\n");
    }
}

void HtmlWriter::write(const EventView& view, const ReportSection&, ReportOutput& out) {
    if (mark_own_ && view.own) {
        out.add_text("<li class=\"own\">");
        out.add_text(own_marker);
        out.add_text(" ");
        // Set only where a star is written, so the legend appears only below a star.
        marked_ = true;
    } else {
        out.add_text("<li>");
    }
    if (view.day_label != nullptr) {
        out.add_html(view.day_label->c_str());
    }
    out.add_first(view.year_prefix, view.year_prefix_length);
    out.add_html(view.text);
    if (!view.notes.empty()) {
        out.add_html(view.notes.c_str());
    }
    out.add_text("</li>\n");
}
