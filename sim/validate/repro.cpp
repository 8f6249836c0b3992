#include "validate/repro.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "input/input_error.h"

namespace fs = std::filesystem;

namespace validate {

namespace {

std::string attempt_folder;

const char kBlockFile[] = ".attempt.block";
const char kTimelineFile[] = ".attempt.timeline";

void WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) file << line << '\n';
  file.close();
  if (!file) throw sim::InputError(path.string() + ": cannot write: " + std::strerror(errno));
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream file(path, std::ios::binary);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace

void SetAttemptFolder(const std::string& folder) { attempt_folder = folder; }

void NoteAttempt(const std::vector<std::string>& block, const std::vector<std::string>& timeline) {
  if (attempt_folder.empty()) return;
  std::error_code error;
  fs::create_directories(attempt_folder, error);
  WriteLines(fs::path(attempt_folder) / kBlockFile, block);
  WriteLines(fs::path(attempt_folder) / kTimelineFile, timeline);
}

void ForgetAttempts() {
  if (attempt_folder.empty()) return;
  std::error_code error;
  fs::remove(fs::path(attempt_folder) / kBlockFile, error);
  fs::remove(fs::path(attempt_folder) / kTimelineFile, error);
  fs::remove(attempt_folder, error);  // only when nothing else is in it
}

std::string WriteRepro(const std::string& folder, const std::string& check,
                       const std::string& module_path, const std::vector<std::string>& block,
                       const std::vector<std::string>& timeline) {
  const fs::path root = fs::path(folder) / check;
  const fs::path module(module_path);
  std::error_code error;
  fs::create_directories(root / "Config/Vessels", error);
  fs::create_directories(root / "Modules", error);
  fs::copy_file(module, root / "Modules" / module.filename(), fs::copy_options::overwrite_existing,
                error);
  if (error) {
    throw sim::InputError((root / "Modules").string() +
                          ": cannot copy the module: " + error.message());
  }
  WriteLines(root / "Config/Vessels/validated.cfg",
             {"; The class the validator flew: the module under test.", "ClassName = validated",
              "Module = " + module.stem().string()});
  std::vector<std::string> scenario = {"BEGIN_SHIPS", "V1:validated"};
  scenario.insert(scenario.end(), block.begin(), block.end());
  scenario.insert(scenario.end(), {"END", "END_SHIPS"});
  const fs::path scenario_file = root / (check + ".scn");
  const fs::path timeline_file = root / (check + ".timeline");
  WriteLines(scenario_file, scenario);
  WriteLines(timeline_file, timeline);
  return "vantrel-sim --root " + root.string() + " " + scenario_file.string() + " --timeline " +
         timeline_file.string() + " --save -";
}

std::string WriteReproOfAttempt(const std::string& folder, const std::string& check,
                                const std::string& module_path) {
  const fs::path notes = fs::path(folder) / check;
  if (!fs::exists(notes / kBlockFile)) return "";
  const std::vector<std::string> block = ReadLines(notes / kBlockFile);
  const std::vector<std::string> timeline = ReadLines(notes / kTimelineFile);
  std::error_code error;
  fs::remove(notes / kBlockFile, error);
  fs::remove(notes / kTimelineFile, error);
  return WriteRepro(folder, check, module_path, block, timeline);
}

}  // namespace validate
