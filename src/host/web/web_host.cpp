#include "host/web/web_host.h"

#include <algorithm>

#include "host/render/screen_renderer.h"
#include "pc/machine.h"

namespace host {

void WebHost::present(pc::Machine& machine, bool blinkVisible, bool everything) {
  if (everything) frame_.invalidate();
  RenderOptions options;
  options.blinkVisible = blinkVisible;
  options.monitor = monitor_;
  if (frame_.update(renders_.render(machine.shownAdapter(), options))) page_.showFrame(frame_);
}

std::vector<HostEvent> WebHost::waitForInput(WallTime deadline) {
  if (pending_.empty()) {
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(deadline - now()).count();
    page_.sleep(static_cast<int>(std::clamp<long long>(milliseconds, 0, 3'600'000)));
  }
  std::vector<HostEvent> events;
  events.swap(pending_);
  return events;
}

bool WebHost::keyPressed(const WebKey& key) {
  switch (key.kind) {
    case WebKey::Kind::None:
      return false;
    case WebKey::Kind::Word:
      post({HostEvent::Kind::Key, key.word});
      return true;
    case WebKey::Kind::CtrlBreak:
      post({HostEvent::Kind::CtrlBreak, 0});
      return true;
    case WebKey::Kind::SwapDisks:
      post({HostEvent::Kind::SwapDisks, 0});
      return true;
  }
  return false;
}

void WebHost::setMonitor(const MonitorColours& monitor) {
  monitor_ = monitor;
  post({HostEvent::Kind::Redraw, 0});
}

}  // namespace host
