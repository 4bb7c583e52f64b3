#pragma once
// The position datagram of the channel and the received line made of it:
// building, reading and applying to a network model. Pure: the texts of the
// coordinates, the compass words and the clock come in as parameters.
//
// Datagram (code page 1256, one byte a character, at most 100 bytes):
//   unit "0000" TAB longitude TAB latitude TAB name(20) TAB hh:mm:ss TAB
// A coordinate: degrees (3 digits for a longitude, 2 for a latitude), the
// degree mark, minutes "'", seconds with tenths, '"', the compass word.
// Received line: the datagram padded with "-" to 68 characters, TAB, the
// receiver's GPS time, TAB, "[192.168.001.020]", TAB, the local time.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace network {
struct NetworkModel;
}

namespace livepos {

constexpr int kMaxDatagramBytes = 100;     // what is sent
constexpr int kMaxReceivedBytes = 1536;    // a longer datagram is dropped
constexpr int kReceivedLinePadding = 68;

// The datagram text of one unit, before the code page conversion.
QString PositionDatagramText(int16_t unit, const QString& longitudeTenths, const QString& latitudeTenths,
                             const QString& name, const QString& gpsTime);
// Its bytes: the first 100 characters in code page 1256.
QByteArray PositionDatagramBytes(const QString& text);

// The received line of a datagram (control characters but TAB become blanks).
QString ReceivedLine(const QByteArray& datagram, const QString& ownGpsTime, uint32_t senderIPv4,
                     const QString& localTime);

// The words a coordinate text ends in: the east and the north word.
struct CompassPair {
  QString East, North;
};

// Unit number, position and name read from a received line.
struct DatagramReading {
  bool unitValid = false;      // the first four characters give a 16-bit number
  int16_t unit = 0;
  bool positionValid = false;  // within +-180 / +-90, both compass words whole
  float longitude = 0, latitude = 0;
  QString name;                // the 20 characters after the third TAB
};
DatagramReading ReadReceivedLine(const QString& line, const CompassPair& words);

// One coordinate text read by its layout: degrees = the first three
// characters, minutes = the two before the first "'", seconds = those
// between it and '"'; negative when its compass word is not positiveWord.
double ReadCoordinateText(const QString& text, const QString& positiveWord);

// The compass word of a coordinate text: what follows its '"' (nothing
// without one), less the '-' that pad a received line whose datagram ended
// there.
QString CompassWordOf(const QString& text);
// Whether a compass word leaves the hemisphere unknown: empty, or the start
// of the positive word only (a datagram or a log line that ended inside it).
// Read literally it is the other hemisphere.
bool CompassWordCutShort(const QString& word, const QString& positiveWord);

// What a received line did to the model.
struct DatagramOutcome {
  bool applied = false;  // a blank marker; false: "*"
  bool moved = false;    // the unit's position changed
  int16_t unit = 0;
};
// Applies a received line (not one starting with "$") to the model: a unit
// in range that is neither own nor locked takes the name (control
// characters as blanks) and is enabled; a new position is stored with the
// ground elevation that elevationAt finds (none: kept).
DatagramOutcome ApplyReceivedLine(network::NetworkModel& model, const QString& line, int16_t ownUnit,
                                  const CompassPair& words,
                                  const std::function<bool(float lon, float lat, float& elevation)>& elevationAt);

// The name part of the channel log, "Log_<name>_<mm>_<dd>_<yyyy>.txt":
// my unit's trimmed name ("" gives the multicast word), then the date;
// every character but letters, digits and "_" becomes "_".
QString ChannelLogName(const QString& unitName, int month, int day, int year);

// The monitor window's lines and counters (one a unit slot, 0 the rest).
class MonitorLines {
 public:
  // Line 0 empty, line i the index "0000".
  explicit MonitorLines(int lastUnit);
  // Line u becomes s and the count of u's datagrams (wrapping after 0xFFFFF);
  // false (nothing changed) when u is not a line.
  bool Change(int u, const QString& s);
  int Count() const { return int(lines_.size()); }
  const QString& Line(int i) const { return lines_[size_t(i)]; }

 private:
  std::vector<QString> lines_;
  std::vector<int32_t> counters_;
};

// The monitor's text of a logged line: TABs as blanks and one blank more;
// and the line's unit number (the value of its first four characters).
QString MonitorText(const QString& line);
int MonitorUnit(const QString& line);

}  // namespace livepos
