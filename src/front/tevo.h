// The driver: start-up, the command line, the selected day, the report and the
// library stage, and the exit paths.
#pragma once

// Writes "tevo: ", the formatted message and a line feed to standard error and
// ends the process with exit status 1.
[[noreturn]] void criterr(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Releases the event texts and queued file names; runs at every exit.
void exitfunc();
