#pragma once

#include "pc/time.h"

namespace pc {

// The machine's virtual clock. It moves only when the program spends time.
class VirtualClock {
 public:
  Nanoseconds now() const { return now_; }
  void advance(Nanoseconds duration) {
    if (duration > 0) now_ += duration;
  }
  void advanceTo(Nanoseconds when) {
    if (when > now_) now_ = when;
  }

 private:
  Nanoseconds now_ = 0;
};

}  // namespace pc
