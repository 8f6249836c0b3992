// The folder of --hud-dir: made for the frames when it is missing, and
// removed again unless every output was written. Destroyed after the staged
// outputs, whose temporary files it may hold.
#pragma once

#include <string>
#include <utility>

namespace sim {

class OutputFolder {
 public:
  explicit OutputFolder(std::string path) : path_(std::move(path)) {}
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  OutputFolder(OutputFolder&&) = delete;
  OutputFolder& operator=(OutputFolder&&) = delete;
  // Removes the folder when this made it and Keep was not called.
  ~OutputFolder();

  // Makes the folder unless it is there (or no folder was asked for);
  // throws InputError with the system's reason.
  void Make();
  // The outputs were written: the folder stays.
  void Keep();

 private:
  std::string path_;
  bool made_ = false;
};

}  // namespace sim
