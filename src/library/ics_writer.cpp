/*
 * Builds each event as a block of calendar lines and writes it in one call between the calendar's
 * opening and closing lines. The text passes through two steps in a fixed order: ics_text escapes
 * the value, then ics_folded cuts the whole line, escapes included, to the permitted length. The
 * writer keeps the UIDs already written, so a repeated event is dropped before its lines are
 * built.
 */
#include "library/ics_writer.h"

#include "dates/cal.h"
#include "library/fingerprint.h"
#include "library/losses.h"
#include "library/utf8.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr char replacement_character[] = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::uint32_t tab = 0x09, line_feed = 0x0A, first_printable = 0x20, del = 0x7F;
// The C1 controls end here, from DEL on.
constexpr std::uint32_t last_control = 0x9F;

// The octets of a content line, its line break left out.
constexpr std::size_t line_octets = 75;
constexpr char line_break[] = "\r\n";

// A line feed counts as a control here, so ics_text has to test for it first; a carriage return
// becomes U+FFFD.
bool is_control(std::uint32_t code) {
    return (code < first_printable && code != tab) || (code >= del && code <= last_control);
}

// Whether `byte` continues a UTF-8 sequence rather than beginning a character.
bool continues(char byte) {
    // Continuation octets have the form 10xxxxxx, so the top two bits decide.
    constexpr unsigned char continuation_mask = 0xC0, continuation = 0x80;
    return (static_cast<unsigned char>(byte) & continuation_mask) == continuation;
}

} // namespace

std::string ics_text(const char* text) {
    std::string out;
    for_each_utf8_character(text,
                            [&out](std::uint32_t code, const char* bytes, std::size_t length) {
                                if (code == '\\' || code == ';' || code == ',') {
                                    out += '\\';
                                    out += static_cast<char>(code);
                                } else if (code == line_feed) {
                                    out += "\\n";
                                } else if (is_control(code)) {
                                    out += replacement_character;
                                } else {
                                    out.append(bytes, length);
                                }
                            });
    return out;
}

// Lengths count octets, not characters. A line of 200 octets is cut into 75, 74 and 51; with their
// leading blanks the last two become 75 and 52. A line of exactly 75 stays whole, and an empty one
// gives just the line break.
std::string ics_folded(const std::string& line) {
    std::string out;
    std::size_t start = 0;
    // Each line after the first gives one of its octets to the blank that begins it.
    for (std::size_t room = line_octets; line.size() - start > room; room = line_octets - 1) {
        std::size_t cut = start + room; // [start + 1, line.size())
        // line[cut] would begin the next line, so the cut moves back until a character begins
        // there. Stopping at start + 1 makes every round take at least one octet, so the loop ends
        // even on a run of continuation octets.
        while (cut > start + 1 && continues(line[cut])) {
            --cut;
        }
        out.append(line, start, cut - start);
        out += line_break;
        out += ' ';
        start = cut;
    }
    out.append(line, start, std::string::npos);
    return out + line_break;
}

std::string ics_uid(std::int32_t year_shown, std::int32_t month, std::int32_t day,
                    std::int32_t kind, std::int32_t year, const char* text) {
    // Changing what is added here changes the UIDs, and calendar programs would then take known
    // events for new ones. The notes are left out, so they can differ without affecting the UID.
    Fingerprint fingerprint;
    fingerprint.add(kind);
    fingerprint.add(year);
    fingerprint.add_text(text);
    char uid[sizeof "99991231-0123456789abcdef@tevo"];
    std::snprintf(uid, sizeof uid, "%04d%02d%02d-%016llx@tevo", year_shown, month, day,
                  static_cast<unsigned long long>(fingerprint.value()));
    return uid;
}

namespace {

std::string date_value(std::int32_t year, std::int32_t month, std::int32_t day) {
    char value[sizeof "99991231"];
    std::snprintf(value, sizeof value, "%04d%02d%02d", year, month, day);
    return value;
}

} // namespace

// The time in the UTC form of DTSTAMP, "20030601T120000Z", without allocating.
IcsWriter::IcsWriter(const WriterSettings& settings) {
    std::tm utc{};
    gmtime_r(&settings.stamp, &utc);
    std::strftime(stamp_, sizeof stamp_, "%Y%m%dT%H%M%SZ", &utc);
}

void IcsWriter::begin_report(ReportOutput& out) {
    out.add_text("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//tevo//tevo calendar feed//EN\r\n"
                 "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\nX-WR-CALNAME:tevo\r\n");
}

void IcsWriter::end_report(ReportOutput& out) {
    out.add_text("END:VCALENDAR\r\n");
}

void IcsWriter::write(const EventView& view, const ReportSection& section, ReportOutput& out) {
    if (view.day == nullptr) {
        note_loss(Loss::entry);
        return;
    }
    const EventDay& day = *view.day;
    try {
        const std::string uid =
            ics_uid(day.year, day.month, day.day, view.kind, view.year, view.text);
        // A repeated event is no loss, so it is not counted as one.
        if (uids_.count(uid) != 0) {
            return;
        }
        // DTEND is exclusive: an all-day event ends on the day after its own, so 30 June 2003
        // gives 20030701. Copies are advanced because the event's own day is still needed for
        // DTSTART.
        std::int32_t year = day.year, month = day.month, next = day.day;
        gregorian_day_after(year, month, next);
        const std::string lines =
            ics_folded("BEGIN:VEVENT") + ics_folded("UID:" + uid) +
            ics_folded(std::string("DTSTAMP:") + stamp_) +
            ics_folded("DTSTART;VALUE=DATE:" + date_value(day.year, day.month, day.day)) +
            ics_folded("DTEND;VALUE=DATE:" + date_value(year, month, next)) +
            ics_folded("SUMMARY:" + ics_text((view.text + view.notes).c_str())) +
            ics_folded(std::string("CATEGORIES:") + section.kind_name) +
            ics_folded("TRANSP:TRANSPARENT") + ics_folded("END:VEVENT");
        // Inserting can run out of memory, so it comes before the output: if it throws, none of
        // the event's lines have been written.
        uids_.insert(uid);
        out.add(lines.data(), lines.size());
    } catch (const std::bad_alloc&) {
        note_loss(Loss::entry);
    }
}
