// What the ELF shared object shows the outside: four exports, host functions
// left undefined for the executable to serve, no link to the host stand-in.
#include <cxxabi.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "host/types.h"

namespace {

// Runs a command through popen and returns its output, one entry per line with the trailing
// newline dropped; a failed popen gives an empty list, and a line longer than 4095 bytes comes
// back as several entries.
std::vector<std::string> OutputLines(const std::string& command) {
  std::vector<std::string> lines;
  // pclose as the deleter closes the pipe on every return path.
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (pipe == nullptr) return lines;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

struct DynamicSymbol {
  std::string name;  // without its version
  char kind;         // nm's letter: T defined text, U undefined, w weak undefined, ...
};

std::vector<DynamicSymbol> DynamicSymbols(const std::string& path, const char* filter) {
  std::vector<DynamicSymbol> symbols;
  // A match needs a 16-character address column, one kind letter and a name; "0000000000001234 T
  // ovcInit" gives kind 'T' and name ovcInit, and any "@..." version suffix is dropped. Lines of
  // any other shape are skipped.
  const std::regex line(R"(^[0-9a-f ]{16} (\S) ([^@\s]+)(@.*)?$)");
  for (const std::string& text : OutputLines("nm -D " + std::string(filter) + " " + path)) {
    std::smatch match;
    if (std::regex_match(text, match, line)) symbols.push_back({match[2], match[1].str()[0]});
  }
  return symbols;
}

std::vector<std::string> NeededLibraries(const std::string& path) {
  std::vector<std::string> needed;
  // readelf -d lists each dependency as a NEEDED entry with the library name in brackets; the
  // bracketed text is kept.
  const std::regex line(R"(\(NEEDED\)\s+Shared library: \[(.+)\])");
  for (const std::string& text : OutputLines("readelf -d " + path)) {
    std::smatch match;
    if (std::regex_search(text, match, line)) needed.push_back(match[1]);
  }
  return needed;
}

// On failure __cxa_demangle sets status nonzero, and a plain C name is not a mangled name, so such
// names come back unchanged.
std::string Demangled(const std::string& name) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> text(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
  return status == 0 ? std::string(text.get()) : name;
}

// dladdr on a function of this test file yields the base address of the file that holds it, which
// is the executable.
void* ExecutableBase() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&ExecutableBase), &info);
  return info.dli_fbase;
}

}  // namespace

TEST(ModuleFile, ExportsExactlyTheFourEntryPoints) {
  std::set<std::string> exports;
  // Only defined dynamic symbols count, and the set drops duplicates, so the comparison is by
  // names alone.
  for (const DynamicSymbol& symbol : DynamicSymbols(VANTREL_MODULE_PATH, "--defined-only")) {
    exports.insert(symbol.name);
  }
  EXPECT_EQ(exports,
            (std::set<std::string>{"GetModuleVersion", "ModuleDate", "ovcExit", "ovcInit"}));
}

TEST(ModuleFile, HasNoLibPrefixAndNeedsOnlyTheSystemRuntime) {
  EXPECT_EQ(std::string(VANTREL_MODULE_PATH).substr(std::string(VANTREL_MODULE_PATH).rfind('/')),
            "/vantrel.so");
  // Accepts names like libstdc++.so.6: one of the listed libraries with a single numeric version.
  const std::regex runtime(R"(^lib(c|m|stdc\+\+|gcc_s|asan|ubsan)\.so\.\d+$)");
  const std::vector<std::string> needed = NeededLibraries(VANTREL_MODULE_PATH);
  EXPECT_FALSE(needed.empty());
  for (const std::string& library : needed) {
    EXPECT_TRUE(std::regex_match(library, runtime)) << library;
  }
}

// Every symbol the module leaves undefined is either served by the system
// libraries it links, or is a simulator function that the executable hosting
// it exports.
TEST(ModuleFile, LeavesTheSimulatorsFunctionsToTheHostExecutable) {
  std::vector<void*> runtime;
  for (const std::string& library : NeededLibraries(VANTREL_MODULE_PATH)) {
    // RTLD_NOLOAD gives a handle only for a library already loaded in this process and loads none.
    void* handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << library;
    runtime.push_back(handle);
  }
  const std::regex host_function(R"(^(VESSEL[23]?::|oapi|InitLib\(|Date2Int\().*)");
  int host_functions = 0;
  for (const DynamicSymbol& symbol : DynamicSymbols(VANTREL_MODULE_PATH, "--undefined-only")) {
    if (symbol.kind == 'w' || symbol.kind == 'v') continue;  // weak: may stay unbound
    bool from_runtime = false;
    // A symbol that any runtime library resolves is left to that library.
    for (void* handle : runtime) from_runtime |= dlsym(handle, symbol.name.c_str()) != nullptr;
    if (from_runtime) continue;
    // Demangling lets C++ methods match the VESSEL:: pattern.
    const std::string name = Demangled(symbol.name);
    EXPECT_TRUE(std::regex_match(name, host_function)) << name;
    Dl_info info{};
    void* address = dlsym(RTLD_DEFAULT, symbol.name.c_str());
    ASSERT_NE(address, nullptr) << name;
    ASSERT_NE(dladdr(address, &info), 0) << name;
    // A symbol the default search resolves inside the executable's own file is one the executable
    // serves.
    EXPECT_EQ(info.dli_fbase, ExecutableBase()) << name;
    ++host_functions;
  }
  // Requiring at least one keeps the loop from passing with nothing checked.
  EXPECT_GT(host_functions, 0);
  // Each dlclose balances the dlopen that took its handle.
  for (void* handle : runtime) dlclose(handle);
}
