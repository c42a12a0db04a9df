#pragma once

#include "host/realtime/speaker_sink.h"

namespace host {

// The speaker's timeline on its way to a sound device that opens once the
// window shows its first picture (opening one can take longer than drawing
// it). Until then the timeline waits in the device's queue; when the device
// cannot be opened, what comes is dropped.
class DeferredSound : public SpeakerSink {
 public:
  explicit DeferredSound(SpeakerSink& device) : device_(device) {}

  void change(const pc::SpeakerChange& change) override {
    if (!silent_) device_.change(change);
  }
  void reached(pc::Nanoseconds virtualTime) override {
    if (!silent_) device_.reached(virtualTime);
  }
  void pause(bool paused) override {
    if (!silent_) device_.pause(paused);
  }
  // There is no device: the game runs silent.
  void silence() { silent_ = true; }

 private:
  SpeakerSink& device_;
  bool silent_ = false;
};

}  // namespace host
