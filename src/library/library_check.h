// The check of library files: every line that the reader passes over, reads
// oddly or cannot read, with the reason, so that a mistyped line is named
// rather than lost. It reads the files and changes nothing.
//
// A line is judged by its first character, the kind letter, in a table of line
// forms: "B" and "S" events, "*" comments; a caller may add forms of its own
// (a form that a later reader takes). A line of a letter no form has is an
// unknown kind. An event line is judged column by column as the reader reads
// it (library/library_reader.h): its length, month, day, year, day-of-week
// column and the start of its text. A file whose dates are plainly written day
// first (a month above 12 with a day that is a month) has its other dates that
// may be read either way named too. An address book (library/contacts.h) gives
// the problems of its cards.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct LineProblem {
    std::size_t line;   // counted from 1; 0 for the file as a whole
    std::string reason; // several reasons of one line joined by "; "
    std::string text;   // the line's content as the file holds it
};

struct FileCheck {
    std::size_t lines = 0;  // lines read
    std::size_t events = 0; // lines that make an event on their days
    std::vector<LineProblem> problems;
};

// What a form's check finds wrong with the content of a line (its line end
// left out) that begins with the form's letter: reasons appended to `reasons`,
// nothing when the line is well formed. A line that makes an event sets
// `event`.
struct LineForm {
    char letter;
    void (*check)(std::string_view content, std::vector<std::string>& reasons, bool& event);
};

// Checks one file with the forms the reader knows and `more_forms`. A file
// that cannot be read is one problem of line 0. Throws std::bad_alloc.
FileCheck check_library_file(const char* path, std::span<const LineForm> more_forms = {});
