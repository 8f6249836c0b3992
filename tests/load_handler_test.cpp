// The load and unload handler on its own. The operating system's lookup of an
// export is played here: it answers from the table below and counts its calls.
#include "module/load_handler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/world.h"
#include "support/host_counters.h"

namespace {

// exports is what GetProcAddress below answers from; lookups records every name it was asked, in
// order; exit_calls records each module handle RecordExit received.
std::map<std::string, FARPROC> exports;
std::vector<std::string> lookups;
std::vector<HINSTANCE> exit_calls;

void RecordExit(HINSTANCE module) { exit_calls.push_back(module); }
void OtherExit(HINSTANCE /*module*/) {}

// Stand-ins for the instance handles of loaded modules.
char loaded_modules[4];
// Each module number from 0 to 3 gives the address of its own byte, so the handles are distinct
// and non-null.
HINSTANCE Instance(int module) { return reinterpret_cast<HINSTANCE>(&loaded_modules[module]); }

class LoadHandler : public ::testing::Test {
 protected:
  // module_exit_fn is kept by the handler between calls, so it is reset here along with the
  // tables.
  void SetUp() override {
    sim::world().Clear();
    exports.clear();
    lookups.clear();
    exit_calls.clear();
    module_exit_fn = nullptr;
  }
};

}  // namespace

// Answers from exports, nullptr for any name not there, and records each name asked whether or not
// it is found.
FARPROC GetProcAddress(HINSTANCE /*module*/, const char* name) {
  lookups.emplace_back(name);
  const auto found = exports.find(name);
  return found != exports.end() ? found->second : nullptr;
}

TEST_F(LoadHandler, LoadInitialisesTheLibraryThenLooksForAnExitFunction) {
  EXPECT_TRUE(ModuleLoadHandler(Instance(0), DLL_PROCESS_ATTACH));
  EXPECT_EQ(sim::host_counters().init_lib_calls, std::vector<HINSTANCE>{Instance(0)});
  // With neither name exported both are asked, ExitModule first; with no exit function found, the
  // detach below calls nothing.
  EXPECT_EQ(lookups, (std::vector<std::string>{"ExitModule", "opcDLLExit"}));
  EXPECT_EQ(module_exit_fn, nullptr);
  EXPECT_TRUE(ModuleLoadHandler(Instance(0), DLL_PROCESS_DETACH));
  EXPECT_TRUE(exit_calls.empty());
}

TEST_F(LoadHandler, PrefersExitModuleAndCallsItAtUnload) {
  exports["ExitModule"] = reinterpret_cast<FARPROC>(&RecordExit);
  exports["opcDLLExit"] = reinterpret_cast<FARPROC>(&OtherExit);
  ModuleLoadHandler(Instance(1), DLL_PROCESS_ATTACH);
  // Once ExitModule is found, opcDLLExit is not asked for.
  EXPECT_EQ(lookups, std::vector<std::string>{"ExitModule"});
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
  // Set beforehand to show that thread notifications leave it as it was.
  module_exit_fn = &RecordExit;
  for (unsigned long reason : {DLL_THREAD_ATTACH, DLL_THREAD_DETACH}) {
    EXPECT_TRUE(ModuleLoadHandler(Instance(3), reason));
  }
  EXPECT_TRUE(sim::host_counters().init_lib_calls.empty());
  EXPECT_TRUE(lookups.empty());
  EXPECT_TRUE(exit_calls.empty());
  EXPECT_EQ(module_exit_fn, &RecordExit);
}
