// The channel between the validator and a check's process: a region of
// memory both map, which the module is never told of, so that nothing the
// module does with its standard output or descriptors can pass for a result
// or lose one. The check's process writes there the callback it is in (a
// crash or a hang then names it), the input it is about to try (a crash then
// leaves a repro) and, once the check ended by itself, its outcome. The
// validator reads it once the process has ended. One file a platform maps
// it; this one lays it out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace validate {

// The region's size, and where each text lies in it.
inline constexpr size_t kChannelSize = size_t{8} << 20;
inline constexpr size_t kPlaceOffset = 0;
inline constexpr size_t kPlaceSize = 1024;
inline constexpr size_t kStageOffset = kPlaceOffset + kPlaceSize;
inline constexpr size_t kStageSize = 1024;
inline constexpr size_t kOutcomeOffset = kStageOffset + kStageSize;
inline constexpr size_t kOutcomeSize = size_t{62} << 10;
inline constexpr size_t kAttemptOffset = kOutcomeOffset + kOutcomeSize;

// What a check's process left in the channel.
struct ChannelText {
  std::string place;       // the callback running, with its inputs; "" between calls
  std::string stage;       // where the check was: "block 12", ""
  std::string outcome;     // "PASS ", "FAIL message", "SKIP why"; "" when none was written
  bool attempted = false;  // an input was being tried
  std::vector<std::string> block;
  std::vector<std::string> timeline;
};
// Reads the region of kChannelSize bytes.
ChannelText ReadChannel(const char* base);

// The check's process's side: the region, mapped by the platform's code
// from the value the validator passed (--channel). False when it cannot be.
bool OpenChannel(const std::string& handle);

// Notes the callback about to be called and its inputs, printf-style, so
// that a crash, a hang or an exception names it; allocates nothing.
void NotePlace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Notes that no callback runs: the last one returned.
void ClearPlace();
// Notes where the check is among its inputs ("block 12"), printf-style.
void NoteStage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The callback noted as running, and the check's stage: "clbkLoadState (3
// lines), block 12"; "" when none runs.
std::string NotedPlace();

// Notes the vessel block and the timeline about to be tried, so that a
// crash or a hang on them leaves what vantrel-sim flies to show it.
void NoteAttempt(const std::vector<std::string>& block, const std::vector<std::string>& timeline);
// Notes that the last input tried ended by itself.
void ForgetAttempt();

// Writes the check's outcome; the validator takes it only when the process
// then ends by itself with status 0.
void WriteOutcome(const std::string& text);

// The platform's part: maps the region the value names; null when it cannot.
char* MapChannel(const std::string& handle);

}  // namespace validate
