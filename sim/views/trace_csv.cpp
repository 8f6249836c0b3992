#include "trace_csv.h"

#include <algorithm>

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
  for (const VesselState& state : vessels) {
    const auto selected = std::find(port_ids.begin(), port_ids.end(), state.selected);
    const size_t index = static_cast<size_t>(selected - port_ids.begin());
    const std::string payload = index < state.ports.size() ? state.ports[index].payload : "";
    const auto attached = std::count_if(state.ports.begin(), state.ports.end(),
                                        [](const PortLoad& load) { return !load.payload.empty(); });
    std::string row = "," + CsvField(state.vessel) + "," + CsvField(state.selected) + "," +
                      CsvField(payload) + "," + NumberText(state.empty_mass) + "," +
                      std::to_string(attached);
    for (size_t port = 0; port < port_ids.size(); ++port) {
      row += "," + NumberText(port < state.ports.size() ? state.ports[port].mass : 0.0);
    }
    rows.push_back(row + "\n");
  }
  return rows;
}

}  // namespace sim
