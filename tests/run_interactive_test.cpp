// A whole run of a real-time host on a fake display and clock: what reaches
// the host at the end, in what order, and the exit status.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "host/realtime/realtime_core.h"
#include "host/realtime/run_interactive.h"
#include "scenario_support.h"

namespace {

namespace fs = std::filesystem;
using host::HostEvent;

// A display on a clock of its own that hands over its events one at a time,
// each only when the game waits for a key (the wait's deadline lies beyond the
// game's time), so that no key is typed ahead.
class FakeRun : public host::InteractiveHost, public host::DisplayAndInput {
 public:
  explicit FakeRun(std::deque<HostEvent> events) : events_(std::move(events)) {}

  host::DisplayAndInput& display() override { return *this; }
  void starting(pc::Machine& machine, host::RealtimeCore& core) override {
    machine_ = &machine;
    core_ = &core;
    calls.push_back("starting");
  }
  void close() override { calls.push_back("close"); }
  void showFatalText(const std::string& text) override {
    calls.push_back("fatal text");
    fatalText = text;
  }
  void reportEnd(const pc::RunResult& result, const std::string& why) override {
    calls.push_back("end");
    endStatus = result.status;
    explanation = why;
  }

  host::WallTime now() const override { return clock_; }
  void present(pc::Machine&, bool, bool) override {
    if (calls.empty() || calls.back() != "present") calls.push_back("present");
  }
  std::vector<HostEvent> waitForInput(host::WallTime deadline) override {
    const bool keyAwaited = core_ != nullptr && deadline > core_->wallTimeOf(machine_->now());
    if (keyAwaited && !events_.empty()) {
      const HostEvent next = events_.front();
      events_.pop_front();
      return {next};
    }
    if (keyAwaited && ++idleWaits_ > 1000) {
      ADD_FAILURE() << "the run waits on after its last event";
      return {{HostEvent::Kind::Closed, 0}};
    }
    clock_ = std::max(clock_, deadline);
    return {};
  }

  std::vector<std::string> calls;
  std::string fatalText;
  std::string explanation;
  int endStatus = -1;

 private:
  std::deque<HostEvent> events_;
  pc::Machine* machine_ = nullptr;
  host::RealtimeCore* core_ = nullptr;
  host::WallTime clock_ = host::WallTime{} + std::chrono::hours(1000);
  int idleWaits_ = 0;
};

HostEvent key(std::uint16_t word) { return {HostEvent::Kind::Key, word}; }
constexpr std::uint16_t kSpace = 0x3920;
constexpr std::uint16_t kN = 0x316E;

TEST(RunInteractive, EachEndReachesTheHostAfterItsDisplayIsClosed) {
  struct Case {
    const char* what;
    bool bankMissing;
    std::deque<HostEvent> events;
    int status;
    std::vector<std::string> calls;
    std::string fatalText;    // in the text of the last screen
    std::string explanation;  // in the line that says which file
  };
  const std::vector<Case> cases = {
      {"Ctrl-Break at the title", false, {{HostEvent::Kind::CtrlBreak, 0}}, 1,
       {"starting", "present", "close", "end"}, "", ""},
      {"the display goes away", false, {{HostEvent::Kind::Closed, 0}}, 0, {"starting", "present", "close", "end"}, "",
       ""},
      {"a bank that is missing", true, {key(kSpace), key(kSpace), key(kN)}, 3,
       {"starting", "present", "close", "fatal text", "end"}, "Error", "could not open 'B:Category.A'"},
  };
  for (const Case& c : cases) {
    kt::Disks disks;
    kt::makeDisks(disks, kt::monoSettings());
    if (c.bankMissing) fs::remove(disks.questions / "CATEGORY.A");
    pc::MachineConfig config;
    config.colourAdapter = false;
    config.drives[0] = disks.game;
    config.drives[1] = disks.questions;
    FakeRun run(c.events);
    EXPECT_EQ(host::runInteractive(config, run), c.status) << c.what;
    EXPECT_EQ(run.calls, c.calls) << c.what;
    if (c.fatalText.empty()) {
      EXPECT_EQ(run.explanation, "") << c.what;
      continue;
    }
    EXPECT_EQ(run.endStatus, c.status) << c.what;
    EXPECT_NE(run.fatalText.find(c.fatalText), std::string::npos) << c.what << ": " << run.fatalText;
    EXPECT_NE(run.explanation.find(c.explanation), std::string::npos) << c.what << ": " << run.explanation;
  }
}

}  // namespace
