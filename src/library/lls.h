// A store of singly linked lists of fixed-size items, addressed by integer handles.
//
// Items are copied in by value on insertion and copied out on request; the store
// owns its nodes but nothing an item points to. Every list has a current node that
// most operations act on or move. Handles index a control table that only grows.
//
// Model. A list record holds `Current`, the node BEFORE the current node (the head
// node when the first item is current), `Head`, a head node that carries no item
// and whose `Next` is the first item, and `ItemSize` (0 marks a free record, whose
// pointers are null). The current node is `Current->Next`; an empty list has none,
// and its `Current` is the head node. Handles are compared with `ListCount` as
// unsigned numbers, so a negative handle is out of range.
//
// Speed. Beside the links the lists are seen through, every node keeps a hidden
// back link `Prev` (null in the head node) and every record a `Tail`, its last
// node (the head node when empty), and `Items`, how many items it holds. Thus LLSnodeAppendFrom,
// LLSnodePtr2Last, LLSnodePtr2Prev and the deletion of the last item take constant time, as do the
// other insertions, the deletions, and the moves to the first and next item;
// which node is current after each operation is exactly as if the links were
// walked. LLScheck alone walks, since it must not trust the links it checks.
// Growing the table copies all records. The nodes of a list come from blocks the
// list owns, each twice the size of the one before up to a limit: an item costs
// no allocation of its own, a deleted node is kept for the next insertion, and
// the blocks are freed with the list.
//
// Precondition checks are active in every build: a failed one writes
// "Assertion failed: <condition>, file lls.cpp, line <n>" to standard error and
// aborts the process. Checked: the counts of LLSsystemInit and LLScreate, and the
// handle ("(unsigned) List < ListCount") of LLSdelete, the insertions,
// LLSnodeDelete, LLSnodeFind, LLSitemsIndex and the LLSnodePtr2... moves, before
// anything else.
// Unchecked, the caller's duty: LLSnodeDataTo, LLSnodeInt, LLSnodeLong, LLSnodePtr
// and LLSnodeFptr need a valid handle and a current node; every operation other
// than LLScheck and LLSdelete needs a created list, not a free record. Use LLScheck
// to test a handle without the risk of ending the process.
//
// Memory exhaustion: LLSsystemInit and LLScreate return -1, the insertions return
// -1 and leave the list as it was. The store prints nothing.
//
// The store is global state without locks and is not reentrant.
#pragma once

#include "library/block_chain.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Results of LLScheck, in the order they are tested; the first that applies wins.
enum LLSCheckCode : std::int32_t {
    LLS_CHECK_OK = 0,           // not empty, current node valid
    LLS_CHECK_EMPTY = 1,        // empty, Current is the head node
    LLS_CHECK_EMPTY_ASTRAY = 4, // empty, Current is not the head node
    LLS_CHECK_UNREACHABLE = 8,  // Current cannot be reached from the head
    LLS_CHECK_NO_CURRENT = 9,   // Current is the last node
    LLS_CHECK_NO_CURRENT_PTR = 10,
    LLS_CHECK_NO_HEAD = 11,
    LLS_CHECK_FREE_RECORD = 12,
    LLS_CHECK_BAD_HANDLE = 13,
    LLS_CHECK_NOT_INITIALISED = 14,
};

// Compares the key (first) with an item's data (second): 0 for a match.
using LLSCompare = int (*)(const void* key, const void* item);
using LLSFunction = void (*)();

// A node: the link, the hidden back link, then the item's ItemSize bytes.
struct ListNode {
    ListNode* Next; // null at the end of the list
    ListNode* Prev; // null in the head node
};

struct ListRecord {
    ListNode* Current; // the node before the current node
    ListNode* Head;
    std::int32_t ItemSize; // [1, 1023], 0 for a free record
    ListNode* Tail;        // the last node, the head node when empty; null when free
    // Where the nodes come from (none when free): the list's blocks, and the
    // nodes deleted since.
    BlockChain Nodes;
    ListNode* Spare;
    // The addresses of the items in list order, kept until the nodes change
    // but for an append (null when none are kept), how many, and room for how
    // many.
    void** Index;
    std::size_t IndexCount;
    std::size_t IndexCapacity;
    // How many items the list holds, so that an index is made in one walk.
    std::size_t Items;
};

// The control table, null until the store is initialised, and its length. Visible
// for diagnostics; only the store changes them.
extern ListRecord* ListControl;
extern std::uint32_t ListCount;

// Requires 1 <= ListCountInit <= 20, also when the table exists. Creates the table
// with ListCountInit free records: 0, or -1 when memory runs out (the store stays
// uninitialised). When the table exists, changes nothing and returns 0.
std::int32_t LLSsystemInit(std::uint32_t ListCountInit);
// Requires 1 <= ItemSize <= 1023. Initialises the store with one record if needed,
// takes the lowest free record, growing the table by one when none is free, and
// gives it an empty list: the handle, or -1 when memory runs out.
std::int32_t LLScreate(std::int32_t ItemSize);
// Frees the list's nodes, head and blocks included, and makes its record free; 0.
// A free record stays free.
std::int32_t LLSdelete(std::int32_t List);
// A consistency code (LLSCheckCode) for any handle; never fails.
std::int32_t LLScheck(std::int32_t List);

// Insertions copy ItemSize bytes from Source into a new node: 0, or -1 with the
// list unchanged.
// Before the current node; the new node becomes current.
std::int32_t LLSnodeInsertFrom(std::int32_t List, const void* Source);
// After the current node; the new node becomes current.
std::int32_t LLSnodeAddFrom(std::int32_t List, const void* Source);
// At the front. The current node stays, except that when it was the first item of a
// list of two or more items the new first item becomes current; in an empty list
// the new item becomes current.
std::int32_t LLSnodePrependFrom(std::int32_t List, const void* Source);
// At the end; the current node stays (in an empty list the new item becomes it).
std::int32_t LLSnodeAppendFrom(std::int32_t List, const void* Source);

// Where LLSnodePlaceFrom puts its node: the four insertions above.
enum class LLSPlace { insert, add, prepend, append };

// The insertion of Place with an item of SourceSize bytes at Source: copies the
// first min(SourceSize, ItemSize) bytes and zeroes the rest of the item, so it never
// reads beyond Source + SourceSize. 0, or -1 with the list unchanged.
std::int32_t LLSnodePlaceFrom(std::int32_t List, LLSPlace Place, const void* Source,
                              std::size_t SourceSize);

// The insertion of Place, and the four insertions, with the item passed by
// value: the bytes of Item fill the new item; an item shorter than the list's
// ItemSize is padded with zero bytes, a longer one contributes its first
// ItemSize bytes.
template <typename Item>
std::int32_t LLSnodePlace(std::int32_t List, LLSPlace Place, const Item& item) {
    static_assert(std::is_trivially_copyable_v<Item>, "items are copied byte by byte");
    return LLSnodePlaceFrom(List, Place, &item, sizeof item);
}
template <typename Item> std::int32_t LLSnodeInsert(std::int32_t List, const Item& item) {
    return LLSnodePlace(List, LLSPlace::insert, item);
}
template <typename Item> std::int32_t LLSnodeAdd(std::int32_t List, const Item& item) {
    return LLSnodePlace(List, LLSPlace::add, item);
}
template <typename Item> std::int32_t LLSnodePrepend(std::int32_t List, const Item& item) {
    return LLSnodePlace(List, LLSPlace::prepend, item);
}
template <typename Item> std::int32_t LLSnodeAppend(std::int32_t List, const Item& item) {
    return LLSnodePlace(List, LLSPlace::append, item);
}

// Removes the current node (not what its item points to). The node after it becomes
// current; when it was the last, the new last item does. An empty list is left as
// it is.
void LLSnodeDelete(std::int32_t List);
// Compares Key with the items from the current node on, moving forward, until a
// match or the last item, which is then current; no wrap-around. 2 for an empty
// list (no comparison), else the last comparison result (0 = found). A null Compare
// compares ItemSize bytes as unsigned values: +1 when the key is greater at the
// first differing byte, -1 when smaller, 0 when equal.
std::int32_t LLSnodeFind(std::int32_t List, LLSCompare Compare, const void* Key);

// The moves: 1, or 0 with nothing changed. First and Last fail on an empty list only;
// Next fails at the last item and Prev at the first one.
std::int32_t LLSnodePtr2First(std::int32_t List);
std::int32_t LLSnodePtr2Last(std::int32_t List);
std::int32_t LLSnodePtr2Next(std::int32_t List);
std::int32_t LLSnodePtr2Prev(std::int32_t List);

// The value of the type stored at the start of the current item. An item shorter
// than the type gives its bytes followed by zero bytes.
int LLSnodeInt(std::int32_t List);
long LLSnodeLong(std::int32_t List);
void* LLSnodePtr(std::int32_t List);
LLSFunction LLSnodeFptr(std::int32_t List);
// Copies the current item (ItemSize bytes) to Destination unless it is null;
// returns ItemSize.
std::int32_t LLSnodeDataTo(std::int32_t List, void* Destination);
// Copies ItemSize bytes from Source over the current item, which stays current;
// returns ItemSize. It allocates nothing, so it cannot fail. Same duty as
// LLSnodeDataTo: a valid handle and a current node.
std::int32_t LLSnodeDataFrom(std::int32_t List, const void* Source);

// Sets `index` to the addresses of the items, first to last, and `count` to
// their number: 0, or -1 with both unchanged when memory runs out. The store
// keeps the block of addresses, and gives the same one again, until the list
// next gains or loses a node or is deleted, when it frees it: so the sort and
// the report that follows it walk the list once. An append keeps it instead,
// the new address at its end (the block may move, and is freed when memory runs
// out growing it): a list asked for its index early keeps it as it grows. An empty list gives a
// null index and a count of 0 and allocates nothing. The current node stays. An address holds its
// item's ItemSize bytes, which may be read and written through it as long as the index lasts: so a
// sort can reorder the items without a node being allocated or freed.
std::int32_t LLSitemsIndex(std::int32_t List, void* const*& index, std::size_t& count);
// Removes the items after the first `count` (none when the list holds no
// more), leaving the list and its current node as LLSnodeDelete of the last
// item, once for each, would, but keeping the index the list has (its first
// `count` addresses): so a sort that drops items at the end needs no new
// index. Allocates nothing, so that it cannot fail.
void LLSitemsKeepFirst(std::int32_t List, std::size_t count);

// Test seam. Before each allocation, and before each node it places, the store
// asks the gate, when one is set; a gate returning false makes that allocation or
// node fail as if memory had run out. A null gate (the default) lets every
// allocation be attempted.
using LLSAllocationGate = bool (*)(std::size_t bytes);
void lls_set_allocation_gate(LLSAllocationGate gate);

// Calls step(bytes, size) with the address of every item of the list, first to
// last, and the bytes of an Item it holds (ItemSize, or fewer for a shorter
// Item); the last item is current afterwards. Returns the number of items. The
// nodes are walked here rather than through the moves, which cost a call each:
// `step` must not change the list. The walk of LLSnodeForEach below.
template <typename Item, typename Step>
std::int32_t LLSnodeWalkItems(std::int32_t List, Step step) {
    static_assert(std::is_trivially_copyable_v<Item>, "items are copied byte by byte");
    std::int32_t walked = 0;
    if (!LLSnodePtr2First(List)) {
        return walked;
    }
    const std::size_t size =
        std::min(sizeof(Item), static_cast<std::size_t>(ListControl[List].ItemSize));
    for (ListNode* node = ListControl[List].Head->Next; node != nullptr; node = node->Next) {
        step(static_cast<void*>(node + 1), size);
        ++walked;
    }
    LLSnodePtr2Last(List);
    return walked;
}

// Calls visit(item) with a copy of every item of the list, first to last; the last
// item is current afterwards (so an LLSnodeAdd... lands at the end), and an empty
// list calls nothing. Returns the number of items visited. `visit` must not change
// the list.
template <typename Item, typename Visit>
std::int32_t LLSnodeForEach(std::int32_t List, Visit visit) {
    return LLSnodeWalkItems<Item>(List, [&visit](const void* bytes, std::size_t size) {
        Item item{};
        std::memcpy(static_cast<void*>(&item), bytes, size);
        visit(item);
    });
}

// Nodes for a list, made apart from the store and its lists, on any thread,
// and then appended to the list a run at a time by LLSchainAppend, which
// costs no walk of them: so that a thread may make a list's items while
// another appends those made before. A chain asks the allocation gate as the
// store does, from the thread it runs on. The nodes lie in runs one after the
// other in blocks the chain owns until its first append, and the list's then.
class LLSchain {
  public:
    // For a list of items of `ItemSize` bytes ([1, 1023]).
    explicit LLSchain(std::size_t ItemSize);
    // Frees its blocks unless a list has them.
    ~LLSchain();
    LLSchain(const LLSchain&) = delete;
    LLSchain& operator=(const LLSchain&) = delete;

    // The first block holds about `nodes` nodes (else one), the next twice as
    // many as the one before.
    void expect(std::size_t nodes);

    // A new node at the end of the chain holding a copy of the ItemSize bytes
    // at Source: the address of its item, or null when memory runs out (or its
    // runs do, `most_runs` of them, a block each), with the chain unchanged.
    // Required: no node of the chain appended yet.
    void* add(const void* Source);
    // How many nodes it holds that no list has yet.
    std::size_t waiting() const { return count_ - appended_; }

  private:
    friend void LLSchainAppend(std::int32_t List, LLSchain& chain, std::size_t count);
    // Nodes one after the other from `first` on, `nodes` of them.
    struct Run {
        unsigned char* first;
        std::size_t nodes;
    };
    static constexpr std::size_t most_runs = 32;
    // The address of node `n` of the chain, counted from its first.
    ListNode* node(std::size_t n) const;

    std::size_t item_size_;
    std::size_t node_bytes_;
    std::size_t first_block_; // bytes
    BlockChain blocks_;
    bool blocks_given_ = false;
    Run runs_[most_runs] = {};
    std::size_t run_count_ = 0;
    ListNode* last_ = nullptr;
    std::size_t count_ = 0;
    std::size_t appended_ = 0; // the nodes a list has, the first ones
};

// Appends the next `count` nodes of `chain` (no more than it has waiting) to
// the end of List, whose ItemSize it was made for, in their order, as as many
// LLSnodeAppendFrom would, and gives the list the chain's blocks. The list's
// index, when it keeps one, grows with them, as for an append, and an empty
// list starts one, its addresses known without a walk of the nodes; without
// memory for it the index is freed. Allocates nothing else, so that the nodes
// are appended whatever memory is left.
void LLSchainAppend(std::int32_t List, LLSchain& chain, std::size_t count);
