#pragma once
// The stations APRS brought in this run and the units that stand for them:
// the station list with its name index, the unit found by a station's name,
// the rule by which new stations take over units, the details text, and the
// APRS log's lines (written and read back by the replay). Pure over their
// arguments; aprsclient.h applies them to the program's state.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace network {
struct NetworkModel;
}

namespace livepos {

struct AprsStation {
  QString name;     // call with SSID, as received
  QString details;  // position, header, information and the time received
  float longitude = 0, latitude = 0;
  uint8_t icon = 0;
};

// The received stations in the order they first came; a station keeps its
// index for the run. Names are looked up through a hash (exact, case and
// blanks count). At most kMaxStations: a hostile server can invent calls.
class AprsStationList {
 public:
  static constexpr int kMaxStations = 20000;
  // The index of a name; -1 when absent.
  int Find(const QString& name) const;
  // The index of the name, a new entry (icon 0) when absent; -1 when the list is full.
  int Take(const QString& name);
  AprsStation& operator[](int i) { return stations_[size_t(i)]; }
  const AprsStation& operator[](int i) const { return stations_[size_t(i)]; }
  int Size() const { return int(stations_.size()); }
  const std::vector<AprsStation>& Stations() const { return stations_; }
  void Clear();

 private:
  std::vector<AprsStation> stations_;
  QHash<QString, int> index_;
};

// The first unit from the lowest index up whose name, trimmed and in upper
// case, equals the name treated the same way; -1 when none.
int16_t FindUnitByName(const network::NetworkModel& m, QStringView name);

// The first unit of the run of unplaced units (longitude and latitude 0) at
// the end of the unit list, not below minUnit (nor 1); 0 when the last unit
// is placed.
int16_t FirstAprsSlot(const network::NetworkModel& m, int16_t minUnit);
// The unit a new station takes over: the larger of next and minUnit; next
// moves on by one and wraps from beyond lastUnit back to minUnit. With
// minUnit below 1 none (0), and next stays.
int16_t TakeAprsSlot(int16_t& next, int16_t minUnit, int16_t lastUnit);

// A station's details: the position in the program's degree texts, the
// header, the information field, the time received.
QString AprsDetails(float latitude, float longitude, const QString& header, const QString& info,
                    const QString& receivedText);

// One line of APRS_log.txt (without its CR LF): source, time of day,
// latitude, longitude, icon, TAB-separated, numbers with "." in every locale.
QString AprsLogLine(const QString& source, const QString& timeText, float latitude, float longitude, int icon);
struct AprsLogRecord {
  QString source;
  float latitude = 0, longitude = 0;
  int16_t icon = 0;
};
// A replayed line's fields: none with 3 fields or fewer, or with a latitude
// or longitude that does not begin with a number. The numbers are read with
// "." or a decimal comma.
std::optional<AprsLogRecord> ReadAprsLogRecord(const QStringList& fields);

// The APRS-IS range filter around a map: "r/" latitude "/" longitude "/" the
// size in km rounded, plus 1.
QString AprsRangeFilter(float centreLatitude, float centreLongitude, float sizeKm);

}  // namespace livepos
