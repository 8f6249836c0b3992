#include "cli/output_folder.h"

#include <filesystem>
#include <system_error>

#include "input/input_error.h"

namespace sim {

OutputFolder::~OutputFolder() {
  std::error_code error;
  if (made_) std::filesystem::remove(path_, error);
}

void OutputFolder::Make() {
  std::error_code error;
  made_ = !path_.empty() && std::filesystem::create_directory(path_, error);
  if (error) throw InputError("--hud-dir: cannot make " + path_ + ": " + error.message());
}

}  // namespace sim
