/*
 * Shows the title in colour or monochrome, as Settings.colourMode says, and makes the two light
 * pictures. Both titles bring up the name word by word, with tunes 1 to 3 when sound is on and
 * tune 4 after the last credit. The colour title captures the pictures first if the flag says they
 * are missing, because capturing draws on the screen itself. The buffers and the flag are shared
 * with other drawing code.
 */
#include "graphics/title_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "questions/graphics_animations.h"
#include "shell/settings_file.h"
#include "sound/tunes.h"
#include "text/game_screen.h"
#include "text/pauses.h"
#include "text/text_console.h"
#include "text/text_helpers.h"
#include "text/zipper_prompt.h"

namespace kwizzo {

// 0 until captureLightPictures has filled both buffers, then 1, so a later colour title does not
// draw them again.
std::int16_t lightPicturesReady = 0;
ImageBuffer LightPictureA{};
ImageBuffer LightPictureB{};

namespace {

// The block-letter banner of the monochrome title, written with "#" for a full
// block, "^" for an upper half block and "_" for a lower half block.
struct BannerWord {
  // The cell of the word's top left character; the three strings go down from it.
  int row;
  int column;
  std::array<std::string_view, 3> rows;
};
constexpr std::array<BannerWord, 3> kBanner = {{
    {4, 7, {"^#^ #   ___", " #  #^# #_#", " ^  ^ ^ #__"}},
    {8, 25, {"#_^       ^ ___ ___ ___", "#^_ # _ # #  _^  _^ # #", "^ ^ ^_^_^ ^ #__ #__ ^^^"}},
    {13, 38,
     {"^^^#^ _  _ ___  _#_ _ _ ^ _  _", " _^   ^__# #  #  #  #^  #  ## ",
      "#____  __^ ^  ^  ^^ ^   ^ ^  ^"}},
}};
static_assert(kBanner[0].rows[0].size() == 11 && kBanner[1].rows[0].size() == 23 &&
              kBanner[2].rows[0].size() == 30);

constexpr std::string_view kTrademark = "TM";
constexpr std::array<std::string_view, 3> kMonoCredits = {
    "by its contributors", "    edition 2026   ", " The Kwizzo Project"};
constexpr std::string_view kColourCredit = "  2026 edition, The Kwizzo Project ";
constexpr std::string_view kColourPrompt = "Spacebar to begin, R to Reconfigure";
// The colour credit must be as long as the prompt, 35 characters: both start at the same cell and
// the prompt takes its place.
static_assert(kMonoCredits[0].size() == 19 && kMonoCredits[1].size() == 19 &&
              kMonoCredits[2].size() == 19 && kColourCredit.size() == 35);

// A space also gives a code, 0x20, so the gaps in a word overwrite what was in their cells.
int bannerCode(char c) {
  switch (c) {
    case '#': return 0xDB;
    case '_': return 0xDC;
    case '^': return 0xDF;
    default: return 0x20;
  }
}

void showColourTitle() {
  // Must come before the title is drawn: it clears the screen and leaves its own drawing there.
  if (lightPicturesReady == 0) captureLightPictures();
  gfxInit(0);
  gfxSetBackground(8, 0);
  gfxLoadFont(drivePath(Settings.gameDrive, "qg.fnt"));
  drawGameScreen();
  gfxFontStyle(25, 1.0F, 0);
  gfxCursorOff();
  gfxFontColours(3, 1);
  struct Word {
    std::string_view text;
    int x;
    int y;
  };
  // Each word starts 40 pixels right of and 30 below the one before, which makes a staircase.
  constexpr std::array<Word, 3> kWords = {{{"The", 52, 57}, {"Kwizzo", 92, 87}, {"Zyntrix", 132, 117}}};
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    gfxCursorAt(kWords[i].x, kWords[i].y);
    gfxFontText(kWords[i].text);
    gfxCursorOff();
    if (Settings.soundOn == 1) playTune(static_cast<int>(i) + 1);
  }
  gfxTextColours(3, 0);
  gfxTextSize(1, 8);
  gfxTextAt(18, 3);
  gfxTextReady();
  gfxText(kColourCredit);
  if (Settings.soundOn == 1) playTune(4);
  flashLights();
  spinGraphicsCounters(Settings.soundOn);
  gfxTextAt(18, 3);
  // Colour 0 on 0 blanks the credit before the prompt is written over it.
  gfxTextColours(0, 0);
  gfxTextReady();
  gfxText(kColourCredit);
  gfxTextAt(18, 3);
  gfxTextColours(3, 0);
  gfxTextReady();
  gfxText(kColourPrompt);
  // A key pressed during the tunes would otherwise be taken as the answer to the prompt.
  discardWaitingKey();
}

void showMonoTitle() {
  clearScreen();
  setCursor(0, 0, 0);
  setCursorShape(kCursorHidden, 11, 12);
  drawGameScreen();
  redrawPlayFrame(1);
  for (std::size_t i = 0; i < kMonoCredits.size(); ++i) {
    printAt(21 + static_cast<int>(i), 29, 0, kMonoCredits[i], 7);
  }
  for (std::size_t k = 0; k < kBanner.size(); ++k) {
    const BannerWord& word = kBanner[k];
    for (std::size_t r = 0; r < word.rows.size(); ++r) {
      for (std::size_t c = 0; c < word.rows[r].size(); ++c) {
        setCursor(word.row + static_cast<int>(r), word.column + static_cast<int>(c), 0);
        putCell(bannerCode(word.rows[r][c]), 7, 0);
      }
    }
    if (Settings.soundOn == 1) {
      playTune(static_cast<int>(k) + 1);
    } else {
      // Without sound the counters spin in place of the tune, so something still happens between
      // the words.
      spinCounters(0);
    }
  }
  silentPause();
  // The last word starts at column 38 and is 30 wide, so it ends at 67 and leaves column 70 free.
  printAt(13, 70, 0, kTrademark, 7);
  if (Settings.soundOn == 1) playTune(4);
  ZipperPrompt(Settings.soundOn);
  spinCounters(Settings.soundOn);
  // With sound off this makes six spins in all: three between the words, the one above and these
  // two.
  if (Settings.soundOn != 1) {
    spinCounters(0);
    spinCounters(0);
  }
  discardWaitingKey();
}

}  // namespace

void showTitleScreen() {
  // Any value other than 1 gives the monochrome title.
  if (Settings.colourMode == 1) {
    showColourTitle();
  } else {
    showMonoTitle();
  }
}

// Draws one light about (29, 171) and captures it twice, changing just the rays in between. The
// flag is set last, once both buffers are filled.
void captureLightPictures() {
  gfxInit(0);
  gfxSetBackground(8, 0);
  gfxSetColour(0);
  gfxClear();

  gfxSetColour(2);
  gfxMoveTo(29, 171);
  gfxCircle(10);
  gfxCircle(8);
  gfxCircle(2);
  // The pen is still at the centre, so this fills the hub of radius 2.
  gfxFill(2);
  // Nine pixels above the centre, between the circles of radius 8 and 10: the fill makes the rim.
  gfxMoveTo(29, 162);
  gfxFill(2);
  gfxMoveTo(29, 171);

  gfxSetColour(3);
  gfxCircle(7);
  gfxCircle(6);
  // These points lie about 6.4 from the centre, in the holes left between the circles of radius 6
  // and 7.
  constexpr std::array<std::array<int, 2>, 8> kGapPoints = {
      {{25, 166}, {24, 167}, {33, 166}, {34, 167}, {24, 175}, {25, 176}, {33, 176}, {34, 175}}};
  for (const auto& p : kGapPoints) gfxPlot(p[0], p[1]);

  struct Ray {
    int x1, y1, x2, y2;
  };
  // Each ray covers 3 to 5 pixels from the centre, so it touches neither the hub nor the ring at
  // 6; redrawing it can't damage them.
  constexpr std::array<Ray, 4> kStraightRays = {
      {{29, 166, 29, 168}, {32, 171, 34, 171}, {29, 174, 29, 176}, {24, 171, 26, 171}}};
  constexpr std::array<Ray, 4> kDiagonalRays = {
      {{27, 169, 26, 168}, {27, 173, 26, 174}, {31, 169, 32, 168}, {31, 173, 32, 174}}};
  const auto drawRays = [](const std::array<Ray, 4>& rays, int colour) {
    gfxSetColour(colour);
    for (const Ray& ray : rays) {
      gfxMoveTo(ray.x1, ray.y1);
      gfxLineTo(ray.x2, ray.y2);
    }
  };
  drawRays(kStraightRays, 1);
  gfxGetImage(16, 159, 41, 184, LightPictureA);
  // Drawing the same lines in colour 0 removes them, so the second picture has diagonal rays
  // alone.
  drawRays(kStraightRays, 0);
  drawRays(kDiagonalRays, 1);
  gfxGetImage(16, 159, 41, 183, LightPictureB);
  gfxPutImage(16, 159, LightPictureB, 3);
  lightPicturesReady = 1;
}

}  // namespace kwizzo
