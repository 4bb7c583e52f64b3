#include "core/ui/inputs.h"

#include <QLineEdit>

#include "core/numbertext.h"
#include "core/ports.h"
#include "core/rounding.h"

namespace core {

double ReadTextBoxInRange(double lo, double hi, QLineEdit* box) {
  double v = 0;
  try {
    if (box) {
      if (!ReadNumberText(box->text(), v)) v = 0;
      QPalette pal = box->palette();
      pal.setColor(QPalette::Text, (v < lo || v > hi) ? QColor(255, 0, 0) : QColor(0, 0, 0));
      box->setPalette(pal);
    }
  } catch (...) {
  }
  return MaxValue(lo, MinValue(hi, v));
}

void SetTextSelectAll(const QVariant& value, QLineEdit* box) {
  // A number shows in the user's number form, as the user types it (12,5
  // where the decimal separator is a comma), and reads back as the same
  // number. A single-precision value shows its own digits (7 significant:
  // 9.264609), not those of its widening to double (9.264609336853027), and
  // more only where 7 do not read back as the same single (446.00625): a
  // box's rule stores what it shows, so 7 digits changed such a value at a
  // mere look.
  const QString text = UserValueText(value).trimmed();
  box->setText(text);
  box->setSelection(0, int(text.size()));
}

void ShowConversionTool(QLineEdit* box) {
  // A greyed box still passes its clicks to the window's handler (Qt gives a
  // disabled widget's mouse events to the filters before dropping them): its
  // value is shown only, and the tool's answer would be stored through it.
  if (!box->isEnabled()) return;
  try {
    CorePorts().OpenConversionTool(box);
  } catch (...) {
  }
}

}  // namespace core
