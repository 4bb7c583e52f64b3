/*
 * Turns a unit's position into the text sent over the channel, and a received datagram back into a
 * change of the network model. On the way out the text is built first and then cut and converted
 * to bytes. On the way in the bytes become one padded line with receiver time and sender, and that
 * line is parsed and checked before the model is touched. The file name of the channel log and the
 * numbered lines of the monitor are made here too. The monitor lines keep their own counters; the
 * other functions hold no state between calls.
 */
#include "livepos/datagram.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/numbertext.h"
#include "core/texts.h"
#include "network/networkstate.h"

namespace livepos {
namespace {

const char kMulticastWord[] = "06860646062F067E062E063406CC";  // multicast

// Longer text comes back whole, so a caller that needs an exact width cuts with left() first.
QString Pad(const QString& text, int width, QChar fill) {
  return text.size() >= width ? text : text + QString(width - text.size(), fill);
}

QString Digits(int64_t v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); }

// Control characters but TAB become blanks.
QString WithoutControls(QString s, bool keepTabs) {
  for (QChar& c : s)
    if (c.unicode() < 32 || c.unicode() == 127 || (c.category() == QChar::Other_Control))
      if (!(keepTabs && c == u'\t')) c = u' ';
  return s;
}

// The TAB-separated field i (0 before the first TAB).
QString Field(const QString& line, int i) {
  // A missing field gives an empty string, which HasCoordinateLayout then refuses. In "0003", TAB,
  // "A", TAB, "B" field 1 starts at 5 and ends before the TAB at 6.
  qsizetype start = 0;
  for (int k = 0; k < i; ++k) {
    const qsizetype tab = line.indexOf(u'\t', start);
    if (tab < 0) return QString();
    start = tab + 1;
  }
  const qsizetype end = line.indexOf(u'\t', start);
  return line.mid(start, end < 0 ? -1 : end - start);
}

bool HasCoordinateLayout(const QString& text) {
  const qsizetype mark = text.indexOf(u'\'');
  return mark >= 0 && text.indexOf(u'"', mark) > mark;
}

}  // namespace

QString PositionDatagramText(int16_t unit, const QString& longitudeTenths, const QString& latitudeTenths,
                             const QString& name, const QString& gpsTime) {
  QString lon = longitudeTenths, lat = latitudeTenths;
  core::FixDecimalComma(lon);
  core::FixDecimalComma(lat);
  // Receivers read the tenths only after a '.'. The Persian and Arabic
  // separator (the momayyez, U+066B) is no comma but would go out as '?', as
  // code page 1256 cannot hold it, and the tenths would be lost: a '.' too.
  lon.replace(QChar(u'\u066B'), QLatin1Char('.'));
  lat.replace(QChar(u'\u066B'), QLatin1Char('.'));
  const QChar tab = u'\t';
  // The name is cut and padded to exactly 20 characters because ReadReceivedLine takes it by width
  // after the third TAB, not up to the next one.
  return Digits(unit, 4) + tab + lon + tab + lat + tab + Pad(name.left(20), 20, u' ') + tab +
         (gpsTime.isEmpty() ? QStringLiteral("00:00:00") : gpsTime) + tab;
}

QByteArray PositionDatagramBytes(const QString& text) { return core::WideToCodePage(text.left(kMaxDatagramBytes)); }

QString ReceivedLine(const QByteArray& datagram, const QString& ownGpsTime, uint32_t a, const QString& localTime) {
  const QString text = WithoutControls(core::CodePageToWide(datagram), true);
  const QChar tab = u'\t';
  return Pad(text, kReceivedLinePadding, u'-') + tab + (ownGpsTime.isEmpty() ? QStringLiteral("00:00:00") : ownGpsTime) +
         tab + u'[' + Digits(a >> 24, 3) + u'.' + Digits((a >> 16) & 255, 3) + u'.' + Digits((a >> 8) & 255, 3) + u'.' +
         Digits(a & 255, 3) + u']' + tab + localTime;
}

// For 009°30'00.0"E with the positive word "E" this is 9 + 30/60 + 0/3600 = 9.5; with any other
// positive word it is -9.5. A missing mark counts as zero minutes or seconds, so callers must
// check the layout themselves.
double ReadCoordinateText(const QString& text, const QString& positiveWord) {
  const double degrees = core::LeadingNumber(QStringView(text).left(3));
  const qsizetype minuteMark = text.indexOf(u'\'');
  const qsizetype quote = text.indexOf(u'"');
  double minutes = 0, seconds = 0;
  if (minuteMark >= 0) {
    // A minute mark among the first two characters would otherwise give a negative start.
    const qsizetype from = std::max<qsizetype>(0, minuteMark - 2);
    minutes = core::LeadingNumber(QStringView(text).mid(from, minuteMark - from));
    if (quote > minuteMark) seconds = core::LeadingNumber(QStringView(text).mid(minuteMark + 1, quote - minuteMark - 1));
  }
  const double value = degrees + minutes / 60 + seconds / 3600;
  return CompassWordOf(text) != positiveWord ? -value : value;
}

QString CompassWordOf(const QString& text) {
  const qsizetype quote = text.indexOf(u'"');
  if (quote < 0) return QString();
  qsizetype end = text.size();
  while (end > quote + 1 && text[end - 1] == u'-') --end;
  return text.mid(quote + 1, end - quote - 1);
}

bool CompassWordCutShort(const QString& word, const QString& positiveWord) {
  // A different whole word, such as "W" against "E", is not cut short; it passes here and makes
  // the coordinate negative.
  return word.isEmpty() || (word.size() < positiveWord.size() && positiveWord.startsWith(word));
}

DatagramReading ReadReceivedLine(const QString& line, const CompassPair& words) {
  DatagramReading r;
  const double u = std::round(core::LeadingNumber(QStringView(line).left(4)));
  // Checked before the cast, since converting an out-of-range double to int16_t is undefined. NaN
  // fails both comparisons and leaves the unit invalid.
  if (u >= std::numeric_limits<int16_t>::min() && u <= std::numeric_limits<int16_t>::max()) {
    r.unitValid = true;
    r.unit = int16_t(u);
  }
  const QString lonText = Field(line, 1), latText = Field(line, 2);
  const double lon = ReadCoordinateText(lonText, words.East);
  const double lat = ReadCoordinateText(latText, words.North);
  r.longitude = float(lon);
  r.latitude = float(lat);
  // A coordinate has its minute and second marks; without them the line is
  // no position (a garbage datagram would otherwise rename a unit). Nor is
  // one whose compass word is missing or only begun (garbled, or a datagram
  // that ended there): read as west or south it moved the unit across the
  // globe.
  r.positionValid = HasCoordinateLayout(lonText) && HasCoordinateLayout(latText) && std::isfinite(lon) &&
                    std::isfinite(lat) && std::fabs(lon) <= 180 && std::fabs(lat) <= 90 &&
                    !CompassWordCutShort(CompassWordOf(lonText), words.East) &&
                    !CompassWordCutShort(CompassWordOf(latText), words.North);
  const qsizetype t1 = line.indexOf(u'\t');
  const qsizetype t2 = t1 < 0 ? -1 : line.indexOf(u'\t', t1 + 1);
  const qsizetype t3 = t2 < 0 ? -1 : line.indexOf(u'\t', t2 + 1);
  if (t3 >= 0) r.name = line.mid(t3 + 1, 20);
  return r;
}

// Every refusal comes before the first write, so a refused line leaves the model as it was. The
// outcome still carries the unit number that was read, or 0 if there was none.
DatagramOutcome ApplyReceivedLine(network::NetworkModel& m, const QString& line, int16_t ownUnit,
                                  const CompassPair& words,
                                  const std::function<bool(float, float, float&)>& elevationAt) {
  DatagramOutcome out;
  const DatagramReading r = ReadReceivedLine(line, words);
  out.unit = r.unit;
  // The size test guards the indexing below, as the unit count and the vector are separate. My own
  // unit is skipped because its datagrams come back to the sender.
  if (!r.unitValid || !m.IsUnit(r.unit) || size_t(r.unit) >= m.Units.size() || r.unit == ownUnit) return out;
  if (!r.positionValid) return out;
  network::UnitRecord& u = m.Units[size_t(r.unit)];
  if (u.Locked == 255) return out;  // never moved by live input
  // Here TABs become blanks as well, and the name always fills its fixed width.
  u.Name = Pad(WithoutControls(r.name, false).left(network::kUnitNameWidth), network::kUnitNameWidth, u' ');
  // Exact comparison is enough: the same coordinate text always parses to the same floats, so a
  // repeated datagram is no move and needs no elevation lookup.
  if (r.longitude != u.Longitude || r.latitude != u.Latitude) {
    out.moved = true;
    u.Longitude = r.longitude;
    u.Latitude = r.latitude;
    float e = 0;
    // An empty std::function would throw when called, hence the first test.
    if (elevationAt && elevationAt(r.longitude, r.latitude, e)) u.Elevation = e;
  }
  // Only the lowest bit is set, the other flags stay; this happens even without a move.
  u.Flags = int16_t(u.Flags | 1);
  out.applied = true;
  return out;
}

QString ChannelLogName(const QString& unitName, int month, int day, int year) {
  const QString name = unitName.trimmed();
  QString part = (name.isEmpty() ? core::ResolveText(kMulticastWord) : name) + u'_' + Digits(month, 2) + u'-' +
                 Digits(day, 2) + u'-' + Digits(year, 4);
  // Runs over the date too, turning its hyphens into "_". Path characters in a name cannot
  // survive: "../a b" becomes "___a_b".
  for (QChar& c : part)
    if (!(c.isLetterOrNumber() || c == u'_')) c = u'_';
  return QStringLiteral("Log_") + part + QStringLiteral(".txt");
}

MonitorLines::MonitorLines(int lastUnit) {
  lines_.emplace_back();
  for (int i = 1; i <= lastUnit; ++i) lines_.push_back(Digits(i, 4));
  counters_.assign(lines_.size(), 0);
}

bool MonitorLines::Change(int u, const QString& s) {
  // Only an existing line: a u equal to the line count has no line (nor counter).
  if (u < 0 || u >= int(lines_.size())) return false;
  // The mask takes the count from 0xFFFFF back to 0.
  counters_[size_t(u)] = (counters_[size_t(u)] + 1) & 0xFFFFF;
  lines_[size_t(u)] = s + QString::number(counters_[size_t(u)]);
  return true;
}

// The closing blank keeps the text apart from the count that Change appends, as in "0007 x y 3".
QString MonitorText(const QString& line) {
  QString s = line;
  s.replace(u'\t', u' ');
  return s + u' ';
}

int MonitorUnit(const QString& line) {
  const double u = std::round(core::LeadingNumber(QStringView(line).left(4)));
  return u >= std::numeric_limits<int16_t>::min() && u <= std::numeric_limits<int16_t>::max() ? int(u) : 0;
}

}  // namespace livepos
