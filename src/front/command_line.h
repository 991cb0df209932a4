// The command line, one argument at a time: switches change the switch set
// `opts`, the mode record `mopts` or the date in `greg`; other arguments name
// library files for the queue. Nothing here ends the process: an argument that
// ends the run says so, and the driver shows the screen.
#pragma once

#include <string>

enum class ArgumentAction {
    go_on,       // taken; the next argument follows
    help,        // the usage screen, exit status 0
    version,     // the version screen
    usage_error, // the usage screen, exit status 1
};

// Switches begin with "/", "-" or "+" (the sign: "+" on, the others off) and are
// told apart by their letters, ASCII case ignored; an argument beginning with "/"
// under which something exists, or that holds a second "/" (the "/lib" form
// aside), is an absolute path instead. "--help" and "--version" are the screens.
// Any other argument is queued when it is a regular file (with a warning when its
// name is not a library file's), passed over when something else exists under
// its name, and a usage error when nothing does. An unknown switch and a missing
// file are named on standard error.
ArgumentAction handle_argument(const char* text);

// Whether the arguments switch the JSON report on ("+j"), the last such switch
// deciding and a later "+ics" switching it off; reads nothing but the switches'
// letters and signs, so that the output frame can be chosen before the
// arguments take effect.
bool json_asked(int count, char* const* arguments);
// The same for the iCalendar feed ("+ics"), which a later "+j" switches off.
bool ics_asked(int count, char* const* arguments);

// The force-date switch: its text from the third character on sets the day (two
// characters), the month (two more, when there are at least four) and the year
// (up to seven more, when there are at least seven), each read as a decimal
// number. Fields not given keep their value. A text of the form YYYY-MM-DD sets
// year, month and day as ISO 8601 writes them. With `mopts.debug`, traces the date
// before and after.
void force_date(const std::string& argument);

// Where the arguments handled from now on come from: a file (the options file)
// whose name the messages of a bad or unknown switch then carry; null for the
// command line.
void arguments_from(const char* file);

// Whether the report is to use the terminal's attributes (`mopts.color`), by
// --color=WHEN: "always"; "never"; "auto", the default, when standard output
// is a terminal, TERM names one other than "dumb" and NO_COLOR is unset or
// empty. Never in an HTML page or a JSON document.
bool report_in_color();
