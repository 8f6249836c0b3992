// The load and unload handler on its own. The simulator's InitLib and the
// operating system's lookup of an export are played here: both record their
// calls in one sequence, and the lookup answers from the table below.
#include "module/load_handler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/api.h"

namespace {

std::map<std::string, FARPROC> exports;
std::vector<std::string> calls;  // InitLib and the lookups, in the order made
std::vector<HINSTANCE> exit_calls;

void RecordExit(HINSTANCE module) { exit_calls.push_back(module); }
void OtherExit(HINSTANCE /*module*/) {}

// Stand-ins for the instance handles of loaded modules.
char loaded_modules[4];
HINSTANCE Instance(int module) { return reinterpret_cast<HINSTANCE>(&loaded_modules[module]); }
std::string NameOf(HINSTANCE module) {
  return "#" + std::to_string(reinterpret_cast<char*>(module) - loaded_modules);
}

class LoadHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    exports.clear();
    calls.clear();
    exit_calls.clear();
    module_exit_fn = nullptr;
  }
};

}  // namespace

void InitLib(HINSTANCE module) { calls.push_back("InitLib " + NameOf(module)); }

FARPROC GetProcAddress(HINSTANCE module, const char* name) {
  calls.push_back("GetProcAddress " + NameOf(module) + " " + name);
  const auto found = exports.find(name);
  return found != exports.end() ? found->second : nullptr;
}

TEST_F(LoadHandler, LoadInitialisesTheLibraryThenLooksForAnExitFunction) {
  EXPECT_TRUE(ModuleLoadHandler(Instance(0), DLL_PROCESS_ATTACH));
  EXPECT_EQ(calls, (std::vector<std::string>{"InitLib #0", "GetProcAddress #0 ExitModule",
                                             "GetProcAddress #0 opcDLLExit"}));
  EXPECT_EQ(module_exit_fn, nullptr);
  EXPECT_TRUE(ModuleLoadHandler(Instance(0), DLL_PROCESS_DETACH));
  EXPECT_TRUE(exit_calls.empty());
}

TEST_F(LoadHandler, PrefersExitModuleAndCallsItAtUnload) {
  exports["ExitModule"] = reinterpret_cast<FARPROC>(&RecordExit);
  exports["opcDLLExit"] = reinterpret_cast<FARPROC>(&OtherExit);
  ModuleLoadHandler(Instance(1), DLL_PROCESS_ATTACH);
  EXPECT_EQ(calls, (std::vector<std::string>{"InitLib #1", "GetProcAddress #1 ExitModule"}));
  ModuleLoadHandler(Instance(1), DLL_PROCESS_DETACH);
  EXPECT_EQ(exit_calls, std::vector<HINSTANCE>{Instance(1)});
}

TEST_F(LoadHandler, FallsBackToOpcDllExit) {
  exports["opcDLLExit"] = reinterpret_cast<FARPROC>(&RecordExit);
  ModuleLoadHandler(Instance(2), DLL_PROCESS_ATTACH);
  ModuleLoadHandler(Instance(2), DLL_PROCESS_DETACH);
  EXPECT_EQ(exit_calls, std::vector<HINSTANCE>{Instance(2)});
}

TEST_F(LoadHandler, ThreadNotificationsDoNothingAndSucceed) {
  module_exit_fn = &RecordExit;
  for (unsigned long reason : {DLL_THREAD_ATTACH, DLL_THREAD_DETACH}) {
    EXPECT_TRUE(ModuleLoadHandler(Instance(3), reason));
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(exit_calls.empty());
  EXPECT_EQ(module_exit_fn, &RecordExit);
}
