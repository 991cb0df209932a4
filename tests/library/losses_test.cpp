// Losses to a lack of memory are reported once a kind, with their count, however
// many there were.
#include "library/event_library_fixture.h"
#include "library/losses.h"

#include "capture.h"

#include <string>

namespace {

using Losses = EventLibraryTest;

TEST_F(Losses, OneLineForEachKindWithItsCount) {
    memory_exhausted = false;
    for (int i = 0; i < 3; ++i) {
        note_loss(Loss::event);
    }
    note_loss(Loss::joined_text);
    note_loss(Loss::pattern);
    EXPECT_TRUE(memory_exhausted);
    EXPECT_EQ(losses(Loss::event), 3);
    EXPECT_EQ(tevo_test::capture_stderr(report_losses),
              "error: memory full; patterns not expanded in full: 1\n"
              "error: memory full; events of the day not stored: 3\n"
              "error: memory full; continuation lines not joined: 1\n");
    EXPECT_EQ(losses(Loss::event), 0);
    EXPECT_EQ(tevo_test::capture_stderr(report_losses), "");
    memory_exhausted = false;
}

// A pattern that finds many names, none of which can be queued, costs one line.
TEST_F(Losses, NamesLostToAFullListStoreMakeOneLine) {
    constexpr int names = 50;
    for (int i = 0; i < names; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        write_file(name + ".own", "");
    }
    lls_set_allocation_gate([](std::size_t) { return false; });
    const std::string messages = tevo_test::capture_stderr([this] {
        library_file_add((folder / "*.own").c_str());
        report_losses();
    });
    lls_set_allocation_gate(nullptr);
    EXPECT_EQ(messages, "error: memory full; library files not queued: 50\n");
    EXPECT_EQ(libraries, 0);
    memory_exhausted = false;
}

} // namespace
