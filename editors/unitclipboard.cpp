#include "editors/unitclipboard.h"

#include <QStringList>

#include <cmath>

#include "core/numbertext.h"
#include "core/singletext.h"

namespace editors {
namespace {

// A single-precision number in seven significant digits, more only where
// seven do not read back as the same single: plain digits and minus, no
// grouping, the locale's decimal separator.
QString SingleText(float value, const QLocale& locale) {
  return core::GeneralSingleText(value).replace(QLatin1Char('.'), locale.decimalPoint());
}

// A number of a placemark: blanks, tabs and line breaks anywhere are left
// out, then the number at the start with "." as its point (0 without digits).
double PlacemarkNumber(const QString& part) {
  QString s;
  s.reserve(part.size());
  for (QChar c : part)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
      s.append(c);
  return core::LeadingNumber(s);
}

// The text between the start tag "<tag>" and the "<" of its end tag, the
// tags found without regard to case; false when either is missing or the end
// tag stands before the start tag's text.
bool TagText(const QString& text, const QString& tag, QString& inner) {
  const qsizetype start = text.indexOf(QLatin1Char('<') + tag, 0, Qt::CaseInsensitive);
  const qsizetype end = text.indexOf(QLatin1Char('/') + tag, 0, Qt::CaseInsensitive);
  if (start < 0 || end < 0) return false;
  const qsizetype from = start + tag.size() + 2;  // after "<tag>"
  const qsizetype to = end - 1;                   // before the end tag's "<"
  if (to < from) return false;
  inner = text.mid(from, to - from);
  return true;
}

// Both numbers present and on the globe.
bool OnGlobe(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
         std::fabs(longitude) <= 180;
}

// A plain "." number of a comma line, blanks around it allowed. A position
// pasted from a Persian text has Persian digits (or Arabic-Indic ones), the
// momayyez and direction marks: they are the number they write.
bool DotNumber(const QString& text, double& value) {
  bool ok = false;
  const double v = QLocale::c().toDouble(core::PlainTypedText(text).trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

UnitPaste ReadPlacemark(const QString& text, const QLocale& locale) {
  UnitPaste r;
  r.Form = PasteForm::Placemark;
  const qsizetype start = text.indexOf(QLatin1String("<placemark"), 0, Qt::CaseInsensitive);
  const qsizetype end = text.indexOf(QLatin1String("/placemark"), start, Qt::CaseInsensitive);
  const QString part = end > start ? text.mid(start, end - start) : text;
  r.HasName = TagText(part, QStringLiteral("name"), r.Name);
  QString coordinates;
  if (!TagText(part, QStringLiteral("coordinates"), coordinates)) return r;
  const qsizetype comma = coordinates.indexOf(QLatin1Char(','));
  if (comma < 0) return r;  // a longitude alone places nothing
  const QString rest = coordinates.mid(comma + 1);
  const qsizetype comma2 = rest.indexOf(QLatin1Char(','));
  const double longitude = PlacemarkNumber(coordinates.left(comma));
  const double latitude = PlacemarkNumber(comma2 < 0 ? rest : rest.left(comma2));
  if (!OnGlobe(latitude, longitude)) return UnitPaste{};
  r.HasPosition = true;
  r.Latitude = latitude;
  r.Longitude = longitude;
  // Longitude and latitude alone leave the elevation to the terrain.
  if (comma2 >= 0) {
    r.HasElevation = true;
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    r.ElevationText = l.toString(PlacemarkNumber(rest.mid(comma2 + 1)), 'f', 1);
  }
  return r;
}

UnitPaste ReadCommaLine(const QString& text, const QLocale& locale) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 2 && parts.size() != 3) return UnitPaste{};
  UnitPaste r;
  r.Form = PasteForm::Comma;
  double latitude = 0, longitude = 0;
  if (DotNumber(parts[0], latitude) && DotNumber(parts[1], longitude)) {
    if (!OnGlobe(latitude, longitude)) return UnitPaste{};
    r.HasPosition = true;
    r.Latitude = latitude;
    r.Longitude = longitude;
  }
  r.HasElevation = true;
  if (parts.size() == 2) {
    r.ElevationText = QStringLiteral("0");
  } else {
    // A "." elevation is handed to the box in the user's own form.
    double elevation = 0;
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    r.ElevationText = DotNumber(parts[2], elevation) ? l.toString(elevation, 'g', 15) : parts[2].trimmed();
  }
  return r;
}

// A number of the tab form: the locale's form or the plain "." form, blanks
// left out, in the digits of a Persian or Arabic text too.
bool LocaleNumber(const QString& text, const QLocale& locale, double& value) {
  QString t = core::PlainTypedText(text);
  if (t.isEmpty()) return false;
  QLocale l = locale;
  l.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  double v = l.toDouble(t, &ok);
  if (!ok) v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

UnitPaste ReadTabText(const QString& text, const QLocale& locale) {
  if (!text.contains(QLatin1Char('\t'))) return UnitPaste{};
  QString fields[3];
  int field = 0;
  for (QChar c : text) {
    if (c == QLatin1Char('\t')) {
      ++field;
    } else if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && field < 3) {
      fields[field].append(c);
    }
  }
  UnitPaste r;
  r.Form = PasteForm::Tab;
  double latitude = 0, longitude = 0;
  if (LocaleNumber(fields[0], locale, latitude) && LocaleNumber(fields[1], locale, longitude)) {
    if (!OnGlobe(latitude, longitude)) return UnitPaste{};
    r.HasPosition = true;
    r.Latitude = latitude;
    r.Longitude = longitude;
  }
  r.HasElevation = true;
  r.ElevationText = fields[2].trimmed();
  return r;
}

}  // namespace

QString UnitClipboardText(float latitude, float longitude, float elevation, const QLocale& locale) {
  return SingleText(latitude, locale) + QLatin1Char('\t') + SingleText(longitude, locale) + QLatin1Char('\t') +
         SingleText(elevation, locale) + QStringLiteral("\r\n");
}

UnitPaste ReadUnitPaste(const QString& text, const QLocale& locale) {
  if (text.isEmpty()) return UnitPaste{};
  if (text.contains(QLatin1String("<placemark"), Qt::CaseInsensitive)) return ReadPlacemark(text, locale);
  if (text.contains(QLatin1Char(',')) && text.contains(QLatin1Char('.'))) return ReadCommaLine(text, locale);
  return ReadTabText(text, locale);
}

}  // namespace editors
