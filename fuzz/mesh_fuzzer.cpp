// The mesh reader on any text: bad input only ever raises the input error,
// the checks of a sound mesh run on whatever it reads, and a mesh written and
// read back writes the same text again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/input_error.h"
#include "memory_file.h"
#include "mesh/mesh_checks.h"
#include "mesh/mesh_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sim::Mesh mesh;
  try {
    mesh = sim::ParseMesh(text, "fuzz.msh");
  } catch (const sim::InputError&) {
    return 0;
  }
  sim::MeshFaults(mesh);
  const std::string written = sim::MeshText(mesh);
  std::string again;
  try {
    again = sim::MeshText(sim::ParseMesh(written, "again.msh"));
  } catch (const sim::InputError& error) {
    fuzz::Fail(std::string("a written mesh does not read back: ") + error.what());
  }
  if (again != written) fuzz::Fail("a written mesh reads back as another");
  return 0;
}
