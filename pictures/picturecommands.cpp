/*
 * Converts a picture's frame to tab-separated text and back, words and places the labels at its
 * corners, computes the scale that fits it to a window, and works out the name and file types
 * offered for saving it. Writer and reader of the clipboard text must agree on the order of the
 * ten fields, since the reader knows them by position alone. The label lines come from the shared
 * geodesy state, so each formatter has to run before its text is read there.
 */
#include "pictures/picturecommands.h"

#include <algorithm>

#include <QRegularExpression>

#include <cmath>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "geodesy/coordtext.h"
#include "geodesy/geodesystate.h"
#include "pictures/picture.h"

namespace pictures {

QString BuildPictureClipboardText(const ClipboardFrame& f) {
  QString text;
  for (float c : f.corners) text += core::FormatSigned(c, QStringLiteral("0.00000")) + QLatin1Char('\t');
  text += core::FormatSigned(f.Pictype, QStringLiteral("0")) + QLatin1Char('\t');
  text += f.Source + QLatin1Char('\t');
  return text;
}

namespace {

// A number written with '.' or ',' as its decimal separator, whatever the
// locale; false when the field is no finite number.
bool ReadClipboardNumber(QString field, double& value) {
  field = field.trimmed();
  core::FixDecimalComma(field);
  bool ok = false;
  const double v = field.toDouble(&ok);
  // A corner is a single: a number beyond its range is no number either.
  if (!ok || !std::isfinite(v) || std::fabs(v) > 3.4e38) return false;
  value = v;
  return true;
}

}  // namespace

ClipboardFrame ParsePictureClipboardText(const QString& text) {
  ClipboardFrame f;
  f.Pictype = kQuadPicture;
  std::array<QString, 10> fields;
  qsizetype start = 0;
  for (size_t i = 0; i < fields.size() && start <= text.size(); ++i) {
    // For "12.5\t3" the first pass takes "12.5" and moves start to 5; the second finds no more
    // tabs, takes "3" and ends the loop, leaving fields 2 to 9 empty.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'), start);
    if (tab < 0) {
      fields[i] = text.mid(start);
      break;
    }
    fields[i] = text.mid(start, tab - start);
    start = tab + 1;
  }
  for (size_t i = 0; i < 8; ++i) {
    double v = 0;
    f.corners[i] = ReadClipboardNumber(fields[i], v) ? float(v) : 0.0f;
  }
  QString typeField = fields[8];
  core::FixDecimalComma(typeField);
  // Limited before the cast below, so that a huge number in the text cannot overflow int16_t.
  const double type = std::clamp(core::LeadingNumber(typeField), 0.0, 20.0);
  f.Pictype = int16_t(core::RoundHalfEven(type));
  f.Source = fields[9];
  return f;
}

std::array<QString, 4> CornerLabelLines(float latitude, float longitude, const QString& degreeText) {
  std::array<QString, 4> lines;
  geodesy::FormatLatitude(latitude);
  lines[0] = geodesy::GeodesyState().LatitudeTenthsText;
  geodesy::FormatLongitude(longitude);
  lines[1] = geodesy::GeodesyState().LongitudeTenthsText;
  // The sign is dropped by fabs below, so this letter alone carries the side. It is the last
  // character of the formatted line, not the first: "South" gives "h".
  const QString latLetter = lines[0].isEmpty() ? QString() : lines[0].right(1);
  const QString lonLetter = lines[1].isEmpty() ? QString() : lines[1].right(1);
  // The decimal lines show the position the first two do: a latitude beyond
  // 90 degrees (hand-made clipboard text) as 90, the one the first line
  // gives it, and a longitude brought back once into [-180, 180) as there.
  // (The latitude line showed 90 and the decimal one 95.00000.)
  const float shownLatitude = std::clamp(latitude, -90.0f, 90.0f);
  lines[2] = core::FormatSigned(std::fabs(shownLatitude), QStringLiteral("00.00000")) + degreeText + latLetter;
  // -190 becomes 170, while 180 becomes -180 and still prints as 180.00000 because only the
  // absolute value is shown.
  double lon = longitude;
  if (lon < -180) lon += 360;
  if (lon >= 180) lon -= 360;
  lines[3] = core::FormatSigned(std::fabs(lon), QStringLiteral("000.00000")) + lonLetter;
  return lines;
}

BoxPlace CornerBoxPlace(Corner corner, int32_t w, int32_t h, int32_t scaleWidth, int32_t scaleHeight) {
  const bool left = corner == kTopLeft || corner == kBottomLeft;
  const bool top = corner == kTopLeft || corner == kTopRight;
  // On a picture narrower or lower than the box the result is negative; CornerLineX relies on that
  // to start such lines at 0.
  return {left ? 0 : scaleWidth - 1 - w, top ? 0 : scaleHeight - 1 - h};
}

int32_t CornerLineX(int32_t x0, int32_t boxWidth, int32_t lineWidth) {
  return x0 < 1 ? 0 : x0 + boxWidth - lineWidth;
}

double FitPictureScale(double windowScaleWidth, double windowScaleHeight, double pictureWidth, double pictureHeight) {
  // The picture's sides are divisors here and must not be zero.
  const double sx = (windowScaleWidth - 1) / pictureWidth;
  const double sy = (windowScaleHeight - 1) / pictureHeight;
  return sx < sy ? sx : sy;
}

SavePictureProposal ProposePictureSave(const QString& proposedName, const QString& lastFolder,
                                       const QString& picturePrefix, const QString& otherPrefix) {
  SavePictureProposal p;
  p.name = proposedName;
  // Five characters hold the dot and the longest listed extensions, "jpeg" and "tiff".
  const QString tail = core::GetFileNamePart(proposedName).right(5).toLower();
  const qsizetype dot = tail.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    p.extension = tail.mid(dot + 1);
    // For "area.png" the tail is "a.png" with its dot at 1, so 5 - 1 = 4 characters are cut off.
    p.name = proposedName.left(proposedName.size() - (tail.size() - dot));
  } else {
    p.extension = QStringLiteral("bmp");
  }
  // The prefixes end in an open bracket, which is closed here.
  auto entry = [&](const QString& type) {
    return FileType{picturePrefix + type.toUpper() + QLatin1Char(')'), QStringLiteral("*.") + type};
  };
  if (kPictureSaveTypes.contains(p.extension)) {
    p.types.push_back(entry(p.extension));
    for (const QString& t : kPictureSaveTypes)
      if (t != p.extension) p.types.push_back(entry(t));
  } else {
    // An unusual extension is offered first under its own entry, and the
    // window's own name keeps it.
    p.types.push_back(FileType{otherPrefix + p.extension + QLatin1Char(')'), QStringLiteral("*.") + p.extension});
    for (const QString& t : kPictureSaveTypes) p.types.push_back(entry(t));
    p.name = proposedName;
  }
  // Tested on the final name, so a name that brings its own folder is left there.
  if (core::GetFolderPart(p.name).isEmpty() && !lastFolder.isEmpty()) {
    QString folder = lastFolder;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
    p.name = folder + p.name;
  }
  return p;
}

QString ChosenPictureExtension(const QString& fileName) {
  const QString tail = fileName.right(5).toLower();
  const qsizetype dot = tail.indexOf(QLatin1Char('.'));
  if (dot < 0) return QString();
  QString ext = tail.mid(dot + 1);
  // With "a.b.c" as the tail, the first cut leaves "b.c" and this one "c".
  const qsizetype second = ext.indexOf(QLatin1Char('.'));
  if (second >= 0) ext = ext.mid(second + 1);
  return ext;
}

}  // namespace pictures
