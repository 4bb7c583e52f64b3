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

// Opens the unit-conversion tool for the box through core's port (the
// conversion window reads the box and writes its result back); nothing for
// a greyed box (or one in a greyed frame), whose value the user cannot edit.
void ShowConversionTool(QLineEdit* box);

}  // namespace core
