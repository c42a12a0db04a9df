// The BIOS keyboard buffer and the words of the 83-key keyboard.
#include <gtest/gtest.h>

#include "pc/keyboard_buffer.h"
#include "pc/xt_keyboard.h"

namespace {

TEST(KeyboardBuffer, HoldsFifteenKeysInOrderAndLosesTheSixteenth) {
  pc::KeyboardBuffer buffer;
  for (std::uint16_t i = 1; i <= 15; ++i) EXPECT_TRUE(buffer.push(i));
  EXPECT_FALSE(buffer.push(16));
  EXPECT_EQ(buffer.size(), 15u);
  EXPECT_EQ(buffer.peek(), 1);
  for (std::uint16_t i = 1; i <= 15; ++i) EXPECT_EQ(buffer.pop(), i);
  EXPECT_FALSE(buffer.pop().has_value());
  EXPECT_TRUE(buffer.push(17)) << "room again once emptied";
  EXPECT_EQ(buffer.pop(), 17);
}

TEST(XtKeyboard, WordsForEachShiftState) {
  struct Case {
    std::uint8_t scan;
    pc::KeyModifier modifier;
    std::optional<std::uint16_t> word;
  };
  using M = pc::KeyModifier;
  const Case cases[] = {
      {0x1E, M::None, 0x1E61},  {0x1E, M::Shift, 0x1E41}, {0x1E, M::Ctrl, 0x1E01},
      {0x1E, M::Alt, 0x1E00},   {0x3B, M::None, 0x3B00},  {0x3B, M::Shift, 0x5400},
      {0x3B, M::Ctrl, 0x5E00},  {0x3B, M::Alt, 0x6800},   {0x44, M::Alt, 0x7100},
      {0x4F, M::None, 0x4F00},  {0x4F, M::Ctrl, 0x7500},  {0x4F, M::Shift, 0x4F31},
      {0x0F, M::Shift, 0x0F00}, {0x03, M::Ctrl, 0x0300},  {0x02, M::Ctrl, std::nullopt},
      {0x02, M::Alt, 0x7800},   {0x0B, M::Alt, 0x8100},   {0x01, M::None, 0x011B},
      {0x39, M::Alt, 0x3920},   {0x1C, M::Ctrl, 0x1C0A},  {0x4A, M::None, 0x4A2D},
      {0x0C, M::None, 0x0C2D},  {0x4E, M::None, 0x4E2B},  {0x48, M::Ctrl, std::nullopt},
      {0x1D, M::None, std::nullopt}, {0x60, M::None, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::xtKeyWord(c.scan, c.modifier), c.word)
        << "scan " << int(c.scan) << " modifier " << int(c.modifier);
  }
}

TEST(XtKeyboard, EveryPrintableCharacterHasTheStrokeThatTypesIt) {
  for (char c = 0x21; c < 0x7F; ++c) {
    const auto stroke = pc::strokeForCharacter(c);
    ASSERT_TRUE(stroke) << c;
    const auto word = pc::xtKeyWord(stroke->scanCode, stroke->shift ? pc::KeyModifier::Shift
                                                                    : pc::KeyModifier::None);
    ASSERT_TRUE(word) << c;
    EXPECT_EQ(*word & 0xFF, static_cast<unsigned char>(c)) << c;
  }
  EXPECT_FALSE(pc::strokeForCharacter(' ').has_value());
}

}  // namespace
