// The names a module file exports, read from the file itself, as the
// system's loader sees them: an ELF file's dynamic symbols, a DLL's export
// table. One file a platform.
#pragma once

#include <string>
#include <vector>

namespace validate {

// The names of the symbols the file defines for others, in the file's order;
// false with the reason in error when the file cannot be read as a module.
bool ExportedNames(const std::string& path, std::vector<std::string>& names, std::string& error);

}  // namespace validate
