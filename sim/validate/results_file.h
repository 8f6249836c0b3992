// Where the validator's results go beyond standard output: the JUnit and
// JSON files, checked before the checks run and written after. One file a platform: on
// Linux through vantrel-sim's output files, which never destroy what they
// replace.
#pragma once

#include <string>

namespace validate {

// Throws InputError "OPTION: cannot write PATH: REASON" when the file the
// option names cannot be written.
void CheckResultsFile(const std::string& option, const std::string& path);
// Writes the text to the file whole ("-": standard output); throws
// InputError when it cannot.
void WriteResultsFile(const std::string& option, const std::string& path, const std::string& text);
// Whether files may be made in the folder.
bool FolderWritable(const std::string& folder);
// Flushes standard output; throws InputError when a write to it failed.
void FlushResults();

}  // namespace validate
