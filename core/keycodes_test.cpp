#include "core/keycodes.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(KeyCodesTest, QtKeysMapToVirtualKeyCodes) {
  const Qt::KeyboardModifiers none = Qt::NoModifier, pad = Qt::KeypadModifier;
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int16_t code;
  } cases[] = {
      {Qt::Key_Return, none, 13},   {Qt::Key_Enter, pad, 13},     {Qt::Key_Escape, none, 27},
      {Qt::Key_Space, none, 32},    {Qt::Key_PageUp, none, 33},   {Qt::Key_PageDown, none, 34},
      {Qt::Key_Left, none, 37},     {Qt::Key_Up, none, 38},       {Qt::Key_Right, none, 39},
      {Qt::Key_Down, none, 40},     {Qt::Key_0, none, 48},        {Qt::Key_9, none, 57},
      {Qt::Key_A, none, 65},        {Qt::Key_S, none, 83},        {Qt::Key_Z, none, 90},
      {Qt::Key_0, pad, 96},         {Qt::Key_9, pad, 105},        {Qt::Key_Plus, pad, 107},
      {Qt::Key_Minus, pad, 109},    {Qt::Key_Plus, none, 187},    {Qt::Key_Equal, none, 187},
      {Qt::Key_Minus, none, 189},   {Qt::Key_Exclam, Qt::ShiftModifier, 49},
      {Qt::Key_ParenRight, Qt::ShiftModifier, 48},                {Qt::Key_F9, none, 120},
      {Qt::Key_BracketLeft, none, 219},                           {Qt::Key_BracketRight, none, 221},
      {Qt::Key_unknown, none, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyCode(c.key, c.modifiers), c.code) << std::hex << c.key;
}

// With a Persian layout Qt reports the letter typed (U+0633 for the S key,
// XKB key code 39), which is no key code; the key's place names the key. A
// Latin layout's letters and keys that are no letters of another script keep
// their own codes: a German layout's Z at the US Y (29), an AZERTY comma at
// the US M (58), the Persian digit one (Qt's digit 1) at 10. The bracket
// keys after P carry letters too (jeem, tcheh) and are those keys.
TEST(KeyCodesTest, ALetterOfAnotherScriptIsTheLetterOfItsKeysPlace) {
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    uint32_t xkbKeyCode;
    int16_t code;
  } cases[] = {
      {0x633, none, 39, 83},                  // Persian seen: S
      {0x636, none, 24, 81},                  // zad: Q, the first of its row
      {0x67E, none, 58, 77},                  // peh: M, the last of the bottom row
      {0x645, none, 46, 76},                  // meem: L, the last of the middle row
      {0x62D, none, 33, 80},                  // hah: P
      {0x626, Qt::ShiftModifier, 39, 83},     // Shift+S: yeh with hamza above
      {0x652, Qt::ShiftModifier, 24, 81},     // Shift+Q: a mark (sukun)
      {0x633, Qt::ControlModifier, 39, 83},   // Ctrl+S with no Latin layout beside
      {0x42B, none, 39, 83},                  // Cyrillic yeru on the S key
      {0x62C, Qt::ControlModifier, 34, 219},  // Ctrl and jeem on the US '[': that key
      {0x686, Qt::ControlModifier, 35, 221},  // Ctrl and tcheh on the US ']'
      {0x62E, none, 32, 79},                  // khah: O, before the brackets
      {0x6A9, none, 47, 0},                   // keheh on the US ';': no key the program takes
      {0x633, none, 0, 0},                    // place unknown
      {Qt::Key_Z, none, 29, 90},              // German Z on the US Y
      {Qt::Key_Comma, none, 58, 0},           // AZERTY comma on the US M
      {Qt::Key_1, none, 10, 49},              // Persian digit one
      {Qt::Key_Space, none, 65, 32},
      {Qt::Key_Left, none, 113, 37},
      {Qt::Key_9, Qt::KeypadModifier, 81, 105},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyCode(c.key, c.modifiers, c.xkbKeyCode), c.code) << std::hex << c.key << std::dec << " at " << c.xkbKeyCode;
}

TEST(KeyCodesTest, ModifiersAndButtonsAddTheirCodes) {
  EXPECT_EQ(ShiftCode(Qt::NoModifier), 0);
  EXPECT_EQ(ShiftCode(Qt::ShiftModifier), 1);
  EXPECT_EQ(ShiftCode(Qt::ControlModifier), 2);
  EXPECT_EQ(ShiftCode(Qt::ControlModifier | Qt::ShiftModifier), 3);
  EXPECT_EQ(ShiftCode(Qt::AltModifier | Qt::KeypadModifier), 4);
  EXPECT_EQ(ButtonCode(Qt::LeftButton), 1);
  EXPECT_EQ(ButtonCode(Qt::RightButton), 2);
  EXPECT_EQ(ButtonCode(Qt::MiddleButton), 4);
  EXPECT_EQ(ButtonCode(Qt::NoButton), 0);
}

}  // namespace
}  // namespace core
