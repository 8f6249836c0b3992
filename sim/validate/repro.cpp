#include "validate/repro.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "input/input_error.h"
#include "validate/child_process.h"
#include "validate/results_file.h"

namespace fs = std::filesystem;

namespace validate {

namespace {

// The class the repro's scenario names, and so the module's name in it:
// whatever the module's file is called, a name vantrel-sim takes.
const char kClassName[] = "validated";
// The file vantrel-sim loads for that class: it runs on Linux alone.
const char kModuleFile[] = "validated.so";
// The characters a shell takes as they are in a word.
const char kPlainCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./=:,+-@%";

void WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) file << line << '\n';
  file.close();
  if (!file) throw sim::InputError(path.string() + ": cannot write: " + std::strerror(errno));
}

// The word as a POSIX shell reads it back.
std::string ShellWord(const std::string& word) {
  if (!word.empty() && word.find_first_not_of(kPlainCharacters) == std::string::npos) return word;
  std::string quoted = "'";
  for (const char character : word)
    quoted += character == '\'' ? "'\\''" : std::string(1, character);
  return quoted + "'";
}

}  // namespace

void CheckReproFolder(const std::string& folder) {
  const auto cannot = [&folder](const std::error_code& error) {
    return sim::InputError("--repro: cannot write " + folder + ": " + error.message());
  };
  // The folder, or the nearest of those above it that exists, must be a
  // folder that may be written.
  fs::path existing = fs::absolute(folder);
  std::error_code error;
  while (!fs::exists(fs::symlink_status(existing, error)) && existing.has_relative_path()) {
    existing = existing.parent_path();
  }
  const fs::file_status status = fs::status(existing, error);
  if (error) throw cannot(error);
  if (!fs::is_directory(status)) throw cannot(std::make_error_code(std::errc::not_a_directory));
  if (!FolderWritable(existing.string())) {
    throw cannot(std::make_error_code(std::errc::permission_denied));
  }
}

std::string WriteRepro(const std::string& folder, const std::string& check,
                       const std::string& module_path, const std::vector<std::string>& block,
                       const std::vector<std::string>& timeline) {
  const fs::path root = fs::absolute(fs::path(folder) / check);
  const fs::path module(module_path);
  std::error_code error;
  fs::create_directories(root / "Config/Vessels", error);
  fs::create_directories(root / "Modules", error);
  fs::copy_file(module, root / "Modules" / kModuleFile, fs::copy_options::overwrite_existing,
                error);
  if (error) {
    throw sim::InputError((root / "Modules").string() +
                          ": cannot copy the module: " + error.message());
  }
  WriteLines(root / "Config/Vessels/validated.cfg",
             {"; The class the validator flew: the module under test.",
              std::string("ClassName = ") + kClassName, std::string("Module = ") + kClassName});
  std::vector<std::string> scenario = {"BEGIN_SHIPS", std::string("V1:") + kClassName};
  scenario.insert(scenario.end(), block.begin(), block.end());
  scenario.insert(scenario.end(), {"END", "END_SHIPS"});
  const fs::path scenario_file = root / (check + ".scn");
  const fs::path timeline_file = root / (check + ".timeline");
  WriteLines(scenario_file, scenario);
  WriteLines(timeline_file, timeline);
  std::string command;
  for (const std::string& word :
       {SiblingProgram("vantrel-sim"), std::string("--root"), root.string(), scenario_file.string(),
        std::string("--timeline"), timeline_file.string(), std::string("--save"),
        std::string("-")}) {
    command += (command.empty() ? "" : " ") + ShellWord(word);
  }
  return command;
}

}  // namespace validate
