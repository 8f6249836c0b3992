// The MSVC-ABI test host: it loads vantrel.dll with the Windows loader, as the
// simulator's executable does, and checks the module through its exports and
// its callback slots. Each check is a named case with one sentence of what
// must hold; its verdict is one line, pass, fail or skip, and the exit status
// says whether any failed.
//
// Usage: orbiter.exe [--json] [list | CHECK...]
//   list      name every check and what must hold, one a line
//   CHECK     run the checks of that name ("hud/positions") or group ("hud");
//             all of them when none is given
//   --json    print the names, or the verdicts, as one JSON object
// Errors go to standard output with the verdicts.
// Exit status: 0 when no check failed, 1 when one did, 2 for a usage error,
// 3 when every check run was skipped.
#include <cstdio>

#include "windows/msvc/host_checks.h"

namespace {

using checks::Check;
using checks::Expect;
using checks::kCheckCount;
using checks::kChecks;
using checks::quiet;
using checks::SameText;
using checks::Verdict;
using checks::verdict;

// The check table, walked as a range.
struct CheckTable {
  const Check* begin() const { return kChecks; }
  const Check* end() const { return kChecks + kCheckCount; }
};
CheckTable Checks() { return {}; }

const char* const kVerdictNames[] = {"pass", "fail", "skip"};

// A name selects its check, or every check of its group.
bool Selects(const char* selector, const Check& check) {
  const char* name = check.name;
  while (*selector != '\0' && *selector == *name) {
    ++selector;
    ++name;
  }
  return *selector == '\0' && (*name == '\0' || *name == '/');
}

bool Wanted(const Check& check, int count, char** selectors) {
  if (count == 0) return true;
  for (int i = 0; i < count; ++i) {
    if (Selects(selectors[i], check)) return true;
  }
  return false;
}

// The output uses printf alone, each call with arguments, as the stand-in
// run-time has no putchar or puts for the compiler to turn it into.

// A text as the inside of a JSON string; the check table's texts are short.
const char* JsonText(const char* text, char (&escaped)[256]) {
  size_t length = 0;
  for (; *text != '\0' && length + 2 < sizeof escaped; ++text) {
    if (*text == '"' || *text == '\\') escaped[length++] = '\\';
    escaped[length++] = *text;
  }
  escaped[length] = '\0';
  return escaped;
}

void PrintJsonEntry(bool first, const Check& check, const char* verdict) {
  char name[256];
  char holds[256];
  printf("%s\n    {\"name\": \"%s\", \"holds\": \"%s\"%s%s%s}", first ? "{\"checks\": [" : ",",
         JsonText(check.name, name), JsonText(check.holds, holds),
         verdict != nullptr ? ", \"verdict\": \"" : "", verdict != nullptr ? verdict : "",
         verdict != nullptr ? "\"" : "");
}

int List(bool json) {
  bool first = true;
  for (const Check& check : Checks()) {
    if (json) {
      PrintJsonEntry(first, check, nullptr);
    } else {
      printf("%s: %s\n", check.name, check.holds);
    }
    first = false;
  }
  if (json) printf("\n], \"count\": %d}\n", static_cast<int>(kCheckCount));
  return 0;
}

Verdict Run(const Check& check) {
  verdict = Verdict::kPass;
  check.run();
  Expect(!host::call_log.overflowed, "the host's call log held every call");
  return verdict;
}

// Every name given must select a check.
bool AllSelectSomething(int count, char** selectors) {
  for (int i = 0; i < count; ++i) {
    bool found = false;
    for (const Check& check : Checks()) found = found || Selects(selectors[i], check);
    if (!found) {
      printf("orbiter: no check is named %s (orbiter.exe list names them)\n", selectors[i]);
      return false;
    }
  }
  return true;
}

int RunChecks(int count, char** selectors, bool json) {
  if (!AllSelectSomething(count, selectors)) return 2;
  int tally[3] = {};
  quiet = json;
  for (const Check& check : Checks()) {
    if (!Wanted(check, count, selectors)) continue;
    const Verdict result = Run(check);
    const char* name = kVerdictNames[static_cast<int>(result)];
    if (json) {
      PrintJsonEntry(tally[0] + tally[1] + tally[2] == 0, check, name);
    } else {
      printf("%s %s: %s\n", name, check.name, check.holds);
    }
    ++tally[static_cast<int>(result)];
  }
  const char* const summary = json ? "\n], \"passed\": %d, \"failed\": %d, \"skipped\": %d}\n"
                                   : "%d passed, %d failed, %d skipped\n";
  printf(summary, tally[0], tally[1], tally[2]);
  if (tally[1] > 0) return 1;
  return tally[0] == 0 ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool json = argc > 1 && SameText(argv[1], "--json");
  const int first = json ? 2 : 1;
  if (argc > first && SameText(argv[first], "list")) {
    if (argc > first + 1) {
      printf("usage: %s [--json] [list | CHECK...]\n", argv[0]);
      return 2;
    }
    return List(json);
  }
  return RunChecks(argc - first, argv + first, json);
}
