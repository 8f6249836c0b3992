/*
 * Makes the --hud-dir folder when it is missing and removes it at destruction unless Keep came
 * first, noting its path with Leftovers while it stands.
 */
#include "cli/output_folder.h"

#include <filesystem>
#include <system_error>

#include "cli/ending_signals.h"
#include "input/input_error.h"

namespace sim {

OutputFolder::~OutputFolder() {
  if (!made_) return;
  std::error_code error;
  Leftovers leftovers;
  // remove takes only an empty folder; any failure is dropped into the error code so the
  // destructor never throws.
  std::filesystem::remove(path_, error);
  leftovers.Forget(path_);
}

void OutputFolder::Make() {
  std::error_code error;
  Leftovers leftovers;
  // An existing folder gives false with no error, so made_ stays false and it is never removed.
  made_ = !path_.empty() && std::filesystem::create_directory(path_, error);
  if (error) throw InputError("--hud-dir: cannot make " + path_ + ": " + error.message());
  if (made_) leftovers.Note(path_);
}

void OutputFolder::Keep() {
  if (made_) Leftovers().Forget(path_);
  made_ = false;
}

}  // namespace sim
