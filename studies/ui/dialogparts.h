#pragma once
// Small helpers the terrain studies' dialogs share: stored captions, reading
// a box's number, naming controls, the colour swatch and the Shift + mouse
// release that opens the conversion tool over a number box.
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "core/numbertext.h"
#include "core/ui/inputs.h"
#include "geodesy/geodesystate.h"

namespace studies::dialogparts {

// A stored caption ("$!" and the hex text), resolved by TranslateForm.
inline QString Stored(const char* hex) { return QStringLiteral("$!") + QString::fromLatin1(hex); }

// The box's number as the user typed it; none when the text is no number.
inline std::optional<double> Number(const QLineEdit* box) {
  double v = 0;
  if (core::ReadNumberText(box->text().trimmed(), v)) return v;
  return std::nullopt;
}

template <typename T>
T* Named(T* control, const QString& name) {
  control->setObjectName(name);
  return control;
}

// A square showing a colour (0x00BBGGRR), opaque.
inline void ShowSwatch(QLabel* swatch, int32_t color) {
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  swatch->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3); border: 1px solid black;").arg(r).arg(g).arg(b));
  swatch->setProperty("color", color);
}
inline int32_t SwatchColor(const QLabel* swatch) { return swatch->property("color").toInt(); }

// Shift + mouse release over a box: the conversion tool of the box's kind
// (0 distance, 1 height, 2 angle).
class ConversionFilter : public QObject {
 public:
  ConversionFilter(QObject* parent, std::function<int16_t(QLineEdit*)> kindOf) : QObject(parent), kindOf_(std::move(kindOf)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier) {
      if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        geodesy::GeodesyState().ConversionKind = kindOf_(box);
        core::ShowConversionTool(box);
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<int16_t(QLineEdit*)> kindOf_;
};

}  // namespace studies::dialogparts
