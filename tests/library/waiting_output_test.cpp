// Output that waits for its reader: a non-blocking pipe that fills up takes
// every byte written to a waiting stream, in order.
#include "library/waiting_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

TEST(WaitingOutput, NonBlockingPipeTakesEveryByte) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_FALSE(descriptor_nonblocking(ends[1]));
    ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    EXPECT_TRUE(descriptor_nonblocking(ends[1]));
    std::string sent;
    for (int i = 0; sent.size() < (std::size_t{1} << 20); ++i) {
        sent += std::to_string(i) + "\n";
    }
    std::FILE* out = waiting_stream(ends[1]);
    if (out == nullptr) {
        GTEST_SKIP() << "this C library makes no stream of its own functions";
    }
    // A slow reader: the pipe, 64 KiB, is full most of the time.
    std::string got;
    std::thread reader([&] {
        char block[4096];
        ssize_t n = 0;
        while ((n = read(ends[0], block, sizeof block)) > 0) {
            got.append(block, static_cast<std::size_t>(n));
            usleep(10);
        }
    });
    EXPECT_EQ(std::fwrite(sent.data(), 1, sent.size(), out), sent.size());
    EXPECT_EQ(std::fflush(out), 0);
    EXPECT_FALSE(std::ferror(out));
    EXPECT_EQ(std::fclose(out), 0); // closes the pipe's writing end
    reader.join();
    close(ends[0]);
    EXPECT_TRUE(got == sent) << got.size() << " bytes, not " << sent.size();
}

} // namespace
