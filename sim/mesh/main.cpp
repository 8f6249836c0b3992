// vantrel-mesh: writes the ring's mesh, made from the module's own geometry,
// in the simulator's plain-text mesh format, after checking it as read back.
//
// Usage: vantrel-mesh FILE.msh
// Exit status: 0 when the mesh was written, 1 when it is unsound or cannot
// be written (one line on standard error), 2 for a usage error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "input/input_error.h"
#include "mesh/mesh_checks.h"
#include "mesh/mesh_file.h"
#include "mesh/ring_mesh.h"

namespace {

// The mesh's text, once it reads back as a sound mesh with every port on its
// fitting's outer face.
std::string CheckedText(const std::string& path) {
  std::string text = sim::MeshText(sim::RingMesh());
  const sim::Mesh read = sim::ParseMesh(text, path);
  std::vector<std::string> faults = sim::MeshFaults(read);
  for (const sim::MeshLabel& port : sim::RingPorts()) {
    const std::string fault = sim::PortPlacementFault(read.groups.back(), port);
    if (!fault.empty()) faults.push_back(fault);
  }
  if (!faults.empty()) {
    throw sim::InputError(path + ": the mesh is unsound: " + sim::FaultsInBrief(faults));
  }
  return text;
}

// Written to a file beside the target, then renamed over it: a target is
// whole or as it was.
void WriteWhole(const std::string& path, const std::string& text) {
  const std::string partial = path + ".partial";
  std::FILE* file = std::fopen(partial.c_str(), "w");
  if (file == nullptr) throw sim::InputError(path + ": cannot write: " + std::strerror(errno));
  const bool written = std::fputs(text.c_str(), file) >= 0;
  const int error = errno;
  if (std::fclose(file) != 0 || !written || std::rename(partial.c_str(), path.c_str()) != 0) {
    const int reason = written ? errno : error;
    std::remove(partial.c_str());
    throw sim::InputError(path + ": cannot write: " + std::strerror(reason));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs("usage: vantrel-mesh FILE.msh\n", stderr);
    return 2;
  }
  try {
    WriteWhole(argv[1], CheckedText(argv[1]));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vantrel-mesh: %s\n", error.what());
    return 1;
  }
  return 0;
}
