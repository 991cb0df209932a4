/*
 * Checks the queued library files and prints each problem as it is found, as a text line or as an
 * element of one JSON list. check_library_files fills an empty queue, walks it, and hands the
 * findings for each file to write_problem. A single CheckTotals passes through the run; its
 * problem count also decides the JSON punctuation, the closing summary and the exit status.
 */
#include "front/check_report.h"

#include "front/json_report.h"
#include "front/library_folders.h"
#include "library/library.h"
#include "library/library_check.h"
#include "library/lls.h"
#include "rules/rule_grammar.h"
#include "state/state.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A rule line reads as its grammar has it (rules/rule_grammar.h).
void check_rule_line(std::string_view content, std::vector<std::string>& reasons, bool& event) {
    // A good line only sets `event`; a bad one leaves the flag as it was and adds its reason to
    // those already collected.
    const RuleReading reading = read_rule(content);
    if (reading.ok) {
        event = true;
    } else {
        reasons.push_back("rule line not understood: " + reading.error);
    }
}

// The forms of line that other readers than the event reader take.
constexpr LineForm further_forms[] = {
    {'=', check_rule_line},
};

// Starts at zero for each run and must be shared by all its files, since a fresh one per file
// would open a second JSON list.
struct CheckTotals {
    std::size_t files = 0;
    std::size_t lines = 0;
    std::size_t events = 0;
    std::size_t problems = 0;
};

std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

void write_problem(const char* file, const LineProblem& problem, CheckTotals& totals) {
    if (mopts.json) {
        // The list opens with its first element: the first problem is preceded by "[", each later
        // one by a comma and a new line.
        std::printf("%s{\"file\": %s, \"line\": %zu, \"reason\": %s, \"text\": %s}",
                    totals.problems == 0 ? "[" : ",\n ", json_string(file).c_str(), problem.line,
                    json_string(problem.reason.c_str()).c_str(),
                    json_string(problem.text.c_str()).c_str());
    } else if (problem.line == 0) {
        std::printf("%s: %s\n", file, problem.reason.c_str());
    } else {
        // Quoting the text keeps blanks at its ends visible.
        std::printf("%s:%zu: %s: %s\n", file, problem.line, problem.reason.c_str(),
                    json_string(problem.text.c_str()).c_str());
    }
    // Counted after printing, because the choice between "[" and a comma reads the old value.
    ++totals.problems;
}

} // namespace

int check_library_files() {
    // Files named by the user replace the fallback folders; the patterns are queued only when
    // nothing else is.
    if (libraries == 0) {
        const std::vector<FolderNames> listed = warn_unread_folder_files();
        queue_fallback_patterns(fallback_patterns(), listed);
    }
    CheckTotals totals;
    LLSnodeForEach<char*>(ListLibraries, [&totals](const char* name) {
        if (!file_exists(name)) {
            return; // a folder or a device, which the reader passes over
        }
        const FileCheck check = check_library_file(name, further_forms);
        ++totals.files;
        totals.lines += check.lines;
        totals.events += check.events;
        for (const LineProblem& problem : check.problems) {
            write_problem(name, problem, totals);
        }
    });
    if (mopts.json) {
        // With no problem the list was never opened, so both brackets are written here; otherwise
        // only the closing one is due.
        std::puts(totals.problems == 0 ? "[]" : "]");
    } else if (totals.problems == 0) {
        std::printf("%s, %s, %s: nothing to report\n",
                    counted(totals.files, "library file", "library files").c_str(),
                    counted(totals.lines, "line", "lines").c_str(),
                    counted(totals.events, "event", "events").c_str());
    }
    return totals.problems == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
