// A folder of a test's own: made fresh by mkdtemp (a name no other run has,
// open to its owner only) and removed with all it holds when the object
// goes, so that suites and build trees that run side by side never meet.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
 public:
  // In the system's temporary folder ($TMPDIR or /tmp), or in parent.
  explicit ScratchFolder(
      const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    std::string pattern = (parent / "vantrel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    } else {
      error_ = std::error_code(errno, std::generic_category());
      pattern_ = pattern;
    }
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ScratchFolder(ScratchFolder&&) = delete;
  ScratchFolder& operator=(ScratchFolder&&) = delete;
  ~ScratchFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }

  // The folder; throws when none could be made, so that the test that asks
  // fails there instead of writing into the current folder.
  const std::filesystem::path& path() const {
    if (path_.empty())
      throw std::filesystem::filesystem_error("cannot make a scratch folder", pattern_, error_);
    return path_;
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path pattern_;  // what mkdtemp was given, when it failed
  std::error_code error_;
};
