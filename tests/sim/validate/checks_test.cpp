// Each check, shown failing on a build of the beacon with the one fault it
// must find, the other checks of that run still run and reported; and
// passing on the ring and on the beacon, which the validator knows nothing
// of.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "sim/validate/validate_run.h"

namespace {

// Whether the validator counts the C library's allocations: not when it is
// built with AddressSanitizer, as this test is with it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountsTheCLibrary = false;
#else
constexpr bool kCountsTheCLibrary = true;
#endif

// How a check whose module wrote where it must not ends: by the signal, or,
// in a sanitized build, by the sanitizer's report, then an exit or an abort
// as its options say.
constexpr char kCrashed[] =
    "(crashed \\(SIGSEGV, Segmentation fault\\)|crashed \\(SIGABRT, Aborted\\)|ended with "
    "exit status [1-9][0-9]* without a result)";

// The check's line in the output, or "".
std::string LineOf(const std::string& out, const std::string& check) {
  const std::regex line("(^|\n)((PASS|FAIL|SKIP) " + check + "[ :][^\n]*)");
  std::smatch match;
  return std::regex_search(out, match, line) ? match[2].str() : "";
}

// The beacon passes built as it is and in each sound variant: one that sets
// up a table when it starts and gives it back when it ends, each once.
TEST_F(ValidateRun, EveryCheckPassesOnTheRingAndOnAModuleItKnowsNothingOf) {
  for (const std::string& module : {std::string(VANTREL_MODULE_PATH), Beacon("beacon"),
                                    Beacon("beacon_module_hooks"), Beacon("beacon_key_text")}) {
    SCOPED_TRACE(module);
    const Result result = Validate({"--seed", "1", module});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    for (const std::string& check : kCheckNames) {
      EXPECT_EQ(LineOf(result.out, check).rfind("PASS " + check + " (", 0), 0U) << result.out;
    }
    EXPECT_NE(result.out.find("\n11 passed, 0 failed, 0 skipped\n"), std::string::npos);
    EXPECT_EQ(result.err, "");
  }
}

// A module's standard output is its own: sent to a log, or held open by a
// process the module started, it neither hides a result nor holds the
// check; and what the module started ends with the check.
TEST_F(ValidateRun, AModuleThatTakesItsOutputElsewhereStillPasses) {
  for (const char* variant : {"beacon_output_to_log", "beacon_output_inherited"}) {
    SCOPED_TRACE(variant);
    const Result result = Validate({"--seed", "1", "--timeout", "30", Beacon(variant)},
                                   {"BEACON_NOTES=" + dir.string()});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("\n11 passed, 0 failed, 0 skipped\n"), std::string::npos)
        << result.out;
  }
  EXPECT_NE(ReadFile(dir / "beacon.log").find("beacon: a new vessel\n"), std::string::npos);
  const pid_t helper = std::stoi(ReadFile(dir / "helper.pid"));
  EXPECT_TRUE(GoneInTime(helper)) << "the module's helper " << helper << " outlived its check";
}

// The loader needs no section headers, and neither does the validator: a
// module stripped of them is read through its dynamic segment.
TEST_F(ValidateRun, AModuleWithoutSectionHeadersIsReadAsTheLoaderReadsIt) {
  std::string file = ReadFile(Beacon("beacon"));
  Elf64_Ehdr header{};
  ASSERT_GE(file.size(), sizeof header);
  std::memcpy(&header, file.data(), sizeof header);
  header.e_shoff = 0;
  header.e_shnum = 0;
  header.e_shstrndx = 0;
  std::memcpy(file.data(), &header, sizeof header);
  const fs::path stripped = dir / "stripped.so";
  WriteFile(stripped, file);
  const Result result = Validate({"--seed", "1", stripped.string()});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("\n11 passed, 0 failed, 0 skipped\n"), std::string::npos) << result.out;
}

// A line a module writes only after a key was pressed is fuzzed whatever
// the seed.
TEST_F(ValidateRun, ALineWrittenOnlyAfterUseIsFuzzedAtEverySeed) {
  for (const char* seed : {"1", "2", "4", "5", "6"}) {
    SCOPED_TRACE(seed);
    const Result result =
        Validate({"--seed", seed, "--only", "state-fuzz", Beacon("beacon_optional_line")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.rfind("FAIL state-fuzz: ", 0), 0U) << result.out;
  }
}

// A key is a person's act: a block a key event makes and frees again is no
// fault at the default level, only above it.
TEST_F(ValidateRun, AKeyThatAllocatesAndFreesFailsOnlyAboveTheDefaultLevel) {
  const Result at_default = Validate({"--seed", "1", "--only", "keys", Beacon("beacon_key_text")});
  EXPECT_EQ(at_default.status, 0) << at_default.out;
  const Result above =
      Validate({"--seed", "1", "--level", "6", "--only", "keys", Beacon("beacon_key_text")});
  EXPECT_EQ(above.status, 1);
  EXPECT_TRUE(std::regex_search(
      above.out, std::regex("^FAIL keys: [0-9]+ allocation\\(s\\) of the host's heap in key "
                            "events, each freed again \\(above level 5, a key event allocates "
                            "nothing\\), the first in clbkKeyEvent \\(key 48 \\(B\\) down, "
                            "no modifier held\\) \\(seed 1\\)\n")))
      << above.out;
}

TEST_F(ValidateRun, AModuleWithoutAirfoilsOrHudSkipsThoseChecks) {
  const Result result = Validate({"--seed", "1", Beacon("beacon_no_extras")});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(LineOf(result.out, "airfoils"), "SKIP airfoils: the module defines no airfoil");
  EXPECT_EQ(LineOf(result.out, "hud"), "SKIP hud: the module draws no HUD");
  EXPECT_NE(result.out.find("\n9 passed, 0 failed, 2 skipped\n"), std::string::npos);
}

TEST_F(ValidateRun, EachCheckFindsItsFaultAndTheOthersAreStillReported) {
  const struct {
    const char* variant;
    const char* check;
    std::string failure;  // a pattern of the check's line after "FAIL check: "
  } cases[] = {
      {"beacon_extra_export", "exports",
       "exports 1 name\\(s\\) the simulator never looks up, "
       "first BeaconDebugLevel"},
      {"beacon_load_leak", "load-unload",
       "10[0-9] allocation\\(s\\) of the host's heap left after "
       "100 loads"},
      {"beacon_descriptor_leak", "load-unload",
       "100 more file descriptor\\(s\\) open after 100 loads"},
      {"beacon_mapping_leak", "load-unload", "1[0-9][0-9] more mapping\\(s\\) after 100 loads"},
      {"beacon_class_setup", "class-setup",
       "CreateAttachment: the direction is not of unit length"},
      {"beacon_shared_static", "instances",
       "two vessels flown in turns end apart from one flown alone \\(a state they share, or a "
       "member read before it is set\\): saved line 2 \"BLINKS [0-9]+\" became"},
      {"beacon_round_trip", "state-round-trip", "saved, loaded and saved again, line 2 \"BLINKS"},
      // A sanitizer build reports the segmentation fault, then aborts or exits.
      {"beacon_hostile_line", "state-fuzz",
       "(crashed \\(SIG(SEGV, Segmentation fault|ABRT, Aborted)\\)|ended with exit status "
       "[1-9][0-9]* without a result)"},
      {"beacon_key_answer", "keys", "key 48 \\(B\\) down, .*CTRL.* held answered 2"},
      {"beacon_step_allocation", "steady-frames",
       "[0-9]+ allocation\\(s\\) of the host's heap in "
       "[0-9]+ frames \\(stretch 1 of 3\\), the first in clbkStepBegin"},
      {"beacon_rounding_mode", "floating-point-state",
       "clbkStepBegin and clbkStepEnd left SSE "
       "control 0x5F80, .* to a caller of SSE "
       "control 0x3F80"},
      {"beacon_nonfinite_coefficient", "airfoils",
       "airfoil 1 at angle -3.14159.*, Mach 0, "
       "Reynolds 0 gave cl .*, cd inf"},
      {"beacon_hud_outside", "hud", "HUD mode 0: Text at \\(8192, 0\\) outside the 8192x1 surface"},
      // Every allocation counts, the C library's (beacon_malloc_*, but in a
      // validator built with AddressSanitizer) and an over-aligned new's.
      {"beacon_malloc_key_leak", "keys",
       "[0-9]+ allocation\\(s\\) of the host's heap left by key events in 1 round\\(s\\) after "
       "the first, the first by key 48 \\(B\\) pressed, no modifier held"},
      {"beacon_malloc_step", "steady-frames",
       "[0-9]+ allocation\\(s\\) of the host's heap in [0-9]+ frames \\(stretch 1 of 3\\), the "
       "first in clbkStepBegin"},
      {"beacon_aligned_step", "steady-frames",
       "[0-9]+ allocation\\(s\\) of the host's heap in [0-9]+ frames \\(stretch 1 of 3\\), the "
       "first in clbkStepBegin"},
      // Inputs go where faults hide: the transonic range swept densely, a
      // key pressed again and again, the lines a module writes only after
      // use fuzzed.
      {"beacon_transonic_nan", "airfoils", "airfoil 1 at angle .*, Mach 0.9[0-9]*, .* cd -?nan"},
      {"beacon_save_abort_after_seven", "state-round-trip",
       "crashed \\(SIGABRT, Aborted\\), in clbkSaveState, key B pressed 7 times in a row"},
      {"beacon_optional_line", "state-fuzz",
       std::string(kCrashed) +
           ", in clbkLoadState \\(a block of [0-9]+ lines\\), block [0-9]+ of 2000"},
      // Every callback is called as the simulator calls it.
      {"beacon_post_creation_crash", "load-unload",
       std::string(kCrashed) + ", in clbkPostCreation"},
      {"beacon_direct_key_leak", "steady-frames",
       "[0-9]+ allocation\\(s\\) of the host's heap in [0-9]+ frames \\(stretch 1 of 3\\), the "
       "first in clbkConsumeDirectKey \\(no key held\\)"},
      // The caller's floating-point state is looked at after every call.
      {"beacon_key_control_word", "keys",
       "clbkKeyEvent \\(key 48 \\(B\\) down, CTRL held\\) left SSE control 0x1F80, x87 control "
       "0x003F to a caller of SSE control 0x1F80, x87 control 0x033F"},
      // What a module throws, and where a crash happened, are named.
      {"beacon_throws", "state-fuzz",
       "clbkLoadState \\(a block of [0-9]+ lines\\), block [0-9]+ of [0-9]+ threw "
       "std::invalid_argument: stoi"},
      {"beacon_hud_abort", "hud",
       "crashed \\(SIGABRT, Aborted\\), in clbkDrawHUD \\(mode 0, surface 1x1\\)"},
      // A module's line end and Latin-1 bytes are quoted: the line stays one.
      {"beacon_line_end_saved", "state-round-trip",
       "saved, loaded and saved again, line 2 \"BLINKS [0-9]+ \\\\xE9t\\\\xE9\\\\nlit\" became "
       "\"BLINKS [0-9]+\""},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.variant);
    if (!kCountsTheCLibrary && std::string(example.variant).rfind("beacon_malloc_", 0) == 0) {
      continue;
    }
    const Result result = Validate({"--seed", "3", Beacon(example.variant)});
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    const std::string line = LineOf(result.out, example.check);
    EXPECT_TRUE(std::regex_search(line, std::regex(std::string("^FAIL ") + example.check + ": " +
                                                   example.failure + ".* \\(seed 3\\)$")))
        << line;
    for (const std::string& check : kCheckNames) {
      EXPECT_NE(LineOf(result.out, check), "") << check << " not reported:\n" << result.out;
    }
    EXPECT_TRUE(std::regex_search(result.out, std::regex("\n[0-9]+ passed, [1-9][0-9]* failed, "
                                                         "0 skipped\n$")))
        << result.out;
  }
}

}  // namespace
