// The real-time core on a fake wall clock: what it waits for, and when.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include "host/log.h"
#include "host/realtime/realtime_core.h"
#include "pc/critical_error.h"
#include "pc/dos_services.h"
#include "pc/machine.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using host::HostEvent;
using host::WallTime;
using Ms = std::chrono::milliseconds;

// Input that arrives at a set wall time (from the start), or, with `late`, a
// wait that comes back that long after its deadline, as when the process was
// stopped from outside.
struct Scripted {
  // The entry is handed out by the first wait whose deadline is at or after this time. With `late`
  // set it only picks that wait, and the clock then goes by the deadline instead.
  Ms at;
  std::vector<HostEvent> events;
  Ms late = 0ms;
};

// Thrown by the fake display when the core waits on and on: the test fails
// with it, whatever the run was meant to do (a RunEnded would pass for the end
// of a run the core ended itself).
struct RunawayWait {};

// Time here moves only when the core waits or suspends, so a run of many seconds takes no real
// time and ends at an exact millisecond. The presents, deadlines and notices are kept for the test
// to read after the run.
class FakeDisplay : public host::DisplayAndInput {
 public:
  WallTime now() const override { return clock; }
  void present(pc::Machine&, bool blinkVisible, bool everything) override {
    presents.push_back({since(clock), blinkVisible, everything});
  }
  std::vector<HostEvent> waitForInput(WallTime deadline) override {
    EXPECT_GE(deadline, clock) << "a wait never asks for a time already gone";
    deadlines.push_back(since(deadline));
    // The run would otherwise never come back, since this clock lets every wait return at once.
    if (deadlines.size() > 10000) {  // a runaway loop fails the test instead of hanging
      ADD_FAILURE() << "the core waits on and on";
      throw RunawayWait{};
    }
    // Only the front entry is looked at, and one wait takes at most one entry, so a script must be
    // in order of time. An entry beyond the deadline stays for a later wait.
    if (!script.empty() && start + script.front().at <= deadline) {
      Scripted next = script.front();
      script.pop_front();
      // A late wait ends past its deadline: deadline 100 ms and `late` 5 s give 5100 ms. Otherwise
      // the clock goes to the entry's time, but never backwards if that time has already gone by.
      clock = next.late > 0ms ? deadline + next.late : std::max(clock, start + next.at);
      return next.events;
    }
    // Nothing was due, so the whole wait passes in one jump.
    clock = std::max(clock, deadline);
    return {};
  }
  // The time away passes inside this call, as it would for a process that is stopped and then
  // continued.
  void suspend() override { clock += suspendedFor; }
  void showNotice(const std::string& notice) override { notices.push_back(notice); }
  bool drawsCursorBlink() const override { return cursorBlinks; }
  bool drawsBlink() const override { return !steady; }

  // The cast drops any part of a millisecond, so the recorded times are whole milliseconds rounded
  // down.
  Ms since(WallTime t) const { return std::chrono::duration_cast<Ms>(t - start); }

  struct Present {
    Ms at;
    bool blinkVisible;
    bool everything;
  };
  // Wall time starts far from zero, while a machine's virtual time starts at 0, so mixing up the
  // two gives a result that is plainly wrong. `clock` is set from this member and has to be
  // declared after it.
  WallTime start = WallTime{} + 1000h;
  WallTime clock = start;
  std::deque<Scripted> script;
  Ms suspendedFor = 0ms;
  bool cursorBlinks = true;
  bool steady = false;
  std::vector<Ms> deadlines;
  std::vector<Present> presents;
  std::vector<std::string> notices;
};

// Of each speaker change only its virtual time is kept. A `reachedAt` of -1 means that no time was
// reported, as virtual times start at 0.
class RecordingSink : public host::SpeakerSink {
 public:
  void change(const pc::SpeakerChange& change) override { changes.push_back(change.at); }
  void reached(pc::Nanoseconds virtualTime) override { reachedAt = virtualTime; }
  void pause(bool paused) override { pauses.push_back(paused); }
  std::vector<pc::Nanoseconds> changes;
  pc::Nanoseconds reachedAt = -1;
  std::vector<bool> pauses;
};

// The display, the sink and the machine belong to the fixture and outlive the core, which exists
// only during run(), so a test can look at them afterwards. Tests that loop over cases put a new
// FakeDisplay in place each time, because the clock and the records would otherwise carry over.
class RealtimeCoreTest : public ::testing::Test {
 protected:
  RealtimeCoreTest() { config.colourAdapter = false; }

  // Runs `program` on a machine under the core; the wall time at its end.
  Ms run(const std::function<void(pc::Machine&)>& program) {
    // A new machine for each run starts its virtual time at 0 again; it stays in the member so
    // that machine() works after the run.
    machine_ = std::make_unique<pc::Machine>(config);
    host::RealtimeCore core(display, &sink);
    pc::runProgram(*machine_, core, nullptr, [&] {
      program(*machine_);
      return 0;
    });
    // This counts from the display's start, not from the start of this run, so it is the run's
    // length only on a fresh display.
    return display.since(display.clock);
  }
  pc::Machine& machine() { return *machine_; }

  pc::MachineConfig config;
  FakeDisplay display;
  RecordingSink sink;
  std::unique_ptr<pc::Machine> machine_;
};

TEST_F(RealtimeCoreTest, VirtualTimeBecomesWallTime) {
  struct Case {
    const char* what;
    std::vector<Ms> spends;
    Ms wallAtEnd;
  };
  // Two steps of 1 ms leave the game exactly 2 ms ahead, which is not more than 2, so the wall
  // clock is still at 0 when the program ends. The third step makes it 3 ms ahead, and the core
  // waits until 3 ms.
  const std::vector<Case> cases = {
      {"one pause", {100ms}, 100ms},
      {"deadlines add up without drift", {100ms, 250ms, 50ms}, 400ms},
      {"short steps run on until the game is ahead by more than 2 ms", {1ms, 1ms}, 0ms},
      {"...then it sleeps to the deadline", {1ms, 1ms, 1ms}, 3ms},
  };
  for (const Case& c : cases) {
    display = FakeDisplay{};
    const Ms end = run([&](pc::Machine& m) {
      for (const Ms spend : c.spends) m.spend(std::chrono::nanoseconds(spend).count());
    });
    EXPECT_EQ(end, c.wallAtEnd) << c.what;
  }
}

TEST_F(RealtimeCoreTest, TheClockCatchesUpWhileTheGameWaitsForAKey) {
  display.script.push_back({700ms, {{HostEvent::Kind::Key, 0x1E61}}});
  std::uint16_t word = 0;
  run([&](pc::Machine& m) {
    word = m.readKeyWord();
    // This step shows that the game's clock took in the wait: without the 700 ms the machine would
    // end at 100 ms of virtual time, not 800.
    m.spend(std::chrono::nanoseconds(100ms).count());
  });
  EXPECT_EQ(word, 0x1E61);
  EXPECT_EQ(machine().now(), std::chrono::nanoseconds(800ms).count()) << "700 ms waited, then 100 ms spent";
  EXPECT_EQ(display.since(display.clock), 800ms);
}

TEST_F(RealtimeCoreTest, TimeTheGameCouldNotRunDoesNotCount) {
  struct Case {
    const char* what;
    std::deque<Scripted> script;
    Ms suspendedFor;
    Ms wallAtEnd;
  };
  // Each run has 200 ms of game time, and what was lost comes on top: 10 s suspended give 10200
  // ms, 2 s hidden give 2200. A wait due at 100 ms that returns at 5100 is a stop, so the second
  // step ends at 5200. Returning at 300 is mere lateness: the second deadline, 200 ms, has gone by
  // already, and the run ends at 300.
  const std::vector<Case> cases = {
      {"Ctrl-Z for ten seconds in the middle of a 100 ms step", {{40ms, {{HostEvent::Kind::Suspend, 0}}}}, 10s,
       10'200ms},
      {"a stop from outside: the wait comes back 5 s late", {{40ms, {}, 5s}}, 0ms, 5'200ms},
      {"a wake 200 ms late is not a stop: the game catches up", {{40ms, {}, 200ms}}, 0ms, 300ms},
      {"a screen hidden for two seconds", {{40ms, {{HostEvent::Kind::Hide, 0}}}, {2040ms, {{HostEvent::Kind::Show, 0}}}},
       0ms, 2'200ms},
  };
  for (const Case& c : cases) {
    display = FakeDisplay{};
    display.script = c.script;
    display.suspendedFor = c.suspendedFor;
    // A step of 100 ms, and the next one, which must still last its 100 ms.
    const Ms end = run([](pc::Machine& m) {
      m.spend(std::chrono::nanoseconds(100ms).count());
      m.spend(std::chrono::nanoseconds(100ms).count());
    });
    EXPECT_EQ(end, c.wallAtEnd) << c.what;
    // The lost time must not reach the game's own clock either, which shows just the two steps in
    // every case.
    EXPECT_EQ(machine().now(), std::chrono::nanoseconds(200ms).count()) << c.what;
  }
}

TEST_F(RealtimeCoreTest, AStopWhileTheGameWasNotWaitingDoesNotCountEither) {
  // The process is stopped for 4 s while it draws a whole screen (after F11, at 50 ms).
  class StoppedWhileDrawing : public FakeDisplay {
   public:
    // The time is lost outside any wait, so the core cannot notice it from a wait that comes back
    // late. The frame is recorded first, with the time at which its drawing began.
    void present(pc::Machine& machine, bool blinkVisible, bool everything) override {
      FakeDisplay::present(machine, blinkVisible, everything);
      if (everything) clock += 4s;
    }
  } stopped;
  stopped.script = {{50ms, {{HostEvent::Kind::Redraw, 0}}}};
  config.colourAdapter = false;
  // Machine and core are built here because run() is tied to the fixture's own display.
  pc::Machine m(config);
  host::RealtimeCore core(stopped, nullptr);
  pc::runProgram(m, core, nullptr, [&] {
    m.spend(std::chrono::nanoseconds(100ms).count());
    m.spend(std::chrono::nanoseconds(100ms).count());
    return 0;
  });
  // The redraw begins at 50 ms and is over at 4050, past the first step's deadline of 100. The
  // second step then counts its 100 ms from 4050; catching up with the old deadlines would have
  // ended the run at 4050.
  EXPECT_EQ(stopped.since(stopped.clock), 4'150ms) << "the second step still lasts its 100 ms";
}

TEST_F(RealtimeCoreTest, AHiddenScreenHoldsTheGameUntilItShowsAgain) {
  display.script = {{10ms, {{HostEvent::Kind::Hide, 0}}}, {3000ms, {{HostEvent::Kind::Show, 0}}}};
  const Ms end = run([](pc::Machine& m) {
    m.spend(std::chrono::nanoseconds(20ms).count());
    m.spend(std::chrono::nanoseconds(20ms).count());
  });
  EXPECT_EQ(end, 3030ms) << "10 ms before the screen hid, 30 ms after it showed again";
  EXPECT_EQ(sink.pauses, (std::vector<bool>{true, false})) << "the sound stops with the game";
  bool redrawn = false;
  // The frame has to be a full one and come at the very moment of the Show event; a partial frame,
  // or a full one later, does not count.
  for (const auto& p : display.presents) redrawn = redrawn || (p.at == 3000ms && p.everything);
  EXPECT_TRUE(redrawn) << "the whole screen comes back when it can be shown";
}

TEST_F(RealtimeCoreTest, HostKeysActOnTheMachine) {
  const auto folder = std::filesystem::temp_directory_path();
  // The test creates neither folder; it only compares which path each drive letter has after the
  // swap.
  config.drives[0] = folder / "a";
  config.drives[1] = folder / "b";
  // All four events come from a single wait, so the core has to act on the whole batch in its
  // order, not just on the first.
  display.script = {{10ms,
                      {{HostEvent::Kind::SwapDisks, 0},
                       {HostEvent::Kind::Key, 0x3920},
                       {HostEvent::Kind::CtrlBreak, 0},
                       {HostEvent::Kind::Redraw, 0}}}};
  std::vector<std::uint16_t> words;
  run([&](pc::Machine& m) {
    words.push_back(m.readKeyWord());
    // The second word was queued by the same batch, behind the first key.
    words.push_back(m.readKeyWord());
  });
  EXPECT_EQ(words, (std::vector<std::uint16_t>{0x3920, 0x0000})) << "Ctrl-Break is the word 0000";
  EXPECT_EQ(machine().dos().mounted('A'), folder / "b");
  EXPECT_EQ(machine().dos().mounted('B'), folder / "a");
  EXPECT_TRUE(display.presents.back().everything);
}

TEST_F(RealtimeCoreTest, AClosedDisplayEndsTheRun) {
  display.script = {{10ms, {{HostEvent::Kind::Closed, 0}}}};
  config.colourAdapter = false;
  auto m = std::make_unique<pc::Machine>(config);
  host::RealtimeCore core(display, nullptr);
  bool keyCame = false;
  const pc::RunResult result = pc::runProgram(*m, core, nullptr, [&] {
    // No key ever comes. The closed display has to end this call without a return to the program,
    // so the line after it must not run.
    m->readKeyWord();
    keyCame = true;
    return 0;
  });
  // A display that goes away is not an end of the program, unlike the close button in the next
  // test, where programEnded is true.
  EXPECT_FALSE(result.programEnded);
  EXPECT_FALSE(keyCame);
  EXPECT_EQ(display.since(display.clock), 10ms) << "the run ends when the display goes, not later";
  EXPECT_EQ(display.deadlines.size(), 1u) << "no wait after the display went";
}

// Ctrl-Break waits for the program's next DOS call; the desktop's close
// button does not: a countdown that runs for seconds without one ends at
// the moment of the click, with status 1 and the file being written unsaved.
TEST_F(RealtimeCoreTest, TheCloseButtonEndsTheProgramAtOnceAsCtrlBreakDoes) {
  const kt::TempDir dir;
  config.drives[0] = dir.folder("a");
  // The order of the cases matters: both use the same folder, and the Ctrl-Break case leaves
  // SCORES.DAT there, which the close button's case expects not to find.
  const struct Case {
    const char* what;
    HostEvent::Kind kind;
    bool endsAtOnce;
  } cases[] = {{"the close button", HostEvent::Kind::Quit, true},
               {"Ctrl-Break", HostEvent::Kind::CtrlBreak, false}};
  for (const Case& c : cases) {
    display = FakeDisplay{};
    display.script = {{50ms, {{c.kind, 0}}}};
    machine_ = std::make_unique<pc::Machine>(config);
    host::RealtimeCore core(display, nullptr);
    bool countdownRanOut = false;
    const pc::RunResult result = pc::runProgram(*machine_, core, nullptr, [&] {
      pc::DosFile* file = pc::dosOpen("A:SCORES.DAT", "w");
      file->write("a score\n");
      // Ten steps of 100 ms without a DOS call: the event at 50 ms falls into the first, and a run
      // that is not cut short lasts 1000 ms.
      for (int step = 0; step < 10; ++step) machine_->spend(std::chrono::nanoseconds(100ms).count());
      countdownRanOut = true;
      pc::dosClose(file);
      // After Ctrl-Break the word 0000 still waits in the keyboard, so the program goes on to
      // dosCtrlBreak. An empty keyboard would mean the key was lost, and the 0 returned here then
      // fails the status check below.
      if (machine_->keyboard().empty()) return 0;
      pc::dosCtrlBreak();  // what DOS does at the call that finds the word 0000
    });
    EXPECT_TRUE(result.programEnded) << c.what;
    EXPECT_EQ(result.status, pc::kCtrlBreakStatus) << c.what;
    EXPECT_EQ(countdownRanOut, !c.endsAtOnce) << c.what;
    EXPECT_EQ(display.since(display.clock), c.endsAtOnce ? 50ms : 1000ms) << c.what;
    EXPECT_EQ(std::filesystem::exists(dir.path() / "a" / "SCORES.DAT"), !c.endsAtOnce) << c.what;
  }
}

TEST_F(RealtimeCoreTest, WaitingForAKeyWakesOnlyForTheBlink) {
  struct Case {
    const char* what;
    bool colour;
    Ms phase;
  };
  for (const Case& c : {Case{"monochrome", false, 320ms}, Case{"colour", true, 267ms}}) {
    display = FakeDisplay{};
    // Just one adapter is present in each case, so its blink alone sets the pace.
    config.monoAdapter = !c.colour;
    config.colourAdapter = c.colour;
    display.script = {{2000ms, {{HostEvent::Kind::Key, 0x011B}}}};
    run([](pc::Machine& m) { m.readKeyWord(); });
    ASSERT_GE(display.deadlines.size(), 3u) << c.what;
    // The last wait is left out because the key at 2000 ms cuts it short. In monochrome the waits
    // before it end at 320, 640 and so on up to 1920 ms.
    for (std::size_t i = 0; i + 1 < display.deadlines.size(); ++i) {
      // Multiples of the phase counted from the start: a blink timed from each wake instead could
      // drift.
      EXPECT_EQ(display.deadlines[i], c.phase * static_cast<int>(i + 1)) << c.what << ", wait " << i;
    }
    std::vector<bool> phases;
    for (const auto& p : display.presents) phases.push_back(p.blinkVisible);
    ASSERT_GE(phases.size(), 3u) << c.what;
    EXPECT_NE(phases[1], phases[2]) << c.what << ": each wake shows the other phase";
  }
}

TEST_F(RealtimeCoreTest, FramesComeWhenTheScreenChangesOrSomethingOnItBlinks) {
  // The adapter's generation, not the time the game spends, says when to draw.
  struct Case {
    const char* what;
    std::function<void(pc::Machine&)> program;
    std::size_t presents;
    std::size_t waits;  // 0: not counted
    bool cursorBlinks = true;  // the display draws the cursor's blink
    bool blinks = true;        // the display draws blinking at all
  };
  // The cursor is hidden because its blink alone would call for frames; the cases below put back
  // one blinking thing at a time.
  const auto still = [](pc::Machine& m) {
    m.video().setCursorShape(0x20, 0);  // no cursor
    m.video().writeCell('A', 0x07, 0);
  };
  const auto spend = [](pc::Machine& m) { m.spend(std::chrono::nanoseconds(100ms).count()); };
  // The key comes at 2000 ms and a monochrome phase lasts 320, so a blinking screen has frames at
  // 0, 320 and so on up to 1920 ms: seven, each followed by a sleep, the last one ended by the
  // key. A still screen needs the first frame and one sleep.
  const Case cases[] = {
      {"timed loops over a still screen", [&](pc::Machine& m) {
         still(m);
         // The five steps make 500 ms, longer than a blink phase, so a frame drawn merely because
         // a phase has passed would show up in the count.
         for (int i = 0; i < 5; ++i) spend(m);
       }, 1, 0},
      {"each step draws something", [&](pc::Machine& m) {
         still(m);
         for (int i = 0; i < 5; ++i) {
           // A new letter each time makes every step a change. The first one replaces the 'A'
           // before any time is spent, hence five frames and not six.
           m.video().writeCell(static_cast<std::uint8_t>('B' + i), 0x07, 0);
           spend(m);
         }
       }, 5, 0},
      {"a key awaited on a still screen: one frame, one sleep", [&](pc::Machine& m) {
         still(m);
         m.readKeyWord();
       }, 1, 1},
      {"a key awaited under a blinking character: a frame each phase", [&](pc::Machine& m) {
         still(m);
         // 0x87 is the attribute 0x07 with the blink bit, 0x80, added.
         m.video().writeCell('A', 0x87, 0);
         m.readKeyWord();
       }, 7, 7},
      {"a key awaited under the cursor: a frame each phase", [&](pc::Machine& m) {
         still(m);
         m.video().setCursorShape(11, 12);
         m.readKeyWord();
       }, 7, 7},
      {"the same where the terminal blinks the cursor: one frame, one sleep", [&](pc::Machine& m) {
         still(m);
         m.video().setCursorShape(11, 12);
         m.readKeyWord();
       }, 1, 1, false},
      {"a blinking character there still blinks", [&](pc::Machine& m) {
         still(m);
         m.video().writeCell('A', 0x87, 0);
         m.readKeyWord();
       }, 7, 7, false},
      {"a display that shows the blink steadily: one frame, one sleep", [&](pc::Machine& m) {
         still(m);
         m.video().writeCell('A', 0x87, 0);
         m.video().setCursorShape(11, 12);
         m.readKeyWord();
       }, 1, 1, true, false},
  };
  config.colourAdapter = false;
  for (const Case& c : cases) {
    display = FakeDisplay{};
    display.cursorBlinks = c.cursorBlinks;
    display.steady = !c.blinks;
    // The cases that only spend time are over at 500 ms and never get this key.
    display.script = {{2000ms, {{HostEvent::Kind::Key, 0x011B}}}};
    run(c.program);
    EXPECT_EQ(display.presents.size(), c.presents) << c.what;
    if (c.waits != 0) {
      EXPECT_EQ(display.deadlines.size(), c.waits) << c.what;
    }
  }
}

// What the screen cannot say goes to the display beside it, and to the log,
// once each time it comes: the colour display of a PC that has only the
// monochrome one (this machine's), and DOS's prompt while it waits.
TEST_F(RealtimeCoreTest, WhatTheScreenCannotSayGoesToTheDisplayAndTheLogOnce) {
  const kt::TempDir dir;
  host::setLogFile(dir.path() / "log");
  // One key for each of the five waits below; the fourth, at 400 ms, is the F that answers the
  // disk prompt.
  for (const int at : {100, 200, 300, 400, 500}) {
    display.script.push_back({Ms(at), {{HostEvent::Kind::Key, at == 400 ? std::uint16_t{0x2166} : std::uint16_t{0x3920}}}});
  }
  pc::DiskError error;
  error.kind = pc::DiskError::Kind::WriteFault;
  error.drive = 'A';
  run([&](pc::Machine& m) {
    // Bits 4 and 5 of the equipment word name the display: both are cleared, then 0x20 is set for
    // colour. Further down, 0x30 sets both for monochrome.
    m.equipmentWord() = static_cast<std::uint16_t>((m.equipmentWord() & ~0x30) | 0x20);  // the colour display
    m.readKeyWord();
    m.readKeyWord();  // nothing changed: nothing said again
    m.equipmentWord() = static_cast<std::uint16_t>(m.equipmentWord() | 0x30);  // the monochrome one
    m.readKeyWord();
    EXPECT_EQ(pc::askAbortRetryFail(m, error), pc::DiskError::Choice::Fail);  // F at 400 ms
    m.readKeyWord();
  });
  const std::string colour =
      "the settings on the game disk ask for the colour display, which this PC has not got: start with --adapters "
      "both and press R at the title to change them";
  const std::string prompt = "disk error: Write fault error writing drive A - press A, R or F";
  // The empty notices take a message away again: the first when the equipment word goes back to
  // monochrome, the second when the prompt has its answer. The second key wait, still set to
  // colour, adds nothing.
  EXPECT_EQ(display.notices, (std::vector<std::string>{colour, "", prompt, ""}));
  const std::string log = kt::readFile(dir.path() / "log");
  for (const std::string& notice : {colour, prompt}) {
    const std::size_t first = log.find("told the player: " + notice);
    EXPECT_NE(first, std::string::npos) << notice << " in\n" << log;
    // The search goes on one character after the first find, so any second mention in the log is
    // caught.
    EXPECT_EQ(log.find("told the player: " + notice, first + 1), std::string::npos) << "once: " << log;
  }
  // The log setting is not part of the fixture and would outlast this test, still naming a file in
  // a folder that is about to go.
  host::setLogFile({});
}

TEST_F(RealtimeCoreTest, TheSpeakerTimelineGoesToTheSound) {
  run([](pc::Machine& m) {
    // The two low bits of port 0x61 switch the speaker on; writing 0 switches it off.
    m.outPort(0x61, 3);
    m.spend(std::chrono::nanoseconds(50ms).count());
    m.outPort(0x61, 0);
  });
  // Changes carry the virtual time of the port write: 0 for the first, 50 ms for the second.
  EXPECT_EQ(sink.changes, (std::vector<pc::Nanoseconds>{0, std::chrono::nanoseconds(50ms).count()}));
  EXPECT_EQ(sink.reachedAt, std::chrono::nanoseconds(50ms).count());
}

}  // namespace
