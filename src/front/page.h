// The page of a gateway run.
//
// Under a gateway interface the program writes its report to standard output as
// always, but that output is held in an anonymous temporary file until the run
// ends: only then is it known how the run went, and the status header, which
// must come before everything else, can say so. At exit the page writer sends
// the header, the document's head, what was held and the document's end; every
// way the run can end leaves a complete document with its status:
//
//   the report, run succeeded      200, the report
//   the report, run failed         500, the report and a note that it is incomplete
//   help and version screens       200, the screen
//   usage screen (bad arguments)   500, the screen: the server's set-up is wrong
//   bad request (query, body)      400, what was wrong with it
//   a body longer than the page
//   reads                          413, the same
//   fatal error (criterr), or any
//   other end, or output not held  500, the message
//
// Everything that goes into the page is escaped (library/html.h). With the JSON
// report the body is the JSON document (errors as {"error": "..."}) and screens
// are plain text; the statuses are the same. The writer allocates no memory, so
// it works when memory has run out.
#pragma once

#include "front/request.h"
#include "front/request_body.h"

#include <string>

// At start-up, once gateway mode is known: holds standard output, registers the
// page writer, and reads and discards a request body to its end (CONTENT_LENGTH
// bytes, or without that a chunked body to the end of the input); a malformed
// CONTENT_LENGTH is a bad request, a body longer than `longest_body` one too
// large. False when the output cannot be held (errno says why): the page of the
// fatal error that should then end the run goes out unheld.
bool page_start();

// The selected day is settled (`greg`): the page is titled and headed with it and
// links to the day before, the day the program shows by itself, and the day
// after, each carrying the other pairs of `query`.
void page_day(const Query& query);

// The report reached its end; `exit_status` is what the run exits with.
void page_report_end(int exit_status);

// A screen follows on standard output; `usage_error` for the usage screen of
// arguments the program does not take.
void page_screen(bool usage_error);

// A fatal error ends the run with `message` (criterr's text).
void page_fatal(const char* message);

// The request is refused for `problem`; ends the run with exit status 1.
[[noreturn]] void page_bad_request(const std::string& problem);
