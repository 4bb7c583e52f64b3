#pragma once
// What the route job writes when it is given a file: the route table (one
// row per line of the route file, TAB-separated, code page 1256, CR LF) or
// the route KML (the route file's lines as blue line placemarks, split at
// track breaks, and one placemark per linked route point coloured by its
// level). Both are built in memory and written at the job's end through a
// temporary file, so a failed write keeps the old file.
#include <QByteArray>
#include <QChar>
#include <QString>

#include <array>
#include <cstdint>

namespace route {

// The colour class of a route point's relative level: green at or above the
// green threshold, yellow above the yellow one, red otherwise. The
// thresholds are the network's link colours: (byte And 0x7F) - 50 dB of
// LinkStyleBytes elements 1 (yellow) and 2 (green).
enum class RouteLevelClass { kRed, kYellow, kGreen };
struct RouteLevelThresholds {
  float yellow = -3, green = 3;
};
RouteLevelThresholds LevelThresholdsOf(const std::array<uint8_t, 4>& linkStyleBytes);
RouteLevelClass ClassifyRouteLevel(float relativeLevel, const RouteLevelThresholds& t);

// The head of the table: the route file, the two units and the network.
struct RouteTableHead {
  QString routeFile;
  QString centralName;  // as stored, blank-filled
  float centralLatitude = 0, centralLongitude = 0;
  QString mobileName;
  QString netName;
  QString degreeSign;
};

// One row: a route file line and its link (no link: columns 5 to 10 are 0).
struct RouteTableRow {
  float latitude = 0, longitude = 0, altitude = 0;
  double odometerKm = 0;
  bool linked = false;
  double distanceKm = 0, azimuth = 0, relativeLevel = 0, receivedLevel = 0, urbanLoss = 0, forestLoss = 0;
};

class RouteDataText {
 public:
  // decimal: the user's decimal separator; any other than ',' writes '.'.
  RouteDataText(const RouteTableHead& head, QChar decimal);
  void AddRow(const RouteTableRow& row);
  int32_t Rows() const { return rows_; }
  // The whole table with its last line.
  QByteArray Finish() const;

 private:
  QString Number(double value, const char* pattern) const;
  QByteArray Line(const QString& text) const;  // one line in the table's encoding, CR LF
  QByteArray bytes_;
  int32_t rows_ = 0;
  bool comma_ = false;
  bool utf8_ = false;  // the head holds text the code page cannot hold
};

class RouteKml {
 public:
  // caption: the route window's; programFolder holds dot_r/g/y.png.
  RouteKml(const QString& caption, const QString& programFolder, const QString& routeFileName);
  // Lines of a route whose file gives no altitude (an NMEA log): their
  // altitude is the antenna's height over the ground, where the link stands
  // the mobile unit, not a height over the sea. Called before the first line.
  void SetLinesOverGround(bool overGround) { overGround_ = overGround; }
  // A route file line (absolute altitude, or over the ground as set above);
  // a break starts the next segment.
  void AddLine(double latitude, double longitude, double altitude, bool segmentBreak);
  // Closes the line placemarks and opens the folder of the points.
  void EndLines();
  // A linked route point: its received level names it, its class colours it.
  void AddPoint(double receivedLevel, RouteLevelClass level, double latitude, double longitude, double altitude);
  // The whole document, every element closed (also after a stopped job).
  QByteArray Finish() const;

 private:
  // The placemark of the next segment (Segment 1 first), its line begun.
  QByteArray SegmentHead() const;
  QByteArray bytes_;
  int32_t segment_ = 1;
  int32_t linesWritten_ = 0;
  bool linesEnded_ = false;
  bool overGround_ = false;
  bool segmentOpen_ = false;  // Segment 1's head written
};

// Writes an output of the route job; refuses the route file itself as the
// output. False with an error naming the file; the old file then stays.
bool WriteRouteOutput(const QString& path, const QString& routeFile, const QByteArray& bytes, QString* error);

}  // namespace route
