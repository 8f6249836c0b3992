// The run's table: columns that line up, long names cut, many payloads
// counted, and CSV and JSON with the same fields; the time column.
#include "views/run_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "views/text_formats.h"

namespace {

// A load record with a fixed time of 1234.5, an empty mass of 250 and one payload on PL1, so only
// the names vary between cases.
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
  // A text that is not found gives npos unchanged; otherwise the byte prefix before it is
  // measured, so each UTF-8 character counts as one column.
  const size_t at = line.find(text);
  return at == std::string::npos ? at : sim::DisplayWidth(line.substr(0, at));
}

// Widths come from DisplayWidth of each case's names, so UTF-8 names size their columns by
// characters, not bytes.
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
      // Each value is looked for after its two-space gap, so a name cannot match inside another
      // column; adding 2 gives the value's own column, which must equal its heading's.
      EXPECT_EQ(ColumnOf(heading, heading_text), ColumnOf(row, "  " + value) + 2)
          << heading_text << "\n"
          << heading << row;
    }
    // The text 250.00 is six characters, so the mass must end exactly where the gap before the
    // attached heading starts: the number is right-aligned.
    EXPECT_EQ(ColumnOf(heading, "  attached"), ColumnOf(row, "250.00") + 6) << heading << row;
  }
}

// Although the width asks for 60 columns, the vessel is expected as 23 x's and an ellipsis, 24
// columns in all, before the gap and the event.
TEST(RunTable, OverlongNamesAreCutWithAnEllipsis) {
  const std::string name(60, 'x');
  sim::TextWidths widths;
  widths.vessel = name.size();
  const auto table = sim::MakeRunTable(sim::TableFormat::kText, widths);
  const std::string row = table->Record(Loaded(name, "Aurora"), 0);
  EXPECT_EQ(row.find(name), std::string::npos) << row;
  EXPECT_NE(row.find(std::string(23, 'x') + "\u2026  load"), std::string::npos) << row;
}

TEST(RunTable, ManyPayloadsAreListedByCountAndPorts) {
  std::vector<sim::AttachedPayload> attached;
  for (size_t port = 0; port < 12; ++port) {
    attached.push_back(
        {"PL" + std::to_string(port + 1), "Payload " + std::to_string(port + 1), port});
  }
  EXPECT_EQ(sim::AttachedText(attached), "12 payloads on PL1-PL12");
  // PL8 is removed first so that index 5 still holds PL6; the runs PL1-PL5 and PL9-PL12 are then
  // expected as ranges, with PL7 alone.
  attached.erase(attached.begin() + 7);  // PL8
  attached.erase(attached.begin() + 5);  // PL6
  EXPECT_EQ(sim::AttachedText(attached), "10 payloads on PL1-PL5, PL7, PL9-PL12");
  // With two payloads, each one is named with its port instead of counted.
  attached.resize(2);
  EXPECT_EQ(sim::AttachedText(attached), "PL1 Payload 1, PL2 Payload 2");
  EXPECT_EQ(sim::AttachedText({}), "none");
}

TEST(RunTable, CsvAndJsonHoldTheSameFieldsWithNumbersAsNumbers) {
  // The vessel's comma and quotes force CSV quoting with doubled quotes, and backslash escapes in
  // JSON; kBool 1 is expected as true and 250.0 as 250.
  sim::EventRecord record = Loaded("Ring, \"A\"", "Aurora");
  record.event = "hud 640x480";
  record.answer = {sim::Answer::Kind::kBool, 1};
  record.hud = {{10, 20, "Next Payload = Q\"u\\ote"}};
  const auto csv = sim::MakeRunTable(sim::TableFormat::kCsv, {});
  EXPECT_EQ(csv->Heading(), "time,vessel,event,answer,port,payload,empty_mass,attached,hud\n");
  EXPECT_EQ(csv->Record(record, 0),
            "1234.5,\"Ring, \"\"A\"\"\",hud 640x480,true,PL1,Aurora,250,PL1 Aurora,"
            "\"(10, 20) \"\"Next Payload = Q\"\"u\\ote\"\"\"\n");

  // A reset payload is expected as JSON null, and a kNumber answer of 0 as the bare number 0.
  record.payload.reset();
  record.answer = {sim::Answer::Kind::kNumber, 0};
  const auto json = sim::MakeRunTable(sim::TableFormat::kJson, {});
  // The expected text puts a comma only between the two records, opens with [ and closes with ] on
  // its own line.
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

// Fixed two decimals fit in eight characters up to 99999.99. Since 99999.995 rounds to the
// nine-character 100000.00, exponent form is expected. And 9.996e99 rounds up to a three-digit
// exponent, so a mantissa digit is dropped to give 1.0e+100.
TEST(TimeColumn, EightCharactersForAnyFiniteTime) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0.0, "    0.00"},  {1.5, "    1.50"},      {99999.99, "99999.99"}, {99999.995, "1.00e+05"},
      {1e99, "1.00e+99"}, {9.996e99, "1.0e+100"}, {1.7e308, "1.7e+308"},
  };
  for (const auto& example : cases) {
    EXPECT_EQ(sim::TimeText(example.seconds), example.text) << example.seconds;
  }
}

}  // namespace
