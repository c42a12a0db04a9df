/*
 * Writes the events of a run as JSON, one object to a line. Each event method calls begin, which
 * opens the object with "ev" and "t", then adds its own fields and the closing brace and newline,
 * so nothing may return in between. Text from the PC goes through jsonString, which maps code page
 * 437 to Unicode, and text from the host through jsonHostString, which keeps UTF-8. The stream is
 * borrowed, and write errors stay in its state for the owner to check.
 */
#include "host/script/trace_writer.h"

#include <cstdio>

#include "pc/codepage437.h"

namespace host {

std::string formatMilliseconds(pc::Nanoseconds t) {
  const bool negative = t < 0;
  // The sign is taken off first because a signed quotient would lose it: -500,000 ns divides to 0,
  // yet must come out as "-0.5".
  const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-t) : static_cast<std::uint64_t>(t);
  std::string text = std::to_string(magnitude / 1'000'000);
  std::uint64_t fraction = magnitude % 1'000'000;
  if (fraction != 0) {
    char digits[8];
    // The padding keeps the place of each digit: 712,050,000 ns leaves 50,000, written "050000"
    // and cut to "05", so the result is 712.05 and not 712.5.
    std::snprintf(digits, sizeof digits, "%06llu", static_cast<unsigned long long>(fraction));
    std::string tail = digits;
    while (!tail.empty() && tail.back() == '0') tail.pop_back();
    text += "." + tail;
  }
  return negative ? "-" + text : text;
}

std::string jsonString(std::string_view bytes) {
  std::string out = "\"";
  for (const char raw : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative and be taken for control codes
    // below.
    const auto c = static_cast<unsigned char>(raw);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          pc::appendCodePage437(out, c);
        }
    }
  }
  out += '"';
  return out;
}

namespace {

// The length of the UTF-8 sequence at `at`, or 0 when the bytes there are none.
std::size_t utf8Length(std::string_view bytes, std::size_t at) {
  // Bytes 0x80 to 0xC1 and those from 0xF5 up never start a valid UTF-8 sequence, so they give 0.
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  // A sequence cut off by the end of the text counts as none, which also keeps the loop below
  // inside bytes.
  if (length == 0 || at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    // Each byte after the first must have the form 10xxxxxx.
    if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::string jsonHostString(std::string_view bytes) {
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c == 0x7F) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        out += escaped;
      } else {
        out += static_cast<char>(c);
      }
      ++i;
    } else if (const std::size_t length = utf8Length(bytes, i); length != 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      // Only one byte is skipped, so the next is tried as a new start: 0xFF followed by "a" gives
      // U+FFFD and then "a".
      pc::appendUtf8(out, U'\uFFFD');
      ++i;
    }
  }
  out += '"';
  return out;
}

void TraceWriter::begin(std::string_view event, pc::Nanoseconds t) {
  // The object is left open for the caller to add fields and close. The event name is not escaped,
  // so it must hold no quote or backslash.
  out_ << "{\"ev\":\"" << event << "\",\"t\":" << formatMilliseconds(t);
}

void TraceWriter::screen(pc::Nanoseconds t, const pc::Screen& screen, std::string_view png) {
  static constexpr char kHex[] = "0123456789abcdef";
  begin("screen", t);
  out_ << ",\"adapter\":\"" << (screen.adapter == pc::AdapterKind::Mono ? "mono" : "colour") << "\",\"mode\":";
  if (screen.graphics) {
    out_ << "\"gfx\"";
  } else {
    out_ << static_cast<int>(screen.mode);
  }
  // Writes one array with a string for each row. cell appends the text of one position and must
  // itself produce valid JSON string content, because line is not escaped again.
  const auto rows = [&](const char* name, auto cell) {
    out_ << ",\"" << name << "\":[";
    for (int row = 0; row < screen.rows; ++row) {
      std::string line;
      for (int column = 0; column < screen.columns; ++column) cell(line, row, column);
      out_ << (row ? "," : "") << '"' << line << '"';
    }
    out_ << ']';
  };
  rows("text", [&](std::string& line, int row, int column) {
    if (!screen.isCharacter(row, column)) {
      // A position that holds no readable character still gets one mark, so the columns after it
      // stay in place.
      pc::appendUtf8(line, U'\u2591');
      return;
    }
    const std::uint8_t c = screen.character(row, column);
    // Only the quote and the backslash are escaped here; for other codes the row relies on
    // appendCodePage437 giving text that JSON allows as it is.
    if (c == '"' || c == '\\') line += '\\';
    pc::appendCodePage437(line, c);
  });
  if (screen.graphics) {
    const auto colours = [&](const std::vector<std::int8_t>& of) {
      return [&screen, &of](std::string& line, int row, int column) {
        const std::int8_t c = of[static_cast<std::size_t>(row * screen.columns + column)];
        // The marker must be tested before the mask, which would turn it into an ordinary hex
        // digit.
        line += c == pc::Screen::kNotACharacter ? '.' : kHex[c & 15];
      };
    };
    rows("fg", colours(screen.foregrounds));
    rows("bg", colours(screen.backgrounds));
  } else {
    rows("attr", [&](std::string& line, int row, int column) {
      const std::uint8_t a = screen.attribute(row, column);
      // Two digits a cell, high half first: 0x1F gives "1f". An attr row is therefore twice as
      // long as the screen is wide.
      line += kHex[a >> 4];
      line += kHex[a & 15];
    });
  }
  // The field is left out when there is no picture, whether none was asked for or writing it
  // failed.
  if (!png.empty()) out_ << ",\"png\":" << jsonString(png);
  out_ << "}\n";
}

void TraceWriter::key(pc::Nanoseconds t, std::uint16_t word, bool lost) {
  // Room for "0x", four digits and the closing null; a 16-bit word never needs more.
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", word);
  begin("key", t);
  out_ << ",\"word\":\"" << hex << '"' << (lost ? ",\"lost\":true" : "") << "}\n";
}

void TraceWriter::sound(pc::Nanoseconds t, const pc::SoundCall& call) {
  switch (call.kind) {
    case pc::SoundCall::Kind::Tone:
      begin("tone", t);
      out_ << ",\"hz\":" << call.frequencyHz << ",\"units\":" << call.durationUnits << "}\n";
      break;
    case pc::SoundCall::Kind::Sweep:
      begin("sweep", t);
      out_ << ",\"from\":" << call.frequencyHz << ",\"to\":" << call.endFrequencyHz << ",\"delay\":" << call.stepDelayPasses
           << "}\n";
      break;
    case pc::SoundCall::Kind::Burst:
      begin("burst", t);
      out_ << "}\n";
      break;
  }
}

void TraceWriter::open(pc::Nanoseconds t, std::string_view name, std::string_view mode, bool ok) {
  begin("open", t);
  out_ << ",\"name\":" << jsonString(name) << ",\"mode\":" << jsonString(mode)
       << ",\"ok\":" << (ok ? "true" : "false") << "}\n";
}

void TraceWriter::standardOutput(pc::Nanoseconds t, std::string_view text) {
  begin("stdout", t);
  out_ << ",\"text\":" << jsonString(text) << "}\n";
}

void TraceWriter::diskError(pc::Nanoseconds t, const pc::DiskError& error) {
  // Both tables are indexed by the enum's number, so their order must match pc::DiskError, and a
  // new kind or choice there needs an entry here.
  static constexpr const char* kKinds[] = {"write protect", "write fault", "read fault"};
  static constexpr const char* kChoices[] = {"abort", "retry", "fail"};
  begin("diskerror", t);
  // name is written as PC text, while hostPath and cause are host text; swapping the two functions
  // would garble letters outside ASCII.
  out_ << ",\"drive\":\"" << error.drive << "\",\"name\":" << jsonString(error.name)
       << ",\"path\":" << jsonHostString(error.hostPath.string())
       << ",\"error\":\"" << kKinds[static_cast<int>(error.kind)] << '"'
       << ",\"errno\":" << error.errorNumber << ",\"cause\":" << jsonHostString(error.cause)
       << ",\"choice\":\"" << kChoices[static_cast<int>(error.choice)] << "\"}\n";
}

void TraceWriter::exit(pc::Nanoseconds t, int status) {
  begin("exit", t);
  out_ << ",\"status\":" << status << "}\n";
}

void TraceWriter::reading(pc::Nanoseconds t, const Reading& reading) {
  begin("reader", t);
  out_ << ",\"kind\":\"" << readingKindName(reading.kind) << "\",\"lines\":[";
  for (std::size_t i = 0; i < reading.lines.size(); ++i) {
    if (i > 0) out_ << ',';
    // The reader's lines are written as host text, so UTF-8 in them passes through unchanged.
    out_ << jsonHostString(reading.lines[i]);
  }
  out_ << "]}\n";
}

void TraceWriter::end(pc::Nanoseconds t, std::string_view reason) {
  begin("end", t);
  // reason goes out as it is, so callers must pass plain words such as "keys".
  out_ << ",\"reason\":\"" << reason << "\"}\n";
}

}  // namespace host
