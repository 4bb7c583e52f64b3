#include "core/keycodes.h"

#include <QChar>

#include <string>

namespace core {

int16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return int16_t((keypad ? 96 : 48) + (qtKey - Qt::Key_0));
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return int16_t(65 + (qtKey - Qt::Key_A));
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Asterisk: return keypad ? 106 : 56;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_BracketRight: return 221;
    // Shift with a digit key: the symbols above the digits of a US layout.
    case Qt::Key_ParenRight: return 48;
    case Qt::Key_Exclam: return 49;
    case Qt::Key_At: return 50;
    case Qt::Key_NumberSign: return 51;
    case Qt::Key_Dollar: return 52;
    case Qt::Key_Percent: return 53;
    case Qt::Key_AsciiCircum: return 54;
    case Qt::Key_Ampersand: return 55;
    case Qt::Key_ParenLeft: return 57;
    default: break;
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return int16_t(112 + (qtKey - Qt::Key_F1));
  return 0;
}

int16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t xkbKeyCode) {
  // Qt gives a character key as the character's (upper-case) code point; its
  // own keys (arrows, function keys) lie from 0x01000000 on.
  const bool otherScript = qtKey >= 0x100 && qtKey <= 0x10FFFF &&
                           QChar::script(char32_t(qtKey)) != QChar::Script_Latin &&
                           QChar::script(char32_t(qtKey)) != QChar::Script_Common;
  if (otherScript) {
    // The letter keys' rows of a US keyboard by XKB key code.
    struct Row {
      uint32_t first;
      const char* letters;
    };
    static constexpr Row kRows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
    for (const Row& row : kRows) {
      const uint32_t count = uint32_t(std::char_traits<char>::length(row.letters));
      if (xkbKeyCode >= row.first && xkbKeyCode < row.first + count)
        return int16_t(row.letters[xkbKeyCode - row.first]);
    }
    // The bracket keys after P, which carry letters on a Persian layout (jeem
    // and tcheh): the link window's Ctrl+[ and Ctrl+] choose a side by them.
    if (xkbKeyCode == 34) return 219;
    if (xkbKeyCode == 35) return 221;
  }
  return VirtualKeyCode(qtKey, modifiers);
}

int16_t ShiftCode(Qt::KeyboardModifiers modifiers) {
  int16_t code = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) code |= 1;
  if (modifiers.testFlag(Qt::ControlModifier)) code |= 2;
  if (modifiers.testFlag(Qt::AltModifier)) code |= 4;
  return code;
}

int16_t ButtonCode(Qt::MouseButtons buttons) {
  int16_t code = 0;
  if (buttons.testFlag(Qt::LeftButton)) code |= 1;
  if (buttons.testFlag(Qt::RightButton)) code |= 2;
  if (buttons.testFlag(Qt::MiddleButton)) code |= 4;
  return code;
}

}  // namespace core
