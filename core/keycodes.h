#pragma once
// Keys and mouse buttons as the program's handlers take them: the platform's
// virtual-key codes (13 Enter, 27 Escape, 32 Space, 33/34 PageUp/PageDown,
// 37-40 the arrows, 48-57 the digits, 65-90 the letters, 96-105 the keypad
// digits, 107/109 keypad plus and minus, 187/189 the plus and minus keys), a
// shift code (1 Shift, 2 Ctrl, 4 Alt, added) and a button code (1 left,
// 2 right, 4 middle). Qt's keys, modifiers and buttons map to them here, in
// one place.
#include <Qt>

#include <cstdint>

namespace core {

// The virtual-key code of a Qt key; 0 for a key without one here. The keypad
// modifier tells keypad digits, plus and minus from the others; a digit key
// pressed with Shift (Qt reports the shifted symbol of a US layout) still
// gives its digit.
int16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// The same, for a key whose place on the keyboard is known by its XKB key code
// (the evdev code + 8: X11 and Wayland give it as the native scan code; 0 when
// unknown). The virtual keys of the letters name the key's place, whatever the
// layout: with a Persian (or Arabic, Cyrillic, Greek) layout Qt reports the
// letter typed, U+0633 for the S key, not the key. A letter or mark of a
// script other than Latin is therefore the Latin letter of its key's place on
// a US keyboard; every other key, a Latin layout's letters among them, is
// VirtualKeyCode(qtKey, modifiers).
int16_t VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t xkbKeyCode);

// 1 Shift, 2 Ctrl, 4 Alt, added.
int16_t ShiftCode(Qt::KeyboardModifiers modifiers);

// 1 left, 2 right, 4 middle, added (the buttons held, or the one pressed).
int16_t ButtonCode(Qt::MouseButtons buttons);

}  // namespace core
