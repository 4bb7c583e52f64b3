#pragma once
// The height above average terrain: the ground sampled at points along
// radials from a centre (111 km a degree), averaged per radial and over all
// valid points, and the report Haat.txt that names every point, the radial
// averages and the overall figure.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace studies {

struct HaatRequest {
  float latitude = 0, longitude = 0;  // the centre, degrees
  float groundElevation = 0;          // m
  float antennaHeight = 0;            // above ground, m
  float azimuthStep = 45;             // degrees, 1..90
  float distanceStep = 3.218688f;     // km
  int16_t points = 5;                 // per radial
  float startDistance = 3.218688f;    // km
};

// The ground at a point (latitude, longitude): false where there is none.
using HaatElevationSource = std::function<bool(double latitude, double longitude, float& elevation)>;
// The program's source: the elevation files directly when that option is
// on, else the map's grid interpolated (no clutter).
HaatElevationSource CurrentHaatElevationSource();

struct HaatPoint {
  float distanceKm = 0;
  bool valid = false;
  float elevation = 0;
};
struct HaatRadial {
  float azimuth = 0;
  std::vector<HaatPoint> points;
  bool valid = false;        // at least one valid point
  double average = 0;        // rounded to 0.01 m
  double height = 0;         // the antenna above that average
};
struct HaatResult {
  float A = 0;               // the antenna above sea level
  std::vector<HaatRadial> radials;
  int32_t validPoints = 0;
  bool valid = false;        // at least 6 valid points in all
  double average = 0, height = 0;
};

// The sampling: radials at 0, step, 2 step, ... while at most 359.9 degrees
// (a single-precision loop, so 45 gives 8 radials and 7 gives 52).
HaatResult ComputeHaat(const HaatRequest& request, const HaatElevationSource& source);

// The report's text (CR LF lines); generatedAt is the time and date of the
// second line.
QString HaatReportText(const HaatRequest& request, const HaatResult& result, const QString& generatedAt);

// A number in its shortest plain decimal form with at most that many
// significant digits, '.' as the point whatever the locale ("1070.33", not
// "1070.3299999999999"; never an exponent).
QString PlainNumberText(double value, int significantDigits);

// Computes and writes Haat.txt in the program folder through a temporary
// file (its window opens it). A centre at +-90 degrees latitude or a failed
// write shows the report's failure message. True when the file was written.
bool WriteHaatReport(const HaatRequest& request);
// The report's path.
QString HaatReportPath();

}  // namespace studies
