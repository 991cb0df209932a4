/*
 * Exercises a store of doubly linked lists that callers reach by integer handles. A fixture builds
 * lists of small integers, puts the current node at a chosen place, runs an operation and compares
 * a snapshot of the items and the current item with what is expected; tables of cases drive the
 * insertions, walks, deletions, searches and damaged records. Three pieces of state are shared by
 * the whole program: the store's table, a count of comparisons, and an allocation gate that a
 * scoped object sets to make the store's allocations fail. Cases on rejected arguments, handle
 * numbers or the table's first state therefore run in child processes, where what other tests left
 * behind or a process that ends does no harm.
 */
#include "library/lls.h"

#include "library/library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Item = std::int32_t;
constexpr Item inserted = 99; // the item X that the cases insert

// The state a case compares: `current` has no value for an empty list, so that state differs from
// a list whose current item is 0. The defaulted comparison takes in both members, so a wrong
// current node fails a case even when the items are right.
struct Snapshot {
    std::vector<Item> items;
    std::optional<Item> current;
    bool operator==(const Snapshot&) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Snapshot; without it a mismatch would not print readable items. Items 1, 99, 2 with 99 current
// print as "{ 1 99 2 } current 99".
void PrintTo(const Snapshot& snapshot, std::ostream* out) {
    *out << "{";
    for (Item item : snapshot.items) {
        *out << " " << item;
    }
    *out << " } current ";
    if (snapshot.current) {
        *out << *snapshot.current;
    } else {
        *out << "none";
    }
}

// Reads a list of Items: its current item, then its items by walking forward. The
// backward walk must agree, since it runs on other links than the forward one.
// Leaves the first item current.
Snapshot read_list(std::int32_t list) {
    Snapshot snapshot;
    const std::int32_t check = LLScheck(list);
    EXPECT_TRUE(check == LLS_CHECK_OK || check == LLS_CHECK_EMPTY) << "check " << check;
    // The current item has to be read before the walks below, since they work by moving the
    // current node. For an empty list there is nothing to read and `current` stays without a
    // value.
    if (check == LLS_CHECK_OK) {
        Item item = 0;
        LLSnodeDataTo(list, &item);
        snapshot.current = item;
    }
    std::vector<Item> backward;
    Item item = 0;
    // A move returns 0 when there is no node to go to, which ends the loop after the last item
    // read; on an empty list the first move already returns 0 and both loops are skipped.
    for (std::int32_t more = LLSnodePtr2Last(list); more != 0; more = LLSnodePtr2Prev(list)) {
        LLSnodeDataTo(list, &item);
        backward.push_back(item);
    }
    for (std::int32_t more = LLSnodePtr2First(list); more != 0; more = LLSnodePtr2Next(list)) {
        LLSnodeDataTo(list, &item);
        snapshot.items.push_back(item);
    }
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, snapshot.items) << "backward walk";
    LLSnodePtr2First(list);
    return snapshot;
}

// Counts the calls of difference() over the whole process. A test that reads it must set it to 0
// first, as other tests add to it.
int compare_calls = 0;

// Distinct results for distinct items, so that a test can tell which comparison came last.
int difference(const void* key, const void* item) {
    ++compare_calls;
    Item key_value = 0;
    Item item_value = 0;
    // The comparison gets untyped addresses, so the values are copied out by bytes, which asks
    // nothing of their alignment.
    std::memcpy(&key_value, key, sizeof key_value);
    std::memcpy(&item_value, item, sizeof item_value);
    return key_value - item_value;
}

// Every test gets lists of its own and frees them; none relies on the handle numbers.
class ListStore : public ::testing::Test {
  protected:
    // Runs after a test that stopped at a failed ASSERT too. A test may have deleted a list
    // itself, and a handle used again can stand in `lists_` twice; both work because deleting a
    // free record is accepted and leaves it free.
    ~ListStore() override {
        for (std::int32_t list : lists_) {
            LLSdelete(list);
        }
    }

    std::int32_t create(std::int32_t item_size) {
        const std::int32_t list = LLScreate(item_size);
        // EXPECT and not ASSERT: googletest's fatal assertions return from the function without a
        // value, so they can't stand in one that returns a handle.
        EXPECT_GE(list, 0);
        lists_.push_back(list);
        return list;
    }

    // A list of Items built by appending, with the item at index `current` current.
    std::int32_t list_of(const std::vector<Item>& items, std::size_t current = 0) {
        // For an empty `items`, `current` must be 0, since each step expects a next node.
        // list_of({1, 2, 3}, 2) steps twice from the first item and leaves 3 current.
        const std::int32_t list = create(sizeof(Item));
        for (Item item : items) {
            EXPECT_EQ(LLSnodeAppendFrom(list, &item), 0);
        }
        LLSnodePtr2First(list);
        for (std::size_t step = 0; step < current; ++step) {
            EXPECT_EQ(LLSnodePtr2Next(list), 1);
        }
        return list;
    }

  private:
    std::vector<std::int32_t> lists_;
};

TEST_F(ListStore, AppendingKeepsTheFirstItemCurrentAndNextStopsAtTheLast) {
    const std::int32_t list = create(sizeof(Item));
    // The same local variable feeds each append, so reading 1 and then 3 afterwards also shows
    // that the list holds copies of the bytes and not the address it was given.
    for (Item item : {1, 2, 3}) {
        ASSERT_EQ(LLSnodeAppendFrom(list, &item), 0);
    }
    EXPECT_EQ(LLSnodeInt(list), 1);
    EXPECT_EQ(LLSnodePtr2Next(list), 1);
    EXPECT_EQ(LLSnodePtr2Next(list), 1);
    EXPECT_EQ(LLSnodeInt(list), 3);
    // A step past the last item returns 0 and leaves the current node where it was, so the item
    // read after it is still 3.
    EXPECT_EQ(LLSnodePtr2Next(list), 0);
    EXPECT_EQ(LLSnodeInt(list), 3);
    EXPECT_EQ(LLScheck(list), LLS_CHECK_OK);
}

using Operation = std::function<std::int32_t(std::int32_t list)>;

// One row of the table below, its members in the order of the columns. `result` is what the
// operation returns; `after` is read once it has returned.
struct OperationCase {
    const char* name;
    std::vector<Item> before;
    std::size_t current; // index into before, ignored for an empty list
    Operation operation;
    std::int32_t result;
    Snapshot after;
};

// This and the three functions after it give the store's insertions the shape of an Operation, so
// that the tables can hold them. They pass X by address; the by-value forms are wrapped further
// down.
std::int32_t insert_from(std::int32_t list) {
    return LLSnodeInsertFrom(list, &inserted);
}
std::int32_t add_from(std::int32_t list) {
    return LLSnodeAddFrom(list, &inserted);
}
std::int32_t prepend_from(std::int32_t list) {
    return LLSnodePrependFrom(list, &inserted);
}
std::int32_t append_from(std::int32_t list) {
    return LLSnodeAppendFrom(list, &inserted);
}
// The deletion yields no result that the tables compare, so a fixed 0 stands in the result column.
std::int32_t delete_node(std::int32_t list) {
    LLSnodeDelete(list);
    return 0;
}
// The key is captured by value, so the address handed to the search is that of the copy inside the
// closure and lives as long as the Operation in the table does.
Operation find(LLSCompare compare, Item key) {
    return [=](std::int32_t list) { return LLSnodeFind(list, compare, &key); };
}

constexpr Item X = inserted;
const std::optional<Item> none;

// The rows fix which node is current afterwards. Insert and add make the new node current; append
// keeps the current one unless the list was empty. Prepend makes the new node current in an empty
// list or when the first of two or three items was current, but keeps it for a single item or when
// the second was current. A deletion passes it to the next item, or to the new last one. A search
// returns 0 and stops at the match, else it returns the last comparison's result and stops at the
// last item.
const OperationCase operation_cases[] = {
    {"InsertBeforeCurrent", {1, 2, 3}, 1, insert_from, 0, {{1, X, 2, 3}, X}},
    {"InsertBeforeFirst", {1, 2}, 0, insert_from, 0, {{X, 1, 2}, X}},
    {"InsertBeforeLast", {1, 2}, 1, insert_from, 0, {{1, X, 2}, X}},
    {"InsertIntoEmpty", {}, 0, insert_from, 0, {{X}, X}},
    {"AddAfterCurrent", {1, 2, 3}, 1, add_from, 0, {{1, 2, X, 3}, X}},
    {"AddAfterLast", {1, 2, 3}, 2, add_from, 0, {{1, 2, 3, X}, X}},
    {"AddIntoEmpty", {}, 0, add_from, 0, {{X}, X}},
    {"PrependToOneItem", {1}, 0, prepend_from, 0, {{X, 1}, 1}},
    {"PrependWithFirstOfTwoCurrent", {1, 2}, 0, prepend_from, 0, {{X, 1, 2}, X}},
    {"PrependWithFirstOfThreeCurrent", {1, 2, 3}, 0, prepend_from, 0, {{X, 1, 2, 3}, X}},
    {"PrependWithSecondCurrent", {1, 2}, 1, prepend_from, 0, {{X, 1, 2}, 2}},
    {"PrependIntoEmpty", {}, 0, prepend_from, 0, {{X}, X}},
    {"AppendKeepsCurrent", {1, 2, 3}, 1, append_from, 0, {{1, 2, 3, X}, 2}},
    {"AppendWithLastCurrent", {1, 2, 3}, 2, append_from, 0, {{1, 2, 3, X}, 3}},
    {"AppendIntoEmpty", {}, 0, append_from, 0, {{X}, X}},
    {"DeleteLast", {1, 2, 3}, 2, delete_node, 0, {{1, 2}, 2}},
    {"DeleteMiddle", {1, 2, 3}, 1, delete_node, 0, {{1, 3}, 3}},
    {"DeleteFirst", {1, 2, 3}, 0, delete_node, 0, {{2, 3}, 2}},
    {"DeleteLastOfTwo", {1, 2}, 1, delete_node, 0, {{1}, 1}},
    {"DeleteOnly", {1}, 0, delete_node, 0, {{}, none}},
    {"DeleteOnEmpty", {}, 0, delete_node, 0, {{}, none}},
    {"FirstFromLast", {1, 2, 3}, 2, LLSnodePtr2First, 1, {{1, 2, 3}, 1}},
    {"FirstOnEmpty", {}, 0, LLSnodePtr2First, 0, {{}, none}},
    {"LastFromFirst", {1, 2, 3}, 0, LLSnodePtr2Last, 1, {{1, 2, 3}, 3}},
    {"LastAtLast", {1, 2, 3}, 2, LLSnodePtr2Last, 1, {{1, 2, 3}, 3}},
    {"LastOnEmpty", {}, 0, LLSnodePtr2Last, 0, {{}, none}},
    {"NextFromMiddle", {1, 2, 3}, 1, LLSnodePtr2Next, 1, {{1, 2, 3}, 3}},
    {"NextAtLast", {1, 2, 3}, 2, LLSnodePtr2Next, 0, {{1, 2, 3}, 3}},
    {"NextOnEmpty", {}, 0, LLSnodePtr2Next, 0, {{}, none}},
    {"PrevFromLast", {1, 2, 3}, 2, LLSnodePtr2Prev, 1, {{1, 2, 3}, 2}},
    {"PrevAtFirst", {1, 2, 3}, 0, LLSnodePtr2Prev, 0, {{1, 2, 3}, 1}},
    {"PrevOnEmpty", {}, 0, LLSnodePtr2Prev, 0, {{}, none}},
    // Not found: the result of comparing the key with the last item, 1 - 3.
    {"FindBehindCurrent", {1, 2, 3}, 1, find(difference, 1), -2, {{1, 2, 3}, 3}},
    {"FindAhead", {1, 2, 3}, 0, find(difference, 2), 0, {{1, 2, 3}, 2}},
    {"FindAtCurrent", {1, 2, 3}, 2, find(difference, 3), 0, {{1, 2, 3}, 3}},
    {"FindOnEmpty", {}, 0, find(difference, 1), 2, {{}, none}},
    // Byte-wise on a little-endian machine: 256 is 00 01 ..., smaller than 03 00 ...
    {"FindBytesSmaller", {1, 2, 3}, 0, find(nullptr, 256), -1, {{1, 2, 3}, 3}},
    {"FindBytesGreater", {1, 2, 3}, 1, find(nullptr, 4), 1, {{1, 2, 3}, 3}},
    {"FindBytesEqual", {1, 2, 3}, 0, find(nullptr, 2), 0, {{1, 2, 3}, 2}},
};

TEST_F(ListStore, OperationsLeaveTheItemsAndTheCurrentNode) {
    for (const OperationCase& c : operation_cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new list, so no row depends on another. The operation has to run before
        // read_list(), which leaves the first item current whatever was current before.
        const std::int32_t list = list_of(c.before, c.current);
        EXPECT_EQ(c.operation(list), c.result);
        EXPECT_EQ(read_list(list), c.after);
    }
}

TEST_F(ListStore, FindOnAnEmptyListDoesNotCompare) {
    const std::int32_t list = create(sizeof(Item));
    compare_calls = 0;
    const Item key = 1;
    EXPECT_EQ(LLSnodeFind(list, difference, &key), 2);
    EXPECT_EQ(compare_calls, 0);
}

TEST_F(ListStore, FindComparesFromTheCurrentNodeOnWithoutWrapping) {
    // Item 2 is current, so the search compares the key 1 with 2, 3 and 4: results -1, -2 and -3,
    // three calls, and the last one is returned. A search that went round to the head would find 1
    // and return 0.
    const std::int32_t list = list_of({1, 2, 3, 4}, 1);
    compare_calls = 0;
    const Item key = 1;
    EXPECT_EQ(LLSnodeFind(list, difference, &key), 1 - 4);
    EXPECT_EQ(compare_calls, 3);
}

// The by-value forms put their node where the *From forms do.
struct ValueFormCase {
    const char* name;
    Operation from;
    Operation by_value;
};

// The order of the rows is relied on: the table of insertions and the death tests below pick the
// by-value forms as rows 0 to 3. The table of insertions copies them while the program starts, so
// this table must also stay defined before it.
const ValueFormCase value_form_cases[] = {
    {"Insert", insert_from, [](std::int32_t list) { return LLSnodeInsert(list, X); }},
    {"Add", add_from, [](std::int32_t list) { return LLSnodeAdd(list, X); }},
    {"Prepend", prepend_from, [](std::int32_t list) { return LLSnodePrepend(list, X); }},
    {"Append", append_from, [](std::int32_t list) { return LLSnodeAppend(list, X); }},
};

// Runs both forms on two equal lists and compares the lists with each other; what the result
// should be is settled by the operation table. The shapes cover an empty list, a single item and a
// current node at the first, middle and last place.
TEST_F(ListStore, ValueFormsPlaceTheirItemLikeTheFromForms) {
    struct Shape {
        std::vector<Item> items;
        std::size_t current;
    };
    const Shape shapes[] = {{{}, 0}, {{1}, 0}, {{1, 2}, 0}, {{1, 2, 3}, 1}, {{1, 2, 3}, 2}};
    for (const ValueFormCase& c : value_form_cases) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(::testing::Message() << c.name << " into " << shape.items.size()
                                              << " items, current " << shape.current);
            const std::int32_t from = list_of(shape.items, shape.current);
            const std::int32_t by_value = list_of(shape.items, shape.current);
            EXPECT_EQ(c.from(from), 0);
            EXPECT_EQ(c.by_value(by_value), 0);
            EXPECT_EQ(read_list(by_value), read_list(from));
        }
    }
}

TEST_F(ListStore, ValueShorterThanTheItemIsPaddedWithZeros) {
    const std::int32_t list = create(8);
    ASSERT_EQ(LLSnodeAppend(list, std::uint16_t{0xBEEF}), 0);
    std::array<unsigned char, 8> item;
    // Filling the buffer with 0xFF first means that zeros found in it must have come from the
    // store. The expected bytes are laid out with memcpy, so the comparison doesn't assume a byte
    // order.
    item.fill(0xFF);
    EXPECT_EQ(LLSnodeDataTo(list, item.data()), 8);
    const std::uint16_t value = 0xBEEF;
    std::array<unsigned char, 8> expected{};
    std::memcpy(expected.data(), &value, sizeof value);
    EXPECT_EQ(item, expected);
}

TEST_F(ListStore, ValueLongerThanTheItemGivesItsFirstBytes) {
    const std::int32_t list = create(2);
    const std::uint32_t value = 0x11223344;
    ASSERT_EQ(LLSnodeAppend(list, value), 0);
    // The buffer is larger than the item on purpose: its last two bytes must still be 0xFF, which
    // shows that a read writes no more than the item's size. On a little-endian machine the two
    // bytes kept of 0x11223344 are 44 33.
    std::array<unsigned char, 4> item;
    item.fill(0xFF);
    EXPECT_EQ(LLSnodeDataTo(list, item.data()), 2);
    std::array<unsigned char, 4> expected;
    expected.fill(0xFF);
    std::memcpy(expected.data(), &value, 2);
    EXPECT_EQ(item, expected);
}

void some_function() {}

TEST_F(ListStore, TypedReadsGiveTheValueAtTheStartOfTheItem) {
    // These values have their top bit and some low bits set, so a read of too few bytes would
    // change them: where long has 64 bits, the low half of LONG_MIN + 7 is just 7.
    const int int_value = INT_MIN + 7;
    const long long_value = LONG_MIN + 7;
    void* const pointer = &compare_calls;
    const LLSFunction function = some_function;

    // The item sizes come from the values themselves, since the width of long and of pointers
    // differs between platforms.
    const std::int32_t ints = create(sizeof int_value);
    const std::int32_t longs = create(sizeof long_value);
    const std::int32_t pointers = create(sizeof pointer);
    const std::int32_t functions = create(sizeof function);
    LLSnodeAppend(ints, int_value);
    LLSnodeAppend(longs, long_value);
    LLSnodeAppend(pointers, pointer);
    LLSnodeAppend(functions, function);
    EXPECT_EQ(LLSnodeInt(ints), int_value);
    EXPECT_EQ(LLSnodeLong(longs), long_value);
    EXPECT_EQ(LLSnodePtr(pointers), pointer);
    EXPECT_EQ(LLSnodeFptr(functions), function);
}

TEST_F(ListStore, TypedReadOfAShortItemIsPaddedWithZeros) {
    const std::int32_t list = create(1);
    LLSnodeAppend(list, static_cast<unsigned char>(0x80));
    // The byte 0x80 must read as 128: the missing bytes are zeros and not copies of the sign bit,
    // which would give -128.
    EXPECT_EQ(LLSnodeLong(list), 0x80);
    EXPECT_EQ(LLSnodeInt(list), 0x80);
}

TEST_F(ListStore, LargestItemIsCopiedWholeAndNullDestinationCopiesNothing) {
    // The largest size LLScreate accepts; 1024 ends the process, as the death tests below check.
    constexpr std::int32_t largest = 1023;
    const std::int32_t list = create(largest);
    std::array<unsigned char, largest> item;
    for (std::size_t i = 0; i < item.size(); ++i) {
        // Neighbouring bytes differ, and since 7 is odd the pattern repeats only after 256 bytes,
        // so a copy shifted by fewer bytes than that or cut short would not compare equal.
        item[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    ASSERT_EQ(LLSnodeAppendFrom(list, item.data()), 0);
    // With a null destination the call still returns the item's size, so it can be used to ask for
    // the size alone.
    EXPECT_EQ(LLSnodeDataTo(list, nullptr), largest);
    std::array<unsigned char, largest> copy{};
    EXPECT_EQ(LLSnodeDataTo(list, copy.data()), largest);
    EXPECT_EQ(copy, item);
}

TEST_F(ListStore, DeletedRecordIsFreeAndDeletingItAgainKeepsItFree) {
    // Created without the fixture's create(), since the test itself deletes the list twice and
    // looks at its record in between.
    const std::int32_t list = LLScreate(sizeof(Item));
    ASSERT_GE(list, 0);
    const Item item = 5;
    LLSnodeAppendFrom(list, &item);
    EXPECT_EQ(LLSdelete(list), 0);
    EXPECT_EQ(LLScheck(list), LLS_CHECK_FREE_RECORD);
    EXPECT_EQ(ListControl[list].Head, nullptr);
    EXPECT_EQ(ListControl[list].Current, nullptr);
    EXPECT_EQ(LLSdelete(list), 0);
    EXPECT_EQ(LLScheck(list), LLS_CHECK_FREE_RECORD);
}

TEST_F(ListStore, CheckRejectsHandlesOutsideTheTable) {
    create(sizeof(Item)); // the table exists
    // With a table in place a bad handle has a code of its own; before that the answer would be
    // that the store is not initialised. ListCount is the first number past the table, the nearest
    // handle that must be refused.
    EXPECT_EQ(LLScheck(-1), LLS_CHECK_BAD_HANDLE);
    EXPECT_EQ(LLScheck(INT32_MIN), LLS_CHECK_BAD_HANDLE);
    EXPECT_EQ(LLScheck(static_cast<std::int32_t>(ListCount)), LLS_CHECK_BAD_HANDLE);
}

// Codes that only a damaged record can give: each case damages a record, checks
// it and repairs it.
struct DamageCase {
    const char* name;
    std::vector<Item> items;
    // `other` is the record of an intact list; a damage can borrow a node from it to make a
    // pointer that leads into the wrong list.
    std::function<void(ListRecord& record, const ListRecord& other)> damage;
    std::int32_t code;
};

// Current equal to Tail counts as damage here, although the operation table has the last item
// current in lists that check as intact. So Current does not equal Tail when the last item is
// current, and code that works on a record must not test for it that way.
const DamageCase damage_cases[] = {
    {"NoHead", {1}, [](ListRecord& r, const ListRecord&) { r.Head = nullptr; }, 11},
    {"NoCurrent", {1}, [](ListRecord& r, const ListRecord&) { r.Current = nullptr; }, 10},
    {"NoCurrentWhenEmpty", {}, [](ListRecord& r, const ListRecord&) { r.Current = nullptr; }, 10},
    {"EmptyAstray", {}, [](ListRecord& r, const ListRecord& o) { r.Current = o.Head; }, 4},
    {"CurrentIsLast", {1, 2}, [](ListRecord& r, const ListRecord&) { r.Current = r.Tail; }, 9},
    {"CurrentElsewhere", {1, 2}, [](ListRecord& r, const ListRecord& o) { r.Current = o.Head; }, 8},
};

TEST_F(ListStore, CheckTellsHowARecordIsDamaged) {
    const std::int32_t other = list_of({7, 8});
    for (const DamageCase& c : damage_cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t list = list_of(c.items);
        EXPECT_EQ(LLScheck(list), c.items.empty() ? LLS_CHECK_EMPTY : LLS_CHECK_OK);
        // The whole record is copied so that it can be put back before the next row: the fixture's
        // destructor deletes this list later and needs its links intact.
        const ListRecord intact = ListControl[list];
        c.damage(ListControl[list], ListControl[other]);
        EXPECT_EQ(LLScheck(list), c.code);
        ListControl[list] = intact;
    }
}

// An insertion reading Item X; the *From and by-value forms alike.
const std::pair<const char*, Operation> insertions[] = {
    {"InsertFrom", insert_from},
    {"AddFrom", add_from},
    {"PrependFrom", prepend_from},
    {"AppendFrom", append_from},
    {"Insert", value_form_cases[0].by_value},
    {"Add", value_form_cases[1].by_value},
    {"Prepend", value_form_cases[2].by_value},
    {"Append", value_form_cases[3].by_value},
};

// Kept outside the class because the gate is a plain function that gets nothing but a size.
int allocations_left = 0;

// Counts requests, not bytes. At 0 it refuses without counting further, so each later request is
// refused too until a new budget is set.
bool within_budget(std::size_t) {
    if (allocations_left == 0) {
        return false;
    }
    --allocations_left;
    return true;
}

// While alive, only the first `allocations` allocations of the store succeed.
class AllocationBudget {
  public:
    explicit AllocationBudget(int allocations) {
        // The count is set before the gate is installed, so the gate never works with what an
        // earlier budget left over.
        allocations_left = allocations;
        lls_set_allocation_gate(within_budget);
    }
    // Takes the gate away altogether instead of restoring an earlier one, so budgets must not be
    // nested: the end of an inner one would lift the outer one's limit.
    ~AllocationBudget() { lls_set_allocation_gate(nullptr); }
    // A copy would remove the gate when it went, while the first object still counted on it.
    AllocationBudget(const AllocationBudget&) = delete;
    AllocationBudget& operator=(const AllocationBudget&) = delete;
};

TEST_F(ListStore, FailedInsertionLeavesTheListAsItWas) {
    const std::vector<std::vector<Item>> shapes = {{}, {1, 2, 3}};
    for (const auto& [name, insertion] : insertions) {
        for (const std::vector<Item>& items : shapes) {
            SCOPED_TRACE(::testing::Message() << name << " into " << items.size() << " items");
            const std::int32_t list = list_of(items, items.size() / 2);
            // Reading the snapshot leaves the first item current, so the three-item list is
            // stepped once to get back to index 3 / 2 = 1; the failed insertion has to be tried
            // from the state that `before` describes.
            const Snapshot before = read_list(list);
            if (!items.empty()) {
                LLSnodePtr2Next(list); // the middle item current again
            }
            std::int32_t result = 0;
            {
                // The budget covers the insertion alone and refuses its very first allocation.
                const AllocationBudget budget(0);
                result = insertion(list);
            }
            EXPECT_EQ(result, -1);
            EXPECT_EQ(read_list(list), (Snapshot{before.items, before.current}));
        }
    }
}

// Nodes made in a chain and appended a run at a time, across the chain's
// blocks, make the list that appending each item makes: the same items and
// current node, walked both ways, and an index of them, kept as it grows, or
// made when the list was empty, or none when the list kept none.
TEST_F(ListStore, ChainAppendedInRunsIsAppendingEachItem) {
    constexpr Item chained = 40000; // over a chain's first block of nodes
    // The runs must add up to `chained`: the first seven make 31010 and the last takes the
    // remaining 8990, so the chain ends empty. The runs of 0, one of them before anything was
    // appended and one in between, must change nothing.
    const std::vector<std::size_t> runs = {0, 1, 2, 7, 1000, 0, 30000, chained - 31010};
    for (const std::vector<Item>& before : {std::vector<Item>{}, {5, 6, 7}}) {
        for (const bool indexed : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << before.size() << " items before, indexed " << indexed);
            const std::int32_t list = list_of(before, before.size() / 2);
            const std::int32_t expected = list_of(before, before.size() / 2);
            void* const* index = nullptr;
            std::size_t count = 0;
            if (indexed) {
                ASSERT_EQ(LLSitemsIndex(list, index, count), 0);
            }
            LLSchain chain(sizeof(Item));
            for (Item item = 0; item < chained; ++item) {
                ASSERT_NE(chain.add(&item), nullptr);
                ASSERT_EQ(LLSnodeAppendFrom(expected, &item), 0);
            }
            for (const std::size_t run : runs) {
                LLSchainAppend(list, chain, run);
            }
            EXPECT_EQ(chain.waiting(), 0u);
            EXPECT_EQ(read_list(list), read_list(expected));
            const bool kept = indexed || before.empty();
            // This has to be looked at before the call below, which would make an index where
            // there was none.
            EXPECT_EQ(ListControl[list].Index != nullptr, kept);
            ASSERT_EQ(LLSitemsIndex(list, index, count), 0);
            ASSERT_EQ(count, before.size() + chained);
            for (std::size_t i = 0; i < count; ++i) {
                Item item = 0;
                std::memcpy(&item, index[i], sizeof item);
                // The chained items count from 0 behind those there before: after {5, 6, 7} the
                // item at place 3 is 0 and the one at place 4 is 1.
                ASSERT_EQ(item, i < before.size() ? before[i] : Item(i - before.size())) << i;
            }
            // Deleted here and not left to the fixture, so that the long lists of one round don't
            // stay in memory during the next.
            LLSdelete(list);
            LLSdelete(expected);
        }
    }
}

// A chain asks the allocation gate for each node; one refused leaves it as
// it was, and a chain no list took frees its nodes.
TEST_F(ListStore, ChainNodeRefusedLeavesTheChain) {
    LLSchain chain(sizeof(Item));
    const Item item = 3;
    {
        // The chain is constructed before the budget starts, so the one request allowed goes to
        // the first node; the second add returns null and one node is still waiting.
        const AllocationBudget budget(1);
        EXPECT_NE(chain.add(&item), nullptr);
        EXPECT_EQ(chain.add(&item), nullptr);
    }
    EXPECT_EQ(chain.waiting(), 1u);
}

TEST_F(ListStore, FailedCreationTakesNoRecord) {
    create(sizeof(Item)); // the table exists
    const std::uint32_t count = ListCount;
    // The state of each record is noted before the attempt, since a creation that fails must
    // neither add a record nor leave one marked as taken.
    std::vector<std::int32_t> free_before;
    for (std::uint32_t list = 0; list < count; ++list) {
        free_before.push_back(LLScheck(static_cast<std::int32_t>(list)));
    }
    {
        const AllocationBudget budget(0);
        EXPECT_EQ(LLScreate(sizeof(Item)), -1);
    }
    EXPECT_EQ(ListCount, count);
    for (std::uint32_t list = 0; list < count; ++list) {
        EXPECT_EQ(LLScheck(static_cast<std::int32_t>(list)), free_before[list]) << list;
    }
}

// The addresses of all items, kept by the store until the nodes change, and the
// items written through them: what a sort needs to reorder a list without
// allocating or freeing a node, and the report after it to walk it no more.
TEST_F(ListStore, ItemIndexReadsAndWritesTheItemsInPlaceUntilTheNodesChange) {
    for (const std::vector<Item>& items : {std::vector<Item>{}, {7}, {5, 6, 7, 8}}) {
        SCOPED_TRACE(::testing::Message() << items.size() << " items");
        const std::int32_t list = list_of(items, items.size() / 2);
        const Snapshot before = read_list(list);
        for (std::size_t step = 0; step < items.size() / 2; ++step) {
            LLSnodePtr2Next(list);
        }
        // `untouched` and 99 are recognisable starting values: if the call fails, both must still
        // be there. An empty list needs no allocation, so for it the call succeeds even with no
        // budget and gives a null index and a count of 0.
        void* untouched[1] = {};
        void* const* index = untouched;
        std::size_t count = 99;
        {
            // Failing would leave both outputs as they are.
            const AllocationBudget budget(0);
            EXPECT_EQ(LLSitemsIndex(list, index, count), items.empty() ? 0 : -1);
            if (!items.empty()) {
                EXPECT_EQ(index, untouched);
                EXPECT_EQ(count, 99u);
            }
        }
        ASSERT_EQ(LLSitemsIndex(list, index, count), 0);
        ASSERT_EQ(count, items.size());
        if (items.empty()) {
            EXPECT_EQ(index, nullptr);
            continue;
        }
        std::vector<Item> read;
        for (std::size_t i = 0; i < count; ++i) {
            Item item = 0;
            std::memcpy(&item, index[i], sizeof item);
            read.push_back(item);
        }
        EXPECT_EQ(read, items);
        EXPECT_EQ(read_list(list), before) << "the current node stays";
        // The items in reverse order. Writing them through the index reorders the list while its
        // nodes and links stay as they are, which the forward and backward walks of read_list()
        // then confirm.
        std::vector<Item> expected(items.rbegin(), items.rend());
        {
            // Asked again, and written through, nothing allocated: the same index.
            const AllocationBudget budget(0);
            void* const* again = nullptr;
            std::size_t same = 0;
            ASSERT_EQ(LLSitemsIndex(list, again, same), 0);
            EXPECT_EQ(again, index);
            EXPECT_EQ(same, count);
            for (std::size_t i = 0; i < count; ++i) {
                std::memcpy(index[i], &expected[i], sizeof(Item));
            }
        }
        EXPECT_EQ(read_list(list).items, expected);
        // Appends keep the index, growing it; one node less makes it anew.
        std::vector<Item> appended = expected;
        // Twenty appends make the index grow, so the address held from before must not be used
        // after them; the test asks for the index again before reading it.
        for (Item added = 42; added < 42 + 20; ++added) {
            ASSERT_EQ(LLSnodeAppendFrom(list, &added), 0);
            appended.push_back(added);
        }
        {
            // Kept, not made anew: asking for it allocates nothing.
            const AllocationBudget budget(0);
            ASSERT_EQ(LLSitemsIndex(list, index, count), 0);
        }
        ASSERT_EQ(count, appended.size());
        std::vector<Item> through_index(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(&through_index[i], index[i], sizeof(Item));
        }
        EXPECT_EQ(through_index, appended);
        EXPECT_EQ(read_list(list).items, appended);
        for (int extra = 0; extra < 19; ++extra) {
            // read_list() left the first item current, so the last one has to be made current
            // before a deletion. With the deletion after the loop, twenty nodes go, and four items
            // plus twenty are four again.
            LLSnodePtr2Last(list);
            LLSnodeDelete(list);
        }
        LLSnodePtr2Last(list);
        LLSnodeDelete(list);
        ASSERT_EQ(LLSitemsIndex(list, index, count), 0);
        EXPECT_EQ(count, items.size());
        LLSdelete(list);
    }
}

// Keeping the first items leaves the list as deleting the last ones one by one
// does, its current node included, with and without an index, which it keeps;
// the nodes it frees are used again.
TEST_F(ListStore, KeepingTheFirstItemsIsDeletingTheLastOnes) {
    const std::vector<Item> items = {5, 6, 7, 8, 9};
    for (bool indexed : {false, true}) {
        for (std::size_t current = 0; current < items.size(); ++current) {
            // `kept` runs from 0, which empties the list, to one more than there are items, which
            // must change nothing.
            for (std::size_t kept = 0; kept <= items.size() + 1; ++kept) {
                SCOPED_TRACE(::testing::Message() << "indexed " << indexed << ", current "
                                                  << current << ", kept " << kept);
                const std::int32_t list = list_of(items, current);
                const std::int32_t deleted = list_of(items, current);
                void* const* index = nullptr;
                std::size_t count = 0;
                if (indexed) {
                    ASSERT_EQ(LLSitemsIndex(list, index, count), 0);
                }
                {
                    // Cutting the list must succeed without a single allocation.
                    const AllocationBudget budget(0);
                    LLSitemsKeepFirst(list, kept);
                }
                // Deleting from the end also settles the current node. With three items kept, 9
                // and 8 go and 7 is current, wherever it was before; with five or more kept the
                // loop doesn't run and the current node stays.
                for (std::size_t i = kept; i < items.size(); ++i) {
                    LLSnodePtr2Last(deleted);
                    LLSnodeDelete(deleted);
                }
                if (indexed) {
                    // With no allocation allowed the call can only succeed if the index was kept
                    // and shortened with the list.
                    const AllocationBudget budget(0);
                    void* const* again = nullptr;
                    ASSERT_EQ(LLSitemsIndex(list, again, count), 0);
                    EXPECT_EQ(count, std::min(kept, items.size()));
                    for (std::size_t i = 0; i < count; ++i) {
                        Item item = 0;
                        std::memcpy(&item, again[i], sizeof item);
                        EXPECT_EQ(item, items[i]);
                    }
                }
                EXPECT_EQ(read_list(list), read_list(deleted));
                const Item added = 42;
                // An append after the cut shows that the end of the list was relinked: a stale
                // last node would lose the item or break one of the two walks.
                ASSERT_EQ(LLSnodeAppendFrom(list, &added), 0);
                ASSERT_EQ(LLSnodeAppendFrom(deleted, &added), 0);
                EXPECT_EQ(read_list(list), read_list(deleted));
            }
        }
    }
}

// Nodes come from blocks of each list and deleted nodes are used again: appends
// and deletions in random order on two lists at once, of a small and of the
// largest item, against a model of each, across many blocks.
TEST_F(ListStore, DeletedNodesAreUsedAgainAndListsKeepTheirOwnNodes) {
    // The contents a list should have, kept in a plain vector, with the place of the current item
    // after the latest deletion.
    struct Model {
        std::int32_t list;
        std::size_t item_size;
        std::vector<Item> items;
        std::size_t current = 0;
    };
    Model models[] = {{create(sizeof(Item)), sizeof(Item), {}}, {create(1023), 1023, {}}};
    // A fixed seed gives the same sequence of operations on each run, so a failure at some step
    // can be repeated.
    std::mt19937 random(1406);
    Item next_value = 1;
    for (int step = 0; step < 20000; ++step) {
        Model& m = models[random() % 2];
        // The item is filled with a byte taken from the step and then gets its value at the front.
        // The check at the end expects the rest to be one repeated byte, so a node overwritten in
        // part by another would show.
        std::vector<unsigned char> item(m.item_size, static_cast<unsigned char>(step));
        // Two steps in three append and one deletes, so the lists grow by about one item in three
        // steps while freed nodes keep coming back. An empty list always gets an append.
        if (m.items.empty() || random() % 3 != 0) {
            std::memcpy(item.data(), &next_value, sizeof next_value);
            ASSERT_EQ(LLSnodeAppendFrom(m.list, item.data()), 0);
            // Both lists take their values from one counter, so no value occurs twice, and an item
            // that ended up in the wrong list can be told.
            m.items.push_back(next_value++);
            continue;
        }
        // Delete at a random place: the item after it, or the new last, is current.
        m.current = random() % m.items.size();
        LLSnodePtr2First(m.list);
        for (std::size_t i = 0; i < m.current; ++i) {
            LLSnodePtr2Next(m.list);
        }
        LLSnodeDelete(m.list);
        m.items.erase(m.items.begin() + static_cast<std::ptrdiff_t>(m.current));
        // After a deletion the next item moves into the same place; when the last went, the place
        // is clamped. Deleting index 2 of three leaves two items and gives min(2, 1) = 1. For an
        // empty list 0 is subtracted, since 0 - 1 would wrap round to a huge unsigned number.
        m.current = std::min(m.current, m.items.size() - (m.items.empty() ? 0 : 1));
        if (!m.items.empty()) {
            ASSERT_EQ(LLSnodeInt(m.list), m.items[m.current]) << "step " << step;
        }
    }
    for (const Model& m : models) {
        SCOPED_TRACE(::testing::Message() << "item size " << m.item_size);
        std::vector<Item> values;
        std::vector<unsigned char> item(m.item_size);
        for (std::int32_t more = LLSnodePtr2First(m.list); more != 0;
             more = LLSnodePtr2Next(m.list)) {
            LLSnodeDataTo(m.list, item.data());
            Item value = 0;
            std::memcpy(&value, item.data(), sizeof value);
            values.push_back(value);
            // The bytes past the value are those it was appended with.
            EXPECT_EQ(std::count(item.begin() + sizeof(Item), item.end(), item.back()),
                      static_cast<std::ptrdiff_t>(m.item_size - sizeof(Item)));
        }
        EXPECT_EQ(values, m.items);
        // The index holds as many items as the appends and deletions left.
        void* const* index = nullptr;
        std::size_t count = 0;
        ASSERT_EQ(LLSitemsIndex(m.list, index, count), 0);
        EXPECT_EQ(count, m.items.size());
    }
}

// Long runs of appends while Current stays at the head, as the event reader makes,
// mixed with replacements of the last item, as its continuation lines make.
TEST_F(ListStore, ManyAppendsAndLastItemReplacementsKeepTheOrder) {
    constexpr Item count = 200000;
    const std::int32_t list = create(sizeof(Item));
    for (Item i = 0; i < count; ++i) {
        const Item first_part = -i;
        // For each third item a provisional value goes in first and is then replaced: for i = 3
        // the list gets -3, which is read back from the end, deleted and appended again as 3. The
        // finished list therefore counts up from 0 without gaps.
        ASSERT_EQ(LLSnodeAppendFrom(list, i % 3 == 0 ? &first_part : &i), 0);
        if (i % 3 == 0) {
            ASSERT_EQ(LLSnodePtr2Last(list), 1);
            Item last = 0;
            LLSnodeDataTo(list, &last);
            ASSERT_EQ(last, first_part);
            LLSnodeDelete(list);
            const Item joined = -last;
            ASSERT_EQ(LLSnodeAppendFrom(list, &joined), 0);
        }
    }
    EXPECT_EQ(LLScheck(list), LLS_CHECK_OK);
    std::vector<Item> expected(count);
    for (Item i = 0; i < count; ++i) {
        expected[static_cast<std::size_t>(i)] = i;
    }
    EXPECT_EQ(read_list(list).items, expected);
}

// The list stores the bytes of this struct, so only the pointer `text` is copied and not the
// characters; the string literal used here outlives the lists.
struct Event {
    std::int32_t year;
    std::int32_t kind;
    const char* text;
};

// Matches the first item the key must precede.
int precedes(const void* key, const void* item) {
    Event k;
    Event i;
    std::memcpy(&k, key, sizeof k);
    std::memcpy(&i, item, sizeof i);
    // A search stops at 0, so 0 means that the key belongs before this item. Equal years give 1
    // and the search goes on, which puts a later event behind an earlier one of the same year and
    // keeps their order.
    return k.year < i.year ? 0 : 1;
}

// A sort by insertion: every item of the old list goes into a new list before the
// first item it precedes, or after the last; then the old list goes.
TEST_F(ListStore, SortByInsertionIntoANewList) {
    // Not registered with the fixture, as deleting the old list is a step of the sort.
    const std::int32_t old_list = LLScreate(sizeof(Event));
    ASSERT_GE(old_list, 0);
    for (std::int32_t year : {1950, 1812, 2001, 1812, 1066}) {
        const Event event{year, event_birthday, "text"};
        ASSERT_EQ(LLSnodeAppendFrom(old_list, &event), 0);
    }
    const std::int32_t sorted = create(sizeof(Event));
    for (std::int32_t more = LLSnodePtr2First(old_list); more != 0;
         more = LLSnodePtr2Next(old_list)) {
        Event event;
        LLSnodeDataTo(old_list, &event);
        // A search begins at the current node, and the last insertion made its own node current.
        // Without going back to the first, items before that node would be passed over.
        LLSnodePtr2First(sorted);
        const std::int32_t found = LLSnodeFind(sorted, precedes, &event);
        // When nothing matches, the search leaves the last item current, so adding after the
        // current node appends. 2001 takes this way after 1812 and 1950, while the second 1812
        // stops at 1950 and goes in before it. For the empty list the result is not 0 either, and
        // the add makes the first node.
        ASSERT_EQ(found == 0 ? LLSnodeInsertFrom(sorted, &event) : LLSnodeAddFrom(sorted, &event),
                  0);
    }
    EXPECT_EQ(LLSdelete(old_list), 0);
    std::vector<std::int32_t> years;
    for (std::int32_t more = LLSnodePtr2First(sorted); more != 0; more = LLSnodePtr2Next(sorted)) {
        Event event;
        LLSnodeDataTo(sorted, &event);
        years.push_back(event.year);
    }
    EXPECT_EQ(years, (std::vector<std::int32_t>{1066, 1812, 1812, 1950, 2001}));
}

// Death tests: a failed check names the module file, the line and the condition.
std::string assertion_message(const std::string& condition) {
    std::string escaped;
    for (char c : condition) {
        // The condition is matched as part of a regular expression, where its parentheses and
        // operators would have a meaning of their own; each such character gets a backslash, so
        // "(unsigned)" becomes "\(unsigned\)".
        if (std::strchr("()[]{}.*+?^$|\\", c) != nullptr) {
            escaped += '\\';
        }
        escaped += c;
    }
    // The line number is left open, so edits to the module don't break the death tests, but the
    // text of a condition must match to the space.
    return "Assertion failed: " + escaped + ", file lls\\.cpp, line [0-9]+";
}

TEST(ListStoreDeathTest, CountsOutsideTheirRangesEndTheProcess) {
    const std::string init = assertion_message("( ListCountInit -1 ) <= 20 -1");
    // The subtraction turns two limits into one comparison: size 0 gives -1, which as an unsigned
    // number is far above 1023, and size 1024 gives 1023, which is not less than 1023. Size 1023
    // gives 1022 and passes.
    const std::string size = assertion_message("(unsigned) ( ItemSize -1 ) < 1024 -1");
    EXPECT_DEATH(LLSsystemInit(0), init);
    EXPECT_DEATH(LLSsystemInit(21), init);
    // Here the first call is valid, so it is the second that must end the process: the count is
    // checked even when the table already exists. The body runs in a child process, and the table
    // it makes is not seen by this one.
    EXPECT_DEATH(
        {
            LLSsystemInit(3);
            LLSsystemInit(21);
        },
        init);
    EXPECT_DEATH(LLScreate(0), size);
    EXPECT_DEATH(LLScreate(1024), size);
    EXPECT_DEATH(LLScreate(-1), size);
    EXPECT_DEATH(LLScreate(INT32_MIN), size);
}

TEST(ListStoreDeathTest, HandlesOutsideTheTableEndTheProcess) {
    const std::pair<const char*, Operation> operations[] = {
        {"LLSdelete", LLSdelete},
        {"InsertFrom", insert_from},
        {"AddFrom", add_from},
        {"PrependFrom", prepend_from},
        {"AppendFrom", append_from},
        {"Insert", value_form_cases[0].by_value},
        {"Add", value_form_cases[1].by_value},
        {"Prepend", value_form_cases[2].by_value},
        {"Append", value_form_cases[3].by_value},
        {"LLSnodeDelete", delete_node},
        {"LLSnodeFind", find(difference, 1)},
        {"LLSnodePtr2First", LLSnodePtr2First},
        {"LLSnodePtr2Last", LLSnodePtr2Last},
        {"LLSnodePtr2Next", LLSnodePtr2Next},
        {"LLSnodePtr2Prev", LLSnodePtr2Prev},
    };
    // One unsigned comparison refuses both ends: -1 becomes the largest unsigned number, and
    // ListCount itself is the first handle past the table.
    const std::string handle = assertion_message("(unsigned) List < ListCount");
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        EXPECT_DEATH(
            {
                LLSsystemInit(3);
                operation(-1);
            },
            handle);
        // ListCount is read inside the child after the initialisation, so the handle is just past
        // the table whether that call made the table or found one there.
        EXPECT_DEATH(
            {
                LLSsystemInit(3);
                operation(static_cast<std::int32_t>(ListCount));
            },
            handle);
    }
}

// The cases below are about handle numbers and the store's first state, so each
// runs in a freshly started copy of this program. gtest's reports would be lost
// there, so a mismatch goes to standard error and fails the exit status.
bool child_failed = false;

// Notes a mismatch and goes on, so one run of the child reports all the conditions that fail and
// not only the first.
void expect_in_child(bool holds, const char* condition, int line) {
    if (!holds) {
        std::cerr << "line " << line << ": expected " << condition << "\n";
        child_failed = true;
    }
}

// A macro, because only it can pass on the condition's text and the line where it is used.
#define EXPECT_IN_CHILD(condition) expect_in_child((condition), #condition, __LINE__)

void run_in_fresh_process(const std::function<void()>& body) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style googletest starts the program anew for the child and runs just the test
    // concerned, so the store is untouched when the body begins. A merely forked child would
    // inherit the lists and the table that earlier tests made here. The former style is put back
    // afterwards for the other death tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::exit(child_failed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(ListStoreHandles, CheckBeforeTheStoreExists) {
    run_in_fresh_process([] {
        EXPECT_IN_CHILD(LLScheck(0) == LLS_CHECK_NOT_INITIALISED);
        // Without a table the answer is the same for a handle that could never be valid: the
        // missing table is noticed before the range of the handle.
        EXPECT_IN_CHILD(LLScheck(-1) == LLS_CHECK_NOT_INITIALISED);
    });
}

TEST(ListStoreHandles, CreateWithoutInitStartsWithOneRecordAndGrows) {
    run_in_fresh_process([] {
        // The first creation makes the table by itself, with a single record; the second finds no
        // free record and adds one. Handle 2 then equals ListCount and is out of range.
        EXPECT_IN_CHILD(LLScreate(4) == 0);
        EXPECT_IN_CHILD(ListCount == 1);
        EXPECT_IN_CHILD(LLScreate(4) == 1);
        EXPECT_IN_CHILD(ListCount == 2);
        EXPECT_IN_CHILD(LLScheck(2) == LLS_CHECK_BAD_HANDLE);
    });
}

TEST(ListStoreHandles, FourthListGrowsTheTableAndFreedHandlesComeBack) {
    run_in_fresh_process([] {
        EXPECT_IN_CHILD(LLSsystemInit(3) == 0);
        EXPECT_IN_CHILD(LLScreate(16) == 0);
        EXPECT_IN_CHILD(LLScreate(8) == 1);
        EXPECT_IN_CHILD(LLScreate(16) == 2);
        EXPECT_IN_CHILD(ListCount == 3);
        EXPECT_IN_CHILD(LLScreate(1) == 3);
        EXPECT_IN_CHILD(ListCount == 4);
        // A freed record is taken before the table grows: handle 0 comes back, now for items of
        // another size, and ListCount stays 4.
        EXPECT_IN_CHILD(LLSdelete(0) == 0);
        EXPECT_IN_CHILD(LLScheck(0) == LLS_CHECK_FREE_RECORD);
        EXPECT_IN_CHILD(LLScreate(1) == 0);
        EXPECT_IN_CHILD(ListCount == 4);
    });
}

TEST(ListStoreHandles, LargestInitAndASecondInitThatChangesNothing) {
    run_in_fresh_process([] {
        EXPECT_IN_CHILD(LLSsystemInit(20) == 0);
        EXPECT_IN_CHILD(ListCount == 20);
        const ListRecord* table = ListControl;
        EXPECT_IN_CHILD(LLScreate(4) == 0);
        // A second initialisation reports success but keeps the table: the same address, still 20
        // records and not 5, and the list made in between still there. Handles 19 and 20 are the
        // last free record and the first number past the table.
        EXPECT_IN_CHILD(LLSsystemInit(5) == 0);
        EXPECT_IN_CHILD(ListControl == table && ListCount == 20);
        EXPECT_IN_CHILD(LLScheck(0) == LLS_CHECK_EMPTY);
        EXPECT_IN_CHILD(LLScheck(19) == LLS_CHECK_FREE_RECORD);
        EXPECT_IN_CHILD(LLScheck(20) == LLS_CHECK_BAD_HANDLE);
    });
}

TEST(ListStoreHandles, FailedInitLeavesTheStoreUninitialised) {
    run_in_fresh_process([] {
        {
            // With no allocation allowed, both the explicit initialisation and the one a creation
            // makes by itself must fail and leave no half-made table behind, so that a later call
            // can start afresh.
            const AllocationBudget budget(0);
            EXPECT_IN_CHILD(LLSsystemInit(3) == -1);
            EXPECT_IN_CHILD(LLScreate(4) == -1);
        }
        EXPECT_IN_CHILD(ListControl == nullptr && ListCount == 0);
        EXPECT_IN_CHILD(LLScheck(0) == LLS_CHECK_NOT_INITIALISED);
        EXPECT_IN_CHILD(LLSsystemInit(3) == 0);
        EXPECT_IN_CHILD(ListCount == 3);
    });
}

TEST(ListStoreHandles, FailedGrowthLeavesTheTable) {
    run_in_fresh_process([] {
        EXPECT_IN_CHILD(LLSsystemInit(1) == 0);
        EXPECT_IN_CHILD(LLScreate(4) == 0);
        {
            // The only record is in use, so a creation has to grow the table first, and that is
            // the allocation refused here. The table keeps its one record, and the next attempt
            // gets handle 1.
            const AllocationBudget budget(0);
            EXPECT_IN_CHILD(LLScreate(4) == -1);
        }
        EXPECT_IN_CHILD(ListCount == 1);
        EXPECT_IN_CHILD(LLScreate(4) == 1);
    });
}

TEST(ListStoreHandles, FailedHeadLeavesTheRecordFree) {
    run_in_fresh_process([] {
        EXPECT_IN_CHILD(LLSsystemInit(1) == 0);
        EXPECT_IN_CHILD(LLScreate(4) == 0);
        {
            const AllocationBudget budget(1); // the table grows, the head fails
            EXPECT_IN_CHILD(LLScreate(4) == -1);
        }
        // The growth is not undone when the head can't be allocated: the table has two records,
        // the new one free. The next creation takes that record, so the count doesn't rise again.
        EXPECT_IN_CHILD(ListCount == 2);
        EXPECT_IN_CHILD(LLScheck(1) == LLS_CHECK_FREE_RECORD);
        EXPECT_IN_CHILD(LLScreate(4) == 1);
        EXPECT_IN_CHILD(ListCount == 2);
    });
}

} // namespace
