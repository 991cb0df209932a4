// The read limit: counts the line feeds of a file mapped into memory, 32
// bytes at a time with AVX2 where the processor has it, else a byte at a time
// (the compiler vectorises that loop with SSE2), and prints the count as
// `wc -l` does. It does the least any reader of the whole file must do, so
// a run of tevo on the same file is timed against it.
//
//   read_limit FILE
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <immintrin.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::size_t count_plain(const unsigned char* bytes, std::size_t size) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        count += bytes[i] == '\n';
    }
    return count;
}

__attribute__((target("avx2"))) std::size_t count_avx2(const unsigned char* bytes,
                                                       std::size_t size) {
    constexpr std::size_t width = 32; // bytes in an AVX2 register
    const __m256i line_feed = _mm256_set1_epi8('\n');
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + width <= size; i += width) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const auto mask =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, line_feed)));
        count += static_cast<std::size_t>(__builtin_popcount(mask));
    }
    return count + count_plain(bytes + i, size - i);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: read_limit FILE\n", stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    std::size_t count = 0;
    if (size > 0) {
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            std::perror(argv[1]);
            return 1;
        }
        const auto* bytes = static_cast<const unsigned char*>(mapped);
        count = __builtin_cpu_supports("avx2") ? count_avx2(bytes, size) : count_plain(bytes, size);
    }
    std::printf("%zu %s\n", count, argv[1]);
    return 0;
}
