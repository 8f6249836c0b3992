// Progress of a long run, for a person watching a terminal: nothing in the
// first second, then one line on the terminal, redrawn a few times a second,
// while the scenario loads and while the timeline runs. The line is erased
// before anything else is written to the terminal and at the end, so that the
// run's table and its errors stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace sim {

class Progress {
 public:
  // Seconds since some fixed moment.
  using Clock = std::function<double()>;

  // Reports on terminal, for a run that starts now.
  explicit Progress(std::FILE* terminal, Clock clock = SteadyClock);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  Progress(Progress&&) = delete;
  Progress& operator=(Progress&&) = delete;
  ~Progress();

  // While the scenario loads: vessels made so far.
  void Loading(std::size_t vessels);
  // While the timeline runs: done of total steps taken.
  void Stepping(std::int64_t done, std::int64_t total);
  // Erases the line, if it shows: before anything else goes to the terminal.
  void Clear();

  static double SteadyClock();

 private:
  // Whether the line is due for a redraw now.
  bool Due();
  void Show(const std::string& text);

  std::FILE* terminal_;
  Clock clock_;
  double start_;
  double drawn_ = -1.0;  // when the line was last drawn; below 0: never
  bool showing_ = false;
};

}  // namespace sim
