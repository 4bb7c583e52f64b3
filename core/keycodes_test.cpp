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
      {Qt::Key_unknown, none, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyCode(c.key, c.modifiers), c.code) << std::hex << c.key;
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
