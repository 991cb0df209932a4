#include "front/time_zone.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char default_zone_folder[] = "/usr/share/zoneinfo";

// The largest zone file read; the biggest of the tz database take a few KiB.
constexpr std::size_t largest_zone_file = 1 << 16;
unsigned char zone_data[largest_zone_file];

// The layout of a TZif file: a header, then the counts of what its data block
// holds, each four bytes big-endian; version 2 and later repeat header and block
// with eight-byte times and add a rule for later times, between two line feeds.
constexpr char tzif_magic[] = "TZif";
constexpr std::size_t magic_size = 4;
constexpr std::size_t version_offset = 4;
constexpr std::size_t counts_offset = 20;
constexpr std::size_t header_size = 44;
constexpr std::size_t local_type_size = 6; // UTC offset (4), DST flag (1), abbreviation index (1)
constexpr std::size_t leap_record_size_v1 = 8;
constexpr std::size_t leap_record_size_v2 = 12;
constexpr std::size_t time_size_v1 = 4;
constexpr std::size_t time_size_v2 = 8;

struct Counts {
    std::uint32_t is_ut, is_std, leap, time, type, chars;
};

std::uint32_t big_endian(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

Counts counts_at(const unsigned char* header) {
    const unsigned char* c = header + counts_offset;
    return {big_endian(c),      big_endian(c + 4),  big_endian(c + 8),
            big_endian(c + 12), big_endian(c + 16), big_endian(c + 20)};
}

// The size of the data block after a header; its times are `time_size` bytes.
std::uint64_t block_size(const Counts& n, std::size_t time_size, std::size_t leap_size) {
    return std::uint64_t{n.time} * (time_size + 1) + std::uint64_t{n.type} * local_type_size +
           n.chars + std::uint64_t{n.leap} * leap_size + n.is_std + n.is_ut;
}

// Whether one of the local time types of the block is `local`'s.
bool has_type(const unsigned char* block, const Counts& n, std::size_t time_size,
              const std::tm& local) {
    const unsigned char* types = block + std::uint64_t{n.time} * (time_size + 1);
    const char* chars =
        reinterpret_cast<const char*>(types + std::uint64_t{n.type} * local_type_size);
    for (std::uint32_t i = 0; i < n.type; ++i) {
        const unsigned char* type = types + std::size_t{i} * local_type_size;
        const auto offset = static_cast<std::int32_t>(big_endian(type)); // seconds east of UTC
        const std::size_t abbreviation = type[5];
        if (offset == local.tm_gmtoff && abbreviation < n.chars &&
            std::memchr(chars + abbreviation, '\0', n.chars - abbreviation) != nullptr &&
            local.tm_zone != nullptr && std::strcmp(chars + abbreviation, local.tm_zone) == 0) {
            return true;
        }
    }
    return false;
}

// What read_zone_file gives when `path` names no regular file, and when it names
// one that cannot be read.
constexpr long no_zone_file = -1;
constexpr long unreadable_zone_file = -2;

// Whether `path` names a regular file; asked only when it could not be opened.
bool regular_file(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// The bytes of the zone file at `path`: its size (0 for a file too large for the
// buffer), `no_zone_file` or `unreadable_zone_file`. The file is read to the size
// it had when opened: the read that would only find its end is spared.
long read_zone_file(const char* path) {
    const int file = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0) {
        return regular_file(path) ? unreadable_zone_file : no_zone_file;
    }
    struct stat status {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        return no_zone_file;
    }
    if (static_cast<std::uint64_t>(status.st_size) >= largest_zone_file) {
        close(file);
        return 0;
    }
    const auto wanted = static_cast<std::size_t>(status.st_size);
    std::size_t size = 0;
    while (size < wanted) {
        const ssize_t got = read(file, zone_data + size, wanted - size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            close(file);
            return unreadable_zone_file;
        }
        if (got == 0) {
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    close(file);
    return static_cast<long>(size);
}

// Whether the zone data in zone_data[0, size) knows `local`'s type; true for data
// that is no TZif at all, which the C library does not take for a zone either.
bool zone_knows(std::size_t size, const std::tm& local) {
    if (size < header_size || std::memcmp(zone_data, tzif_magic, magic_size) != 0) {
        return size == 0 || std::memcmp(zone_data, tzif_magic, std::min(size, magic_size)) != 0;
    }
    const Counts first = counts_at(zone_data);
    const std::uint64_t first_end =
        header_size + block_size(first, time_size_v1, leap_record_size_v1);
    if (zone_data[version_offset] == '\0') {
        return first_end <= size && has_type(zone_data + header_size, first, time_size_v1, local);
    }
    if (first_end + header_size > size) {
        return false;
    }
    const unsigned char* second_header = zone_data + first_end;
    const Counts second = counts_at(second_header);
    const std::uint64_t second_end =
        first_end + header_size + block_size(second, time_size_v2, leap_record_size_v2);
    if (second_end > size) {
        return false;
    }
    if (has_type(second_header + header_size, second, time_size_v2, local)) {
        return true;
    }
    // The rule for times after the last transition names its abbreviations.
    const char* rule = reinterpret_cast<const char*>(zone_data + second_end);
    const std::size_t rule_size = size - static_cast<std::size_t>(second_end);
    const std::size_t zone_size = local.tm_zone != nullptr ? std::strlen(local.tm_zone) : 0;
    for (std::size_t i = 0; zone_size != 0 && i + zone_size <= rule_size; ++i) {
        if (std::memcmp(rule + i, local.tm_zone, zone_size) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool time_zone_loaded(const std::tm& local) {
    const char* name = std::getenv("TZ");
    if (name == nullptr || *name == '\0') {
        return true;
    }
    if (*name == ':') {
        ++name;
    }
    const char* folder = std::getenv("TZDIR");
    if (folder == nullptr || *folder == '\0') {
        folder = default_zone_folder;
    }
    char path[PATH_MAX];
    const int length = *name == '/' ? std::snprintf(path, sizeof path, "%s", name)
                                    : std::snprintf(path, sizeof path, "%s/%s", folder, name);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
        return true;
    }
    const long size = read_zone_file(path);
    if (size == no_zone_file || size == unreadable_zone_file) {
        return size == no_zone_file;
    }
    return zone_knows(static_cast<std::size_t>(size), local);
}
