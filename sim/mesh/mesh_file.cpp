/*
 * Turns a Mesh into its MSHX1 text and parses that text back. MeshText writes a header, each
 * group's material, vertex and triangle lines, the material names, one block per material and a
 * closing TEXTURES 0. ParseMesh walks the same layout line by line through MeshReader, which
 * splits each line into words and turns bad input into an InputError naming the file and line.
 * ReadGroup reads one group and records each MATERIAL index it meets, so ParseMesh can check them
 * once the material count has been read. Counts are bounded, and every number is checked for form
 * and range as it is read.
 */
#include "mesh/mesh_file.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "input/input_error.h"
#include "input/text.h"

namespace sim {

namespace {

// Decimals of a coordinate or a colour: a tenth of a micrometre.
const int kDecimals = 7;

// A plain decimal with no trailing zeros, and no minus sign on a zero; room
// for every digit of the largest double.
std::string Decimal(double value) {
  // 400 characters hold the largest double in fixed form: 309 integer digits, a sign, the point
  // and seven decimals.
  char text[400];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kDecimals);
  std::string decimal(text, written.ptr);
  // 2.5 is written "2.5000000" and cut to "2.5"; 100 gives "100.0000000", where the point stops
  // the cut at "100." and the next line leaves "100"; -0.00000001 rounds to "-0.0000000" and ends
  // as "0".
  decimal.erase(decimal.find_last_not_of('0') + 1);
  if (decimal.back() == '.') decimal.pop_back();
  return decimal == "-0" ? "0" : decimal;
}

std::string Colour(const MeshColour& colour) {
  return Decimal(colour.r) + " " + Decimal(colour.g) + " " + Decimal(colour.b) + " " +
         Decimal(colour.a);
}

std::string Point(const MeshPoint& point) {
  return Decimal(point.x) + " " + Decimal(point.y) + " " + Decimal(point.z);
}

// The text's lines, one at a time, each split into words; errors name the
// line.
class MeshReader {
 public:
  // The reader keeps a view of the text and a reference to the name, so both must outlive it.
  MeshReader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  // The next line's words; an error at the end of the text.
  const std::vector<std::string_view>& Line(const char* expected) {
    if (at_ >= text_.size()) {
      // At the end the error names the line after the last one read, the one that is missing.
      throw InputError(name_, number_ + 1, std::string("ends where ") + expected + " should be");
    }
    // The last line needs no newline: without one, end is the text's size, at_ passes it, and the
    // next call reports the end.
    const size_t end = std::min(text_.find('\n', at_), text_.size());
    std::string_view line = text_.substr(at_, end - at_);
    at_ = end + 1;
    ++number_;
    // A line ended by "\r\n" loses its carriage return.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    words_.clear();
    for (size_t start = 0; start < line.size();) {
      const size_t blank = line.find_first_of(" \t", start);
      const size_t stop = blank == std::string_view::npos ? line.size() : blank;
      // Runs of blanks or tabs make no empty words, so a blank line gives none.
      if (stop > start) words_.push_back(line.substr(start, stop - start));
      start = stop + 1;
    }
    // The words live in words_, which the next call rewrites: a caller that needs them past
    // another Line must copy them, as ReadGroup does.
    return words_;
  }

  // A line "KEYWORD count"; the count at least 0 and at most limit.
  int Counted(const char* keyword, int limit) {
    const auto& words = Line(keyword);
    if (words.size() != 2 || words[0] != keyword) Fail(std::string("expected ") + keyword + " <n>");
    return Whole(words[1], 0, limit);
  }

  int Whole(std::string_view word, int low, int high) const {
    int value = 0;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // The word must be wholly the number: "12x", "+5" and a value beyond int's range all fail as
    // malformed.
    if (result.ec != std::errc() || result.ptr != word.data() + word.size()) {
      Fail("malformed whole number \"" + Echoed(std::string(word)) + "\"");
    }
    if (value < low || value > high) {
      Fail(std::to_string(value) + " is out of range (" + std::to_string(low) + " to " +
           std::to_string(high) + ")");
    }
    return value;
  }

  double Number(std::string_view word) const {
    double value = 0.0;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // The finiteness test rejects "inf" and "nan", which from_chars reads as numbers; a value past
    // the double range such as 1e999 fails through the error code.
    if (result.ec != std::errc() || result.ptr != word.data() + word.size() ||
        !std::isfinite(value)) {
      Fail("malformed number \"" + Echoed(std::string(word)) + "\"");
    }
    return value;
  }

  // A line of the given count of numbers.
  std::vector<double> Numbers(size_t count, const char* what) {
    const auto& words = Line(what);
    if (words.size() != count) Fail("expected " + std::string(what));
    std::vector<double> numbers;
    numbers.reserve(words.size());
    for (const std::string_view word : words) numbers.push_back(Number(word));
    return numbers;
  }

  MeshColour ReadColour(const char* what) {
    const std::vector<double> rgba = Numbers(4, what);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  [[noreturn]] void Fail(const std::string& message) const {
    // The error carries the number of the last line read, the line at fault.
    throw InputError(name_, number_, message);
  }

 private:
  std::string_view text_;
  const std::string& name_;
  size_t at_ = 0;
  LineNumber number_ = 0;
  std::vector<std::string_view> words_;
};

// Generous bounds: a count beyond them is a broken file, not a mesh.
const int kMostGroups = 1 << 16;
// That is 65536 groups, and 16777216 vertices or triangles in a group.
const int kMostElements = 1 << 24;

MeshGroup ReadGroup(MeshReader& reader, int material_count_limit,
                    std::vector<int>& materials_named) {
  MeshGroup group;
  auto words = reader.Line("MATERIAL, TEXTURE or GEOM");
  // MATERIAL and TEXTURE lines may come in any number and order before GEOM; the last MATERIAL
  // sets the group's, but every one is recorded for the check against the material count.
  while (!words.empty() && (words[0] == "MATERIAL" || words[0] == "TEXTURE")) {
    if (words.size() != 2) reader.Fail("expected " + std::string(words[0]) + " <n>");
    if (words[0] == "MATERIAL") {
      group.material = reader.Whole(words[1], 0, material_count_limit);
      materials_named.push_back(group.material);
    } else {
      // TEXTURE accepts only 0.
      reader.Whole(words[1], 0, 0);  // the file has no textures
    }
    words = reader.Line("GEOM");
  }
  if (words.size() != 3 || words[0] != "GEOM") reader.Fail("expected GEOM <vertices> <triangles>");
  // Nothing is set aside for the counts: memory grows with the lines that
  // are really there.
  const int vertex_count = reader.Whole(words[1], 0, kMostElements);
  const int triangle_count = reader.Whole(words[2], 0, kMostElements);
  for (int i = 0; i < vertex_count; ++i) {
    const auto& line = reader.Line("a vertex");
    // x y z, with the normal, with texture coordinates after it.
    if (line.size() != 3 && line.size() != 6 && line.size() != 8) {
      reader.Fail("expected a vertex: x y z nx ny nz");
    }
    MeshVertex vertex;
    vertex.position = {reader.Number(line[0]), reader.Number(line[1]), reader.Number(line[2])};
    // With three numbers, the vertex keeps its normal's default.
    if (line.size() >= 6) {
      vertex.normal = {reader.Number(line[3]), reader.Number(line[4]), reader.Number(line[5])};
    }
    if (line.size() == 8) {
      // Texture coordinates are checked as numbers and dropped.
      reader.Number(line[6]);
      reader.Number(line[7]);
    }
    group.vertices.push_back(vertex);
  }
  for (int i = 0; i < triangle_count; ++i) {
    const auto& line = reader.Line("a triangle");
    if (line.size() != 3) reader.Fail("expected a triangle: three vertex indices");
    std::array<int, 3> triangle{};
    for (size_t corner = 0; corner < 3; ++corner) {
      // A corner must name a vertex of this group; with no vertices the range is 0 to -1, so any
      // triangle fails.
      triangle[corner] = reader.Whole(line[corner], 0, vertex_count - 1);
    }
    group.triangles.push_back(triangle);
  }
  return group;
}

}  // namespace

std::string MeshText(const Mesh& mesh) {
  // Each vertex is written with its normal, six numbers, to seven decimals, so a normal read back
  // can differ slightly from unit length.
  std::string text = "MSHX1\nGROUPS " + std::to_string(mesh.groups.size()) + "\n";
  for (const MeshGroup& group : mesh.groups) {
    text += "MATERIAL " + std::to_string(group.material) + "\nTEXTURE 0\nGEOM " +
            std::to_string(group.vertices.size()) + " " + std::to_string(group.triangles.size()) +
            "\n";
    for (const MeshVertex& vertex : group.vertices) {
      text += Point(vertex.position) + " " + Point(vertex.normal) + "\n";
    }
    for (const auto& triangle : group.triangles) {
      text += std::to_string(triangle[0]) + " " + std::to_string(triangle[1]) + " " +
              std::to_string(triangle[2]) + "\n";
    }
  }
  text += "MATERIALS " + std::to_string(mesh.materials.size()) + "\n";
  for (const MeshMaterial& material : mesh.materials) text += material.name + "\n";
  for (const MeshMaterial& material : mesh.materials) {
    // The specular power follows the specular colour on one line, the five numbers ParseMesh reads
    // there.
    text += "MATERIAL " + material.name + "\n" + Colour(material.diffuse) + "\n" +
            Colour(material.ambient) + "\n" + Colour(material.specular) + " " +
            Decimal(material.specular_power) + "\n" + Colour(material.emissive) + "\n";
  }
  return text + "TEXTURES 0\n";
}

Mesh ParseMesh(std::string_view text, const std::string& name) {
  MeshReader reader(text, name);
  const auto& header = reader.Line("MSHX1");
  if (header.size() != 1 || header[0] != "MSHX1") reader.Fail("expected MSHX1");
  Mesh mesh;
  const int group_count = reader.Counted("GROUPS", kMostGroups);
  // A group's material is checked against the list, which comes after the
  // groups: keep each index and its line until then.
  std::vector<int> materials_named;
  for (int i = 0; i < group_count; ++i) {
    // Group materials share kMostGroups as their bound with the material count.
    mesh.groups.push_back(ReadGroup(reader, kMostGroups, materials_named));
  }
  const int material_count = reader.Counted("MATERIALS", kMostGroups);
  for (const int material : materials_named) {
    // Only an index above the count fails, and the error carries the MATERIALS line's number, the
    // last one read.
    if (material > material_count) {
      reader.Fail("a group's MATERIAL " + std::to_string(material) + " is beyond the " +
                  std::to_string(material_count) + " materials");
    }
  }
  for (int i = 0; i < material_count; ++i) {
    const auto& words = reader.Line("a material's name");
    if (words.size() != 1) reader.Fail("expected a material's name");
    // Colours and power are filled in from the blocks that follow.
    mesh.materials.push_back({std::string(words[0]), {}, {}, {}, 0.0, {}});
  }
  for (MeshMaterial& material : mesh.materials) {
    const auto& words = reader.Line("MATERIAL <name>");
    // The blocks come in the order the names were listed, each naming its material again.
    if (words.size() != 2 || words[0] != "MATERIAL" || words[1] != material.name) {
      reader.Fail("expected MATERIAL " + material.name);
    }
    material.diffuse = reader.ReadColour("the diffuse colour: r g b a");
    material.ambient = reader.ReadColour("the ambient colour: r g b a");
    const std::vector<double> specular = reader.Numbers(5, "the specular colour: r g b a power");
    material.specular = {specular[0], specular[1], specular[2], specular[3]};
    material.specular_power = specular[4];
    material.emissive = reader.ReadColour("the emissive colour: r g b a");
  }
  // TEXTURES must be 0, and nothing after that line is read.
  reader.Counted("TEXTURES", 0);
  return mesh;
}

}  // namespace sim
