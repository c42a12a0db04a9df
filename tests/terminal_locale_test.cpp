// The terminal host under a locale that is not UTF-8: it says so, and draws
// in ASCII and the terminal's line-drawing set.
#include <gtest/gtest.h>

#include "terminal_pty.h"
#include "scenario_support.h"

namespace {

TEST(TerminalLocale, WithoutUtf8TheScreenIsAsciiAndLineDrawing) {
  kt::Disks disks;
  kt::makeDisks(disks, kt::monoSettings());
  kt::PtyOptions options;
  options.arguments = {"--host", "terminal", "--adapters", "mono", "--log", "/dev/null",
                       "--drive", "A=" + disks.game.string(), "--drive", "B=" + disks.questions.string()};
  options.environment.push_back({"LC_ALL", "C"});
  kt::PtySession session(KWIZZO_PROGRAM, options);
  ASSERT_NE(session.waitFor("Hi-Score ->").time_since_epoch().count(), 0);
  const std::string output = session.output();
  EXPECT_NE(output.find("not UTF-8"), std::string::npos) << "said before the game starts";
  // The switch to the alternate screen marks where the game's drawing begins: the warning has to
  // come before it, and only the bytes from here on are held to ASCII.
  const std::size_t game = output.find("\x1b[?1049h");
  ASSERT_NE(game, std::string::npos);
  EXPECT_LT(output.find("not UTF-8"), game);
  EXPECT_NE(output.find("\x1b)0", game), std::string::npos) << "the line-drawing set made the second set";
  // Shift out (0x0E) turns to the second set, where l is the top left corner, and shift in (0x0F)
  // turns back to letters.
  EXPECT_NE(output.find("\x0el\x0f", game), std::string::npos) << "a frame's corner in line drawing";
  for (std::size_t i = game; i < output.size(); ++i) {
    // Where char is signed, a byte such as 0xE2 is negative and would pass as below 0x80 without
    // the cast.
    ASSERT_LT(static_cast<unsigned char>(output[i]), 0x80) << "no UTF-8 at byte " << i;
  }
}

}  // namespace
