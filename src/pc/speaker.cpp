/*
 * Turns port writes into a timer divisor and two gate bits, and reports to the listener when a
 * whole divisor has arrived or a gate has changed.
 */
#include "pc/speaker.h"

namespace pc {

void Speaker::writePort(std::uint16_t port, std::uint8_t value, Nanoseconds now) {
  switch (port) {
    case 0x42:
      if (!expectHighByte_) {
        lowByte_ = value;
        expectHighByte_ = true;
      } else {
        // 0xA9 and then 0x04 give 0x04A9, or 1193.
        const std::uint32_t count = static_cast<std::uint32_t>(lowByte_ | (value << 8));
        divisor_ = count == 0 ? 65536 : count;
        expectHighByte_ = false;
        changed(now);
      }
      break;
    case 0x43:
      // Drops a half-written divisor, so the next byte to 0x42 is a low one.
      if ((value >> 6) == 2) expectHighByte_ = false;
      break;
    case 0x61: {
      const std::uint8_t before = gates();
      port61_ = value;
      if (gates() != before) changed(now);
      break;
    }
    default:
      break;
  }
}

std::uint8_t Speaker::readPort(std::uint16_t port) const {
  return port == 0x61 ? port61_ : 0xFF;
}

void Speaker::changed(Nanoseconds now) {
  if (listener_ != nullptr) listener_->speakerChanged({now, divisor_, gates()});
}

}  // namespace pc
