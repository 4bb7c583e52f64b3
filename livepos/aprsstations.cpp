#include "livepos/aprsstations.h"

#include <algorithm>
#include <cmath>

#include "core/numbertext.h"
#include "core/rounding.h"
#include "geodesy/coordtext.h"
#include "network/networkstate.h"

namespace livepos {
namespace {

// A number as the log and the range filter write it: up to 7 significant
// digits, "." as decimal point whatever the locale.
QString NumberText(float value) { return QString::number(double(value), 'g', 7); }

float LogNumber(QString text) {
  core::FixDecimalComma(text);
  return float(core::LeadingNumber(text));
}

// Whether a field begins with a number as LeadingNumber reads one (after
// blanks and a sign, a digit, or a point and a digit).
bool HasLeadingNumber(QStringView text) {
  text = text.trimmed();
  if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) text = text.mid(1);
  if (!text.isEmpty() && (text[0] == u'.' || text[0] == u',')) text = text.mid(1);
  return !text.isEmpty() && text[0] >= u'0' && text[0] <= u'9';
}

}  // namespace

int AprsStationList::Find(const QString& name) const { return index_.value(name, -1); }

int AprsStationList::Take(const QString& name) {
  const int found = Find(name);
  if (found >= 0) return found;
  if (Size() >= kMaxStations) return -1;
  AprsStation s;
  s.name = name;
  stations_.push_back(std::move(s));
  index_.insert(name, Size() - 1);
  return Size() - 1;
}

void AprsStationList::Clear() {
  stations_.clear();
  index_.clear();
}

int16_t FindUnitByName(const network::NetworkModel& m, QStringView name) {
  const QStringView key = name.trimmed();
  for (int16_t u = 1; u <= m.UnitCount && size_t(u) < m.Units.size(); ++u)
    if (QStringView(m.Units[size_t(u)].Name).trimmed().compare(key, Qt::CaseInsensitive) == 0) return u;
  return -1;
}

int16_t FirstAprsSlot(const network::NetworkModel& m, int16_t minUnit) {
  int16_t slot = 0;
  const int16_t lowest = std::max<int16_t>(1, minUnit);
  for (int16_t i = m.UnitCount; i >= lowest && size_t(i) < m.Units.size(); --i) {
    const network::UnitRecord& u = m.Units[size_t(i)];
    if (u.Longitude != 0 || u.Latitude != 0) break;
    slot = i;
  }
  return slot;
}

int16_t TakeAprsSlot(int16_t& next, int16_t minUnit, int16_t lastUnit) {
  // No first unit set aside (0: the APRS dialog's OK stores it when the first
  // unit lay beyond the project's units): no unit is taken over. Moving on
  // from slot 0 would take units 1, 2, ... and overwrite the user's own.
  if (minUnit < 1) return 0;
  const int16_t unit = std::max(next, minUnit);
  next = int16_t(unit + 1);
  if (next > lastUnit) next = minUnit;
  return unit;
}

QString AprsDetails(float latitude, float longitude, const QString& header, const QString& info,
                    const QString& receivedText) {
  return geodesy::FormatLatitude(latitude) + QLatin1Char('/') + geodesy::FormatLongitude(longitude) +
         QStringLiteral("\r\n") + header + QStringLiteral("\r\n") + info + receivedText;
}

QString AprsLogLine(const QString& source, const QString& timeText, float latitude, float longitude, int icon) {
  const QChar tab(u'\t');
  return source + tab + timeText + tab + NumberText(latitude) + tab + NumberText(longitude) + tab +
         QString::number(icon);
}

std::optional<AprsLogRecord> ReadAprsLogRecord(const QStringList& f) {
  if (f.size() <= 3) return std::nullopt;
  // A latitude or longitude that is no number is no position: read as 0, a
  // line of another file (a channel log beside this one) or a damaged one
  // took over a unit and put it at 0 degrees.
  if (!HasLeadingNumber(f[2]) || !HasLeadingNumber(f[3])) return std::nullopt;
  AprsLogRecord r;
  r.source = f[0].trimmed();
  r.latitude = LogNumber(f[2]);
  r.longitude = LogNumber(f[3]);
  if (f.size() > 4) r.icon = int16_t(std::clamp(core::LeadingNumber(f[4]), -1.0, 255.0));
  return r;
}

QString AprsRangeFilter(float centreLatitude, float centreLongitude, float sizeKm) {
  return QStringLiteral("r/") + NumberText(centreLatitude) + QLatin1Char('/') + NumberText(centreLongitude) +
         QLatin1Char('/') + QString::number(core::RoundHalfEven(sizeKm) + 1);
}

}  // namespace livepos
