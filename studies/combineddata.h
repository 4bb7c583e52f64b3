#pragma once
// The combined coverage's data file: a range line (the width of the drawing
// range and the lower threshold as a level), a line per unit of the net, a
// heading, and a line per computed cell with its position, its level above
// the lower threshold and its best unit. Fields are separated by TAB, lines
// end in CR LF, text in the active code page, numbers with the point.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include "geodesy/transforms.h"
#include "pictures/signallayer.h"

namespace studies {

// "-" and the pattern applied to |v| when v is negative, else a space and
// the pattern: at least intDigits digits before the point, decimals after.
QByteArray FormatSigned(double v, int intDigits, int decimals);

struct CombinedDataUnit {
  enum Kind { Mobile, Fixed, NotSelected } kind = Fixed;
  int16_t number = 0;
  QString name;
  float latitude = 0, longitude = 0, elevation = 0;
};

struct CombinedDataInput {
  double rangeDb = 0;   // |ToValue - FromValue| / 10
  double lowerDbm = 0;  // the lower threshold as a level
  std::vector<CombinedDataUnit> units;
  const pictures::SignalGrid* combined = nullptr;
  const pictures::SignalGrid* bestUnit = nullptr;
  int32_t c = 1;
  geodesy::PictureFrame frame;
  bool inSelection = false;
  double selLeft = 0, selTop = 0, selRight = 0, selBottom = 0;  // right and bottom excluded
};

// A longitude within 180 degrees, west negative, as the tables write it: a
// picture across the 180 degree meridian holds its longitudes continuous
// (180.1 east of it), which readers of a table do not expect.
double LongitudeWithin180(double longitude);

// The range line, the unit lines and the heading.
QByteArray CombinedDataHead(const CombinedDataInput& in);
// Appends the lines of row j's cells with a value; false when the selection
// skips the row as a whole.
bool AppendCombinedDataRow(const CombinedDataInput& in, int32_t j, QByteArray& out);

}  // namespace studies
