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

std::vector<std::string> TraceCsvRows(const std::vector<VesselState>& vessels,
                                      const std::vector<std::string>& port_ids) {
  std::vector<std::string> rows;
  rows.reserve(vessels.size());
  const auto append_number = [](std::string& row, double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    row.push_back(',');
    row.append(text, written.ptr);
  };
  for (const VesselState& state : vessels) {
    const auto selected = std::find(port_ids.begin(), port_ids.end(), state.selected);
    const size_t index = static_cast<size_t>(selected - port_ids.begin());
    const std::string_view payload =
        index < state.ports.size() ? std::string_view(state.ports[index].payload) : "";
    const auto attached = std::count_if(state.ports.begin(), state.ports.end(),
                                        [](const PortLoad& load) { return !load.payload.empty(); });
    std::string row;
    row.append(",").append(CsvField(state.vessel));
    row.append(",").append(CsvField(state.selected));
    row.append(",").append(CsvField(payload));
    append_number(row, state.empty_mass);
    row.append(",").append(std::to_string(attached));
    for (size_t port = 0; port < port_ids.size(); ++port) {
      append_number(row, port < state.ports.size() ? state.ports[port].mass : 0.0);
    }
    row.push_back('\n');
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace sim
