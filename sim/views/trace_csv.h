// The trace as CSV, written a step at a time: the rows of the vessels as they
// stood after a step, each to be preceded by the step's time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records.h"

namespace sim {

// The trace's CSV heading: time, vessel, selected port, the payload on it,
// empty mass, number of payloads attached, and a mass column a port.
std::string TraceCsvHeading(const std::vector<std::string>& port_ids);
// Rows of CSV one after another in one text, with where each ends.
struct CsvRows {
  std::string text;
  std::vector<size_t> ends;

  std::string_view row(size_t index) const {
    const size_t start = index == 0 ? 0 : ends[index - 1];
    return std::string_view(text).substr(start, ends[index] - start);
  }
};
// Appends one CSV row a vessel to rows, each without its time column,
// starting at the comma after it; an empty port's mass is 0.
void AppendTraceCsvRows(const std::vector<VesselState>& vessels,
                        const std::vector<std::string>& port_ids, CsvRows& rows);

}  // namespace sim
