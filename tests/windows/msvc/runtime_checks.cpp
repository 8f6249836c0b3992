// The start-up library the module links instead of Microsoft's.
#include <cstdio>
#include <cstring>

#include "windows/msvc/host_checks.h"

namespace checks {

// snprintf is the start-up library's, over the C run-time DLL's _vsnprintf,
// which leaves a text that fills the buffer unterminated.
void SnprintfTerminatesAndGivesTheFullLength() {
  struct Case {
    size_t size;
    const char* text;
    const char* kept;
  };
  const Case cases[] = {
      {16, "abc", "abc"},      {4, "abc", "abc"}, {3, "abc", "ab"},
      {5, "abcdefgh", "abcd"}, {1, "abc", ""},
  };
  for (const Case& test : cases) {
    char buffer[24];
    memset(buffer, 'x', sizeof buffer);
    const int length = snprintf(buffer, test.size, "%s", test.text);
    const bool same = length == static_cast<int>(strlen(test.text)) &&
                      SameText(buffer, test.kept) && buffer[test.size] == 'x';
    if (!same)
      printf("    size %d, \"%s\": %d \"%.16s\"\n", static_cast<int>(test.size), test.text, length,
             buffer);
    Expect(same,
           "the text is cut to size - 1 characters and terminated; the result is its full length");
  }
  char untouched[2] = {'x', 'x'};
  Expect(snprintf(untouched, 0, "%d", 12345) == 5 && untouched[0] == 'x',
         "size 0 writes nothing and gives the length");
}

}  // namespace checks
