/*
 * Runs an action with standard output or standard error pointed at a scratch file and returns what
 * was written. The switch is made on the descriptor, so output that bypasses the C++ streams is
 * caught too. The descriptor is put back before the file is read, or by the destructor if the
 * action throws.
 */
#include "capture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <unistd.h>

namespace tevo_test {

namespace {

// Needed before each switch: text still buffered would otherwise come out on the wrong side of it.
void flush_everything() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

// A scratch file rather than a pipe: a pipe nobody reads until the action returns
// would block the action once it held 64 KiB.
class Redirect {
  public:
    explicit Redirect(int descriptor) : descriptor_(descriptor) {
        flush_everything();
        file_ = std::tmpfile();
        check(file_ != nullptr, "tmpfile");
        saved_ = dup(descriptor_);
        check(saved_ >= 0, "dup");
        check(dup2(fileno(file_), descriptor_) >= 0, "dup2");
    }

    // Restores the descriptor even when the action throws.
    ~Redirect() {
        restore();
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }

    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

    std::string finish() {
        restore();
        std::string text;
        // The duplicated descriptor shares its file offset, which stands after the last byte
        // written.
        std::rewind(file_);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) {
            text.append(buffer, n);
        }
        check(!std::ferror(file_), "reading the capture");
        return text;
    }

  private:
    // A throwing constructor gets no destructor call, so this cleans up itself. The reason is
    // taken first because the cleanup may change errno.
    void check(bool ok, const char* what) {
        if (!ok) {
            const std::string reason = std::strerror(errno);
            restore();
            if (file_ != nullptr) {
                std::fclose(file_);
                file_ = nullptr;
            }
            throw std::runtime_error(std::string(what) + ": " + reason);
        }
    }

    void restore() {
        if (saved_ < 0) {
            return;
        }
        flush_everything();
        dup2(saved_, descriptor_);
        close(saved_);
        // Makes a second call do nothing, as when the destructor follows finish.
        saved_ = -1;
    }

    int descriptor_;
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

std::string capture(int descriptor, const std::function<void()>& action) {
    Redirect redirect(descriptor);
    action();
    return redirect.finish();
}

} // namespace

std::string capture_stdout(const std::function<void()>& action) {
    return capture(STDOUT_FILENO, action);
}

std::string capture_stderr(const std::function<void()>& action) {
    return capture(STDERR_FILENO, action);
}

Captured capture_output(const std::function<void()>& action) {
    Captured captured;
    // The captures nest, so the action runs with both descriptors redirected.
    captured.out = capture_stdout([&] { captured.err = capture_stderr(action); });
    return captured;
}

} // namespace tevo_test
