// The picture brought up to date cell by cell: after every change it is the
// renderer's picture of the same screen, and the areas it gives are those
// where the pictures before and after differ.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "host/render/changed_areas.h"
#include "host/render/monitor_colours.h"
#include "host/render/screen_picture.h"
#include "pc/adapter.h"

namespace host {

// An area as x,y widthxheight in the failures' messages.
static void PrintTo(const PixelRect& area, std::ostream* out) {
  *out << area.x_px << "," << area.y_px << " " << area.width_px << "x" << area.height_px;
}

}  // namespace host

namespace {

// Handed both to the picture and to changedAreas, which must join changes by the same distance for
// their lists to agree. 18 pixels are two monochrome cells.
constexpr int kGap_px = 18;

// The two adapters a machine may show, with a screen of text on each: plain,
// bright, reverse, underlined and blinking cells, line characters side by side.
struct Adapters {
  // The cases below rely on these rows, columns and attributes: 0x87 and 0x9F have the blink bit,
  // 0x70 is reverse and 0x01 underlined. Text moved here changes what they test.
  Adapters() {
    mono.fill(0x0720);
    colour.setMode(3);
    colour.fill(0x1F20);
    write(mono, 80, 2, 0, "Question 12: which planet", 0x07);
    write(mono, 80, 2, 30, "is the largest?", 0x0F);
    write(mono, 80, 5, 4, "A Jupiter", 0x70);
    write(mono, 80, 6, 4, "B Saturn", 0x01);
    write(mono, 80, 7, 4, "\x10 C Mars", 0x87);
    write(mono, 80, 9, 0, "\xC9\xCD\xCD\xCD\xBB", 0x07);
    write(mono, 80, 10, 0, "\xC7\xC4\xC4\xC4\xB6", 0x07);
    // Row 3, column 12, a blank cell: its pixels start at x = 12 * 9 = 108 and y = 3 * 14 = 42,
    // the first area expected when the cursor moves.
    mono.setCursorCell(3 * 80 + 12);
    mono.setCursorLines(11, 12);
    write(colour, 80, 1, 1, "Kwizzo", 0x1E);
    write(colour, 80, 3, 70, "\x10 30 \x11", 0x9F);
    write(colour, 80, 4, 0, "\xDA\xC4\xBF", 0x4E);
    colour.setCursorCell(5 * 80 + 5);
    colour.setCursorLines(6, 7);
  }
  // Characters from a cell on, of `columns` a row, all in one attribute.
  static void write(pc::Adapter& adapter, int columns, int row, int column, const std::string& text,
                    std::uint8_t attribute) {
    // Counts from the display start, so the text lands on the page shown. A cell is two bytes, so
    // row 5, column 4 of 80 is 2 * 404 = 808 bytes on from there.
    std::size_t at = adapter.displayStart() + 2u * static_cast<std::size_t>(row * columns + column);
    for (const char c : text) {
      adapter.write(at++, static_cast<std::uint8_t>(c));
      adapter.write(at++, attribute);
    }
  }

  pc::Adapter mono{pc::AdapterKind::Mono, true};
  pc::Adapter colour{pc::AdapterKind::Colour, true};
};

// Brings the picture up to the adapter and checks it against the renderer:
// the same pixels, and the areas changedAreas finds between the renderer's
// pictures before and after (the whole picture when the size changed).
std::vector<host::PixelRect> expectRendered(host::ScreenPicture& picture, const host::Image& before,
                                           const pc::Adapter& adapter, const host::RenderOptions& options,
                                           const std::string& what) {
  // `before` must show what `picture` last saw, since the areas returned here are judged against
  // the step from there to now.
  const std::vector<host::PixelRect> areas = picture.update(adapter, options);
  const host::Image after = host::renderScreen(adapter, options);
  EXPECT_TRUE(picture.image() == after) << what << ": the picture is the renderer's";
  // A text row is the height over 25: 14 pixels on the monochrome screen, 8 on the colour one.
  // Pictures of two sizes have no pixels to pair, so the whole new picture is expected.
  const std::vector<host::PixelRect> expected =
      before.width == after.width && before.height == after.height
          ? host::changedAreas(before, after, after.height / 25, kGap_px)
          : std::vector<host::PixelRect>{{0, 0, after.width, after.height}};
  EXPECT_EQ(areas, expected) << what << ": where it changed";
  return areas;
}

// One change to a screen that already has its picture. `setUp` runs before the first picture and
// so is no part of the change.
struct ChangeCase {
  std::string what;
  bool colourShown;  // before the change; the change may show the other
  std::function<void(Adapters&, host::RenderOptions&)> setUp;
  std::function<void(Adapters&, host::RenderOptions&)> change;
  bool colourShownAfter;
  // Empty means not given, not that no area is expected: the comparison with the renderer still
  // decides.
  std::vector<host::PixelRect> areas;  // when given: exactly these
};

TEST(ScreenPicture, AfterEachKindOfChangeItIsTheRenderersPictureAndSaysWhereItChanged) {
  const auto nothing = [](Adapters&, host::RenderOptions&) {};
  const auto mono = [](Adapters& a, int row, int column, const std::string& text, std::uint8_t attribute) {
    Adapters::write(a.mono, 80, row, column, text, attribute);
  };
  // Puts the cursor on the last column of row 0, so the case that moves it to cell 40 takes it to
  // the start of row 1 and changes one cell in each of two rows.
  const auto colour40 = [](Adapters& a, host::RenderOptions&) {
    a.colour.setMode(1);
    a.colour.fill(0x2A41);
    a.colour.setCursorCell(39);
  };
  // Areas given by hand are cells turned into pixels. Monochrome cells are 9 by 14, so row 2,
  // column 60 is at 540, 28; colour ones are 8 by 8, so row 12, column 39 is at 312, 96. Their
  // order counts too: from the top down, and from left to right within a row.
  const ChangeCase cases[] = {
      {"a cell's character", false, nothing, [&](Adapters& a, auto&) { mono(a, 2, 13, "3", 0x07); }, false, {}},
      {"a full block, its ninth column too", false, nothing, [&](Adapters& a, auto&) { mono(a, 2, 60, "\xDB", 0x07); },
       false, {{540, 28, 9, 14}}},
      {"a cell's attribute, its character kept", false, nothing,
       [&](Adapters& a, auto&) { a.mono.write(2 * (5 * 80 + 4) + 1, 0x0F); }, false, {}},
      {"two cells a cell apart: one area", false, nothing,
       [&](Adapters& a, auto&) {
         // Columns 30 and 32 have one cell of 9 pixels between them, less than the gap of 18, so
         // the two changes are joined.
         mono(a, 20, 30, "A", 0x07);
         mono(a, 20, 32, "B", 0x07);
       },
       false, {}},
      {"two cells far apart in one row: two areas", false, nothing,
       [&](Adapters& a, auto&) {
         // From the end of column 0 to the start of column 79 is 711 - 9 = 702 pixels, far over
         // the gap, so the row gives two areas.
         mono(a, 20, 0, "\xDB", 0x07);
         mono(a, 20, 79, "\xDB", 0x07);
       },
       false, {{0, 280, 9, 14}, {711, 280, 9, 14}}},
      {"a write that changes nothing seen", false, nothing,
       [&](Adapters& a, auto&) {
         mono(a, 22, 5, "Z", 0x00);  // the blank attribute shows no character
         a.mono.write(2 * (23 * 80 + 6) + 1, 0x07);  // the attribute it had
       },
       false, {}},
      {"the blink's hidden phase", false, nothing, [](Adapters&, host::RenderOptions& o) { o.blinkVisible = false; },
       false, {}},
      {"the blink's visible phase again", false, [](Adapters&, host::RenderOptions& o) { o.blinkVisible = false; },
       [](Adapters&, host::RenderOptions& o) { o.blinkVisible = true; }, false, {}},
      {"a new phase and a change at once", false, nothing,
       [&](Adapters& a, host::RenderOptions& o) {
         // The star blinks, so in the hidden phase it adds nothing to the picture, while the plain
         // x does. The blinking "C Mars" on the star's row and the cursor go out in the same
         // update.
         o.blinkVisible = false;
         mono(a, 7, 20, "*", 0x87);
         mono(a, 24, 0, "x", 0x07);
       },
       false, {}},
      {"the cursor moves", false, nothing, [](Adapters& a, auto&) { a.mono.setCursorCell(24 * 80 + 70); }, false,
       {{108, 42, 9, 14}, {630, 336, 9, 14}}},
      {"the cursor takes another shape", false, nothing, [](Adapters& a, auto&) { a.mono.setCursorLines(0, 13); },
       false, {}},
      {"the cursor wraps round its cell", false, nothing, [](Adapters& a, auto&) { a.mono.setCursorLines(12, 1); },
       false, {}},
      {"the cursor is hidden", false, nothing, [](Adapters& a, auto&) { a.mono.setCursorHidden(true); }, false, {}},
      {"the cursor is switched off by its start line", false, nothing,
       [](Adapters& a, auto&) { a.mono.setCursorLines(0x20 | 11, 12); }, false, {}},
      {"the cursor in the blink's hidden phase", false, nothing,
       [](Adapters&, host::RenderOptions& o) { o.blinkVisible = false; }, false, {}},
      {"the host's cursor option", false, nothing, [](Adapters&, host::RenderOptions& o) { o.cursor = false; },
       false, {}},
      {"the cursor over a reverse cell", false, [](Adapters& a, auto&) { a.mono.setCursorCell(5 * 80 + 6); },
       [](Adapters& a, auto&) { a.mono.setCursorCell(5 * 80 + 7); }, false, {}},
      {"a line character's ninth column", false, nothing,
       [&](Adapters& a, auto&) {
         // The monochrome adapter repeats the eighth pixel column in the ninth for codes 0xC0 to
         // 0xDF, which is what joins line characters. Both codes here lie in that range, one with
         // lines on its two sides and one without.
         mono(a, 10, 2, "\xC5", 0x07);  // between two horizontal lines
         mono(a, 12, 0, "\xC4", 0x07);  // beside a blank
       },
       false, {}},
      {"the shown page moves", false, nothing, [](Adapters& a, auto&) { a.mono.setDisplayStart(160); }, false, {}},
      {"the monitor's colours", false, nothing,
       [](Adapters&, host::RenderOptions& o) { o.monitor = host::monitorColours(host::Monitor::Amber); }, false,
       {}},
      {"80-column colour text: a character and its colours", true, nothing,
       [](Adapters& a, auto&) { Adapters::write(a.colour, 80, 3, 72, "29", 0xCE); }, true, {}},
      {"80-column colour text: the blink and the cursor", true, nothing,
       [](Adapters& a, host::RenderOptions& o) {
         // In the hidden phase the cursor is not drawn at its new cell either: what changes is
         // that the old cursor and the blinking text on row 3 disappear.
         o.blinkVisible = false;
         a.colour.setCursorCell(0);
       },
       true, {}},
      {"40-column colour text: a character and its colours", true, colour40,
       [](Adapters& a, auto&) { Adapters::write(a.colour, 40, 12, 39, "\xB1", 0x9C); }, true, {{312, 96, 8, 8}}},
      {"40-column colour text: the cursor moves", true, colour40,
       [](Adapters& a, auto&) { a.colour.setCursorCell(40); }, true, {{312, 0, 8, 8}, {0, 8, 8, 8}}},
      {"80 to 40 columns", true, nothing, [](Adapters& a, auto&) { a.colour.setMode(1); }, true, {}},
      {"80-column text, the other mode of that size", true, nothing, [](Adapters& a, auto&) { a.colour.setMode(2); },
       true, {}},
      {"text to graphics", true, nothing, [](Adapters& a, auto&) { a.colour.setMode(4); }, true, {}},
      {"graphics: a few pixels", true, [](Adapters& a, auto&) { a.colour.setMode(4); },
       [](Adapters& a, auto&) {
         a.colour.write(100, 0xE4);       // four pixels of the top line
         a.colour.write(0x2000 + 79, 3);  // the end of the second line
       },
       true, {}},
      {"graphics: the palette", true, [](Adapters& a, auto&) { a.colour.setMode(4); },
       [](Adapters& a, auto&) { a.colour.setColourSelect(0x21); }, true, {}},
      {"graphics: the blink's phase changes nothing", true, [](Adapters& a, auto&) { a.colour.setMode(4); },
       [](Adapters&, host::RenderOptions& o) { o.blinkVisible = false; }, true, {}},
      {"graphics back to text", true, [](Adapters& a, auto&) { a.colour.setMode(4); },
       [](Adapters& a, auto&) { a.colour.setMode(3); }, true, {}},
      {"the monochrome adapter to the colour one", false, nothing, nothing, true, {}},
      {"the colour adapter to the monochrome one", true, nothing, nothing, false, {}},
  };
  for (const ChangeCase& c : cases) {
    // Made anew for each case, so that nothing one case writes reaches the next.
    Adapters adapters;
    host::RenderOptions options;
    options.monitor = host::monitorColours(host::Monitor::Green);
    c.setUp(adapters, options);
    host::ScreenPicture picture(kGap_px);
    const pc::Adapter& shown = c.colourShown ? adapters.colour : adapters.mono;
    const auto [width, height] = host::screenSize(shown);
    // A new picture has nothing to compare with, so its first update must give the full size as
    // one area. It also sets the state from which the change is judged.
    ASSERT_EQ(picture.update(shown, options), (std::vector<host::PixelRect>{{0, 0, width, height}}))
        << c.what << ": the first picture, whole";
    // Rendered now, because after the change the adapter no longer holds this screen.
    const host::Image before = host::renderScreen(shown, options);
    ASSERT_EQ(picture.image(), before) << c.what;
    c.change(adapters, options);
    const pc::Adapter& after = c.colourShownAfter ? adapters.colour : adapters.mono;
    const std::vector<host::PixelRect> areas = expectRendered(picture, before, after, options, c.what);
    if (!c.areas.empty()) {
      EXPECT_EQ(areas, c.areas) << c.what << ": the cells that changed";
    }
    // An update that drew the change but did not remember it would give the areas a second time
    // here.
    EXPECT_TRUE(picture.update(after, options).empty()) << c.what << ": nothing changed since";
  }
}

// Many changes one after the other, as a game makes them: cells written at
// random with attributes of every kind, the cursor moved, reshaped and hidden,
// the page shown moved, the blink's phase turning, on each kind of text screen.
TEST(ScreenPicture, FollowsALongRunOfRandomChangesPixelForPixel) {
  struct Screen {
    std::string what;
    bool mono;
    std::uint8_t mode;
  };
  for (const Screen& s : {Screen{"monochrome", true, 7}, Screen{"80-column colour", false, 3},
                          Screen{"40-column colour", false, 1}}) {
    Adapters adapters;
    pc::Adapter& adapter = s.mono ? adapters.mono : adapters.colour;
    adapter.setMode(s.mode);
    const int columns = s.mono ? 80 : pc::modeInfo(s.mode).columns;
    host::RenderOptions options;
    options.monitor = host::monitorColours(host::Monitor::White);
    host::ScreenPicture picture(kGap_px);
    // Gets the whole-picture answer out of the way, so that the first step too is judged by its
    // own changes.
    picture.update(adapter, options);
    // The fixed seed repeats the run, so a step named in a failure comes up again with the same
    // build.
    std::mt19937 random(11);
    const auto pick = [&random](unsigned n) { return static_cast<int>(random() % n); };
    for (int step = 0; step < 400; ++step) {
      const host::Image before = host::renderScreen(adapter, options);
      // None to three changes before one update: with none, no area may come back; with several,
      // the areas must cover them together.
      const int changes = pick(4);
      for (int i = 0; i < changes; ++i) {
        // Of the 13 numbers, six write a cell, one each goes to the cursor's cell, its lines, its
        // hiding and the page shown, and the last three turn the phase.
        switch (pick(13)) {
          case 0:
          case 1:
          case 2:
          case 3:
          case 4:
          case 5: {  // a cell of the page shown, which may run past the end of the memory
            const std::size_t at = adapter.displayStart() + 2 * static_cast<std::size_t>(pick(25u * columns));
            adapter.write(at, static_cast<std::uint8_t>(pick(256)));
            adapter.write(at + 1, static_cast<std::uint8_t>(pick(256)));
            break;
          }
          // Reaches five cells past the screen: with 80 columns the range is 0 to 2004, and from
          // 2000 on no cursor shows.
          case 6: adapter.setCursorCell(static_cast<std::uint16_t>(pick(25u * columns + 5))); break;
          // 0 to 15 goes beyond the last line of both cell heights, 14 and 8, and lets the start
          // fall after the end, so overlong and wrapped cursors come up too.
          case 7: adapter.setCursorLines(static_cast<std::uint8_t>(pick(16)), static_cast<std::uint8_t>(pick(16))); break;
          case 8: adapter.setCursorHidden(pick(2) == 0); break;
          // Picked in cells and then doubled, because an odd start would take attributes for
          // characters. A start near the end of the memory makes the page run past it.
          case 9: adapter.setDisplayStart(static_cast<std::uint16_t>(2 * pick(static_cast<unsigned>(adapter.memorySize() / 2)))); break;
          default: options.blinkVisible = !options.blinkVisible; break;
        }
      }
      expectRendered(picture, before, adapter, options, s.what + ", step " + std::to_string(step));
      // Stops at the first wrong step, since the later ones would go on from a picture already
      // wrong and bury the first message.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
