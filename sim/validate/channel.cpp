#include "validate/channel.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace validate {

namespace {

// The region of this process, once opened.
char* region = nullptr;

// A text at the offset, up to its terminating zero or the size.
std::string TextAt(const char* base, size_t offset, size_t size) {
  return {base + offset, strnlen(base + offset, size)};
}

void Format(size_t offset, size_t size, const char* format, va_list arguments) {
  if (region == nullptr) return;
  std::vsnprintf(region + offset, size, format, arguments);
}

// The attempt is a count of lines, each a length and its bytes, for the
// block and then the timeline; a first word of zero says there is none. It
// is written whole before that word is set, so that a half-written one is
// never read.
using Word = std::uint32_t;

bool Put(size_t& offset, const void* bytes, size_t size) {
  if (offset + size > kChannelSize) return false;
  std::memcpy(region + offset, bytes, size);
  offset += size;
  return true;
}

bool PutLines(size_t& offset, const std::vector<std::string>& lines) {
  const Word count = static_cast<Word>(lines.size());
  if (!Put(offset, &count, sizeof count)) return false;
  for (const std::string& line : lines) {
    const Word length = static_cast<Word>(line.size());
    if (!Put(offset, &length, sizeof length) || !Put(offset, line.data(), line.size())) {
      return false;
    }
  }
  return true;
}

bool GetLines(const char* base, size_t& offset, std::vector<std::string>& lines) {
  Word count = 0;
  if (offset + sizeof count > kChannelSize) return false;
  std::memcpy(&count, base + offset, sizeof count);
  offset += sizeof count;
  for (Word line = 0; line < count; ++line) {
    Word length = 0;
    if (offset + sizeof length > kChannelSize) return false;
    std::memcpy(&length, base + offset, sizeof length);
    offset += sizeof length;
    if (length > kChannelSize - offset) return false;
    lines.emplace_back(base + offset, length);
    offset += length;
  }
  return true;
}

}  // namespace

ChannelText ReadChannel(const char* base) {
  ChannelText text;
  text.place = TextAt(base, kPlaceOffset, kPlaceSize);
  text.stage = TextAt(base, kStageOffset, kStageSize);
  text.outcome = TextAt(base, kOutcomeOffset, kOutcomeSize);
  Word present = 0;
  std::memcpy(&present, base + kAttemptOffset, sizeof present);
  size_t offset = kAttemptOffset + sizeof present;
  text.attempted =
      present != 0 && GetLines(base, offset, text.block) && GetLines(base, offset, text.timeline);
  return text;
}

bool OpenChannel(const std::string& handle) {
  region = MapChannel(handle);
  return region != nullptr;
}

void NotePlace(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Format(kPlaceOffset, kPlaceSize, format, arguments);
  va_end(arguments);
}

void ClearPlace() {
  if (region != nullptr) region[kPlaceOffset] = '\0';
}

void NoteStage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Format(kStageOffset, kStageSize, format, arguments);
  va_end(arguments);
}

std::string NotedPlace() {
  if (region == nullptr || region[kPlaceOffset] == '\0') return "";
  const std::string stage = TextAt(region, kStageOffset, kStageSize);
  return TextAt(region, kPlaceOffset, kPlaceSize) + (stage.empty() ? "" : ", " + stage);
}

void NoteAttempt(const std::vector<std::string>& block, const std::vector<std::string>& timeline) {
  if (region == nullptr) return;
  ForgetAttempt();
  size_t offset = kAttemptOffset + sizeof(Word);
  // One too large for the region is not noted: its crash leaves no repro.
  if (!PutLines(offset, block) || !PutLines(offset, timeline)) return;
  const Word present = 1;
  std::memcpy(region + kAttemptOffset, &present, sizeof present);
}

void ForgetAttempt() {
  if (region != nullptr) std::memset(region + kAttemptOffset, 0, sizeof(Word));
}

void WriteOutcome(const std::string& text) {
  if (region == nullptr) return;
  const size_t size = text.size() < kOutcomeSize ? text.size() : kOutcomeSize - 1;
  std::memcpy(region + kOutcomeOffset, text.data(), size);
  region[kOutcomeOffset + size] = '\0';
}

}  // namespace validate
