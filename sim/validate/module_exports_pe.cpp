// A DLL's export table, read from the file with the system's own structures:
// the names its export directory lists.
#include <windows.h>

#include <cstring>

#include "validate/file_bytes.h"
#include "validate/module_exports.h"

namespace validate {

// Reads the whole file into memory, then follows the headers in order: the DOS header's e_lfanew
// locates the signature and file header, the optional header gives the export directory's address,
// and the section table turns each image address into a file offset. Names are appended to names
// without clearing it, in the order the name table lists them.
bool ExportedNames(const std::string& path, std::vector<std::string>& names, std::string& error) {
  std::ifstream stream(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(stream)),
                         std::istreambuf_iterator<char>());
  IMAGE_DOS_HEADER dos{};
  DWORD signature = 0;
  IMAGE_FILE_HEADER header{};
  if (!ReadAt(file, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
      !ReadAt(file, static_cast<size_t>(dos.e_lfanew), signature) ||
      signature != IMAGE_NT_SIGNATURE ||
      !ReadAt(file, static_cast<size_t>(dos.e_lfanew) + sizeof signature, header)) {
    error = "not a PE file";
    return false;
  }
  // The section table starts SizeOfOptionalHeader bytes past this offset, not
  // sizeof(IMAGE_OPTIONAL_HEADER) bytes past it, so the file's own size is what locates the
  // sections.
  const size_t optional = static_cast<size_t>(dos.e_lfanew) + sizeof signature + sizeof header;
  IMAGE_OPTIONAL_HEADER optional_header{};
  // IMAGE_OPTIONAL_HEADER is the form windows.h gives for the build's word size, and only a file
  // too short to hold it fails here.
  if (!ReadAt(file, optional, optional_header)) {
    error = "not a PE file of this machine";
    return false;
  }
  const IMAGE_DATA_DIRECTORY exports = optional_header.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  // The file offset of an address of the loaded image, or 0.
  const auto offset_of = [&](DWORD address) -> size_t {
    // Each section covers [VirtualAddress, VirtualAddress + SizeOfRawData). For example, a section
    // at 0x2000 with raw data at 0x600 maps 0x2010 to 0x610.
    for (WORD index = 0; index < header.NumberOfSections; ++index) {
      IMAGE_SECTION_HEADER section{};
      if (!ReadAt(file, optional + header.SizeOfOptionalHeader + index * sizeof section, section)) {
        return 0;
      }
      if (address >= section.VirtualAddress &&
          address < section.VirtualAddress + section.SizeOfRawData) {
        return section.PointerToRawData + (address - section.VirtualAddress);
      }
    }
    return 0;
  };
  IMAGE_EXPORT_DIRECTORY directory{};
  if (exports.VirtualAddress == 0 || !ReadAt(file, offset_of(exports.VirtualAddress), directory)) {
    error = "the file has no export table";
    return false;
  }
  const size_t name_table = offset_of(directory.AddressOfNames);
  // The name table holds NumberOfNames 32-bit image addresses. A read past the file's end stops
  // the loop but keeps the names already found.
  for (DWORD index = 0; index < directory.NumberOfNames; ++index) {
    DWORD name = 0;
    if (!ReadAt(file, name_table + index * sizeof name, name)) break;
    const size_t at = offset_of(name);
    // A name outside every section maps to 0 and is skipped, not read from the file's start.
    if (at == 0 || at >= file.size()) continue;
    // The length is bounded by the file's end, so an unterminated last name is cut there.
    names.emplace_back(file.data() + at, strnlen(file.data() + at, file.size() - at));
  }
  return true;
}

}  // namespace validate
