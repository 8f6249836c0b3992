#include "run/scenario_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <string_view>

#include "input/input_error.h"
#include "input/text.h"

namespace sim {

namespace {

// Bytes read from a file at a time: few for the first read, as most
// scenarios are small, then twice as many each read up to the most.
const size_t kFirstReadSize = 1 << 14;
const size_t kMostReadSize = 1 << 20;

bool StartsWith(std::string_view line, std::string_view key) {
  return line.substr(0, key.size()) == key;
}

// The lines of a scenario's text, one at a time: the whole text given at
// once, or a file read in blocks into a buffer. The text from
// the place kept by Keep on stays where it is until the next Keep, so that a
// vessel's block can be handed over in place; before that, what the reader
// hands out is valid until its next line.
class Lines {
 public:
  // A text held whole by the caller, after that many lines.
  Lines(std::string_view text, LineNumber lines_before) : text_(text), number_(lines_before) {}
  // A file, read through its descriptor; path names it in messages.
  Lines(int descriptor, const std::string& path) : descriptor_(descriptor), path_(&path) {}

  // The next line without its end, and its number; false at the end. A line
  // that takes several reads is searched for its end in what each read
  // adds, not again from its start.
  bool Next(std::string_view& line, LineNumber& number) {
    size_t end = text_.find('\n', at_);
    while (end == std::string_view::npos) {
      const size_t searched = text_.size() - at_;  // from the line's start; More moves both
      if (!More()) break;
      end = text_.find('\n', at_ + searched);
    }
    if (at_ == text_.size()) return false;
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(at_, end - at_);
    at_ = std::min(end + 1, text_.size());
    number = ++number_;
    return true;
  }

  // From here on, the text from the line on is kept until the next Keep: an
  // offset from the line, as OffsetOf gives, stands for the same text however
  // the buffer moves.
  void Keep(std::string_view line) { kept_ = static_cast<size_t>(line.data() - text_.data()); }
  // The offset of a part of the text from the kept place.
  size_t OffsetOf(std::string_view part) const {
    return static_cast<size_t>(part.data() - text_.data()) - kept_;
  }
  // The kept text at an offset that OffsetOf gave.
  std::string_view At(size_t offset, size_t length) const {
    return text_.substr(kept_ + offset, length);
  }

 private:
  // Reads the next block of the file after what the text holds, first
  // moving what is still needed, from the kept place on, to the buffer's
  // start; false at the file's end (or for a text held whole).
  bool More() {
    if (descriptor_ < 0) return false;
    const size_t keep_from = std::min(kept_, at_);
    buffer_.erase(0, keep_from);
    at_ -= keep_from;
    kept_ -= keep_from;
    const size_t held = buffer_.size();
    buffer_.resize(held + read_size_);
    // A read that an ending signal interrupts fails too (EINTR), so that
    // the program can end by it.
    const ssize_t count = read(descriptor_, buffer_.data() + held, read_size_);
    read_size_ = std::min(read_size_ * 2, kMostReadSize);
    const int error = errno;
    buffer_.resize(held + static_cast<size_t>(std::max<ssize_t>(count, 0)));
    text_ = buffer_;
    if (count < 0) throw CannotRead(*path_, "scenario file", error);
    return count > 0;
  }

  std::string_view text_;
  size_t at_ = 0;
  size_t kept_ = 0;
  LineNumber number_ = 0;
  int descriptor_ = -1;
  size_t read_size_ = kFirstReadSize;
  const std::string* path_ = nullptr;
  std::string buffer_;
};

void ParseScenario(Lines& text, const std::string& path, const TakeEntry& take) {
  enum class Place {
    kBeforeShips,
    kBetweenVessels,
    kInVessel,
    kAfterShips
  } place = Place::kBeforeShips;
  // The block being read, as offsets into the kept text: the text may move
  // while the block is read, never from the block's first line on.
  struct Part {
    size_t offset;
    size_t length;
  };
  Part name{};
  Part class_name{};
  std::vector<Part> parts;
  ScenarioEntry block;  // reused: its vectors keep their room
  std::string_view raw;
  LineNumber number = 0;
  const auto part = [&text](std::string_view view) {
    return Part{text.OffsetOf(view), view.size()};
  };
  while (text.Next(raw, number)) {
    // Outside a vessel's block nothing read before is needed again: the
    // buffer holds at most one block, however long the file's other text.
    if (place != Place::kInVessel) text.Keep(raw);
    // Lines reach modules as C strings: a NUL would cut them short.
    if (raw.find('\0') != std::string_view::npos) throw InputError(path, number, "a NUL character");
    const std::string_view line = WithoutComment(raw);
    if (line.empty()) continue;
    switch (place) {
      case Place::kBeforeShips:
        if (line != "BEGIN_SHIPS") throw InputError(path, number, "expected BEGIN_SHIPS");
        place = Place::kBetweenVessels;
        break;
      case Place::kBetweenVessels: {
        if (line == "END_SHIPS") {
          place = Place::kAfterShips;
          break;
        }
        const size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos || colon + 1 == line.size() ||
            line.find_first_of(" \t") != std::string_view::npos) {
          throw InputError(path, number, "expected a vessel \"Name:Class\" or END_SHIPS");
        }
        name = part(line.substr(0, colon));
        class_name = part(line.substr(colon + 1));
        block.line = number;
        block.line_numbers.clear();
        parts.clear();
        place = Place::kInVessel;
        break;
      }
      case Place::kInVessel:
        if (line == "END") {
          place = Place::kBetweenVessels;
          block.name = text.At(name.offset, name.length);
          block.class_name = text.At(class_name.offset, class_name.length);
          block.lines.clear();
          for (const Part& each : parts) block.lines.push_back(text.At(each.offset, each.length));
          take(block);
        } else {
          parts.push_back(part(line));
          block.line_numbers.push_back(number);
        }
        break;
      case Place::kAfterShips:
        throw InputError(path, number, "text after END_SHIPS");
    }
  }
  if (place == Place::kInVessel) {
    throw InputError(path, block.line,
                     "vessel \"" + Echoed(text.At(name.offset, name.length)) + "\" has no END");
  }
  if (place != Place::kAfterShips) throw InputError(path + ": no END_SHIPS");
}

}  // namespace

void ReadScenarioFile(const std::string& path, const TakeEntry& take) {
  if (path == kStandardInput) {
    const std::string name = kStandardInputName;
    Lines text(STDIN_FILENO, name);
    ParseScenario(text, name, take);
    return;
  }
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw CannotRead(path, "scenario file", errno);
  Lines text(descriptor, path);
  try {
    ParseScenario(text, path, take);
  } catch (...) {
    close(descriptor);
    throw;
  }
  close(descriptor);
}

std::vector<ScenarioEntry> ParseScenarioText(std::string_view text, const std::string& path,
                                             LineNumber lines_before) {
  Lines lines(text, lines_before);
  std::vector<ScenarioEntry> blocks;
  ParseScenario(lines, path, [&](const ScenarioEntry& block) { blocks.push_back(block); });
  return blocks;
}

PayloadEntry ReadPayloadEntry(const std::string& path, const ScenarioEntry& entry) {
  PayloadEntry payload;
  LineNumber mass_line = 0;
  for (size_t i = 0; i < entry.lines.size(); ++i) {
    const std::string_view line = entry.lines[i];
    const LineNumber number = entry.line_numbers[i];
    if (StartsWith(line, "MASS ")) {
      if (mass_line != 0) {
        throw InputError(
            path, number,
            "a second MASS line (the first is line " + std::to_string(mass_line) + ")");
      }
      const std::string_view value = line.substr(5);
      const char* end = value.data() + value.size();
      const auto result = std::from_chars(value.data(), end, payload.mass);
      if (result.ec != std::errc() || result.ptr != end || !std::isfinite(payload.mass) ||
          payload.mass < 0.0) {
        throw InputError(path, number, "malformed number \"" + Echoed(value) + "\" for MASS");
      }
      mass_line = number;
    } else if (StartsWith(line, "ATTACHED ")) {
      if (payload.attached_line != 0) {
        throw InputError(path, number,
                         "a second ATTACHED line (the first is line " +
                             std::to_string(payload.attached_line) + ")");
      }
      const std::string_view target = line.substr(9);
      const size_t colon = target.find(':');
      if (colon == 0 || colon == std::string_view::npos || colon + 1 == target.size()) {
        throw InputError(path, number, "expected ATTACHED <parent>:<port id>");
      }
      payload.parent = target.substr(0, colon);
      payload.point_id = target.substr(colon + 1);
      payload.attached_line = number;
    } else {
      payload.others.push_back(line);
    }
  }
  if (mass_line == 0) {
    throw InputError(path, entry.line, "payload \"" + Echoed(entry.name) + "\" has no MASS");
  }
  return payload;
}

std::string ScenarioBlockText(const ScenarioEntry& block) {
  std::string text;
  text.append(block.name).append(":").append(block.class_name).append("\n");
  for (const std::string_view line : block.lines) text.append("  ").append(line).append("\n");
  return text + "END\n";
}

std::string ScenarioFileText(const std::vector<ScenarioEntry>& blocks) {
  std::string text = kScenarioStart;
  for (const ScenarioEntry& block : blocks) text += ScenarioBlockText(block);
  return text + kScenarioEnd;
}

}  // namespace sim
