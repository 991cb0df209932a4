/*
 * Keeps a table of doubly linked lists of fixed-size items, each list named by a handle that is
 * its index in the table. A list starts with a head node that carries no item, and `Current`
 * points to the node before the current item, so that inserting and deleting there need no case
 * for the first item. Nodes are carved from blocks owned by the list, and deleted ones are kept
 * for reuse. An index of item addresses is built when first asked for, extended by appends and
 * dropped by changes elsewhere in the order. LLSchain builds a row of linked nodes apart from any
 * list, and LLSchainAppend then joins pieces of it to a list's end.
 */
#include "library/lls.h"

#include "library/unused_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Null until LLSsystemInit succeeds. grow_table may move the table, so a reference to a record
// must not be held across LLScreate.
ListRecord* ListControl = nullptr;
// Counts the records of the table, free ones included. Deleting a list leaves it as it is, so the
// handles of the other lists stay valid.
std::uint32_t ListCount = 0;

namespace {

constexpr std::uint32_t max_initial_lists = 20;
constexpr std::uint32_t item_size_limit = 1024; // one more than the largest item
constexpr std::int32_t free_record = 0;         // the ItemSize of a free record
constexpr std::int32_t empty_list_found = 2;    // LLSnodeFind on an empty list

// A source without a known end: the *From insertions read the whole item.
constexpr std::size_t whole_item = SIZE_MAX;

// The condition texts of the precondition checks, as the messages show them.
constexpr char init_count_text[] = "( ListCountInit -1 ) <= 20 -1";
constexpr char item_size_text[] = "(unsigned) ( ItemSize -1 ) < 1024 -1";
constexpr char handle_text[] = "(unsigned) List < ListCount";
constexpr char init_done_text[] = "ListCount == ListCountInit";
constexpr char chain_open_text[] = "no node of the chain appended";
constexpr char chain_fits_text[] = "the chain's nodes fit the list and are waiting";

// Cuts at the last slash of either kind, so a message shows the file's name without the
// directories of the build: "a/b\c.cpp" gives "c.cpp".
constexpr const char* base_name(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            name = p + 1;
        }
    }
    return name;
}

[[noreturn]] void precondition_failed(const char* condition, int line) {
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, base_name(__FILE__),
                 line);
    std::abort();
}

// Unlike assert, stays in release builds: callers rely on the abort, not on luck.
#define LLS_REQUIRE(condition, text)                                                               \
    ((condition) ? static_cast<void>(0) : precondition_failed(text, __LINE__))

// While this is null every request goes straight to the allocator; otherwise the gate is asked
// first and its refusal looks like memory running out.
LLSAllocationGate allocation_gate = nullptr;

bool allocation_allowed(std::size_t bytes) {
    return allocation_gate == nullptr || allocation_gate(bytes);
}

void* allocate(std::size_t bytes) {
    return allocation_allowed(bytes) ? std::malloc(bytes) : nullptr;
}

// A refusal by the gate acts like a failed realloc: the result is null and the old block stays
// valid, so callers must keep the old pointer until they have seen the result.
void* reallocate(void* block, std::size_t bytes) {
    return allocation_allowed(bytes) ? std::realloc(block, bytes) : nullptr;
}

// The item's bytes follow the links directly. LLSitemsKeepFirst relies on this to get from an
// item's address back to its node. The head has no such bytes, so it must not be passed here.
unsigned char* item_of(ListNode* node) {
    return reinterpret_cast<unsigned char*>(node + 1);
}

// The nodes of a list come from its blocks, which double from room for a few
// nodes to 2 MiB. Deleted nodes are marked unused, so that a stray access to
// them is caught as it was when each node was an allocation of its own.
constexpr std::size_t first_block_nodes = 16;
constexpr std::size_t largest_block = std::size_t{2} << 20; // bytes

// The bytes of a node of the list, a multiple of the links' alignment.
std::size_t node_bytes(const ListRecord& record) {
    // Rounding up keeps the links of the next node in a block aligned: with 16 bytes of links
    // aligned to 8, an item of 5 bytes takes (16 + 5 + 7) / 8 * 8 = 24 bytes.
    constexpr std::size_t align = alignof(ListNode);
    return (sizeof(ListNode) + static_cast<std::size_t>(record.ItemSize) + align - 1) / align *
           align;
}

// A node for an item of the list: a deleted one, else the next of its blocks.
ListNode* new_node(ListRecord& record) {
    // The gate is asked for each node, even one that comes from the spares or from room left in a
    // block, so its answers do not depend on how the blocks happen to be filled.
    const std::size_t size = node_bytes(record);
    if (!allocation_allowed(size)) {
        return nullptr;
    }
    if (record.Spare != nullptr) {
        ListNode* node = record.Spare;
        // The node must be marked used before its `Next` is read, since keep_node marked all of it
        // unused, links included.
        mark_used(node, size);
        record.Spare = node->Next;
        return node;
    }
    return static_cast<ListNode*>(
        record.Nodes.take(size, {first_block_nodes * size, largest_block, size}));
}

// The last node given back is the first one reused. All nodes of a list have the same size, so a
// spare fits whatever item comes next. The link is written before the marking, after which the
// node may not be touched.
void keep_node(ListRecord& record, ListNode* node) {
    node->Next = record.Spare;
    record.Spare = node;
    mark_unused(node, node_bytes(record));
}

// The nodes change: the addresses kept of them are no longer those of the list.
// Called by every insertion but an append: most lists never have an index.
void forget_index(ListRecord& record) {
    // The count and capacity go to 0 with the pointer: index_room computes from them when it makes
    // a new index for an empty list.
    if (record.Index != nullptr) {
        std::free(record.Index);
        record.Index = nullptr;
        record.IndexCount = 0;
        record.IndexCapacity = 0;
    }
}

// An appended node's address goes at the end of the index, if one is kept,
// whose room grows by doubling; without memory for that, the index is freed.
void extend_index(ListRecord& record, ListNode* node) {
    if (record.Index == nullptr) {
        return;
    }
    // An index that exists has a capacity of at least 1, so doubling does make room: a full index
    // of 5 addresses grows to 10.
    if (record.IndexCount == record.IndexCapacity) {
        const std::size_t grown = 2 * record.IndexCapacity;
        auto* room = static_cast<void**>(reallocate(record.Index, grown * sizeof(void*)));
        if (room == nullptr) {
            forget_index(record);
            return;
        }
        record.Index = room;
        record.IndexCapacity = grown;
    }
    record.Index[record.IndexCount++] = item_of(node);
}

// The cast turns a negative handle into a number of at least 2^31, so one comparison rejects both
// ends. Before LLSsystemInit `ListCount` is 0 and no handle passes. A free record's handle does
// pass.
bool valid_handle(std::int32_t List) {
    return static_cast<std::uint32_t>(List) < ListCount;
}

// Sets up record List as a free record (ItemSize 0) or as an empty list.
std::int32_t ListInit(std::uint32_t List, std::int32_t ItemSize) {
    ListRecord& record = ListControl[List];
    if (ItemSize == free_record) {
        record = ListRecord{nullptr, nullptr, free_record, nullptr, {}, nullptr, nullptr, 0, 0, 0};
        return 0;
    }
    auto* head = static_cast<ListNode*>(allocate(sizeof(ListNode)));
    if (head == nullptr) {
        return -1;
    }
    *head = ListNode{nullptr, nullptr};
    record = ListRecord{head, head, ItemSize, head, {}, nullptr, nullptr, 0, 0, 0};
    return 0;
}

// Returns `ListCount` when no record is free, which LLScreate takes as the sign to grow the table.
std::uint32_t lowest_free_record() {
    std::uint32_t list = 0;
    while (list < ListCount && ListControl[list].ItemSize != free_record) {
        ++list;
    }
    return list;
}

// One more free record at the end; the others keep their indexes.
std::int32_t grow_table() {
    auto* grown =
        static_cast<ListRecord*>(reallocate(ListControl, (ListCount + 1) * sizeof(ListRecord)));
    if (grown == nullptr) {
        return -1;
    }
    // Replaced only after success, so a failure leaves the old table in use. ListInit then works
    // on the record just past the counted ones, and cannot fail, as a free record needs no memory.
    ListControl = grown;
    ListInit(ListCount, free_record);
    ++ListCount;
    return 0;
}

// `before` may be the head, so it is never null and the first item needs no case of its own. When
// nothing follows `before`, the new node becomes the tail.
void link_after(ListRecord& record, ListNode* before, ListNode* node) {
    node->Next = before->Next;
    node->Prev = before;
    if (node->Next != nullptr) {
        node->Next->Prev = node;
    } else {
        record.Tail = node;
    }
    before->Next = node;
}

// Needs at least one item, as it follows the first node's link; place_prepend calls it after
// linking its node.
bool holds_two_items(const ListRecord& record) {
    const ListNode* second = record.Head->Next->Next;
    return second != nullptr && second->Next == nullptr;
}

// `Current` does not move, and the node after it is now the new one: the new item becomes current
// and the former current item follows it.
void place_insert(ListRecord& record, ListNode* node) {
    link_after(record, record.Current, node);
}

// `Current` first steps onto the former current item, and the new node goes after that, so the new
// item is current here too. In an empty list `Current` stays at the head.
void place_add(ListRecord& record, ListNode* node) {
    if (record.Current->Next != nullptr) {
        record.Current = record.Current->Next;
    }
    link_after(record, record.Current, node);
}

// Keeps an item that was alone current: with Current still at the head, the new
// first item would take its place.
void place_prepend(ListRecord& record, ListNode* node) {
    link_after(record, record.Head, node);
    if (holds_two_items(record)) {
        record.Current = node;
    }
}

// `Current` stays where it is, so the current item does not change, except that in an empty list,
// where it stands at the head, the appended item becomes current.
void place_append(ListRecord& record, ListNode* node) {
    link_after(record, record.Tail, node);
}

using Placer = void (*)(ListRecord&, ListNode*);

// Indexed by LLSPlace.
constexpr Placer placers[] = {place_insert, place_add, place_prepend, place_append};

// memcmp promises only the sign of its result. Reducing it to -1, 0 or 1 keeps LLSnodeFind's own
// comparison from ever returning the 2 that stands for an empty list.
int compare_bytes(const void* key, const void* item, std::size_t size) {
    const int difference = std::memcmp(key, item, size);
    return (difference > 0) - (difference < 0);
}

// Copying the bytes avoids any demand on the item's alignment. An item shorter than `Value` fills
// its first bytes and leaves the rest zero; of a longer one only the first bytes are read. The
// handle is not checked, and the list must have a current item.
template <typename Value> Value current_value(std::int32_t List) {
    const ListRecord& record = ListControl[List];
    Value value{};
    std::memcpy(&value, item_of(record.Current->Next),
                std::min(sizeof value, static_cast<std::size_t>(record.ItemSize)));
    return value;
}

bool reachable_from_head(const ListRecord& record) {
    for (const ListNode* node = record.Head; node != nullptr; node = node->Next) {
        if (node == record.Current) {
            return true;
        }
    }
    return false;
}

} // namespace

void lls_set_allocation_gate(LLSAllocationGate gate) {
    allocation_gate = gate;
}

std::int32_t LLSsystemInit(std::uint32_t ListCountInit) {
    // The unsigned subtraction wraps 0 to the largest value, so one comparison admits just 1 to
    // 20. It runs before the test for an existing table, so a count out of range aborts even on a
    // repeated call.
    LLS_REQUIRE(ListCountInit - 1u <= max_initial_lists - 1u, init_count_text);
    if (ListControl != nullptr) {
        return 0;
    }
    auto* table = static_cast<ListRecord*>(allocate(ListCountInit * sizeof(ListRecord)));
    if (table == nullptr) {
        return -1;
    }
    ListControl = table;
    // `ListCount` is itself the loop's counter, so at each step it covers exactly the records
    // already set up.
    for (ListCount = 0; ListCount < ListCountInit; ++ListCount) {
        ListInit(ListCount, free_record);
    }
    LLS_REQUIRE(ListCount == ListCountInit, init_done_text);
    return 0;
}

std::int32_t LLScreate(std::int32_t ItemSize) {
    // Admits 1 to 1023; 0 and negative sizes wrap to large numbers. A size of 0 must not get
    // through, since it is what marks a record as free.
    LLS_REQUIRE(static_cast<std::uint32_t>(ItemSize) - 1u < item_size_limit - 1u, item_size_text);
    if (ListControl == nullptr && LLSsystemInit(1) != 0) {
        return -1;
    }
    // The lowest free handle is taken again first, so the handle of a deleted list may soon name a
    // new one.
    const std::uint32_t list = lowest_free_record();
    if (list == ListCount && grow_table() != 0) {
        return -1;
    }
    if (ListInit(list, ItemSize) != 0) {
        return -1;
    }
    return static_cast<std::int32_t>(list);
}

std::int32_t LLSdelete(std::int32_t List) {
    LLS_REQUIRE(valid_handle(List), handle_text);
    // The head was allocated by itself and is freed by itself, while the other nodes, spares
    // included, go with the blocks. All this comes before ListInit, which clears the pointers.
    std::free(ListControl[List].Head);
    forget_index(ListControl[List]);
    ListControl[List].Nodes.release();
    ListInit(static_cast<std::uint32_t>(List), free_record);
    return 0;
}

// Each test guards the pointers that the next ones follow, so the order matters. The walk along
// the list comes last, as its time grows with the number of items.
std::int32_t LLScheck(std::int32_t List) {
    if (ListControl == nullptr) {
        return LLS_CHECK_NOT_INITIALISED;
    }
    if (!valid_handle(List)) {
        return LLS_CHECK_BAD_HANDLE;
    }
    const ListRecord& record = ListControl[List];
    if (record.ItemSize == free_record) {
        return LLS_CHECK_FREE_RECORD;
    }
    if (record.Head == nullptr) {
        return LLS_CHECK_NO_HEAD;
    }
    if (record.Current == nullptr) {
        return LLS_CHECK_NO_CURRENT_PTR;
    }
    if (record.Head->Next == nullptr) {
        return record.Current == record.Head ? LLS_CHECK_EMPTY : LLS_CHECK_EMPTY_ASTRAY;
    }
    if (record.Current->Next == nullptr) {
        return LLS_CHECK_NO_CURRENT;
    }
    return reachable_from_head(record) ? LLS_CHECK_OK : LLS_CHECK_UNREACHABLE;
}

// The node is obtained before the list or its index is touched, so a failure leaves both as they
// were. At most `SourceSize` bytes are read, and the rest of the item is filled with zeros: 10
// bytes for an item of 16 leave 6 zeros.
std::int32_t LLSnodePlaceFrom(std::int32_t List, LLSPlace Place, const void* Source,
                              std::size_t SourceSize) {
    LLS_REQUIRE(valid_handle(List), handle_text);
    ListRecord& record = ListControl[List];
    const auto item_size = static_cast<std::size_t>(record.ItemSize);
    ListNode* const node = new_node(record);
    if (node == nullptr) {
        return -1;
    }
    if (Place != LLSPlace::append) {
        forget_index(record);
    }
    const std::size_t copied = std::min(SourceSize, item_size);
    std::memcpy(item_of(node), Source, copied);
    std::memset(item_of(node) + copied, 0, item_size - copied);
    placers[static_cast<std::size_t>(Place)](record, node);
    ++record.Items;
    // The insertion succeeds even if the index cannot grow: extend_index then drops it, and
    // LLSitemsIndex builds it anew when asked.
    if (Place == LLSPlace::append) {
        extend_index(record, node);
    }
    return 0;
}

std::int32_t LLSnodeInsertFrom(std::int32_t List, const void* Source) {
    return LLSnodePlaceFrom(List, LLSPlace::insert, Source, whole_item);
}

std::int32_t LLSnodeAddFrom(std::int32_t List, const void* Source) {
    return LLSnodePlaceFrom(List, LLSPlace::add, Source, whole_item);
}

std::int32_t LLSnodePrependFrom(std::int32_t List, const void* Source) {
    return LLSnodePlaceFrom(List, LLSPlace::prepend, Source, whole_item);
}

std::int32_t LLSnodeAppendFrom(std::int32_t List, const void* Source) {
    return LLSnodePlaceFrom(List, LLSPlace::append, Source, whole_item);
}

void LLSnodeDelete(std::int32_t List) {
    LLS_REQUIRE(valid_handle(List), handle_text);
    ListRecord& record = ListControl[List];
    ListNode* removed = record.Current->Next;
    if (removed == nullptr) {
        return;
    }
    forget_index(record);
    --record.Items;
    // The item after the removed one becomes current, without `Current` moving.
    record.Current->Next = removed->Next;
    if (removed->Next != nullptr) {
        removed->Next->Prev = record.Current;
    } else {
        // The new last item becomes current, so Current steps back once more.
        record.Tail = record.Current;
        // With A, B and C and C current, `Current` is at B; removing C makes B the tail and moves
        // `Current` to A, so B is current. After the only item is deleted it stays at the head.
        if (record.Current != record.Head) {
            record.Current = record.Current->Prev;
        }
    }
    // Comes last because it overwrites the removed node's `Next`, which the steps above still
    // read.
    keep_node(record, removed);
}

// Searches from the current item on, not from the first; for the whole list call LLSnodePtr2First
// before. A match stays current, so a repeated search finds it again. Without a match the last
// item is current and its non-zero comparison is returned.
std::int32_t LLSnodeFind(std::int32_t List, LLSCompare Compare, const void* Key) {
    LLS_REQUIRE(valid_handle(List), handle_text);
    ListRecord& record = ListControl[List];
    if (record.Head->Next == nullptr) {
        return empty_list_found;
    }
    for (;;) {
        ListNode* node = record.Current->Next;
        const int result =
            Compare != nullptr
                ? Compare(Key, item_of(node))
                : compare_bytes(Key, item_of(node), static_cast<std::size_t>(record.ItemSize));
        if (result == 0 || node->Next == nullptr) {
            return result;
        }
        record.Current = node;
    }
}

std::int32_t LLSnodePtr2First(std::int32_t List) {
    LLS_REQUIRE(valid_handle(List), handle_text);
    ListRecord& record = ListControl[List];
    record.Current = record.Head;
    return record.Head->Next != nullptr;
}

// The node before the last one is the head when there is a single item, so this works for any list
// that is not empty.
std::int32_t LLSnodePtr2Last(std::int32_t List) {
    LLS_REQUIRE(valid_handle(List), handle_text);
    ListRecord& record = ListControl[List];
    if (record.Head->Next == nullptr) {
        return 0;
    }
    record.Current = record.Tail->Prev;
    return 1;
}

// Refuses to step past the last item: in a list that is not empty, `Current` must keep a node
// after it, as the functions that read the current item follow that link unchecked.
std::int32_t LLSnodePtr2Next(std::int32_t List) {
    LLS_REQUIRE(valid_handle(List), handle_text);
    ListRecord& record = ListControl[List];
    ListNode* node = record.Current->Next;
    if (node == nullptr || node->Next == nullptr) {
        return 0;
    }
    record.Current = node;
    return 1;
}

std::int32_t LLSnodePtr2Prev(std::int32_t List) {
    LLS_REQUIRE(valid_handle(List), handle_text);
    ListRecord& record = ListControl[List];
    if (record.Head->Next == nullptr || record.Current == record.Head) {
        return 0;
    }
    record.Current = record.Current->Prev;
    return 1;
}

int LLSnodeInt(std::int32_t List) {
    return current_value<int>(List);
}

long LLSnodeLong(std::int32_t List) {
    return current_value<long>(List);
}

void* LLSnodePtr(std::int32_t List) {
    return current_value<void*>(List);
}

LLSFunction LLSnodeFptr(std::int32_t List) {
    return current_value<LLSFunction>(List);
}

// With a null destination nothing is copied and just the size is returned, so a caller can ask for
// it before providing room.
std::int32_t LLSnodeDataTo(std::int32_t List, void* Destination) {
    const ListRecord& record = ListControl[List];
    if (Destination != nullptr) {
        std::memcpy(Destination, item_of(record.Current->Next),
                    static_cast<std::size_t>(record.ItemSize));
    }
    return record.ItemSize;
}

// Overwrites the item in place: its address does not change, so an index stays valid. `Source`
// must hold a whole item.
std::int32_t LLSnodeDataFrom(std::int32_t List, const void* Source) {
    const ListRecord& record = ListControl[List];
    std::memcpy(item_of(record.Current->Next), Source, static_cast<std::size_t>(record.ItemSize));
    return record.ItemSize;
}

// The list keeps ownership of the index, and the caller must not hold it past a change to the
// list's nodes, which may move or free it. On failure `index` and `count` are not set.
std::int32_t LLSitemsIndex(std::int32_t List, void* const*& index, std::size_t& count) {
    LLS_REQUIRE(valid_handle(List), handle_text);
    ListRecord& record = ListControl[List];
    if (record.Index == nullptr) {
        const std::size_t items = record.Items;
        if (items == 0) {
            index = nullptr;
            count = 0;
            return 0;
        }
        // The room is exactly `Items` addresses and the walk below does not check it, so each
        // function that links or removes nodes must keep `Items` exact.
        auto* addresses = static_cast<void**>(allocate(items * sizeof(void*)));
        if (addresses == nullptr) {
            return -1;
        }
        void** out = addresses;
        for (ListNode* node = record.Head->Next; node != nullptr; node = node->Next) {
            *out++ = item_of(node);
        }
        record.Index = addresses;
        record.IndexCount = items;
        record.IndexCapacity = items;
    }
    index = record.Index;
    count = record.IndexCount;
    return 0;
}

void LLSitemsKeepFirst(std::int32_t List, std::size_t count) {
    LLS_REQUIRE(valid_handle(List), handle_text);
    ListRecord& record = ListControl[List];
    if (count >= record.Items) {
        return;
    }
    // The new last node: found through the index, else walked back to.
    ListNode* last = record.Tail;
    // The index holds item addresses, so one ListNode back is the node itself. The first `count`
    // addresses stay right, which is why the index is shortened and not dropped.
    if (record.Index != nullptr) {
        last = count == 0 ? record.Head : static_cast<ListNode*>(record.Index[count - 1]) - 1;
    } else {
        // One step back for each item dropped: keeping 3 of 5 takes two steps, from the fifth node
        // to the third.
        for (std::size_t i = count; i < record.Items; ++i) {
            last = last->Prev;
        }
    }
    for (ListNode* node = last->Next; node != nullptr;) {
        // Read before keep_node, which reuses the link for the spares and marks the node unused.
        ListNode* const next = node->Next;
        keep_node(record, node);
        node = next;
    }
    last->Next = nullptr;
    record.Tail = last;
    record.Items = count;
    record.IndexCount = std::min(record.IndexCount, count);
    // The new last item is current, as after deleting the last item.
    record.Current = last == record.Head ? record.Head : last->Prev;
}

namespace {

// A chain's nodes come from blocks that double up to 4 MiB, a run each: its
// runs then hold a few million nodes.
constexpr std::size_t largest_chain_block = std::size_t{4} << 20;

// The index of `record` with room for `more` addresses at its end, made when
// the list is empty; false when it keeps none or memory runs out (it is then
// freed).
bool index_room(ListRecord& record, std::size_t more) {
    // An index missing from a list with items would lack their addresses, so none is started here.
    // For an empty list the null pointer and zero counts make the reallocation below a first
    // allocation.
    if (record.Index == nullptr && record.Items != 0) {
        return false;
    }
    const std::size_t wanted = record.IndexCount + more;
    if (wanted > record.IndexCapacity) {
        // Doubling keeps repeated small appends cheap, and `wanted` covers a large one: with 10 of
        // 12 places used, 5 more give max(15, 24) = 24 and 20 more give max(30, 24) = 30.
        const std::size_t grown = std::max(wanted, 2 * record.IndexCapacity);
        auto* room = static_cast<void**>(reallocate(record.Index, grown * sizeof(void*)));
        if (room == nullptr) {
            forget_index(record);
            return false;
        }
        record.Index = room;
        record.IndexCapacity = grown;
    }
    return true;
}

} // namespace

LLSchain::LLSchain(std::size_t ItemSize)
    : item_size_(ItemSize), node_bytes_((sizeof(ListNode) + ItemSize + alignof(ListNode) - 1) /
                                        alignof(ListNode) * alignof(ListNode)),
      first_block_(node_bytes_) {
    LLS_REQUIRE(ItemSize - 1u < item_size_limit - 1u, item_size_text);
}

// Holds the first block between one node and as many whole nodes as fit the largest block: with
// nodes of 48 bytes, at most 87381 of them, or 4194288 bytes.
void LLSchain::expect(std::size_t nodes) {
    first_block_ =
        std::clamp(nodes, std::size_t{1}, largest_chain_block / node_bytes_) * node_bytes_;
}

// Once LLSchainAppend has handed the blocks to a list, that list releases them, and doing it here
// as well would free nodes still in use.
LLSchain::~LLSchain() {
    if (!blocks_given_) {
        blocks_.release();
    }
}

// Returns the item's address in its final place, as appending links the node without moving it.
// Null means the gate refused, memory ran out or the runs are used up.
void* LLSchain::add(const void* Source) {
    LLS_REQUIRE(!blocks_given_, chain_open_text);
    if (!allocation_allowed(node_bytes_)) {
        return nullptr;
    }
    const BlockChain::Growth growth{first_block_, largest_chain_block, node_bytes_};
    auto* const place = static_cast<unsigned char*>(blocks_.take(node_bytes_, growth));
    if (place == nullptr) {
        return nullptr;
    }
    Run* run = run_count_ > 0 ? &runs_[run_count_ - 1] : nullptr;
    // A run is a row of nodes without gaps. A node that does not start right where the last one
    // ended, as may happen with a new block, opens another run, so that node() can find places by
    // arithmetic.
    if (run == nullptr || place != run->first + run->nodes * node_bytes_) {
        if (run_count_ == most_runs) {
            // The piece stays taken, unused: the chain is given up.
            return nullptr;
        }
        run = &runs_[run_count_++];
        *run = Run{place, 0};
    }
    auto* const made = reinterpret_cast<ListNode*>(place);
    *made = ListNode{nullptr, last_};
    if (last_ != nullptr) {
        last_->Next = made;
    }
    std::memcpy(item_of(made), Source, item_size_);
    last_ = made;
    ++run->nodes;
    ++count_;
    return item_of(made);
}

// `n` must be less than the number of nodes added. With runs of 4 and 8 nodes, n = 6 passes the
// first run and gives 6 - 4 = 2, the third node of the second.
ListNode* LLSchain::node(std::size_t n) const {
    std::size_t run = 0;
    while (n >= runs_[run].nodes) {
        n -= runs_[run].nodes;
        ++run;
    }
    return reinterpret_cast<ListNode*>(runs_[run].first + n * node_bytes_);
}

void LLSchainAppend(std::int32_t List, LLSchain& chain, std::size_t count) {
    LLS_REQUIRE(valid_handle(List), handle_text);
    ListRecord& record = ListControl[List];
    // The node sizes must agree because a deleted chain node joins the list's spares and is handed
    // out again as one of the list's own.
    LLS_REQUIRE(node_bytes(record) == chain.node_bytes_ && count <= chain.waiting(),
                chain_fits_text);
    if (count == 0) {
        return;
    }
    // The first piece hands over all the blocks, those of waiting nodes included, and closes the
    // chain to add. Later pieces must therefore go to the same list while it exists.
    if (!chain.blocks_given_) {
        record.Nodes.adopt(chain.blocks_);
        chain.blocks_given_ = true;
    }
    const std::size_t first = chain.appended_;
    ListNode* const head = chain.node(first);
    ListNode* const tail = chain.node(first + count - 1);
    // Must come before `Items` changes, as index_room takes a list with items but no index as one
    // that keeps none. Without room the nodes are still appended.
    if (index_room(record, count)) {
        // The addresses run by run, from the nodes' places alone.
        void** out = record.Index + record.IndexCount;
        // With runs of 4 and 8 nodes, first = 3 and count = 6, the first run gives one address and
        // the second, from its start, the other five.
        std::size_t skip = first, left = count;
        for (std::size_t r = 0; left > 0; ++r) {
            const LLSchain::Run& run = chain.runs_[r];
            if (skip >= run.nodes) {
                skip -= run.nodes;
                continue;
            }
            const std::size_t taken = std::min(run.nodes - skip, left);
            unsigned char* item = run.first + skip * chain.node_bytes_ + sizeof(ListNode);
            for (std::size_t i = 0; i < taken; ++i, item += chain.node_bytes_) {
                *out++ = item;
            }
            skip = 0;
            left -= taken;
        }
        record.IndexCount += count;
    }
    // The chain's nodes are already linked to each other, so only the two ends of the piece
    // change. Clearing the tail's `Next` cuts off the nodes still waiting; the next call finds
    // them by number through `appended_`, not by that link.
    head->Prev = record.Tail;
    record.Tail->Next = head;
    tail->Next = nullptr;
    record.Tail = tail;
    record.Items += count;
    chain.appended_ += count;
}
