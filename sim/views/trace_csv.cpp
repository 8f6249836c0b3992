/*
 * Writes the trace as CSV: a heading with one mass column for each port id, then one row for each
 * vessel, all appended to one text with each row's end offset recorded. The row's fields follow
 * the heading's order after its time column.
 */
#include "trace_csv.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "text_formats.h"

namespace sim {

std::string TraceCsvHeading(const std::vector<std::string>& port_ids) {
  std::string text = "time,vessel,port,payload,empty_mass,attached";
  for (const std::string& id : port_ids) text += "," + CsvField(id + " mass");
  return text + "\n";
}

void AppendTraceCsvRows(const std::vector<VesselState>& vessels,
                        const std::vector<std::string>& port_ids, CsvRows& rows) {
  std::string& text = rows.text;
  const auto append_number = [&text](double value) {
    text.push_back(',');
    AppendNumber(text, value);
  };
  for (const VesselState& state : vessels) {
    // The selected port's position in port_ids also indexes state.ports; past the end of
    // state.ports, the payload is empty.
    const auto selected = std::find(port_ids.begin(), port_ids.end(), state.selected);
    const size_t index = static_cast<size_t>(selected - port_ids.begin());
    const std::string_view payload =
        index < state.ports.size() ? std::string_view(state.ports[index].payload) : "";
    // Counts the ports whose payload is non-empty, over all of state.ports.
    const auto attached = std::count_if(state.ports.begin(), state.ports.end(),
                                        [](const PortLoad& load) { return !load.payload.empty(); });
    for (const std::string_view field :
         {std::string_view(state.vessel), std::string_view(state.selected), payload}) {
      text.push_back(',');
      AppendCsvField(text, field);
    }
    append_number(state.empty_mass);
    char count[24];
    text.push_back(',');
    text.append(count, std::to_chars(count, count + sizeof count, attached).ptr);
    // Writes one mass for each port id, so every row has as many columns as the heading, even when
    // state.ports is shorter.
    for (size_t port = 0; port < port_ids.size(); ++port) {
      append_number(port < state.ports.size() ? state.ports[port].mass : 0.0);
    }
    text.push_back('\n');
    // Each row's end offset in the shared text is what lets CsvRows::row slice that row out later.
    rows.ends.push_back(text.size());
  }
}

}  // namespace sim
