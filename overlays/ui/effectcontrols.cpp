/*
 * Helpers for dialogs with number boxes and colour swatches. A caller reads a box with BoxNumber
 * and, on false, can pass it with its label to ComplainNoNumber; the height conversion instead
 * works through an event filter left on the box.
 */
#include "overlays/ui/effectcontrols.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "core/messages.h"
#include "core/numbertext.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "geodesy/geodesystate.h"

namespace overlays {

namespace {
const char kNoNumber[] = "0639062F062F0020064606CC0633062A";  // is not a number

// The box is the filter's parent, so Qt deletes the filter with it and box_ stays valid.
class HeightConversion : public QObject {
 public:
  explicit HeightConversion(QLineEdit* box) : QObject(box), box_(box) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The modifiers are compared for equality: Ctrl+Shift does not match, while the release of any
    // mouse button does.
    if (watched == box_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier) {
      geodesy::GeodesyState().ConversionKind = 1;  // height, feet and metres
      core::ShowConversionTool(box_);
      return true;
    }
    return false;
  }

 private:
  QLineEdit* box_;
};
}  // namespace

void PaintSwatch(QFrame* swatch, int32_t color) {
  QPalette p = swatch->palette();
  p.setColor(QPalette::Window, core::FromRgbValue(uint32_t(color)));
  swatch->setPalette(p);
}

bool BoxNumber(const QLineEdit* box, double& value) { return core::ReadNumberText(box->text().trimmed(), value); }

void ComplainNoNumber(const QLabel* label, QLineEdit* box) {
  core::ShowMessage(label->text() + QStringLiteral(": ") + core::ResolveText(kNoNumber), core::vbExclamation);
  box->setFocus();
  // With the text selected, typing replaces the rejected entry.
  box->selectAll();
}

void OfferHeightConversion(QLineEdit* box) { box->installEventFilter(new HeightConversion(box)); }

}  // namespace overlays
