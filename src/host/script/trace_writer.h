#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "host/reader/screen_reader.h"
#include "pc/trace_observer.h"
#include "pc/screen.h"
#include "pc/time.h"

namespace host {

// Virtual time in milliseconds as the trace writes it: 712.5, 106.3, 0.
std::string formatMilliseconds(pc::Nanoseconds t);

// A text of PC characters as a JSON string: code page 437 as Unicode.
std::string jsonString(std::string_view bytes);

// A text of the host (a path, an error message) as a JSON string: UTF-8 kept,
// control codes escaped, bytes that are no UTF-8 as U+FFFD.
std::string jsonHostString(std::string_view bytes);

// The script host's trace: one JSON object a line, each with "ev" and "t".
class TraceWriter {
 public:
  explicit TraceWriter(std::ostream& out) : out_(out) {}

  void screen(pc::Nanoseconds t, const pc::Screen& screen, std::string_view png = {});
  void key(pc::Nanoseconds t, std::uint16_t word, bool lost);
  void sound(pc::Nanoseconds t, const pc::SoundCall& call);
  void open(pc::Nanoseconds t, std::string_view name, std::string_view mode, bool ok);
  void standardOutput(pc::Nanoseconds t, std::string_view text);
  void diskError(pc::Nanoseconds t, const pc::DiskError& error);
  void reading(pc::Nanoseconds t, const Reading& reading);
  void exit(pc::Nanoseconds t, int status);
  void end(pc::Nanoseconds t, std::string_view reason);
  void flush() { out_.flush(); }

 private:
  void begin(std::string_view event, pc::Nanoseconds t);
  std::ostream& out_;
};

}  // namespace host
