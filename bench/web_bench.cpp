// One step of a question's countdown on the monochrome adapter, as the web
// host presents it to the page: the timer's two digits change on the game's
// screen. Measured the way the host works now (the picture drawn again only
// in the cells that changed) and the way it worked before (the whole screen
// rendered, compared with the one shown, and copied).
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "host/null/null_host.h"
#include "host/render/changed_areas.h"
#include "host/render/monitor_colours.h"
#include "host/render/render_cache.h"
#include "host/render/screen_watch.h"
#include "host/web/web_frame.h"
#include "host/web/web_host.h"
#include "pc/machine.h"
#include "shell/program_flow.h"
#include "text/game_screen.h"

namespace {

// A page that takes the frames and does nothing with them.
class QuietPage : public host::WebPage {
 public:
  void showFrame(const host::WebFrame& frame) override { bytes += frame.rgbaBytes(); }
  void sleep(int) override {}
  std::size_t bytes = 0;
};

// The web host's way before the cells: the whole screen rendered at each
// change, compared with the picture the canvas holds, the changed areas
// packed as RGBA, and the new picture kept.
class WholeScreenPresent {
 public:
  std::size_t present(const pc::Adapter& adapter, const host::RenderOptions& options) {
    if (!watch_.changed(adapter, options)) return 0;
    const host::Image& image = renders_.render(adapter, options);
    const std::vector<host::PixelRect> areas =
        shown_ ? host::changedAreas(*shown_, image, image.height / 25, host::WebFrame::kChangeGap_px)
               : std::vector<host::PixelRect>{{0, 0, image.width, image.height}};
    rgba_.clear();
    for (const host::PixelRect& area : areas) {
      for (int y = area.y_px; y < area.y_px + area.height_px; ++y) {
        for (int x = area.x_px; x < area.x_px + area.width_px; ++x) {
          const auto p = image.pixel(x, y);
          rgba_.insert(rgba_.end(), {p[0], p[1], p[2], 0xFF});
        }
      }
    }
    shown_ = image;
    return rgba_.size();
  }

 private:
  host::ScreenWatch watch_;
  host::RenderCache renders_;
  std::optional<host::Image> shown_;
  std::vector<std::uint8_t> rgba_;
};

// The game's question screen on the monochrome adapter, with its cursor off.
void drawQuestionScreen(pc::Machine& machine) {
  host::NullHost platform;
  kwizzo::clearProgramMemory();
  pc::runProgram(machine, platform, nullptr, [] {
    kwizzo::drawGameScreen();
    return 0;
  });
  machine.monoAdapter().setCursorHidden(true);
}

// The timer's field (row 22, from column 21) showing `value`.
void showTimer(pc::Adapter& adapter, int value) {
  const std::size_t at = 2 * (22 * 80 + 21);
  adapter.write(at, static_cast<std::uint8_t>('0' + value / 10));
  adapter.write(at + 2, static_cast<std::uint8_t>('0' + value % 10));
}

void BM_WebCountdownStep(benchmark::State& state) {
  pc::MachineConfig config;
  config.colourAdapter = false;
  pc::Machine machine(config);
  drawQuestionScreen(machine);
  pc::Adapter& adapter = machine.monoAdapter();
  const bool cells = state.range(0) == 1;
  QuietPage page;
  host::WebHost web(page, host::monitorColours(host::Monitor::Green));
  WholeScreenPresent whole;
  host::RenderOptions options;
  options.monitor = host::monitorColours(host::Monitor::Green);
  std::size_t bytes = 0;
  web.present(machine, true, false);
  whole.present(adapter, options);
  page.bytes = 0;  // the first picture, whole, is not a step
  int timer = 99;
  for (auto _ : state) {
    timer = timer == 0 ? 99 : timer - 1;
    showTimer(adapter, timer);
    if (cells) {
      web.present(machine, true, false);
    } else {
      bytes += whole.present(adapter, options);
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["rgba_bytes_per_step"] =
      benchmark::Counter(static_cast<double>(cells ? page.bytes : bytes), benchmark::Counter::kAvgIterations);
  state.SetLabel(cells ? "cells that changed" : "whole render and compare");
}

}  // namespace

BENCHMARK(BM_WebCountdownStep)->Arg(0)->Arg(1)->ArgName("cells")->Unit(benchmark::kMicrosecond);
