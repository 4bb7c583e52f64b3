#pragma once
// Helpers of dialogs with numeric text boxes.
#include <QString>
#include <QVariant>

#include <functional>

class QLineEdit;

namespace core {

// The box's number (ReadNumberText; no number reads as 0) limited to lo..hi;
// the text turns red while the number lies outside the range.
double ReadTextBoxInRange(double lo, double hi, QLineEdit* box);

// Writes the value's text, trimmed, and selects all of it so typing replaces it.
void SetTextSelectAll(const QVariant& value, QLineEdit* box);

// Opens the unit-conversion tool for the box; the conversion window's owner
// registers how it is opened (it reads the box and writes its result back).
void ShowConversionTool(QLineEdit* box);
using ConversionToolOpener = std::function<void(QLineEdit* target)>;
ConversionToolOpener SetConversionToolOpener(ConversionToolOpener opener);

}  // namespace core
