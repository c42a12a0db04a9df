/*
 * Shows the game in a terminal, as pixel pictures or as character cells, and turns terminal input
 * into host events. present probes the terminal once, composes the screen, then writes either a
 * message that the terminal is too small or the changed picture or cells with the status line.
 * shown_, shownLayout_, shownStatus_ and messageShown_ record what the terminal holds; whatever
 * clears or overwrites the screen has to reset them, or later updates would leave gaps.
 * waitForInput reports when the game becomes hidden or visible, using the row need that present
 * last worked out.
 */
#include "host/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/disks.h"
#include "host/exit_message.h"
#include "host/log.h"
#include "host/render/message_band.h"
#include "host/terminal/terminal_identity.h"
#include "host/terminal/terminal_probe.h"
#include "pc/dos_services.h"
#include "pc/screen.h"

namespace host {

namespace {

using namespace std::chrono_literals;

// An unfinished key sequence waits this long for its next byte before the decoder has to settle
// it, so that the Escape key alone is noticed.
constexpr auto kEscapeTimeout = 30ms;
// How long the terminal has to answer the host's questions.
constexpr auto kProbeTimeout = 1000ms;
// The cell a terminal that says nothing of its pixels is taken to have.
constexpr int kAssumedCellWidth_px = 8;
constexpr int kAssumedCellHeight_px = 16;

const char* protocolName(PictureProtocol protocol) {
  switch (protocol) {
    case PictureProtocol::Sixel: return "sixel";
    case PictureProtocol::Kitty: return "kitty";
    case PictureProtocol::Iterm: return "iterm";
    case PictureProtocol::Symbols: break;
  }
  return "symbols";
}

}  // namespace

// decoder_ and depth_ read settings_, not the moved-from parameter, so settings_ must be declared
// before them in the class. The rfind from position 0 tests for a prefix: "rxvt-unicode" matches,
// "my-rxvt" does not.
TerminalHost::TerminalHost(TerminalIo& terminal, TerminalSettings settings)
    : terminal_(terminal),
      settings_(std::move(settings)),
      decoder_(settings_.environment.term.rfind("rxvt", 0) == 0),
      depth_(colourDepthFromEnvironment(std::getenv("COLORTERM"), settings_.environment.term.c_str())) {
  if (settings_.charset == Charset::Ascii) terminal_.write(kLineDrawingSet);
  // Whether it has the kitty keyboard protocol: a terminal that has it answers
  // among the keys (KeyDecoder::keyboardFlags), one that has not says nothing.
  const std::string& term = settings_.environment.term;
  if (!term.empty() && term != "dumb" && term != "linux") terminal_.write("\x1B[?u");
}

std::string TerminalHost::statusLine(pc::Machine& machine) const {
  if (!notice_.empty()) {
    std::string line = " " + notice_;
    // A line over 80 bytes keeps its first 77 and ends in three dots.
    if (line.size() > TerminalFrame::kColumns) line = line.substr(0, TerminalFrame::kColumns - 3) + "...";
    return line;
  }
  return " A: " + diskLabel(machine.dos().mounted('A')) + "   B: " + diskLabel(machine.dos().mounted('B')) +
         "   (F12 swaps them, F11 redraws)";
}

// The answer depends on oneRowShortFits_ as well as the size, so present updates that before it
// asks: 24 rows are enough for one screen and too few for another.
bool TerminalHost::tooSmall() const {
  const TerminalIo::Size size = terminal_.size();
  const int rowsNeeded = oneRowShortFits_ ? TerminalFrame::kRows - 1 : TerminalFrame::kRows;
  return size.columns < TerminalFrame::kColumns || size.rows < rowsNeeded;
}

void TerminalHost::probe() {
  probed_ = true;
  const PictureDecision decision = decidePictures(settings_.pictures, settings_.environment);
  // Only pixel pictures need the cell's size, so it is asked when such a protocol is chosen or may
  // still be chosen from the answers.
  const bool pixels = decision.askAttributes || (decision.protocol && *decision.protocol != PictureProtocol::Symbols);
  ProbeQuestions questions;
  questions.doubleWidth = decision.tryDoubleWidth;
  questions.cellSize = pixels && terminal_.size().width_px == 0;
  questions.identity = decision.askAttributes || decision.tryDoubleWidth;
  ProbeAnswers answers;
  if (decision.askAttributes || questions.doubleWidth || questions.cellSize) {
    terminal_.write(probeQuery(questions));
    const WallTime end = WallClock::now() + kProbeTimeout;
    std::string input;
    bool answered = false;
    // Replies may arrive in pieces, so input grows until takeProbeAnswers is satisfied or the
    // second is over. The game stands still meanwhile.
    while (!answered && WallClock::now() < end) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - WallClock::now()).count();
      if (terminal_.readWithin(static_cast<int>(std::max<long long>(left, 0)), input)) {
        answered = takeProbeAnswers(input, answers);
      }
    }
    // What is left may be keys the player typed; waitForInput decodes it before it reads anything
    // new.
    pendingInput_ += input;
    if (!answered) logLine("the terminal did not answer its device attributes within a second");
  }
  const TerminalDrawing drawing = decideDrawing(decision, settings_.environment, answers);
  protocol_ = drawing.pictures;
  doubleWidthLines_ = drawing.doubleWidthLines;
  cellSize_px_ = answers.cellSize_px;
  if (answers.keyboardFlags) terminal_.useKittyKeys();  // its answer came among the probe's
  logLine(std::string("terminal: ") + familyName(drawing.family) + (answers.version ? " (" + *answers.version + ")" : "") +
          ", colour pictures in " + protocolName(protocol_) + ", 40-column text " +
          (doubleWidthLines_ ? "on double-width lines" : "two columns a character"));
}

std::string TerminalHost::clearScreen() const {
  // The style is reset first because many terminals erase with the current background colour.
  std::string out = "\x1B[0m\x1B[2J";
  if (doubleWidthLines_) {
    // Covers every row of the terminal and not just the frame's, as the frame may have stood at
    // another origin before.
    for (int row = 0; row < terminal_.size().rows; ++row) out += moveTo(row, 0) + "\x1B#5";
  }
  return out;
}

std::string TerminalHost::presentPicture(const pc::Adapter& adapter, const TerminalLayout& layout, int terminalRows,
                                         bool everything) {
  std::string out;
  if (!pixels_) pixels_.emplace(protocol_);
  // The first picture after text clears the screen, so the whole picture is needed and the status
  // line must be written again.
  if (!pixels_->shown()) {
    // The text that was there goes, and the cursor with it (and its double-width lines).
    if (shown_ && shown_->doubleWidth) out += singleWidthLines(layout.origin);
    out += "\x1B[0m\x1B[2J\x1B[?25l";
    shownStatus_.clear();
    everything = true;
  }
  // The picture covers the cells, so a later return to text has nothing to compare with.
  shown_.reset();
  // A sixel or iTerm2 picture that reached the last row would scroll the
  // terminal as the cursor moved past it: then it stops one row short.
  const int available = std::min(TerminalFrame::kRows, terminalRows - layout.origin.row);
  const bool lastRow = layout.origin.row + available >= terminalRows;
  // With 25 terminal rows and the origin at row 0, available is 25 and touches the last row: a
  // sixel picture gets 24 rows, a kitty one keeps 25.
  const int rows = lastRow && protocol_ != PictureProtocol::Kitty ? available - 1 : available;
  const TerminalIo::Size size = terminal_.size();
  int cellWidth = kAssumedCellWidth_px, cellHeight = kAssumedCellHeight_px;
  // The window's own pixel size comes first (800 pixels over 100 columns make cells 8 wide), then
  // the probe's answer, then the assumed cell.
  if (size.width_px > 0 && size.height_px > 0) {
    cellWidth = size.width_px / size.columns;
    cellHeight = size.height_px / size.rows;
  } else if (cellSize_px_) {
    std::tie(cellWidth, cellHeight) = *cellSize_px_;
  }
  return out + pixels_->update(adapter, pictureGeometry(cellWidth, cellHeight, rows), layout.origin, everything);
}

TerminalFrame TerminalHost::composeCells(const pc::Adapter& adapter, bool blinkVisible) {
  const bool graphics = adapter.present() && pc::modeInfo(adapter.mode()).graphics;
  // Made at the first graphics screen and kept, so its cache of symbols lasts from frame to frame.
  if (graphics && !symbols_) symbols_.emplace(settings_.charset);
  return composeFrame(adapter, blinkVisible, graphics ? &symbols_->cellsFor(adapter) : nullptr, settings_.charset,
                      doubleWidthLines_);
}

std::string TerminalHost::presentCells(TerminalFrame frame, const TerminalLayout& layout, int terminalRows) {
  std::string out;
  if (pixels_ && pixels_->shown()) {
    out += pixels_->remove() + "\x1B[0m\x1B[2J";
    shown_.reset();
    shownStatus_.clear();
  }
  // Set before the comparison, because wholeScreenChanges and frameUpdate both treat a different
  // row count as a full redraw.
  frame.rows = std::min(TerminalFrame::kRows, terminalRows - layout.origin.row);
  if (shown_ && wholeScreenChanges(*shown_, frame)) {
    out += clearScreen();
    shown_.reset();
    shownStatus_.clear();
  }
  out += frameUpdate(shown_ ? &*shown_ : nullptr, frame, depth_, layout.origin);
  shown_ = frame;
  return out;
}

std::string TerminalHost::presentStatus(pc::Machine& machine, const TerminalLayout& layout) {
  std::string status = statusLine(machine);
  // Padded to exactly 80 bytes so that a shorter status wipes out the end of a longer one.
  status.resize(TerminalFrame::kColumns, ' ');
  if (status == shownStatus_) return {};
  shownStatus_ = status;
  std::string out = moveTo(layout.origin.row + TerminalFrame::kRows, layout.origin.column) + "\x1B[0;7m" + status +
                    "\x1B[0m";
  // Writing the status took the cursor away from where the game shows it.
  if (shown_ && shown_->cursorShown) out += cursorPlacement(*shown_, layout.origin);
  return out;
}

void TerminalHost::present(pc::Machine& machine, bool blinkVisible, bool everything) {
  const TerminalIo::Size size = terminal_.size();
  const pc::Adapter& adapter = machine.shownAdapter();
  std::string out;
  // The probe waits for a colour adapter and a terminal large enough to draw in, and it runs
  // before anything is composed since its answers decide the protocol and the line width.
  if (!probed_ && adapter.present() && adapter.kind() == pc::AdapterKind::Colour &&
      size.columns >= TerminalFrame::kColumns && size.rows >= TerminalFrame::kRows - 1) {
    probe();
    everything = true;  // the questions moved the cursor and changed a line
  }
  // The terminal's own cursor does not blink with the phase.
  RenderOptions look;
  look.blinkVisible = blinkVisible;
  look.cursor = false;
  // watch_.changed stands first so that it is called at each present, even when everything already
  // forces the redraw.
  const bool changed = watch_.changed(adapter, look) || everything || std::exchange(noticeChanged_, false);
  // A picture fits in one row less; cells do when their last row is empty.
  const bool pictures =
      adapter.present() && pc::modeInfo(adapter.mode()).graphics && protocol_ != PictureProtocol::Symbols;
  std::optional<TerminalFrame> cells;
  if (changed) {
    // Composed before the size is judged, since only the cells tell whether the last row is empty
    // and 24 rows will do.
    if (!pictures) cells = composeCells(adapter, blinkVisible);
    if (cells && !adapter.present() && !notice_.empty()) writeNotice(*cells);
    const bool fits = pictures || lastRowEmpty(*cells);
    if (fits != oneRowShortFits_) {
      oneRowShortFits_ = fits;
      // Tells waitForInput to judge the size again although the terminal itself kept its size.
      fitChanged_ = true;
    }
  }
  if (tooSmall()) {
    // The message is written once and then left alone until a full redraw is asked for.
    if (!messageShown_ || everything) {
      char message[128];
      std::snprintf(message, sizeof message, "Kwizzo needs a terminal of 80x25; this one is %dx%d.", size.columns,
                    size.rows);
      const int length = static_cast<int>(std::strlen(message));
      if (pixels_) out += pixels_->remove();
      if (shown_ && shown_->doubleWidth && shownLayout_) out += singleWidthLines(shownLayout_->origin);
      out += "\x1B[0m\x1B[2J\x1B[?25l" + moveTo(size.rows / 2, std::max(0, (size.columns - length) / 2)) + message;
      // A tmux window starts one row short: say how to give it the row.
      if (settings_.environment.tmux && size.rows == TerminalFrame::kRows - 1 &&
          size.columns >= TerminalFrame::kColumns) {
        const std::string hint = "tmux resize-window -y 25 gives this window its 25th row.";
        out += moveTo(size.rows / 2 + 2, (size.columns - static_cast<int>(hint.size())) / 2) + hint;
      }
      messageShown_ = true;
      // With both forgotten, the first present in a large enough terminal clears the message and
      // draws from nothing.
      shown_.reset();
      shownLayout_.reset();
    }
  } else {
    const TerminalLayout layout = layoutFor(size.columns, size.rows);
    // Any of these makes the terminal's contents unusable, so the screen is cleared and everything
    // below is drawn in full, even if the game's screen did not change.
    if (messageShown_ || everything || shownLayout_ != layout) {
      if (pixels_) out += pixels_->remove();
      out += clearScreen();
      shown_.reset();
      shownStatus_.clear();
      shownLayout_ = layout;
      messageShown_ = false;
      everything = true;
    }
    if (changed || everything) {
      if (pictures) {
        out += presentPicture(adapter, layout, size.rows, everything);
      } else {
        // No cells were composed above if the screen was unchanged, yet a new layout or the end of
        // the message still needs them.
        if (!cells) {
          cells = composeCells(adapter, blinkVisible);
          if (!adapter.present() && !notice_.empty()) writeNotice(*cells);
        }
        out += presentCells(std::move(*cells), layout, size.rows);
      }
    }
    // Comes after the cells because presentStatus puts the cursor back by shown_, which
    // presentCells has just set.
    if (layout.statusLine) out += presentStatus(machine, layout);
  }
  if (!out.empty()) terminal_.write(out);
}

void TerminalHost::decode(std::string_view bytes, std::vector<HostEvent>& events) {
  std::vector<TerminalInput> keys;
  decoder_.feed(bytes, keys);
  if (decoder_.keyboardFlags()) terminal_.useKittyKeys();
  if (!keyEventsLogged_ && decoder_.keyEvents()) {
    logLine("terminal: its keys are reported going down and up (the kitty keyboard protocol)");
    keyEventsLogged_ = true;
  }
  // Each feed restarts or ends the wait, so a sequence that arrives slowly is given up only after
  // 30 ms without a byte.
  escapeSince_ = decoder_.waiting() ? std::optional(WallClock::now()) : std::nullopt;
  typeOn(keyboard_, keys, events);
}

void TerminalHost::readInput(std::vector<HostEvent>& events) {
  char buffer[256];
  // Bytes beyond 256 stay in the terminal's queue and wake the next poll. An end of input or an
  // error adds no event here; Closed comes from the poll flags in waitForInput.
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) decode(std::string_view(buffer, static_cast<std::size_t>(n)), events);
}

void TerminalHost::suspend() {
  terminal_.suspend();
  // Signals gathered up to here are dropped, so the next wait does not send a Redraw for them.
  terminal_.takeSignals();
  // The keys let go while the game was stopped were the shell's.
  keyboard_.releaseAll();
}

std::vector<HostEvent> TerminalHost::waitForInput(WallTime deadline) {
  std::vector<HostEvent> events;
  if (!pendingInput_.empty()) {  // keys typed while the terminal was asked its questions
    decode(pendingInput_, events);
    pendingInput_.clear();
  }
  // The first call does not sleep: it judges the size at once, so that a terminal too small from
  // the start is reported before any waiting.
  bool sizeChanged = firstWait_;
  firstWait_ = false;
  if (!sizeChanged) {
    // With events already in hand the poll only collects what is there and returns immediately.
    WallTime wake = events.empty() ? deadline : WallClock::now();
    if (escapeSince_) wake = std::min(wake, *escapeSince_ + kEscapeTimeout);
    const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(wake - WallClock::now()).count();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_.signalFd(), POLLIN, 0}};
    ::poll(fds, 2, static_cast<int>(std::clamp<long long>(timeout, 0, 3'600'000)));
    if ((fds[1].revents & POLLIN) != 0) {
      const TerminalIo::Signals signals = terminal_.takeSignals();
      // A key released while the game was stopped was never reported to it and would otherwise
      // stay held down.
      if (signals.resumed) keyboard_.releaseAll();
      if (signals.resized || signals.resumed) {
        events.push_back({HostEvent::Kind::Redraw, 0});
        sizeChanged = true;
      }
    }
    if ((fds[0].revents & POLLIN) != 0) readInput(events);
    // Added after the input has been read, so the last keys come before the Closed event.
    if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) events.push_back({HostEvent::Kind::Closed, 0});
    if (escapeSince_ && WallClock::now() - *escapeSince_ >= kEscapeTimeout) {
      std::vector<TerminalInput> keys;
      decoder_.timeout(keys);
      escapeSince_.reset();
      typeOn(keyboard_, keys, events);
    }
  }
  // While the terminal is too small to show the game, the game's clock stands
  // still: also when a screen that needs the last row comes in a terminal one row short.
  if ((sizeChanged || fitChanged_) && tooSmall() != reportedHidden_) {
    // Hide and Show alternate, because an event is sent only when the answer differs from the last
    // one reported.
    reportedHidden_ = !reportedHidden_;
    events.push_back({reportedHidden_ ? HostEvent::Kind::Hide : HostEvent::Kind::Show, 0});
  }
  fitChanged_ = false;
  return events;
}

void TerminalHost::showNotice(const std::string& notice) {
  if (notice == notice_) return;
  // The terminal's own title is kept on its stack while the game's notice is in it.
  std::string out = notice_.empty() ? "\x1B[22;2t" : "";
  out += notice.empty() ? "\x1B[23;2t" : "\x1B]2;Kwizzo: " + notice + "\x07";
  terminal_.write(out);
  notice_ = notice;
  // The notice can also stand in the middle of an empty screen, so the next present has to redraw
  // even if the adapter did not change.
  noticeChanged_ = true;
}

// The notice in the middle of a screen that shows nothing, in lines of whole words.
void TerminalHost::writeNotice(TerminalFrame& frame) const {
  const std::vector<std::string> lines = wrapText(notice_, 70);
  // Two lines start at row (25 - 2) / 2 = 11, and a line of 20 bytes at column 30. Lines of 70 at
  // most leave a margin of 5 on both sides; frame.at checks no bounds, so there must be no more
  // than 25 lines.
  int row = (TerminalFrame::kRows - static_cast<int>(lines.size())) / 2;
  for (const std::string& line : lines) {
    const int column = (TerminalFrame::kColumns - static_cast<int>(line.size())) / 2;
    for (std::size_t i = 0; i < line.size(); ++i) {
      frame.at(row, column + static_cast<int>(i)).glyph.assign(1, line[i]);
    }
    ++row;
  }
}

void TerminalHost::close() {
  // A notice still standing has left the terminal's own title on the stack. This and the removal
  // of the picture must be written before the terminal is closed.
  if (!notice_.empty()) terminal_.write("\x1B[23;2t");
  if (pixels_) terminal_.write(pixels_->remove());
  terminal_.close();
}

void TerminalHost::writeAfterClose(const std::string& text) { terminal_.write(text); }

}  // namespace host
