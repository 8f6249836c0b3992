#include "text_formats.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace sim {

namespace {

// The length of the UTF-8 sequence starting at text[at], or 0 when the bytes
// there are not one.
size_t Utf8SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = at + 1; i < at + length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

void AppendCsvField(std::string& text, std::string_view field) {
  const auto special = [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; };
  if (std::none_of(field.begin(), field.end(), special)) {
    text.append(field);
    return;
  }
  text.push_back('"');
  for (const char c : field) {
    if (c == '"') text.push_back('"');
    text.push_back(c);
  }
  text.push_back('"');
}

std::string CsvField(std::string_view text) {
  std::string field;
  AppendCsvField(field, text);
  return field;
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    const size_t length = Utf8SequenceLength(text, at);
    if (length == 0) {
      json += "\\ufffd";
      ++at;
      continue;
    }
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned int>(c));
      json += escape;
    } else {
      json.append(text.substr(at, length));
    }
    at += length;
  }
  return json + "\"";
}

namespace {

// The short way below divides exactly as the reader of the text does.
static_assert(FLT_EVAL_METHOD == 0, "doubles computed in double precision");

// Places after the point that the short way tries.
constexpr int kMostPlaces = 8;
constexpr double kPowersOfTen[kMostPlaces + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
// Decimals of at most 15 significant digits all read back as different
// doubles, so a value that one of them reads back as has it as its
// shortest form.
constexpr double kDistinctDigits = 1e15;

// Writes the digits of number, at least width of them; gives the end.
char* WriteDigits(char* out, std::uint64_t number, int width = 1) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count < width) digits[count++] = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

int DigitCount(std::uint64_t number) {
  int count = 1;
  while (number >= 10) {
    number /= 10;
    ++count;
  }
  return count;
}

// Masses, times and lengths are mostly decimals of few places. Such a value
// is written from the digits that read back as it, found by scaling, in the
// shorter of fixed and scientific form, fixed on a tie, as std::to_chars
// does; any other value is written by std::to_chars itself. Gives the end.
char* WriteNumber(char* out, char* end, double value) {
  const double magnitude = std::fabs(value);
  for (int places = 0; magnitude < kDistinctDigits && places <= kMostPlaces; ++places) {
    const double scaled = std::round(magnitude * kPowersOfTen[places]);
    if (scaled >= kDistinctDigits) break;
    if (scaled / kPowersOfTen[places] != magnitude) continue;
    // The fewest places come first, so only a whole number ends in zeros.
    const auto digits = static_cast<std::uint64_t>(scaled);
    std::uint64_t significant = digits;
    int zeros = 0;
    while (significant != 0 && significant % 10 == 0) {
      significant /= 10;
      ++zeros;
    }
    const int count = DigitCount(digits);
    const int exponent = count - 1 - places;
    const int significant_count = count - zeros;
    // The exponent, from -8 to 14 here, takes a sign and two digits.
    const int scientific_length = significant_count + (significant_count > 1 ? 1 : 0) + 4;
    const int fixed_length = places == 0 ? count : count > places ? count + 1 : places + 2;
    if (std::signbit(value)) *out++ = '-';
    if (fixed_length <= scientific_length) {
      const auto unit = static_cast<std::uint64_t>(kPowersOfTen[places]);
      out = WriteDigits(out, digits / unit);
      if (places == 0) return out;
      *out++ = '.';
      return WriteDigits(out, digits % unit, places);
    }
    char* const first = out;
    out = WriteDigits(out + 1, significant);  // a place left for the point
    first[0] = first[1];
    if (significant_count > 1) {
      first[1] = '.';
    } else {
      out = first + 1;
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    return WriteDigits(out, static_cast<std::uint64_t>(std::abs(exponent)), 2);
  }
  return std::to_chars(out, end, value).ptr;
}

}  // namespace

void AppendNumber(std::string& text, double value) {
  char buffer[32];
  text.append(buffer, WriteNumber(buffer, buffer + sizeof buffer, value));
}

std::string NumberText(double value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

namespace {

std::string CharsText(double value, std::chars_format format, int decimals) {
  std::array<char, 400> buffer{};  // the longest fixed double, with room to spare
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, decimals);
  return {buffer.data(), result.ptr};
}

}  // namespace

std::string FixedText(double value, int decimals) {
  return CharsText(value, std::chars_format::fixed, decimals);
}

std::string ScientificText(double value, int decimals) {
  return CharsText(value, std::chars_format::scientific, decimals);
}

std::string JsonNumber(double value) { return std::isfinite(value) ? NumberText(value) : "null"; }

std::string XmlText(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
  return escaped;
}

size_t DisplayWidth(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string CutToWidth(const std::string& text, size_t width) {
  if (DisplayWidth(text) <= width) return text;
  std::string cut;
  size_t shown = 0;
  for (char c : text) {
    const bool starts_character = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (starts_character && ++shown == width) break;
    cut += c;
  }
  return cut + "\u2026";
}

}  // namespace sim
