// The verdict of the check running, and what did not hold.
#include <cstdio>

#include "windows/msvc/host_checks.h"

namespace checks {

Verdict verdict = Verdict::kPass;
bool quiet = false;

void Expect(bool holds, const char* what) {
  if (holds) return;
  verdict = Verdict::kFail;
  if (!quiet) printf("    not so: %s\n", what);
}

void Skip(const char* why) {
  if (verdict == Verdict::kPass) verdict = Verdict::kSkip;
  if (!quiet) printf("    skipped: %s\n", why);
}

}  // namespace checks
