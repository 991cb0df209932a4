// `tevo --check`: the check of the library files a run reads (those queued from
// the command line, else the fallback folders'), as lines for a person or, with
// `mopts.json`, one JSON list. It reads the files and changes nothing.
//
//   family.own:3: year ` 195` is not four digits or blanks: "B0103 1958 Mum"
//   3 library files, 120 lines, 97 events: nothing to report
//
//   [{"file": "family.own", "line": 3, "reason": "...", "text": "B0103 1958 Mum"}]
#pragma once

// Checks every queued file, queuing the fallback patterns first when none is;
// writes each problem, and when there is none a summary (text) or an empty list
// (JSON), to standard output. The exit status: 1 when a problem was reported,
// else 0.
int check_library_files();
