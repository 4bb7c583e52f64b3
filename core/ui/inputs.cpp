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
  const QString text = value.toString().trimmed();
  box->setText(text);
  box->setSelection(0, int(text.size()));
}

void ShowConversionTool(QLineEdit* box) {
  try {
    CorePorts().OpenConversionTool(box);
  } catch (...) {
  }
}

}  // namespace core
