#include "library/mapped_file.h"

#include "library/line_pass.h"
#include "library/pages.h"

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

void* system_map(void* address, std::size_t length, int protection, int flags, int file,
                 off_t offset) {
    return mmap(address, length, protection, flags, file, offset);
}

void MappedFile::set_drop_step(std::size_t bytes) {
    drop_step_ = round_up(bytes, page_size());
}

void MappedFile::map_pages_singly() {
    if (region_ != nullptr) {
        madvise(region_, region_size_, MADV_NOHUGEPAGE);
    }
}

MappedFile::~MappedFile() {
    if (region_ != nullptr) {
        munmap(region_, region_size_);
    }
}

bool MappedFile::map(int file, std::size_t size, const MapCall& call) {
    const std::size_t page = page_size();
    if (size == 0 || size > SIZE_MAX - block_margin - page) {
        return false;
    }
    // The file's pages and the margin's, in whole pages, mapped where the
    // system chooses: for a large file, at an address aligned as its pages are
    // kept, which then take a quarter of the faults of another.
    const std::size_t region = round_up(size + block_margin, page);
    void* const mapped = call(nullptr, region, PROT_READ, MAP_PRIVATE, file, 0);
    if (mapped == MAP_FAILED) {
        return false;
    }
    // Pages past the file's last one would fault: zeros of their own take
    // their place, which nothing can cut. The file's last page holds zeros past
    // its end.
    const std::size_t file_pages = round_up(size, page);
    if (region > file_pages &&
        call(static_cast<char*>(mapped) + file_pages, region - file_pages, PROT_READ,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
        munmap(mapped, region);
        return false;
    }
    region_ = static_cast<char*>(mapped);
    region_size_ = region;
    size_ = size;
    return true;
}

std::size_t MappedFile::mend_cut(int file) const {
    struct stat status {};
    if (fstat(file, &status) != 0 || status.st_size < 0 ||
        static_cast<std::uint64_t>(status.st_size) >= size_) {
        return size_;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    const std::size_t kept = round_up(size, page_size());
    // The file's last page holds zeros past its end; the pages after it take
    // zeros of their own, as those after the file's end when it was mapped.
    if (kept < region_size_ && mmap(region_ + kept, region_size_ - kept, PROT_READ,
                                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
        return size_;
    }
    return size;
}

namespace {

// A read through a mapping under way on this thread: where it jumps back to,
// and the bytes whose faults it catches.
struct GuardedRead {
    sigjmp_buf back;
    const char* begin;
    const char* end;
};

thread_local GuardedRead* guarded_read = nullptr;

// The handler of SIGBUS before the first CutFileCatch, and how many live.
std::mutex catch_lock;
std::size_t catches = 0;
struct sigaction replaced_action {};

// Hands a fault that is not a cut file's on as if this handler were not set:
// to the handler it replaced, or to the system's default action, which the
// instruction that faulted meets again when this returns (an ignored SIGBUS
// of a fault would fault forever).
void hand_on_fault(int signal, siginfo_t* info, void* context) {
    if ((replaced_action.sa_flags & SA_SIGINFO) != 0) {
        replaced_action.sa_sigaction(signal, info, context);
    } else if (replaced_action.sa_handler != SIG_DFL && replaced_action.sa_handler != SIG_IGN) {
        replaced_action.sa_handler(signal);
    } else {
        std::signal(signal, SIG_DFL);
    }
}

void catch_cut_file(int signal, siginfo_t* info, void* context) {
    GuardedRead* const read = guarded_read;
    const auto* const at = static_cast<const char*>(info->si_addr);
    if (read != nullptr && at >= read->begin && at < read->end) {
        guarded_read = nullptr;
        siglongjmp(read->back, 1);
    }
    hand_on_fault(signal, info, context);
}

} // namespace

CutFileCatch::CutFileCatch() {
    const std::lock_guard<std::mutex> hold(catch_lock);
    if (catches++ > 0) {
        return;
    }
    struct sigaction action {};
    action.sa_sigaction = catch_cut_file;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &replaced_action);
}

CutFileCatch::~CutFileCatch() {
    const std::lock_guard<std::mutex> hold(catch_lock);
    if (--catches == 0) {
        sigaction(SIGBUS, &replaced_action, nullptr);
    }
}

bool read_mapped(const MappedFile& mapped, void (*read)(void* argument), void* argument) {
    GuardedRead guard;
    guard.begin = mapped.bytes();
    guard.end = mapped.bytes() + mapped.region_size();
    // The signal mask saved and restored by the jump: SIGBUS is blocked while
    // the handler runs (a sanitizer's handler that runs it blocks it whatever
    // its flags say), and a fault while it is blocked ends the process.
    if (sigsetjmp(guard.back, 1) != 0) {
        return false;
    }
    guarded_read = &guard;
    read(argument);
    guarded_read = nullptr;
    return true;
}
