// A short fingerprint of what a report is made of, for the validators of the
// page and the names of the feed's events: FNV-1a of 64 bits over the bytes
// given, in order. The same bytes give the same value on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

class Fingerprint {
  public:
    // The bytes of `value`, a type without padding.
    template <typename Value> void add(const Value& value) { add_bytes(&value, sizeof value); }
    // The characters of `text` and its end.
    void add_text(const char* text) { add_bytes(text, std::strlen(text) + 1); }
    std::uint64_t value() const { return hash_; }

  private:
    static constexpr std::uint64_t offset_basis = 0xcbf29ce484222325;
    static constexpr std::uint64_t prime = 0x100000001b3;
    void add_bytes(const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ p[i]) * prime;
        }
    }
    std::uint64_t hash_ = offset_basis;
};

// Adds the name of every queued library file and, when its status can be read,
// its device, inode, size and time of change to `fingerprint`; the newest of
// those times, 0 without one. Allocates nothing.
std::time_t add_library_files(Fingerprint& fingerprint);
