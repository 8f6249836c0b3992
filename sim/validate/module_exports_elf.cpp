// A 64-bit little-endian ELF file's dynamic symbols, read as the loader
// reads them: through the dynamic segment of the program headers, which a
// file stripped of its section headers still has. The symbol table's length
// is the hash table's: the classic table's chain count, or one past the
// highest symbol the GNU table reaches.
#include <elf.h>

#include <cstring>

#include "validate/file_bytes.h"
#include "validate/module_exports.h"

namespace validate {

namespace {

// The file offset of a virtual address, through the loadable segment that
// holds it; false when none does.
bool FileOffset(const std::string& file, const Elf64_Ehdr& header, Elf64_Addr address,
                size_t& offset) {
  for (size_t index = 0; index < header.e_phnum; ++index) {
    Elf64_Phdr segment{};
    if (!ReadAt(file, header.e_phoff + index * sizeof(Elf64_Phdr), segment)) return false;
    if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
        address - segment.p_vaddr < segment.p_filesz) {
      offset = segment.p_offset + (address - segment.p_vaddr);
      return true;
    }
  }
  return false;
}

// The number of dynamic symbols a GNU hash table at the offset reaches.
bool GnuHashSymbols(const std::string& file, size_t table, size_t& symbols) {
  std::uint32_t words[4] = {};  // buckets, first hashed symbol, bloom words, shift
  if (!ReadAt(file, table, words)) return false;
  const size_t buckets = table + sizeof words + size_t{words[2]} * sizeof(Elf64_Addr);
  const size_t chains = buckets + size_t{words[0]} * sizeof(std::uint32_t);
  std::uint32_t last = 0;
  for (std::uint32_t bucket = 0; bucket < words[0]; ++bucket) {
    std::uint32_t first = 0;
    if (!ReadAt(file, buckets + bucket * sizeof first, first)) return false;
    if (first > last) last = first;
  }
  symbols = words[1];
  if (last < words[1]) return true;  // no symbol is hashed
  for (std::uint32_t chain = 0;; ++chain) {
    std::uint32_t hash = 0;
    if (!ReadAt(file, chains + (size_t{last} - words[1] + chain) * sizeof hash, hash)) {
      return false;
    }
    if ((hash & 1U) != 0) {
      symbols = size_t{last} + chain + 1;
      return true;
    }
  }
}

}  // namespace

bool ExportedNames(const std::string& path, std::vector<std::string>& names, std::string& error) {
  const std::string file = FileBytes(path);
  Elf64_Ehdr header{};
  if (!ReadAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
    error = "not a 64-bit little-endian ELF file";
    return false;
  }
  size_t dynamic = 0;
  bool found = false;
  for (size_t index = 0; index < header.e_phnum && !found; ++index) {
    Elf64_Phdr segment{};
    if (!ReadAt(file, header.e_phoff + index * sizeof(Elf64_Phdr), segment)) break;
    found = segment.p_type == PT_DYNAMIC;
    dynamic = segment.p_offset;
  }
  Elf64_Addr symbols_at = 0;
  Elf64_Addr strings_at = 0;
  Elf64_Addr hash_at = 0;
  Elf64_Addr gnu_hash_at = 0;
  Elf64_Xword strings_size = 0;
  for (Elf64_Dyn entry{}; found && ReadAt(file, dynamic, entry) && entry.d_tag != DT_NULL;
       dynamic += sizeof entry) {
    // An address or a size: both are the entry's one 64-bit value.
    Elf64_Xword value = 0;
    std::memcpy(&value, &entry.d_un, sizeof value);
    if (entry.d_tag == DT_SYMTAB) symbols_at = value;
    if (entry.d_tag == DT_STRTAB) strings_at = value;
    if (entry.d_tag == DT_STRSZ) strings_size = value;
    if (entry.d_tag == DT_HASH) hash_at = value;
    if (entry.d_tag == DT_GNU_HASH) gnu_hash_at = value;
  }
  size_t symbols = 0;
  size_t strings = 0;
  size_t hash = 0;
  size_t count = 0;
  std::uint32_t classic[2] = {};  // buckets, chains: one a symbol
  const bool counted =
      gnu_hash_at != 0
          ? FileOffset(file, header, gnu_hash_at, hash) && GnuHashSymbols(file, hash, count)
          : hash_at != 0 && FileOffset(file, header, hash_at, hash) &&
                ReadAt(file, hash, classic) && (count = classic[1], true);
  if (!found || !counted || !FileOffset(file, header, symbols_at, symbols) ||
      !FileOffset(file, header, strings_at, strings)) {
    error = "the file has no dynamic symbol table";
    return false;
  }
  for (size_t index = 0; index < count; ++index) {
    Elf64_Sym symbol{};
    if (!ReadAt(file, symbols + index * sizeof symbol, symbol)) break;
    const unsigned binding = ELF64_ST_BIND(symbol.st_info);
    if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx == SHN_ABS ||
        (binding != STB_GLOBAL && binding != STB_WEAK) || symbol.st_name >= strings_size ||
        strings + symbol.st_name >= file.size()) {
      continue;
    }
    const char* name = file.data() + strings + symbol.st_name;
    names.emplace_back(name, strnlen(name, file.size() - strings - symbol.st_name));
  }
  return true;
}

}  // namespace validate
