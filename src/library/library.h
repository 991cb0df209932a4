// The event library: the queue of library files, the reader of the fixed-column
// event format and the sorted report of the day's birthdays and anniversaries.
//
// State lives in state/state.h: the queue `ListLibraries` counted by `libraries`,
// the event list `ListEvents` counted by `events`. Both lists must have been
// created (LLScreate) before any routine here runs. Queued names are heap copies
// made with std::malloc; whoever releases them uses std::free. Event texts live
// in the text store (library/text_store.h) and are released together with it.
//
// Nothing here ends the process, and no std::bad_alloc leaves it: failures are
// reported on standard error and the work goes on with the next name, line or
// record. Whatever is lost to a lack of memory sets `memory_exhausted`: a name,
// an event or a joined text is counted (library/losses.h) and reported with the
// others of its kind by report_losses; a sort without memory says so at once and
// leaves the events in reading order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The days a report covers (library/report_days.h).
class ReportDays;
// The names of a folder, listed once (library/path_pattern.h).
struct FolderNames;

// Event kinds, as the report's sections know them.
enum EventKind : std::int32_t {
    event_anniversary = 1, // line kind "S"
    event_reminder = 2,    // rule line kind "R"
    event_birthday = 3,    // line kind "B"
};

// The years a rule line counts for an event in its own calendar: [-1, 32767],
// -1 for none; `years_by_year` when they are those from its year to its day's
// (event_notes.h). Two bytes, so that an event record keeps its size.
using OwnYears = std::int16_t;
inline constexpr OwnYears years_by_year = INT16_MIN;

// One event; the record type of `ListEvents`. The text lives in the text store.
struct EventRecord {
    std::int32_t year; // [-999, 9999], 0 for none
    std::int32_t kind; // an EventKind
    char* text;
    // The day it falls on, counted from the selected day: [0, most_days_ahead].
    std::int32_t day_offset = 0;
    // Dated 29 February, and taken on 1 March of a year without that day.
    bool leap_day_moved = false;
    // Read from the almanac installed with tevo rather than the user's own
    // library (library_file_shipped).
    bool shipped = false;
    // How many years it is on its day when a rule line counts them in its own
    // calendar (a Hebrew birthday in Hebrew years); `years_by_year` for every
    // fixed-column line.
    OwnYears own_years = years_by_year;
};

// Library files.
//
// Expands `pattern` as the platform's pathname expansion glob(3) does (sorted, no
// flags), by the program's own listing of folders (library/path_pattern.h), and
// queues every resulting path that passes `filename_matches`, exactly as
// expanded. A pattern that matches nothing queues nothing, silently. Reads no
// file.
void library_file_add(const char* pattern);
// The same for a pattern of the site or the personal library folder, of whose
// paths only those are queued that lead to a regular file (a link's target) that
// belongs to root or to the user running the program (the effective user), is
// no larger than `largest_folder_file`, and that neither others than its owner
// may write to nor its folder, the folder of the name and that of the file it
// leads to, each belonging to root or the user. Each path passed over gets a
// warning naming it and saying why. The folders among `known` (library/path_pattern.h)
// are not listed again.
inline constexpr long long largest_folder_file = 64LL << 20;
void library_folder_add(const char* pattern, const std::vector<FolderNames>& known);
void library_folder_add(const char* pattern);
// 1 when `name` ends, in any letter case, in ".own", ".all", ".jan" to ".dec" or
// ".vcf" (the star of each suffix pattern runs across folder separators and leading
// dots); else 0.
int filename_matches(const char* name);
// The pattern of the library installed with the program (copied), whose files
// are the shipped almanac; empty, the default, for none.
void library_set_shipped_pattern(const char* pattern);
// Whether `path`, as queued, lies in that pattern's folder or below it (no
// ".." after it leading out again): a file of the installed almanac, such as
// its optional country files, not one of the user's own libraries.
bool library_file_shipped(const char* path);
// Writes the warning that the file `path` is not read, its name lacking a
// library suffix, with the suffixes, to standard error.
void warn_unread_name(const char* path);
// Appends a heap copy of `name` to `ListLibraries` and counts it in `libraries`.
void library_file_queue(const char* name);
// 1 when the status of `path` can be read and shows a regular file; else 0.
int file_exists(const char* path);
// 1 when the status of `path` can be read, whatever it names; else 0.
int resource_exists(const char* path);

// The reader (the object behind these two is LibraryReader, library_reader.h).
//
// Reads every queued file, first to last, each time it is called; the walk leaves
// the last queued name current, so later additions land at the end of the queue.
// A file that cannot be opened or read to its end sets `library_unreadable`. Each
// file is read once for all of `days`; of several, every day's events are those
// of a reading for that day alone (DaysCollector).
void library_file_read_queued(const ReportDays& days);
// The same for the queued files of the user's own libraries alone (those that
// are not library_file_shipped), as for several days.
void library_file_read_own(const ReportDays& days);
// Reads one library file as a line-by-line read of 1023 characters at most would,
// taking every line of kind "B" or "S" that counts on the selected day as
// `library_entry_add` does. A line ends at its line feed; a carriage return just
// before it is no part of the line (CR LF files read as LF files); its content
// ends at its first remaining carriage return or NUL byte. Of a line longer than
// 1023 characters (its line feed counted) only the first 1023 are read, and the
// rest up to its line feed is skipped. Folders and other non-regular objects are
// skipped silently; a file that cannot be opened or read is reported, naming it,
// and sets `library_unreadable`; the events read before a read error are kept.
// Reads in blocks of at most `read_block_size` bytes, whatever the size of the
// file.
void library_file_read(const char* path);
// `line`: a line's content cut after column 9 (kind letter, month, day, year), or
// shorter when the content ended earlier: missing fields then read as 0.
// `text`: the content from column 11 (possibly empty). `weekday`: column 10, or a
// blank when the content ended before it.
// Takes the line when its kind is switched on and its date (29 February counting
// as 1 March in common years) and day-of-week column match `greg`: appends a new
// event (counted in `events`), or, for a continuation ("C" in column 10), joins
// the text to the last event, which takes this line's year and kind. A
// continuation while `ListEvents` is empty is dropped. 1 when taken, else 0.
int library_entry_add(char* line, char* text, char weekday);

// How the sort and the plain-text sections of a long list are shared among
// threads. The sort cuts the list's groups (days and years) into slices of
// about as many events, each sorted by the first thread free to. The report cuts
// the list into ranges, a few for each thread, each formatted into bytes of its
// own by the first thread free to, and the calling thread writes them in order.
// The calling thread claims slices and ranges as the helpers do, and does any a
// helper could not (no memory) or no helper took; a short list it does alone.
// The order and the bytes are those of one thread.
struct ReportSharing {
    std::size_t smallest_list;  // a shorter list is sorted and formatted by one thread
    std::size_t smallest_range; // a thread sorts or formats at least this many events
    std::size_t threads;        // at most this many; 0: as many as the machine runs at once
};
// The most threads that sort the list or format its sections.
inline constexpr std::size_t most_report_threads = 8;
// Measured on the generated library's week ahead and its million events of one
// day: starting a thread costs about as much as formatting a few hundred events.
inline constexpr ReportSharing default_report_sharing{4096, 1024, 0};
// Ordering and report.
//
// The deciding difference of the latest `events_compare`.
extern std::int32_t CompareResult;
// `a` is the record being placed, `b` a record of the list (both EventRecord).
// 1 when `b` sorts before `a` by year and text (`event_order`,
// library/event_order.h); else 0.
int events_compare(const void* a, const void* b);
// Puts the records of `ListEvents` in the report's order (library/event_order.h),
// in the list's own nodes (none is allocated or freed); when `days` are several,
// by `day_offset` first. 1 when sorted, 0 when the list was left as it was (no
// memory, or an empty list; both reported).
int library_sort(const ReportDays& days, const ReportSharing& sharing = default_report_sharing);
// Prints the section of the events of `kind` with its heading, each event of
// its day of `days`; nothing when there is none.
void library_show(const ReportDays& days, std::int32_t kind,
                  const ReportSharing& sharing = default_report_sharing);
// A report shows at most a section for each kind of event.
inline constexpr std::size_t most_report_sections = 3;
// Prints the sections of `kinds[0, count)` (count in [1, most_report_sections],
// no kind twice) in that order, each as library_show prints it; a long list is
// formatted for all of them in one pass.
void library_show_sections(const ReportDays& days, const std::int32_t* kinds, std::size_t count,
                           const ReportSharing& sharing = default_report_sharing);
// Prints `text` wrapped in place to the terminal width less `indent` (>= 0),
// every further line preceded by `indent` blanks; no line feed after the last
// line. In HTML mode the text is written escaped (library/html.h), unwrapped.
void library_event_show(char* text, std::int32_t indent);
