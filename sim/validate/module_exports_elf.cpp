// A 64-bit little-endian ELF file's dynamic symbol table, read from the file
// with the system's own structures.
#include <elf.h>

#include <cstring>

#include "validate/file_bytes.h"
#include "validate/module_exports.h"

namespace validate {

bool ExportedNames(const std::string& path, std::vector<std::string>& names, std::string& error) {
  std::ifstream stream(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(stream)),
                         std::istreambuf_iterator<char>());
  Elf64_Ehdr header{};
  if (!ReadAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
    error = "not a 64-bit little-endian ELF file";
    return false;
  }
  for (size_t index = 0; index < header.e_shnum; ++index) {
    Elf64_Shdr section{};
    if (!ReadAt(file, header.e_shoff + index * sizeof(Elf64_Shdr), section)) break;
    if (section.sh_type != SHT_DYNSYM) continue;
    Elf64_Shdr strings{};
    if (!ReadAt(file, header.e_shoff + section.sh_link * sizeof(Elf64_Shdr), strings)) break;
    for (size_t offset = 0; offset + sizeof(Elf64_Sym) <= section.sh_size;
         offset += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol{};
      if (!ReadAt(file, section.sh_offset + offset, symbol)) break;
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx == SHN_ABS ||
          (binding != STB_GLOBAL && binding != STB_WEAK) || symbol.st_name >= strings.sh_size ||
          strings.sh_offset + symbol.st_name >= file.size()) {
        continue;
      }
      const char* name = file.data() + strings.sh_offset + symbol.st_name;
      names.emplace_back(name, strnlen(name, file.size() - strings.sh_offset - symbol.st_name));
    }
    return true;
  }
  error = "the file has no dynamic symbol table";
  return false;
}

}  // namespace validate
