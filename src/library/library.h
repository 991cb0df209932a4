// The event library: the queue of library files, the reader of the fixed-column
// event format and the sorted report of the day's birthdays and anniversaries.
//
// State lives in front/state.h: the queue `ListLibraries` counted by `libraries`,
// the event list `ListEvents` counted by `events`.
#pragma once

#include <cstdint>

// Event kinds, as the report's sections know them.
enum EventKind : std::int32_t {
    event_anniversary = 1, // line kind "S"
    event_reminder = 2,    // no line produces it
    event_birthday = 3,    // line kind "B"
};

// One event; the record type of `ListEvents`. The text is a heap copy it owns.
struct EventRecord {
    std::int32_t year; // 0 for none
    std::int32_t kind; // an EventKind
    char* text;
};

// Library files.
void library_file_add(const char* pattern);
int filename_matches(const char* name);
void library_file_queue(const char* name);
int file_exists(const char* path);
int resource_exists(const char* path);

// The reader.
void library_file_read_queued();
void library_file_read(const char* path);
int library_entry_add(char* line, char* text, char weekday);

// Ordering and report.
extern std::int32_t CompareResult;
int events_compare(const void* a, const void* b);
int library_sort();
void library_show(std::int32_t kind);
void library_event_show(char* text, std::int32_t indent);
