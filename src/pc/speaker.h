#pragma once

#include <cstdint>

#include "pc/time.h"

namespace pc {

inline constexpr std::uint32_t kTimerInputHz = 1'193'182;

// One change of what drives the speaker, stamped with virtual time.
struct SpeakerChange {
  Nanoseconds at = 0;
  std::uint32_t divisor = 65536;  // timer channel 2 count (0 counts as 65536)
  std::uint8_t gates = 0;         // port 0x61 bit 0 (timer 2 gate) and bit 1 (speaker data)
};

class SpeakerListener {
 public:
  virtual ~SpeakerListener() = default;
  virtual void speakerChanged(const SpeakerChange& change) = 0;
};

// Timer channel 2 (ports 0x42, 0x43) and the speaker bits of port 0x61.
// Channel 2 starts in square-wave mode with low-then-high byte access, as the
// BIOS leaves it; a write to the mode register restarts the byte order.
class Speaker {
 public:
  void writePort(std::uint16_t port, std::uint8_t value, Nanoseconds now);
  std::uint8_t readPort(std::uint16_t port) const;

  std::uint8_t gates() const { return port61_ & 3; }
  void setListener(SpeakerListener* listener) { listener_ = listener; }

 private:
  void changed(Nanoseconds now);

  std::uint32_t divisor_ = 65536;
  std::uint8_t lowByte_ = 0;
  bool expectHighByte_ = false;
  std::uint8_t port61_ = 0;
  SpeakerListener* listener_ = nullptr;
};

}  // namespace pc
