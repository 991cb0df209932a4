/*
 * Defines the shared globals, zero at start except ListEvents and ListLibraries.
 */
#include "state/state.h"

std::uint32_t opts;
ModeOptions mopts;
GregDate greg;

std::int32_t events;
std::int32_t libraries;
std::int32_t ListEvents = -1;
std::int32_t ListLibraries = -1;
bool memory_exhausted = false;
bool library_unreadable = false;
