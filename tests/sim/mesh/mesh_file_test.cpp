// The mesh file's reader: what the simulator could not load refused, and
// memory that grows with what the file holds.
#include "mesh/mesh_file.h"

#include <gtest/gtest.h>

#include <string>

#include "input/input_error.h"
#include "support/heap.h"

namespace {

// The message of the InputError that reading the text throws; "" when none.
std::string ReadError(const std::string& text) {
  try {
    sim::ParseMesh(text, "m.msh");
  } catch (const sim::InputError& error) {
    return error.what();
  }
  return "";
}

// What the simulator could not load is refused, naming the line.
TEST(MeshFile, RefusesWhatTheSimulatorCouldNotLoad) {
  const std::string triangle =
      "MSHX1\nGROUPS 1\nMATERIAL 1\nTEXTURE 0\nGEOM 3 1\n0 0 0 0 0 -1\n1 0 0 0 0 -1\n"
      "0 1 0 0 0 -1\n0 1 2\nMATERIALS 1\nm\nMATERIAL m\n1 1 1 1\n1 1 1 1\n1 1 1 1 10\n"
      "0 0 0 1\nTEXTURES 0\n";
  ASSERT_EQ(ReadError(triangle), "");
  const auto changed = [&triangle](const std::string& from, const std::string& to) {
    std::string text = triangle;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {changed("MSHX1", "MSHX2"), "m.msh:1: expected MSHX1"},
      {changed("0 1 2\n", "0 1 3\n"), "m.msh:9: 3 is out of range (0 to 2)"},
      {changed("0 1 2\n", "0 -1 2\n"), "m.msh:9: -1 is out of range (0 to 2)"},
      {changed("GEOM 3 1", "GEOM 3 2"), "m.msh:10: expected a triangle: three vertex indices"},
      {changed("1 0 0 0 0 -1", "1 0 x 0 0 -1"), "m.msh:7: malformed number \"x\""},
      {changed("1 0 0 0 0 -1", "1 0 0 0 0"), "m.msh:7: expected a vertex: x y z nx ny nz"},
      {changed("MATERIAL 1\n", "MATERIAL 2\n"),
       "m.msh:10: a group's MATERIAL 2 is beyond the 1 materials"},
      {changed("TEXTURE 0\n", "TEXTURE 1\n"), "m.msh:4: 1 is out of range (0 to 0)"},
      {changed("MATERIAL m\n", "MATERIAL n\n"), "m.msh:12: expected MATERIAL m"},
      {changed("1 1 1 1 10\n", "1 1 1 1\n"),
       "m.msh:15: expected the specular colour: r g b a power"},
      {changed("TEXTURES 0\n", ""), "m.msh:17: ends where TEXTURES should be"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.error);
    EXPECT_EQ(ReadError(example.text), example.error);
  }
  // The simulator's platform writes CRLF line ends: read as LF.
  std::string crlf;
  for (const char byte : triangle)
    crlf += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
  EXPECT_EQ(sim::MeshText(sim::ParseMesh(crlf, "m.msh")),
            sim::MeshText(sim::ParseMesh(triangle, "m.msh")));
}

// The counts a GEOM line declares set nothing aside: a file that declares
// millions and holds none is refused at its end, naming the line, having
// asked for little memory.
TEST(MeshFile, MemoryGrowsWithWhatTheFileHolds) {
  sim::HeapProbe& heap = sim::heap_probe();
  const std::size_t before = heap.allocated_bytes;
  EXPECT_EQ(ReadError("MSHX1\nGROUPS 1\nGEOM 16777216 16777216\n"),
            "m.msh:4: ends where a vertex should be");
  EXPECT_LT(heap.allocated_bytes - before, std::size_t{1} << 20);
}

}  // namespace
