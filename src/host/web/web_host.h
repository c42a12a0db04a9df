#pragma once

#include <string_view>
#include <string>
#include <vector>

#include "host/realtime/display_and_input.h"
#include "host/render/cell_look.h"
#include "host/render/screen_picture.h"
#include "host/web/web_frame.h"
#include "host/web/web_keys.h"

namespace host {

// What the web host needs of the page around it (JavaScript in the browser).
class WebPage {
 public:
  virtual ~WebPage() = default;
  // Draws the frame's changed areas on the canvas.
  virtual void showFrame(const WebFrame& frame) = 0;
  // Gives control back to the browser for up to `milliseconds`; input wakes it early.
  virtual void sleep(int milliseconds) = 0;
  // Says in the page's status line what the player must be told beside the screen (empty: nothing now).
  virtual void showNotice(const std::string& /*notice*/) {}
  // Says which disk is in which drive ("A: game disk, B: question disk"), at
  // the first picture and after each swap.
  virtual void showDrives(const std::string& /*drives*/) {}
};

// The game in a browser: the screen goes to the page's canvas when it changed,
// and the keys and buttons of the page come in as host events. The real-time
// core does the waiting and the clock.
class WebHost : public DisplayAndInput {
 public:
  explicit WebHost(WebPage& page, const MonitorColours& monitor) : page_(page), monitor_(monitor) {}

  void present(pc::Machine& machine, bool blinkVisible, bool everything) override;
  std::vector<HostEvent> waitForInput(WallTime deadline) override;
  void showNotice(const std::string& notice) override { page_.showNotice(notice); }

  // A key of the page's keyboard went down or up (KeyboardEvent.code), with the
  // real keyboard's locks; from the page, while the game sleeps. True when the
  // key is one of the PC's keyboard or the host's, which the page then keeps
  // from the browser.
  bool key(std::string_view code, bool down, const pc::KeyLocks& locks);
  // The page lost the keyboard: what was held is let go.
  void keysAway() { keyboard_.releaseAll(); }
  const pc::XtKeyboard& keyboard() const { return keyboard_; }
  void post(HostEvent event) { pending_.push_back(event); }
  // The monochrome monitor's colours changed: the screen is drawn again.
  void setMonitor(const MonitorColours& monitor);
  const MonitorColours& monitor() const { return monitor_; }
  // For a player who asks for less motion: what blinks (a marker, the frame,
  // the cursor) is shown steadily, as in the blink's visible phase, and the
  // core wakes no more for the blink. The game is not told.
  void setSteadyBlink(bool steady);
  bool drawsBlink() const override { return !steadyBlink_; }

 private:
  static std::string drivesOf(pc::Machine& machine);

  WebPage& page_;
  MonitorColours monitor_;
  // The screen's picture, drawn again only where its cells changed; the
  // canvas is sent only those areas.
  ScreenPicture picture_{WebFrame::kChangeGap_px};
  WebFrame frame_;
  std::vector<HostEvent> pending_;
  pc::XtKeyboard keyboard_;
  bool steadyBlink_ = false;
  std::string drives_;  // as the page was last told
};

}  // namespace host
