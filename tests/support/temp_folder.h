// A scratch folder that lives as long as the test needing it.
#pragma once

#include <string>

namespace tevo_test {

// A fresh empty folder under the system's temporary folder ($TMPDIR, else /tmp),
// removed with everything in it when the object goes, even where a test took its
// permissions away.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

} // namespace tevo_test
