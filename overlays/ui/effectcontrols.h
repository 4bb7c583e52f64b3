#pragma once
// What the picture effects' tool windows share: the colour swatch, reading a
// box as a number, the complaint about a box that holds none, and the height
// boxes' conversion tool (Shift alone and a mouse release).
#include <QString>

#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace overlays {

// Paints the swatch with the colour (0x00BBGGRR).
void PaintSwatch(QFrame* swatch, int32_t color);

// The box's whole text as a number (spaces around it ignored); false when it
// is none.
bool BoxNumber(const QLineEdit* box, double& value);

// Tells the user that the box named by its label holds no number, and puts
// the focus into it.
void ComplainNoNumber(const QLabel* label, QLineEdit* box);

// Shift alone and a mouse button released over the box open the
// unit-conversion tool for heights on it.
void OfferHeightConversion(QLineEdit* box);

}  // namespace overlays
