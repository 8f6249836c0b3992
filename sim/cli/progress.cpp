/*
 * Draws a one-line progress report on a terminal, paced by a clock that can be swapped: Due
 * refuses in the first second and within a quarter second of the last draw, Show overwrites the
 * line, and Clear erases it.
 */
#include "cli/progress.h"

#include <chrono>
#include <utility>

namespace sim {

namespace {

const double kQuietSeconds = 1.0;
const double kRedrawSeconds = 0.25;
const char kErase[] = "\r\x1b[K";

}  // namespace

Progress::Progress(std::FILE* terminal, Clock clock)
    : terminal_(terminal), clock_(std::move(clock)), start_(clock_()) {}

Progress::~Progress() { Clear(); }

void Progress::Loading(std::size_t vessels) {
  if (Due()) Show("loading the scenario: " + std::to_string(vessels) + " vessels");
}

void Progress::Stepping(std::int64_t done, std::int64_t total) {
  if (!Due()) return;
  // The percent is truncated: 37 of 120 steps gives 3700 / 120 = 30; a total of 0 or less shows
  // 100 rather than divide by zero.
  const int percent = total > 0 ? static_cast<int>(100 * done / total) : 100;
  Show("step " + std::to_string(done) + " of " + std::to_string(total) + " (" +
       std::to_string(percent) + "%)");
}

void Progress::Clear() {
  if (!showing_) return;
  std::fputs(kErase, terminal_);
  std::fflush(terminal_);
  showing_ = false;
}

bool Progress::Due() {
  const double now = clock_();
  if (now - start_ < kQuietSeconds || (drawn_ >= 0.0 && now - drawn_ < kRedrawSeconds)) {
    return false;
  }
  drawn_ = now;
  return true;
}

void Progress::Show(const std::string& text) {
  // The first draw needs only a carriage return; later ones erase first, so a shorter line leaves
  // no tail of the longer one.
  std::fputs((std::string(showing_ ? kErase : "\r") + "vantrel-sim: " + text).c_str(), terminal_);
  std::fflush(terminal_);
  showing_ = true;
}

double Progress::SteadyClock() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace sim
