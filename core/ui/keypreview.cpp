#include "core/ui/keypreview.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include "core/keycodes.h"

namespace core {

namespace {

// Each filtered control carries its filter's address, so the mark goes with
// the control when it is deleted.
constexpr char kPreviewedBy[] = "keyPreviewFilter";

quintptr Address(const QObject* object) { return reinterpret_cast<quintptr>(object); }

// Whether the platform's native scan codes are XKB key codes: X11 and
// Wayland. The tests' offscreen platform has no keyboard; its events carry
// the codes they were made with.
bool ScanCodesAreXkbKeyCodes() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")) ||
         platform == QLatin1String("offscreen");
}

}  // namespace

int16_t VirtualKeyCodeOf(const QKeyEvent& event) {
  return VirtualKeyCode(event.key(), event.modifiers(), ScanCodesAreXkbKeyCodes() ? event.nativeScanCode() : 0);
}

void InstallKeyPreview(QWidget* window, QObject* filter) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    w->installEventFilter(filter);
    w->setProperty(kPreviewedBy, QVariant::fromValue(Address(filter)));
  }
}

bool IsFirstKeyStop(const QObject* filter, const QObject* watched) {
  for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (w->property(kPreviewedBy).value<quintptr>() == Address(filter)) return w == watched;
  return true;
}

bool TakeKeyBeforeControls(QEvent* event, int key, Qt::KeyboardModifiers modifiers,
                           const std::function<void(QKeyEvent*)>& press) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  if (k->key() != key || k->modifiers() != modifiers) return false;
  if (event->type() == QEvent::KeyPress) press(k);
  event->accept();
  return true;
}

bool KeepOwnerKeysOut(QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  const bool functionKey = k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35;
  if (!functionKey && !(k->modifiers() & Qt::ControlModifier)) return false;
  event->accept();
  return true;
}

}  // namespace core
