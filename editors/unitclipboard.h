#pragma once
// The unit position as clipboard text: the copy's own tab-separated line,
// and the reading of a pasted text in one of three forms (a KML placemark, a
// "latitude,longitude[,elevation]" line, the tab form) into the fields the
// unit dialog stores. Clipboard text is outside input: a text the reader
// cannot use gives no position, and nothing is ever read past its end.
#include <QLocale>
#include <QString>

namespace editors {

// Latitude, tab, longitude, tab, elevation, CR LF; each number as the shortest
// single-precision text with the locale's decimal separator.
QString UnitClipboardText(float latitude, float longitude, float elevation, const QLocale& locale = QLocale());

enum class PasteForm { None, Placemark, Comma, Tab };

struct UnitPaste {
  PasteForm Form = PasteForm::None;
  // The position, when both numbers were read and lie within ±90 and ±180.
  bool HasPosition = false;
  double Latitude = 0;
  double Longitude = 0;
  // The text for the elevation box (the locale's number form); stored only
  // when HasElevation.
  bool HasElevation = false;
  QString ElevationText;
  // A placemark's name, taken as it stands.
  bool HasName = false;
  QString Name;
};

// Reads a pasted text. Form None: nothing is to change (empty text, no form
// fits, a comma line of other than 2 or 3 parts, a tab text without a tab,
// or a latitude beyond ±90 or longitude beyond ±180). The comma form and the
// placemark are read with "." whatever the locale; the tab form's fields in
// the locale's or the plain "." form. Elevation texts are given in the
// locale's form, as the elevation box reads them.
UnitPaste ReadUnitPaste(const QString& text, const QLocale& locale = QLocale());

}  // namespace editors
