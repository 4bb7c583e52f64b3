#pragma once
// Key preview: a window that sees every key before the control that has the
// focus filters the events of each control it holds. A key the focused control
// lets pass goes on to that control's parents, which the window filters as
// well, so one key meets the filter several times; the window acts on it only
// at its first stop, or a step key (the next picture window, a height step)
// would act once for every control on the key's way up.
//
// A window's own key that its controls would otherwise take as theirs (Ctrl+A,
// a list's or a box's select-all) is taken in the filter from its shortcut
// override on, so that no control sees it.
#include <QKeyEvent>

#include <cstdint>
#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace core {

// The virtual-key code of a key event (core::VirtualKeyCode): a letter of a
// Persian layout is the letter of its key's place, known on X11 and Wayland
// from the event's native scan code, their XKB key code.
int16_t VirtualKeyCodeOf(const QKeyEvent& event);

// Filters the events of every control `window` holds now through `filter`.
void InstallKeyPreview(QWidget* window, QObject* filter);

// Whether a key event `filter` sees at `watched` is at its first stop among
// the controls it filters: `watched` has the focus, or it is the nearest such
// control above the one that has it. A key whose focus lies outside those
// controls is taken where it is seen.
bool IsFirstKeyStop(const QObject* filter, const QObject* watched);

// Whether a filtered `event` is the key `key` with exactly `modifiers`: then
// its shortcut override is accepted (no control takes it as a shortcut), its
// press is handed to `press`, and the event is taken (true).
bool TakeKeyBeforeControls(QEvent* event, int key, Qt::KeyboardModifiers modifiers,
                           const std::function<void(QKeyEvent*)>& press);

// A tool window's keys kept from its owner: Qt runs the window-wide keys of
// the window that owns a tool window when a key pressed in the tool window is
// not taken, so the main window's Ctrl keys and function keys (copy, paste a
// new picture, open, save, the studies) ran from a button or a list of the
// tool window. The tool window's event() hands its events here: the shortcut
// override of such a key is taken (true), and the key goes to the focused
// control instead, which may take a copy or a paste as its own.
bool KeepOwnerKeysOut(QEvent* event);

}  // namespace core
