#include "library/line_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Serves `content` at most `step` bytes a read; fails with EIO once `fail_at`
// bytes have been served.
class StringSource final : public ByteSource {
  public:
    StringSource(std::string content, std::size_t step, std::size_t fail_at = std::string::npos)
        : content_(std::move(content)), step_(step), fail_at_(fail_at) {}
    ssize_t read(char* buffer, std::size_t size) override {
        if (served_ >= fail_at_) {
            errno = EIO;
            return -1;
        }
        const std::size_t end = std::min({content_.size(), served_ + step_, fail_at_});
        const std::size_t count = std::min(size, end - served_);
        std::memcpy(buffer, content_.data() + served_, count);
        served_ += count;
        return static_cast<ssize_t>(count);
    }
    std::size_t served() const { return served_; }

  private:
    std::string content_;
    std::size_t step_;
    std::size_t fail_at_;
    std::size_t served_ = 0;
};

// A line handed out: where it begins in the source, and its bytes.
struct Handed {
    std::uint64_t offset;
    std::string bytes;
    bool operator==(const Handed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Handed& h) {
    return out << h.offset << ": \"" << h.bytes.substr(0, 30) << "\" (" << h.bytes.size() << ")";
}

// Every line a pass through `source` hands out, whole lines split at their line
// feeds, each cut to a piece (an over-long line comes whole or as its first
// piece, as the reads fall); the pass's error.
std::pair<std::vector<Handed>, int> pass_through(ByteSource& source, bool within_line,
                                                 std::uint64_t limit = no_limit) {
    LinePass pass;
    EXPECT_TRUE(pass.reserve(0));
    pass.start(source, within_line, limit);
    std::vector<Handed> lines;
    LinePass::Run run{};
    while (pass.next_lines(run)) {
        for (char* line = run.begin; line < run.end;) {
            char* end = run.end;
            if (run.line_feeds) {
                end = static_cast<char*>(std::memchr(line, '\n', run.end - line)) + 1;
            }
            lines.push_back({pass.offset_of(line), std::string(line, end).substr(0, piece_size)});
            line = end;
        }
    }
    return {lines, pass.error()};
}

TEST(LinePass, HandsOutTheLinesWhereverTheReadsEnd) {
    const std::string long_line = "L" + std::string(3000, 'l') + "\n";
    const struct {
        const char* what;
        std::string content;
        bool within_line;
        std::vector<Handed> expected;
        std::uint64_t limit = no_limit;
    } cases[] = {
        {"lines", "ab\n\ncd\n", false, {{0, "ab\n"}, {3, "\n"}, {4, "cd\n"}}},
        {"no final line feed", "ab\ncd", false, {{0, "ab\n"}, {3, "cd"}}},
        {"nothing", "", false, {}},
        {"within a line", "rest\nab\ncd", true, {{5, "ab\n"}, {8, "cd"}}},
        {"within a line that ends at once", "\nab\n", true, {{1, "ab\n"}}},
        {"within a line without an end", "rest", true, {}},
        {"an over-long line: its first piece",
         long_line + "ab\n",
         false,
         {{0, long_line.substr(0, piece_size)}, {long_line.size(), "ab\n"}}},
        {"within an over-long line", long_line + "ab\n", true, {{long_line.size(), "ab\n"}}},
        {"a limit after a line's first byte", "ab\ncd\nef\n", false, {{0, "ab\n"}, {3, "cd\n"}}, 4},
        {"a limit at a line's first byte", "ab\ncd\nef\n", false, {{0, "ab\n"}}, 3},
        {"a limit before the first line begins", "rest\nab\n", true, {}, 5},
        {"a limit just after it", "rest\nab\ncd\n", true, {{5, "ab\n"}}, 6},
        {"a limit within an over-long line",
         long_line + "ab\n",
         false,
         {{0, long_line.substr(0, piece_size)}},
         piece_size + 10},
    };
    for (const auto& c : cases) {
        for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{1 << 20}}) {
            SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(step));
            StringSource source(c.content, step);
            const auto [lines, error] = pass_through(source, c.within_line, c.limit);
            EXPECT_EQ(lines, c.expected);
            EXPECT_EQ(error, 0);
        }
    }
}

// A pass that begins within a line of several megabytes, with a limit before its
// end, reads no more than a block: no line begins before the limit.
TEST(LinePass, ReadsNoFurtherThanTheLimitNeeds) {
    StringSource source(std::string(std::size_t{4} << 20, 'x') + "\nab\n", std::size_t{1} << 20);
    const auto [lines, error] = pass_through(source, true, 100);
    EXPECT_EQ(lines, std::vector<Handed>{});
    EXPECT_EQ(error, 0);
    EXPECT_LE(source.served(), read_block_size);
}

TEST(LinePass, ReadErrorEndsThePassAfterTheWholeLinesBeforeIt) {
    StringSource source("ab\ncd\nef", 2, 5);
    const auto [lines, error] = pass_through(source, false);
    EXPECT_EQ(lines, (std::vector<Handed>{{0, "ab\n"}}));
    EXPECT_EQ(error, EIO);
}

} // namespace
