// A store of singly linked lists of fixed-size items, addressed by integer handles.
//
// Items are copied in by value on insertion and copied out on request; the store
// owns its nodes but nothing an item points to. Every list has a current node that
// most operations act on or move. Handles index a control table that only grows.
//
// Precondition checks are active in every build: a failed one writes the module,
// the line and the condition to standard error and aborts the process.
// LLSnodeDataTo, LLSnodeInt, LLSnodeLong, LLSnodePtr and LLSnodeFptr need a valid
// handle and a current node; use LLScheck to test a handle without that risk.
#pragma once

#include <cstdint>

// Results of LLScheck, in the order they are tested.
enum LLSCheckCode : std::int32_t {
    LLS_CHECK_OK = 0,             // not empty, current node valid
    LLS_CHECK_EMPTY = 1,          // empty, Current is the head node
    LLS_CHECK_EMPTY_ASTRAY = 4,   // empty, Current is not the head node
    LLS_CHECK_UNREACHABLE = 8,    // Current cannot be reached from the head
    LLS_CHECK_NO_CURRENT = 9,     // Current is the last node
    LLS_CHECK_NO_CURRENT_PTR = 10,
    LLS_CHECK_NO_HEAD = 11,
    LLS_CHECK_FREE_RECORD = 12,
    LLS_CHECK_BAD_HANDLE = 13,
    LLS_CHECK_NOT_INITIALISED = 14,
};

using LLSCompare = int (*)(const void* key, const void* item);
using LLSFunction = void (*)();

// Requires 1 <= ListCountInit <= 20. 0, or -1 when memory runs out; a second call
// changes nothing and returns 0.
std::int32_t LLSsystemInit(std::uint32_t ListCountInit);
// Requires 1 <= ItemSize <= 1023. The new list's handle, or -1.
std::int32_t LLScreate(std::int32_t ItemSize);
// Frees the list's nodes and makes its handle free; 0.
std::int32_t LLSdelete(std::int32_t List);
std::int32_t LLScheck(std::int32_t List);

// Insertions copy ItemSize bytes from Source; 0, or -1 with the list unchanged.
std::int32_t LLSnodeInsertFrom(std::int32_t List, const void* Source);  // before current
std::int32_t LLSnodeAddFrom(std::int32_t List, const void* Source);     // after current
std::int32_t LLSnodePrependFrom(std::int32_t List, const void* Source); // at the front
std::int32_t LLSnodeAppendFrom(std::int32_t List, const void* Source);  // at the end

void LLSnodeDelete(std::int32_t List);
// Searches forward from the current node; 2 for an empty list, else the last
// comparison result (0 = found). A null Compare compares ItemSize bytes.
std::int32_t LLSnodeFind(std::int32_t List, LLSCompare Compare, const void* Key);

std::int32_t LLSnodePtr2First(std::int32_t List);
std::int32_t LLSnodePtr2Last(std::int32_t List);
std::int32_t LLSnodePtr2Next(std::int32_t List);
std::int32_t LLSnodePtr2Prev(std::int32_t List);

int LLSnodeInt(std::int32_t List);
long LLSnodeLong(std::int32_t List);
void* LLSnodePtr(std::int32_t List);
LLSFunction LLSnodeFptr(std::int32_t List);
// Copies the current item to Destination unless it is null; returns ItemSize.
std::int32_t LLSnodeDataTo(std::int32_t List, void* Destination);
