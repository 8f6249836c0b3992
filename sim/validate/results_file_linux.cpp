/*
 * Hands the results files to sim's output-file helpers; only the folder check asks the system
 * directly.
 */
#include <unistd.h>

#include "cli/output_file.h"
#include "validate/results_file.h"

namespace validate {

void CheckResultsFile(const std::string& option, const std::string& path) {
  sim::CheckOutputFiles({{option, path}});
}

void WriteResultsFile(const std::string& option, const std::string& path, const std::string& text) {
  sim::StagedOutputs outputs;
  outputs.Stage({option, path}, text);
  outputs.Commit();
}

// Creating a file in a folder needs both write and search permission on it.
bool FolderWritable(const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

void FlushResults() { sim::FlushStandardOutput(); }

}  // namespace validate
