// vantrel-sim's views of a run, on records built in memory: the table's
// three formats and its time column, the trace, the polar table, the
// pictures' content and their axes. The views' library is linked alone.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "views/hud_svg.h"
#include "views/mass_plot.h"
#include "views/polar_chart.h"
#include "views/ring_svg.h"
#include "views/run_table.h"
#include "views/svg.h"
#include "views/text_formats.h"
#include "views/trace_csv.h"

namespace {

// Every field is fixed so the tests can look for known text: the time 1234.5, the event "load",
// port PL1, empty mass 250 (written "250.00" in the text table, "250" in CSV and JSON), and the
// one attached payload with port index 0.
sim::EventRecord Loaded(const std::string& vessel, const std::string& payload) {
  sim::EventRecord record;
  record.time = 1234.5;
  record.vessel = vessel;
  record.event = "load";
  record.port = "PL1";
  record.payload = payload;
  record.empty_mass = 250.0;
  record.attached = {{"PL1", payload, 0}};
  return record;
}

// The display column (UTF-8 characters count once) where the text first
// shows in the line.
size_t ColumnOf(const std::string& line, const std::string& text) {
  // A text that is not in the line gives npos, so a missing heading or value makes the comparisons
  // below fail instead of matching by chance.
  const size_t at = line.find(text);
  // The width is taken of the prefix, so multibyte characters count once: before a value following
  // "Ringe Ærø", 11 bytes take 9 columns.
  return at == std::string::npos ? at : sim::DisplayWidth(line.substr(0, at));
}

// The ring picture's whole text.
std::string WholeRingSvg(const std::vector<sim::RingRecord>& rings) {
  std::string svg;
  // The writer hands its output over in parts; joining them in the order they arrive gives the
  // whole document.
  sim::WriteRingSvg(rings, [&svg](const std::string& part) { svg += part; });
  return svg;
}

// How much more work a view does for sixteen times the items, as it counts
// it: about 16 when its cost grows with the items, 256 when with their square.
double SixteenfoldWork(size_t items, const std::function<size_t(size_t)>& work) {
  // The guard against zero work keeps the ratio from dividing by zero.
  const size_t few = work(items);
  EXPECT_GT(few, 0U);
  // The ratio separates linear from quadratic cost: 16 items' worth of work to 256 items' worth
  // gives 16 when linear and 256 when quadratic, and the tests accept anything below 64.
  return static_cast<double>(work(16 * items)) / static_cast<double>(few);
}

TEST(RunTable, TextColumnsLineUpForAnyNameLength) {
  const struct {
    const char* name;
    std::string vessel;
    std::string payload;
  } cases[] = {
      {"short names", "Ring", "Aurora"},
      {"long vessel name", "Heavy-Lift Adapter Ring", "Aurora"},
      {"long payload name", "Ring", "Very Long Payload Name"},
      {"names in UTF-8", "Ringe Ærø", "Søren Ølgård"},
  };
  // Each case sizes the columns from its own names, so alignment is checked for widths shorter and
  // longer than the headings.
  for (const auto& example : cases) {
    SCOPED_TRACE(example.name);
    sim::TextWidths widths;
    widths.vessel = sim::DisplayWidth(example.vessel);
    widths.payload = sim::DisplayWidth(example.payload);
    const auto table = sim::MakeRunTable(sim::TableFormat::kText, widths);
    const std::string heading = table->Heading();
    const std::string row = table->Record(Loaded(example.vessel, example.payload), 0);
    const std::pair<const char*, std::string> columns[] = {{"vessel", example.vessel},
                                                           {"event", "load"},
                                                           {"answer", "-"},
                                                           {"port", "PL1"},
                                                           {"payload", example.payload + " "},
                                                           {"attached", "PL1 " + example.payload}};
    for (const auto& [heading_text, value] : columns) {
      // The value is found with the two spaces that separate columns, and 2 is added to reach its
      // first character; that column must be where the heading word starts, so headings and values
      // are left-aligned together.
      EXPECT_EQ(ColumnOf(heading, heading_text), ColumnOf(row, "  " + value) + 2)
          << heading_text << "\n"
          << heading << row;
    }
    // "250.00" is six characters, so the attached heading's two-space gap must begin where the
    // mass ends: the mass is aligned to the right edge of its column.
    EXPECT_EQ(ColumnOf(heading, "  attached"), ColumnOf(row, "250.00") + 6) << heading << row;
  }
}

TEST(RunTable, OverlongNamesAreCutWithAnEllipsis) {
  const std::string name(60, 'x');
  sim::TextWidths widths;
  // The asked width is 60, yet the row keeps only 23 x's and an ellipsis, so the table caps a text
  // column no matter what width is asked.
  widths.vessel = name.size();
  const auto table = sim::MakeRunTable(sim::TableFormat::kText, widths);
  const std::string row = table->Record(Loaded(name, "Aurora"), 0);
  EXPECT_EQ(row.find(name), std::string::npos) << row;
  // The ellipsis is followed directly by the two-space separator and the event, so the cut text
  // still fills its column exactly.
  EXPECT_NE(row.find(std::string(23, 'x') + "\u2026  load"), std::string::npos) << row;
}

TEST(RunTable, ManyPayloadsAreListedByCountAndPorts) {
  std::vector<sim::AttachedPayload> attached;
  // Twelve payloads on PL1 to PL12, each carrying its zero-based port index.
  for (size_t port = 0; port < 12; ++port) {
    attached.push_back(
        {"PL" + std::to_string(port + 1), "Payload " + std::to_string(port + 1), port});
  }
  EXPECT_EQ(sim::AttachedText(attached), "12 payloads on PL1-PL12");
  // The higher index is erased first so that index 5 still names PL6 when it is erased next.
  attached.erase(attached.begin() + 7);  // PL8
  attached.erase(attached.begin() + 5);  // PL6
  // Runs of consecutive ports collapse into ranges and lone ports stand alone: PL1-PL5, PL7,
  // PL9-PL12.
  EXPECT_EQ(sim::AttachedText(attached), "10 payloads on PL1-PL5, PL7, PL9-PL12");
  // With two payloads left, each is listed by port and name rather than summarised by count.
  attached.resize(2);
  EXPECT_EQ(sim::AttachedText(attached), "PL1 Payload 1, PL2 Payload 2");
  EXPECT_EQ(sim::AttachedText({}), "none");
}

TEST(RunTable, CsvAndJsonHoldTheSameFieldsWithNumbersAsNumbers) {
  // The vessel name holds a comma and quotes, so CSV must quote the field and double its quotes,
  // and JSON must escape them.
  sim::EventRecord record = Loaded("Ring, \"A\"", "Aurora");
  record.event = "hud 640x480";
  // A boolean answer of 1 is written "true"; later a number answer of 0 is written 0.
  record.answer = {sim::Answer::Kind::kBool, 1};
  // The HUD text holds a quote and a backslash: CSV doubles only the quote and keeps the
  // backslash, while JSON escapes both.
  record.hud = {{10, 20, "Next Payload = Q\"u\\ote"}};
  const auto csv = sim::MakeRunTable(sim::TableFormat::kCsv, {});
  EXPECT_EQ(csv->Heading(), "time,vessel,event,answer,port,payload,empty_mass,attached,hud\n");
  EXPECT_EQ(csv->Record(record, 0),
            "1234.5,\"Ring, \"\"A\"\"\",hud 640x480,true,PL1,Aurora,250,PL1 Aurora,"
            "\"(10, 20) \"\"Next Payload = Q\"\"u\\ote\"\"\"\n");

  // With no payload, the JSON field is null rather than an empty string.
  record.payload.reset();
  record.answer = {sim::Answer::Kind::kNumber, 0};
  const auto json = sim::MakeRunTable(sim::TableFormat::kJson, {});
  // The record index is its position in the output; the joined text has a comma only between the
  // two records, and the attached payloads and HUD texts become arrays of objects.
  EXPECT_EQ(json->Heading() + json->Record(record, 0) + json->Record(record, 1) + json->Ending(),
            "[\n"
            "{\"time\": 1234.5, \"vessel\": \"Ring, \\\"A\\\"\", \"event\": \"hud 640x480\", "
            "\"answer\": 0, \"port\": \"PL1\", \"payload\": null, \"empty_mass\": 250, "
            "\"attached\": [{\"port\": \"PL1\", \"payload\": \"Aurora\"}], "
            "\"hud\": [{\"x\": 10, \"y\": 20, \"text\": \"Next Payload = Q\\\"u\\\\ote\"}]},\n"
            "{\"time\": 1234.5, \"vessel\": \"Ring, \\\"A\\\"\", \"event\": \"hud 640x480\", "
            "\"answer\": 0, \"port\": \"PL1\", \"payload\": null, \"empty_mass\": 250, "
            "\"attached\": [{\"port\": \"PL1\", \"payload\": \"Aurora\"}], "
            "\"hud\": [{\"x\": 10, \"y\": 20, \"text\": \"Next Payload = Q\\\"u\\\\ote\"}]}\n]\n");
}

// Every number as std::to_chars writes it: the decimals of a few places that
// take a short way, in both forms and at each boundary, and any others.
TEST(TextFormats, NumbersAreWrittenAsToCharsWritesThem) {
  const double infinity = std::numeric_limits<double>::infinity();
  // Signed zeros, infinities, NaN, the largest, smallest normal and smallest subnormal doubles,
  // and values near where the shortest form switches between plain and exponent notation.
  std::vector<double> values = {0.0,       -0.0,        1.0,     -1.0,    0.5,          0.1 + 0.2,
                                1e-4,      1e-3,        1.2e-4,  1.23e-4, 0.00012345,   1e5,
                                1e6,       123456.0,    1.5e100, 1e-8,    1.5e-8,       1e15 - 1,
                                1e15,      1e16,        DBL_MAX, DBL_MIN, DBL_TRUE_MIN, infinity,
                                -infinity, std::nan("")};
  // Five digit strings scaled up and down by 10^0 to 10^22 give 230 more values spread across both
  // forms.
  for (const double digits : {1.0, 12.0, 125.0, 999.0, 123456789.0}) {
    for (int power = 0; power <= 22; ++power) {
      values.push_back(digits * std::pow(10.0, power));
      values.push_back(digits / std::pow(10.0, power));
    }
  }
  // A fixed seed makes every run test the same 400,000 extra values.
  std::mt19937_64 random(2026);
  for (int i = 0; i < 200000; ++i) {
    // Up to fifteen digits shifted right by up to 49 bits gives integers of every size down to
    // zero; they are then divided by 10^0 to 10^10 and given a random sign.
    const auto digits = static_cast<double>((random() % 1000000000000000) >> (random() % 50));
    values.push_back(digits / std::pow(10.0, static_cast<double>(random() % 11)) *
                     (random() % 2 == 0 ? 1 : -1));
    // Any 64-bit pattern read as a double through memcpy, which reaches subnormals and NaNs with
    // any payload bits.
    const std::uint64_t bits = random();
    double any = 0;
    std::memcpy(&any, &bits, sizeof any);
    values.push_back(any);
  }
  for (const double value : values) {
    // Thirty-two characters hold the longest shortest-form double, which is about 24 characters.
    char expected[32];
    char* end = std::to_chars(std::begin(expected), std::end(expected), value).ptr;
    char exact[64];
    // The exact bits in hexadecimal, printed only when a value fails, show which double differed.
    std::snprintf(exact, sizeof exact, "%a", value);
    // ASSERT stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(sim::NumberText(value), std::string(expected, end)) << exact;
  }
}

TEST(TextFormats, AnyNameGivesValidJsonAndCsv) {
  const struct {
    std::string text;
    std::string json;
    std::string csv;
  } cases[] = {
      {"Aurora", "\"Aurora\"", "Aurora"},
      {"a\"b\\c", "\"a\\\"b\\\\c\"", "\"a\"\"b\\c\""},
      {"tab\there\nline", "\"tab\\u0009here\\u000aline\"", "\"tab\there\nline\""},
      {"\x01 to \x1f", "\"\\u0001 to \\u001f\"", "\x01 to \x1f"},
      {"S\xc3\xb8ren", "\"S\xc3\xb8ren\"", "S\xc3\xb8ren"},
      {"Latin-1 \xf8 and a cut \xe2\x82", "\"Latin-1 \\ufffd and a cut \\ufffd\\ufffd\"",
       "Latin-1 \xf8 and a cut \xe2\x82"},
      {"overlong \xc0\xaf and \xc1\xbf", "\"overlong \\ufffd\\ufffd and \\ufffd\\ufffd\"",
       "overlong \xc0\xaf and \xc1\xbf"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.text);
    EXPECT_EQ(sim::JsonString(example.text), example.json);
    EXPECT_EQ(sim::CsvField(example.text), example.csv);
  }
  EXPECT_EQ(sim::JsonNumber(0.1), "0.1");
  // JSON has no NaN, so it is written as null.
  EXPECT_EQ(sim::JsonNumber(0.0 / 0.0), "null");
  // The markup characters become entities and the control byte, which XML text cannot hold,
  // becomes "?".
  EXPECT_EQ(sim::XmlText("<a & \"b\">\x01"), "&lt;a &amp; &quot;b&quot;&gt;?");
}

sim::VesselState State(const std::string& selected, double mass, std::vector<sim::PortLoad> ports) {
  // Every state here is of a vessel named "Ring".
  return {"Ring", selected, mass, std::move(ports)};
}

// A trace of a load, two steps that change nothing, and a release.
sim::RunTrace DemoTrace() {
  sim::RunTrace trace;
  trace.port_ids = {"PL1", "PL2"};
  // Each stretch is a start time, a step length, a number of steps and the vessels' state held
  // over them: the second holds mass 350 for two steps of 0.5 s from 0.5 s.
  trace.stretches = {
      {0.0, 0.0, 1, {State("PL1", 200, {{"Aurora", 150}, {"", 0}})}},
      {0.5, 0.5, 2, {State("PL1", 350, {{"Aurora", 150}, {"", 0}})}},
      {1.5, 0.5, 1, {State("PL2", 200, {{"", 0}, {"", 0}})}},
  };
  return trace;
}

TEST(RunTrace, ARowAVesselWithItsPortsMassesAndThePayloadOnTheSelectedPort) {
  // One "<port> mass" column follows the fixed columns for each port id.
  std::string text = sim::TraceCsvHeading({"PL1", "PL2"});
  sim::CsvRows rows;
  for (const sim::TraceStretch& stretch : DemoTrace().stretches) {
    // A stretch gives one row per vessel whatever its step count, so three stretches give three
    // rows; rows carry no time, which the test stands in for with "t".
    sim::AppendTraceCsvRows(stretch.vessels, {"PL1", "PL2"}, rows);
  }
  ASSERT_EQ(rows.ends.size(), 3U);
  // A row begins with the comma after the time, so the prepended "t" completes it.
  for (size_t row = 0; row < rows.ends.size(); ++row) text.append("t").append(rows.row(row));
  EXPECT_EQ(text,
            "time,vessel,port,payload,empty_mass,attached,PL1 mass,PL2 mass\n"
            "t,Ring,PL1,Aurora,200,1,150,0\n"
            "t,Ring,PL1,Aurora,350,1,150,0\n"
            "t,Ring,PL2,,200,0,0,0\n");
}

TEST(MassPlot, HoldsEachMassUntilTheStepThatChangesIt) {
  // A mass is held flat until the time it changes and then jumps there, so 0.5 s and 1.5 s each
  // appear twice, once with the old mass and once with the new.
  const sim::PlotPoints expected = {{0.0, 200}, {0.5, 200}, {0.5, 350},
                                    {1.0, 350}, {1.5, 350}, {1.5, 200}};
  // The last argument chooses the vessel by its index in each stretch.
  EXPECT_EQ(sim::MassSteps(DemoTrace(), 0), expected);
  sim::RingRecord ring;
  ring.vessel = "Ring";
  // A release carries the payload's name, its mass in kg, its port, the time in s and the speed in
  // m/s, as its label shows.
  ring.releases = {{"Aurora", 150, "PL1", 1.25, 0.3}};
  const std::string svg = sim::MassPlotSvg(DemoTrace(), {ring});
  EXPECT_NE(svg.find(">Aurora 150 kg off PL1 at 1.25 s<"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">200.00 kg<"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">time (s)<"), std::string::npos);
  EXPECT_NE(svg.find(">empty mass (kg)<"), std::string::npos);
}

// Of several rings, each shows its own releases alone, in its own colour,
// whether its name sorts before or after the releasing ring's.
TEST(MassPlot, EachRingShowsItsOwnReleasesOnly) {
  // "Alpha" sorts before "Middle" and "Zulu" after it, so releasing from the first and the last
  // rings covers both sides of name order.
  const std::vector<std::string> names = {"Middle", "Alpha", "Zulu"};
  sim::RunTrace trace;
  trace.port_ids = {"PL1"};
  // One stretch of four steps of 0.5 s; each ring gets its vessel below.
  trace.stretches = {{0.0, 0.5, 4, {}}};
  std::vector<sim::RingRecord> rings(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    trace.stretches[0].vessels.push_back({names[i], "PL1", 200, {{"", 0}}});
    rings[i].vessel = names[i];
  }
  for (const size_t releasing : {0, 2}) {
    SCOPED_TRACE(names[releasing]);
    for (sim::RingRecord& ring : rings) ring.releases.clear();
    rings[releasing].releases = {{"Aurora", 150, "PL1", 1.25, 0.3}};
    const std::string svg = sim::MassPlotSvg(trace, rings);
    const std::string label = ">Aurora 150 kg off PL1 at 1.25 s<";
    const size_t at = svg.find(label);
    ASSERT_NE(at, std::string::npos) << svg;
    // A search from just past the first match finds any second copy.
    EXPECT_EQ(svg.find(label, at + 1), std::string::npos) << "shown twice";
    // The colour goes by the ring's position in the list, first or third, not by where its name
    // sorts.
    const std::string colour = releasing == 0 ? "#1f77b4" : "#2ca02c";
    // The nearest "<text" before the label opens the element that holds it, and its fill must be
    // the releasing ring's colour.
    const size_t text = svg.rfind("<text", at);
    EXPECT_NE(svg.substr(text, at - text).find("fill=\"" + colour + "\""), std::string::npos)
        << svg.substr(text, at - text);
  }
}

// Each ring's releases are found by its name without reading every ring.
TEST(MassPlot, CostGrowsWithTheRingsNotTheirSquare) {
  const auto plot = [](size_t rings) {
    sim::RunTrace trace;
    trace.port_ids = {"PL1"};
    trace.stretches = {{0.0, 0.0, 1, {}}};
    std::vector<sim::RingRecord> records(rings);
    for (size_t i = 0; i < rings; ++i) {
      records[i].vessel = "Ring " + std::to_string(i);
      trace.stretches[0].vessels.push_back({records[i].vessel, "PL1", 200, {{"", 0}}});
    }
    sim::ViewWork work;
    sim::MassPlotSvg(trace, records, &work);
    // The count of name comparisons is the work measured; it depends on how each ring's releases
    // are found.
    return work.name_comparisons;
  };
  // Going from 500 to 8,000 rings, n·log n work grows about 16·log 8000/log 500 ≈ 23 times, under
  // 64, while quadratic work grows 256 times.
  EXPECT_LT(SixteenfoldWork(500, plot), 64);
}

TEST(RingPicture, EachPortSitsOutInItsOwnDirection) {
  sim::RingRecord ring;
  ring.vessel = "Ring";
  ring.selected = "E";
  ring.empty_mass = 300;
  // Each port has an id, two vectors, and the name and mass of its payload; the four ports point
  // east, north, west and south.
  ring.ports = {{"E", {1, 0, 0}, {1, 0, 0}, "Aurora", 100},
                {"N", {0, 1, 0}, {0, 1, 0}, "", 0},
                {"W", {-1, 0, 0}, {-1, 0, 0}, "", 0},
                {"S", {0, -1, 0}, {0, -1, 0}, "", 0}};
  ring.releases = {{"Borealis", 50, "W", 2.5, 0.3}};
  const std::string svg = WholeRingSvg({ring});
  // A box's id is written at its top left corner.
  const auto place = [&](const std::string& id) {
    const size_t at = svg.find(">" + id + "</text>");
    // The nine characters of `<text x="` are skipped, and stod reads the number that follows and
    // ignores the rest.
    const size_t text = svg.rfind("<text x=\"", at);
    const double x = std::stod(svg.substr(text + 9));
    const double y = std::stod(svg.substr(svg.find("y=\"", text) + 3));
    return std::pair{x, y};
  };
  EXPECT_GT(place("E").first, place("N").first);
  EXPECT_LT(place("W").first, place("N").first);
  // SVG's y grows downwards, so north has the smaller y.
  EXPECT_LT(place("N").second, place("E").second);
  EXPECT_GT(place("S").second, place("E").second);
  for (const char* id : {">E</text>", ">N</text>", ">W</text>", ">S</text>"}) {
    // The first and last matches coincide only when an id appears at most once, and place has
    // already found each.
    EXPECT_EQ(svg.find(id), svg.rfind(id)) << id;  // once
  }
  // Attached, a payload's box names it; released, it is drawn where it left.
  EXPECT_NE(svg.find(">Aurora</text>"), std::string::npos);
  // A released payload is not drawn under its bare name but with its mass and, apart, the time and
  // speed of its release.
  EXPECT_EQ(svg.find(">Borealis</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Borealis (50 kg)</text>"), std::string::npos);
  EXPECT_NE(svg.find(">released 2.50 s, 0.3 m/s</text>"), std::string::npos);
  EXPECT_NE(svg.find("empty mass 300 kg"), std::string::npos);
  EXPECT_NE(svg.find(">selected</text>"), std::string::npos);
}

// The picture is handed over a ring at a time: however many rings, no part
// is much longer than one ring's (their places take more digits further down).
TEST(RingPicture, IsHandedOverOneRingAtATime) {
  const auto longest_part = [](size_t count) {
    std::vector<sim::RingRecord> rings(count);
    for (sim::RingRecord& ring : rings) {
      ring.vessel = "Ring";
      // Every ring is alike, so a part for one ring has about the same length wherever it falls.
      ring.ports = {{"E", {1, 0, 0}, {1, 0, 0}, "Aurora", 100}};
    }
    size_t longest = 0;
    sim::WriteRingSvg(
        rings, [&longest](const std::string& part) { longest = std::max(longest, part.size()); });
    return longest;
  };
  // Forty rings' parts staying under twice one ring's length show the writer does not gather
  // several rings into one part.
  EXPECT_LT(longest_part(40), 2 * longest_part(1));
}

// Several rings, each in a place of its own: no panel of one overlaps
// another's, and all lie within the picture.
TEST(RingPicture, EachRingHasAPlaceOfItsOwn) {
  std::vector<sim::RingRecord> rings(3);
  for (size_t i = 0; i < rings.size(); ++i) {
    rings[i].vessel = "Ring" + std::to_string(i);
    // The port raised to z = 2 gives each ring a second tier, so each has two panels.
    rings[i].ports = {{"E", {1, 0, 0}, {1, 0, 0}, "", 0}, {"Z", {0, 0, 2}, {1, 0, 0}, "", 0}};
  }
  const std::string svg = WholeRingSvg(rings);
  // The first height attribute is the root's, the picture's whole height.
  const double height = std::stod(svg.substr(svg.find("height=\"") + 8));
  // Each panel's top and bottom, from its rect (x, y, width, height).
  std::vector<std::pair<double, double>> panels;
  // Panels are the rects with rounded corners of radius 10; the captures are their top and height.
  const std::regex panel(
      R"re(<rect x="[-\d.]+" y="([-\d.]+)" width="[-\d.]+" height="([-\d.]+)" rx="10")re");
  for (std::sregex_iterator match(svg.begin(), svg.end(), panel), end; match != end; ++match) {
    const double top = std::stod((*match)[1]);
    panels.emplace_back(top, top + std::stod((*match)[2]));
  }
  ASSERT_EQ(panels.size(), 6U) << "two tiers a ring";
  for (size_t ring = 1; ring < rings.size(); ++ring) {
    for (const size_t tier : {0, 1}) {
      // Panels come in document order, two per ring, so each panel of a ring must start at or
      // below the bottom of the previous ring's second panel.
      EXPECT_GE(panels[2 * ring + tier].first, panels[2 * ring - 1].second) << svg;
    }
  }
  EXPECT_LE(panels.back().second, height);
  for (size_t i = 0; i < rings.size(); ++i) {
    EXPECT_NE(svg.find(">Ring" + std::to_string(i) + "</text>"), std::string::npos);
  }
  // The whole of each ring's picture, its header, panels and legend: from
  // the top of its first element to the bottom of its last, every element
  // after its header and before the next ring's.
  std::vector<std::pair<double, double>> wholes;
  const std::regex element(
      R"re(<(text|rect) [^>]*?y="([-\d.]+)"(?: [^>]*?height="([-\d.]+)")?(?:[^>]*?font-size="([\d.]+)")?)re");
  for (std::sregex_iterator match(svg.begin(), svg.end(), element), end; match != end; ++match) {
    // Ring headers are the texts of font size 18; each one starts a new ring's span.
    const bool header = match->str().find("font-size=\"18\"") != std::string::npos;
    const double y = std::stod((*match)[2]);
    // A text with no font size is taken as 12 units high.
    const double size = (*match)[4].matched ? std::stod((*match)[4]) : 12.0;
    // A text's y is its baseline: its top is a font size above, its bottom a third of one below,
    // so a 12-unit text at y = 100 spans 88 to 104.
    const double top = (*match)[1] == "text" ? y - size : y;
    const double bottom = (*match)[1] == "text" ? y + size / 3 : y + std::stod((*match)[3]);
    if (header) wholes.emplace_back(top, bottom);
    // Elements before the first header belong to no ring and are skipped.
    if (wholes.empty()) continue;
    wholes.back().first = std::min(wholes.back().first, top);
    wholes.back().second = std::max(wholes.back().second, bottom);
  }
  ASSERT_EQ(wholes.size(), rings.size()) << "a header a ring";
  for (size_t ring = 1; ring < wholes.size(); ++ring) {
    // A ring's span, from its first element to its last, must start at or after the previous
    // ring's ends.
    EXPECT_GE(wholes[ring].first, wholes[ring - 1].second) << "ring " << ring << "\n" << svg;
  }
}

TEST(HudFrame, CaptionSitsBelowTheHudArea) {
  sim::HudFrame frame{"Ring", 1.5, 640, 480, 2, {}};
  const std::string svg = sim::HudFrameSvg(frame);
  // The picture is the 480-unit HUD plus 32 units of caption below it.
  EXPECT_NE(svg.find("height=\"512\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<rect width=\"640\" height=\"480\" fill=\"black\"/>"), std::string::npos);
  // The caption writes the time to two decimals and separates its parts with middle dots.
  EXPECT_NE(svg.find(">Ring \u00b7 t = 1.50 s \u00b7 HUD 640 \u00d7 480 \u00b7 mode 2</text>"),
            std::string::npos)
      << svg;
}

TEST(HudSvg, EscapesTheTextsItDraws) {
  const std::vector<sim::HudCall> calls = {
      {sim::HudCall::Kind::kSetTextColor, 0x66FF66, 0, 0, ""},
      {sim::HudCall::Kind::kText, 0, 10, 20, "<a & \"b\">\x01"},
  };
  const std::string svg = sim::HudSvg(calls, 100, 50);
  EXPECT_NE(svg.find(">&lt;a &amp; &quot;b&quot;&gt;?</text>"), std::string::npos) << svg;
  // The colour is written as lowercase hex.
  EXPECT_NE(svg.find("fill=\"#66ff66\""), std::string::npos) << svg;
  // The document must begin with the svg element itself, with nothing before it.
  EXPECT_EQ(svg.rfind("<svg ", 0), 0U) << svg;
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(PolarCsv, OneRowAPointThreeColumnsAnAirfoil) {
  sim::Polars polars;
  // A sweep names what varies, the fixed value of the other variable, and per airfoil its points
  // of angle, Mach, cl, cm and cd.
  polars.angle = {sim::PolarSweep::Variable::kAngle,
                  0.5,
                  {{"vertical", {{-1.0, 0.5, 0.5, -0.25, 0.1}, {0.0, 0.5, 0.0, 0.0, 0.05}}},
                   {"horizontal", {{-1.0, 0.5, 1e-17, 2.0, 0.125}, {0.0, 0.5, 0.0, 0.0, 0.05}}}}};
  polars.mach = {{sim::PolarSweep::Variable::kMach,
                  90.0,
                  {{"vertical", {{90.0, 1.1, 0.0, 0.0, 0.5}}},
                   {"horizontal", {{90.0, 1.1, 0.0, 0.0, 0.25}}}}}};
  // The rows follow the points in order, with each airfoil's three coefficients side by side;
  // 1e-17 is written as to_chars writes it.
  EXPECT_EQ(sim::PolarCsv(polars),
            "sweep,angle_deg,mach,vertical cl,vertical cm,vertical cd,horizontal cl,"
            "horizontal cm,horizontal cd\n"
            "angle,-1,0.5,0.5,-0.25,0.1,1e-17,2,0.125\n"
            "angle,0,0.5,0,0,0.05,0,0,0.05\n"
            "mach,90,1.1,0,0,0.5,0,0,0.25\n");
}

TEST(TimeColumn, EightCharactersForAnyFiniteTime) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0.0, "    0.00"},  {1.5, "    1.50"},      {99999.99, "99999.99"}, {99999.995, "1.00e+05"},
      {1e99, "1.00e+99"}, {9.996e99, "1.0e+100"}, {1.7e308, "1.7e+308"},
  };
  for (const auto& example : cases) {
    // Fixed form with two decimals fits up to 99999.99, but 99999.995 rounds to 100000.00, nine
    // characters, so exponent form is used; 9.996e99 would round to 1.00e+100, also nine, so one
    // decimal is dropped.
    EXPECT_EQ(sim::TimeText(example.seconds), example.text) << example.seconds;
  }
}

TEST(PlotPanel, CurvesKeepOnlyThePointsThatShow) {
  // Both axes run 0 to 10 over 100 px, so a value is 10 px per unit, and y is flipped so that 0
  // sits at 100.
  const sim::PlotPanel panel(0, 0, 100, 100, {0, 10, 1}, {0, 10, 1});
  sim::PlotPoints line;
  sim::PlotPoints corner;
  sim::PlotPoints wavering_back;  // leftwards, its directions either side of a half turn
  for (int i = 0; i <= 10; ++i) {
    line.emplace_back(i, i);
    corner.emplace_back(i, i <= 5 ? 0 : i - 5);
    wavering_back.emplace_back(10 - i, i == 0 ? 5.0 : i % 2 == 0 ? 5.0001 : 4.9999);
  }
  const auto points = [](const std::string& svg) {
    const size_t start = svg.find("points=\"") + 8;
    return svg.substr(start, svg.find('"', start) - start);
  };
  // The points of a straight line reduce to its two ends.
  EXPECT_EQ(points(panel.Curve(line, "black")), "0,100 100,0 ");
  // The bend at (5, 0) is kept: on the page, 50,100.
  EXPECT_EQ(points(panel.Curve(corner, "black")), "0,100 50,100 100,50 ");
  // Each point wavers by 0.0001, only 0.001 px; directions on either side of a half turn must not
  // be read as sharp turns, and only the ends are kept.
  EXPECT_EQ(points(panel.Curve(wavering_back, "black")), "100,50 0,50 ");
  // A lone point is kept as it is: (3, 3) goes to 30,70.
  EXPECT_EQ(points(panel.Curve({{3, 3}}, "black")), "30,70 ");
}

// A wandering curve: the points kept are the first, the last and some between,
// in order, and every point left out lies within 0.1 px of the line through
// the kept points on either side of it.
TEST(PlotPanel, EveryPointLeftOutLiesNearTheLineThatPassesIt) {
  const sim::PlotPanel panel(0, 0, 100, 100, {0, 10, 1}, {0, 10, 1});
  std::mt19937 random(7);
  std::uniform_real_distribution<double> slope(-3.0, 3.0);
  // At each point the slope changes with chance 0.02, about a hundred turns over 5,000 points.
  std::bernoulli_distribution turns(0.02);
  sim::PlotPoints curve{{0.0, 5.0}};
  double rise = slope(random);
  for (int i = 1; i < 5000; ++i) {
    if (turns(random)) rise = slope(random);
    curve.emplace_back(i * 0.002, curve.back().second + rise * 0.002);
  }
  // On the page, x is ten times the value: 0.02 px a point, so each kept
  // point is found by its x, written to 0.01 px.
  const std::string svg = panel.Curve(curve, "black");
  std::vector<size_t> kept;
  std::istringstream points(svg.substr(svg.find("points=\"") + 8));
  // ignore() skips the comma between x and y, and >> skips the space before the next pair.
  for (double x = 0, y = 0; points >> x && points.ignore() && points >> y;) {
    kept.push_back(static_cast<size_t>(std::lround(x / 0.02)));
  }
  ASSERT_GE(kept.size(), 2U);
  EXPECT_EQ(kept.front(), 0U);
  EXPECT_EQ(kept.back(), curve.size() - 1);
  // Fewer than 500 points may be kept, or the simplification has done too little.
  EXPECT_LT(kept.size(), curve.size() / 10) << "too few points left out";
  const auto page = [&panel, &curve](size_t i) {
    return std::pair{panel.X(curve[i].first), panel.Y(curve[i].second)};
  };
  for (size_t k = 1; k < kept.size(); ++k) {
    ASSERT_LT(kept[k - 1], kept[k]);
    const auto [ax, ay] = page(kept[k - 1]);
    const auto [bx, by] = page(kept[k]);
    for (size_t i = kept[k - 1] + 1; i < kept[k]; ++i) {
      const auto [px, py] = page(i);
      // The distance from a left-out point to the line through its kept neighbours is the cross
      // product's size over the segment's length.
      const double distance =
          std::fabs((bx - ax) * (ay - py) - (by - ay) * (ax - px)) / std::hypot(bx - ax, by - ay);
      // The 1e-9 absorbs rounding in the page coordinates.
      ASSERT_LE(distance, 0.1 + 1e-9)
          << "point " << i << " between " << kept[k - 1] << " and " << kept[k];
    }
  }
}

// A long straight run, as a mass held over many steps draws, costs its length.
TEST(PlotPanel, AStraightCurveCostsItsLengthNotItsSquare) {
  const auto draw = [](size_t count) {
    sim::PlotPoints line;
    // A flat run at 5 with points 0.01 apart.
    for (size_t i = 0; i < count; ++i) line.emplace_back(static_cast<double>(i) / 100, 5);
    sim::ViewWork work;
    EXPECT_EQ(sim::SimplifiedCurve(line, &work).size(), 2U);
    // point_looks counts how often points are examined.
    return work.point_looks;
  };
  // 4,000 points against 64,000: re-examining a run's points for each kept point would grow near
  // 256 times, linear cost 16 times.
  EXPECT_LT(SixteenfoldWork(4000, draw), 64);
}

TEST(PlotAxes, TicksAreRoundAndCoverTheData) {
  const struct {
    double low = 0.0;
    double high = 0.0;
    int ticks = 0;
    sim::Axis axis;
  } cases[] = {
      {0.0, 1047.75, 6, {0, 1200, 200}},
      {0.0, 2.08, 10, {0, 2.25, 0.25}},
      {0.03, 0.47, 8, {0, 0.5, 0.1}},
      {0.0, 0.0, 4, {-1, 1, 0.5}},  // a flat curve gets room around it
      {-0.25, 0.25, 4, {-0.4, 0.4, 0.2}},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.high);
    const sim::Axis axis = sim::RoundAxis(example.low, example.high, example.ticks);
    EXPECT_NEAR(axis.low, example.axis.low, 1e-12);
    EXPECT_NEAR(axis.high, example.axis.high, 1e-12);
    EXPECT_NEAR(axis.step, example.axis.step, 1e-12);
  }
  // The decimals follow the step, so float noise vanishes: step 0.1 gives one decimal, 0.25 two,
  // 200 none; a tiny negative shows as "0.0", with no minus sign.
  EXPECT_EQ(sim::TickText(0.30000000000000004, 0.1), "0.3");
  EXPECT_EQ(sim::TickText(-1e-17, 0.5), "0.0");
  EXPECT_EQ(sim::TickText(1200, 200), "1200");
  EXPECT_EQ(sim::TickText(0.75, 0.25), "0.75");
}

}  // namespace
