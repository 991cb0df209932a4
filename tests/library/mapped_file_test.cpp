#include "library/line_pass.h"
#include "library/mapped_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

class MappedFileTest : public testing::Test {
  protected:
    // A file of `content` in the scratch folder, open for reading.
    int open_file(const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
        file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(file, 0);
        return file;
    }
    void TearDown() override {
        if (file >= 0) {
            close(file);
        }
    }

    const tevo_test::TempFolder scratch;
    const std::string path = scratch.path() + "/mapped.own";
    int file = -1;
};

// The file's bytes, then the margin's zeros, whether the margin begins within
// the file's last page, at a page's start or within a page of its own.
TEST_F(MappedFileTest, FileBytesAreFollowedByTheMarginsZeros) {
    for (const std::size_t size : {std::size_t{1}, page - block_margin, page - block_margin + 1,
                                   page - 1, page, page + 1, 3 * page, 3 * page + 7}) {
        SCOPED_TRACE(size);
        std::string content(size, 'x');
        content[size - 1] = '\n';
        MappedFile mapped;
        ASSERT_TRUE(mapped.map(open_file(content), size, system_map));
        ASSERT_EQ(mapped.size(), size);
        EXPECT_EQ(std::string(mapped.bytes(), size), content);
        EXPECT_EQ(std::string(mapped.bytes() + size, block_margin),
                  std::string(block_margin, '\0'));
        close(file);
        file = -1;
    }
}

// A mapping the system refuses, of the file or of the zeros after it, leaves
// nothing mapped; so does an empty file.
TEST_F(MappedFileTest, RefusedMappingLeavesNothingMapped) {
    const std::string content(2 * page, '\n'); // its margin needs a page of zeros
    for (const int refused : {1, 2}) {
        SCOPED_TRACE(refused);
        int calls = 0;
        const MapCall failing = [&](void* address, std::size_t length, int protection, int flags,
                                    int f, off_t offset) {
            if (++calls == refused) {
                errno = ENOMEM;
                return MAP_FAILED;
            }
            return system_map(address, length, protection, flags, f, offset);
        };
        MappedFile mapped;
        EXPECT_FALSE(mapped.map(open_file(content), content.size(), failing));
        EXPECT_EQ(mapped.bytes(), nullptr);
        EXPECT_EQ(calls, refused);
        close(file);
        file = -1;
    }
    MappedFile empty;
    EXPECT_FALSE(empty.map(open_file(""), 0, system_map));
}

// Sums the bytes [0, size) of a mapping, as a read through it does.
struct ByteSum {
    const MappedFile& mapped;
    std::size_t size;
    unsigned sum = 0;
    void operator()() {
        for (std::size_t i = 0; i < size; ++i) {
            sum += static_cast<unsigned char>(mapped.bytes()[i]);
        }
    }
};

// A file cut while mapped: a read of its pages past the cut ends in a fault
// caught as the end of the read, again and again; one that stays before the
// cut, and the margin, read as ever.
TEST_F(MappedFileTest, FaultOfACutFileEndsTheRead) {
    const std::string content(3 * page, 'a');
    MappedFile mapped;
    ASSERT_TRUE(mapped.map(open_file(content), content.size(), system_map));
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(page)), 0);
    const CutFileCatch catching;
    for (int time = 0; time < 3; ++time) {
        ByteSum all{mapped, content.size()};
        EXPECT_FALSE(read_mapped(mapped, all));
        EXPECT_EQ(all.sum, page * 'a');
    }
    ByteSum before_cut{mapped, page};
    EXPECT_TRUE(read_mapped(mapped, before_cut));
    EXPECT_EQ(before_cut.sum, page * 'a');
    unsigned margin = 0;
    auto read_margin = [&] {
        for (std::size_t i = 0; i < block_margin; ++i) {
            margin += static_cast<unsigned char>(mapped.bytes()[content.size() + i]);
        }
    };
    EXPECT_TRUE(read_mapped(mapped, read_margin));
    EXPECT_EQ(margin, 0u);
}

// The end of the pages a read may drop, around the boundaries of pages and of
// steps: a step boundary at or before the byte it keeps, never a page that
// holds that byte or one after it, never before what it dropped already.
TEST(MappedFileDrops, EndAtTheStepBeforeTheKeptByte) {
    const std::uintptr_t step = 4 * page;
    const std::uintptr_t base = 64 * step; // a mapping's address, a multiple of the step
    struct Case {
        std::uintptr_t dropped, kept, end;
    };
    const Case cases[] = {
        {base, base, base},
        {base, base + 1, base},
        {base, base + page, base},
        {base, base + step - 1, base},
        {base, base + step, base + step},
        {base, base + step + 1, base + step},
        {base, base + 3 * step - 1, base + 2 * step},
        {base + step, base + step + page, base + step},
        {base + 2 * step, base + step + 1, base + 2 * step},
        {base + page, base + page + 1, base + page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dropped - base) + " dropped, " +
                     std::to_string(c.kept - base) + " kept");
        const std::uintptr_t end = drop_end(c.dropped, c.kept, step);
        EXPECT_EQ(end, c.end);
        EXPECT_GE(end, c.dropped);
        EXPECT_TRUE(end <= c.kept / page * page || end == c.dropped);
    }
}

// Dropped pages of a file that is not cut read again as they were, without a
// fault; dropped, then cut, they fault as pages never read do.
TEST_F(MappedFileTest, DroppedPagesReadAgain) {
    std::string content(4 * page, 'a');
    content[page + 7] = 'b';
    MappedFile mapped;
    ASSERT_TRUE(mapped.map(open_file(content), content.size(), system_map));
    const CutFileCatch catching;
    ByteSum first{mapped, content.size()};
    ASSERT_TRUE(read_mapped(mapped, first));
    drop_pages(mapped.bytes(), mapped.bytes() + 3 * page);
    ByteSum again{mapped, content.size()};
    EXPECT_TRUE(read_mapped(mapped, again));
    EXPECT_EQ(again.sum, first.sum);
    drop_pages(mapped.bytes(), mapped.bytes() + 3 * page);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(2 * page)), 0);
    ByteSum cut{mapped, content.size()};
    EXPECT_FALSE(read_mapped(mapped, cut));
    EXPECT_EQ(cut.sum, 2 * page * 'a' + ('b' - 'a'));
}

void other_handler(int) {}

// The catch is set while one lives and nested ones live, and the handler it
// replaced is back once the last is gone.
TEST_F(MappedFileTest, CatchRestoresTheHandlerItReplaced) {
    struct sigaction other {};
    other.sa_handler = other_handler;
    sigemptyset(&other.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGBUS, &other, &before), 0);
    const auto handler = [] {
        struct sigaction now {};
        sigaction(SIGBUS, nullptr, &now);
        return (now.sa_flags & SA_SIGINFO) != 0 ? reinterpret_cast<void*>(now.sa_sigaction)
                                                : reinterpret_cast<void*>(now.sa_handler);
    };
    {
        const CutFileCatch outer;
        const void* const catching = handler();
        EXPECT_NE(catching, reinterpret_cast<void*>(other_handler));
        {
            const CutFileCatch inner;
            EXPECT_EQ(handler(), catching);
        }
        EXPECT_EQ(handler(), catching);
    }
    EXPECT_EQ(handler(), reinterpret_cast<void*>(other_handler));
    sigaction(SIGBUS, &before, nullptr);
}

} // namespace
