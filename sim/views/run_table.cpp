/*
 * Turns event records into the run's table in three formats behind the RunTable interface. A
 * caller writes Heading, then Record for each event with its index counted from 0, then Ending.
 * MakeRunTable picks the writer; only the aligned text writer uses the column widths, each clamped
 * between its heading's width and a cap. Each writer builds its text from the record alone and
 * keeps nothing between calls; the JSON writer relies on the index to place its commas.
 * AttachedText gives the text table's attached column, shortening long lists to ranges of ports.
 */
#include "run_table.h"

#include <algorithm>

#include "text_formats.h"

namespace sim {

std::string TimeText(double seconds) {
  // Below 99999.995, two decimals: that is the first time that rounds to 100000.00, which would
  // need nine characters. For example, 12.3 gives "   12.30". Above it, powers of ten with two
  // decimals up to 9.995e99, where rounding would carry into 10^100, then with one. Shorter texts
  // are padded on the left to eight.
  std::string text = seconds < 99999.995  ? FixedText(seconds, 2)
                     : seconds < 9.995e99 ? ScientificText(seconds, 2)
                                          : ScientificText(seconds, 1);
  return text.size() < 8 ? std::string(8 - text.size(), ' ') + text : text;
}

namespace {

// The text table's columns: at least as wide as their headings (and as the
// first version of the table, which scripts may read), at most this wide.
const size_t kTimeWidth = 8;
const size_t kVesselWidth = 8;
const size_t kEventWidth = 22;
const size_t kAnswerWidth = 6;
const size_t kPortWidth = 4;
const size_t kPayloadWidth = 10;
const size_t kMassWidth = 10;
const size_t kWidestName = 24;
// The attached payloads are listed by name while that fits in this many
// characters, and by count and ports beyond.
const size_t kAttachedListWidth = 72;

// The text in a column of the width, on its left or its right.
std::string Padded(const std::string& text, size_t width, bool right = false) {
  // Pads by DisplayWidth rather than by bytes. Text already as wide or wider comes back unchanged
  // and is never cut here.
  const size_t shown = DisplayWidth(text);
  const std::string blanks(shown < width ? width - shown : 0, ' ');
  return right ? blanks + text : text + blanks;
}

std::string AnswerText(const Answer& answer) {
  switch (answer.kind) {
    case Answer::Kind::kNone:
      return "-";
    case Answer::Kind::kBool:
      return answer.value != 0 ? "true" : "false";
    case Answer::Kind::kNumber:
      return std::to_string(answer.value);
  }
  // Reached only for a kind outside the enum's three.
  return "-";
}

std::string HudLineText(const HudText& text) {
  return "(" + std::to_string(text.x) + ", " + std::to_string(text.y) + ") \"" + text.text + "\"";
}

std::string FullAttachedList(const std::vector<AttachedPayload>& attached) {
  std::string text;
  for (const AttachedPayload& payload : attached) {
    if (!text.empty()) text.append(", ");
    text.append(payload.port).append(" ").append(payload.payload);
  }
  return text;
}

class TextTable final : public RunTable {
 public:
  // Each width is the widest value, raised to its heading's width and capped at 24 characters (32
  // for events). Longer values are cut by CutToWidth in Record.
  explicit TextTable(const TextWidths& widths)
      : vessel_(std::clamp(widths.vessel, kVesselWidth, kWidestName)),
        event_(std::clamp(widths.event, kEventWidth, kWidestName + 8)),
        port_(std::clamp(widths.port, kPortWidth, kWidestName)),
        payload_(std::clamp(widths.payload, kPayloadWidth, kWidestName)) {}

  std::string Heading() const override {
    return Padded("time", kTimeWidth, true) + "  " + Padded("vessel", vessel_) + "  " +
           Padded("event", event_) + "  " + Padded("answer", kAnswerWidth) + "  " +
           Padded("port", port_) + "  " + Padded("payload", payload_) + "  " +
           Padded("empty mass", kMassWidth, true) + "  attached\n";
  }

  std::string Record(const EventRecord& record, size_t /*index*/) const override {
    // The port column shows "-" when the vessel saves no port. The payload column then shows "-"
    // too, and "none" when the port holds nothing.
    std::string text =
        TimeText(record.time) + "  " + Padded(CutToWidth(record.vessel, vessel_), vessel_) + "  " +
        Padded(CutToWidth(record.event, event_), event_) + "  " +
        Padded(AnswerText(record.answer), kAnswerWidth) + "  " +
        Padded(CutToWidth(record.port.value_or("-"), port_), port_) + "  " +
        Padded(CutToWidth(record.port ? record.payload.value_or("none") : "-", payload_),
               payload_) +
        "  " + Padded(FixedText(record.empty_mass, 2), kMassWidth, true) + "  " +
        AttachedText(record.attached) + "\n";
    // Each HUD text gets its own line under the record, blank under the time and vessel columns
    // and marked with "| ".
    for (const HudText& line : record.hud) {
      text += std::string(kTimeWidth, ' ') + "  " + std::string(vessel_, ' ') + "  | " +
              HudLineText(line) + "\n";
    }
    return text;
  }

  std::string Ending() const override { return ""; }

 private:
  size_t vessel_;
  size_t event_;
  size_t port_;
  size_t payload_;
};

// One line a record; answers as they are (empty for none), HUD texts one a
// line within their field.
class CsvTable final : public RunTable {
 public:
  std::string Heading() const override {
    return "time,vessel,event,answer,port,payload,empty_mass,attached,hud\n";
  }

  std::string Record(const EventRecord& record, size_t /*index*/) const override {
    // No answer gives an empty field rather than "-". Answers are only digits or true/false, so
    // they are appended without AppendCsvField.
    const std::string answer =
        record.answer.kind == Answer::Kind::kNone ? "" : AnswerText(record.answer);
    std::string hud;
    // All HUD texts share one field, joined by newlines, which AppendCsvField then writes.
    for (const HudText& line : record.hud) hud += (hud.empty() ? "" : "\n") + HudLineText(line);
    std::string row = NumberText(record.time);
    for (const std::string_view field :
         {std::string_view(record.vessel), std::string_view(record.event)}) {
      row.push_back(',');
      AppendCsvField(row, field);
    }
    row.append(",").append(answer).push_back(',');
    // An absent port or payload writes an empty field, the same as an empty string would.
    AppendCsvField(row, record.port ? std::string_view(*record.port) : "");
    row.push_back(',');
    AppendCsvField(row, record.payload ? std::string_view(*record.payload) : "");
    row.append(",").append(NumberText(record.empty_mass)).push_back(',');
    AppendCsvField(row, FullAttachedList(record.attached));
    row.push_back(',');
    AppendCsvField(row, hud);
    row.push_back('\n');
    return row;
  }

  std::string Ending() const override { return ""; }
};

// An array of records, one a line; what is missing is null.
class JsonTable final : public RunTable {
 public:
  std::string Heading() const override { return "["; }

  // Each record carries the separator before it: "\n" for index 0 and ",\n" otherwise, so indices
  // must start at 0 and no comma trails the last record. With no records the output is "[\n]\n".
  std::string Record(const EventRecord& record, size_t index) const override {
    std::string answer = "null";
    // The true, false and numbers from AnswerText are JSON literals as they stand.
    if (record.answer.kind != Answer::Kind::kNone) answer = AnswerText(record.answer);
    std::string attached;
    for (const AttachedPayload& payload : record.attached) {
      attached += std::string(attached.empty() ? "" : ", ") +
                  "{\"port\": " + JsonString(payload.port) +
                  ", \"payload\": " + JsonString(payload.payload) + "}";
    }
    std::string hud;
    for (const HudText& line : record.hud) {
      hud += std::string(hud.empty() ? "" : ", ") + "{\"x\": " + std::to_string(line.x) +
             ", \"y\": " + std::to_string(line.y) + ", \"text\": " + JsonString(line.text) + "}";
    }
    const auto optional = [](const std::optional<std::string>& text) {
      return text ? JsonString(*text) : std::string("null");
    };
    return std::string(index == 0 ? "\n" : ",\n") + "{\"time\": " + JsonNumber(record.time) +
           ", \"vessel\": " + JsonString(record.vessel) +
           ", \"event\": " + JsonString(record.event) + ", \"answer\": " + answer +
           ", \"port\": " + optional(record.port) + ", \"payload\": " + optional(record.payload) +
           ", \"empty_mass\": " + JsonNumber(record.empty_mass) + ", \"attached\": [" + attached +
           "], \"hud\": [" + hud + "]}";
  }

  std::string Ending() const override { return "\n]\n"; }
};

}  // namespace

std::optional<TableFormat> ParseTableFormat(const std::string& name) {
  if (name == "text") return TableFormat::kText;
  if (name == "csv") return TableFormat::kCsv;
  if (name == "json") return TableFormat::kJson;
  return std::nullopt;
}

// Only the text writer takes widths; a format value outside the three also gets the text writer.
std::unique_ptr<RunTable> MakeRunTable(TableFormat format, const TextWidths& widths) {
  switch (format) {
    case TableFormat::kCsv:
      return std::make_unique<CsvTable>();
    case TableFormat::kJson:
      return std::make_unique<JsonTable>();
    case TableFormat::kText:
      break;
  }
  return std::make_unique<TextTable>(widths);
}

std::string AttachedText(const std::vector<AttachedPayload>& attached) {
  if (attached.empty()) return "none";
  std::string list = FullAttachedList(attached);
  // The full list is kept when it fits in 72 displayed characters; otherwise only ports are
  // listed.
  if (DisplayWidth(list) <= kAttachedListWidth) return list;
  std::string ports;
  // Runs of entries whose port_index rises by exactly one become ranges. Indices 0, 1, 2 and 4 on
  // PL1, PL2, PL3 and PL5 give "4 payloads on PL1-PL3, PL5". Only neighbouring entries merge, so
  // the list must be in port order for ranges to form.
  for (size_t first = 0; first < attached.size();) {
    size_t last = first;
    while (last + 1 < attached.size() &&
           attached[last + 1].port_index == attached[last].port_index + 1) {
      ++last;
    }
    if (!ports.empty()) ports.append(", ");
    ports.append(attached[first].port);
    if (last != first) ports.append("-").append(attached[last].port);
    first = last + 1;
  }
  return std::to_string(attached.size()) + " payloads on " + ports;
}

}  // namespace sim
