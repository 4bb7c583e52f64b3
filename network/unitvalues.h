#pragma once
// Small radio values and geometry of single units: antenna height and feed
// loss in a net, bearings and elevation angles between units, the icon code
// packed into the unit record, the exported description, "placed".
#include <QString>

#include <cstddef>
#include <cstdint>

#include "network/networkstate.h"

namespace network {

// The override when it is not 0, else the height of the unit's system in the
// net; 0 for a net or unit of 0 or less, or an index outside the arrays.
float GetUnitAntennaHeight(const NetworkModel& m, int net, int unit);
float GetUnitAntennaHeight(int net, int unit);

// The system's line loss; with an override above 0 the cable grows or
// shrinks with the antenna height (never below 0).
float GetUnitLineLoss(const NetworkModel& m, int net, int unit);
// With an altitude threshold (fix_elev_thr.dat): a height at or above it is
// an altitude, and the cable follows the mast over the unit's ground.
float GetUnitLineLoss(const NetworkModel& m, int net, int unit, float altitudeThreshold);
float GetUnitLineLoss(int net, int unit);

// Great-circle bearings in degrees clockwise from north between two
// positions (degrees); both -1 when they cannot be computed (same place, a pole).
void ComputeBearings(double latA, double lonA, double latB, double lonB, double& ab, double& ba);
void ComputeUnitBearings(const NetworkModel& m, int unitA, int unitB, double& ab, double& ba);
void ComputeUnitBearings(int unitA, int unitB, double& ab, double& ba);

// The antenna's top above sea level: its height over the ground, except a
// height at or above a positive altitude threshold (fix_elev_thr.dat, as a
// single), which is the altitude itself, as the model and the link profile
// take it.
double AntennaTopAboveSeaLevel(double groundElevation, double height, float altitudeThreshold);
// True when the height is such an altitude.
bool IsAltitudeHeight(double height, float altitudeThreshold);

// Elevation angle in degrees from unit A's antenna toward unit B's over the
// ellipsoid of the selected coordinate system; 0 when it cannot be computed.
// The antennas stand at their tops (AntennaTopAboveSeaLevel).
double ComputeUnitElevationAngle(const NetworkModel& m, int net, int unitA, int unitB, double semiMajor,
                                 double semiMinor, float altitudeThreshold);
// Over the selected coordinate system's ellipsoid (WGS84 when none is set),
// with the program's altitude threshold.
double ComputeUnitElevationAngle(const NetworkModel& m, int net, int unitA, int unitB);
double ComputeUnitElevationAngle(int net, int unitA, int unitB);

// Where a unit's antenna points in a net, from its azimuth code: aimed at
// unit k (code 10000 + k), the bearing and elevation angle toward k, each 0
// where it cannot be computed (k names no unit of the table, or the two
// stand at one place); fixed, code / 10 degrees (0 for a code outside
// 0..3599) and the stored elevation / 10.
struct AntennaPointing {
  double Azimuth = 0;    // degrees clockwise from north
  double Elevation = 0;  // degrees
  bool Aimed = false;    // the code aims at a unit
};
AntennaPointing GetUnitAntennaPointing(const NetworkModel& m, int net, int unit);

// Elevation angle over a sphere of 6367 km between the start of a path
// profile (p[1] intervals, p[2] spacing m, p[3 + j] elevations) and its point
// i, with the two antenna heights; fromPoint non-zero: at point i toward
// the start. 0 for i outside 1..n or a profile too short. The antennas stand
// at their tops (AntennaTopAboveSeaLevel); the first form takes the
// program's altitude threshold.
double ComputeProfileElevationAngle(const double* profile, size_t profileSize, double heightA, double heightB,
                                    int pointIndex, int fromPoint);
double ComputeProfileElevationAngle(const double* profile, size_t profileSize, double heightA, double heightB,
                                    int pointIndex, int fromPoint, float altitudeThreshold);

// The icon code 0..1023 kept in the flags' bits 1-2 and UnitIconByte.
int16_t GetUnitIcon(NetworkModel& m, int unit);
// The code of a flags word (-1 read as 1) and icon byte.
int16_t UnitIconCode(int16_t flags, uint8_t iconByte);
void SetUnitIcon(NetworkModel& m, int unit, int16_t code);

// The unit's text trimmed, CR as "\n" (CR LF in mode 2), other control
// characters dropped; mode 0 then quoted as a CSV field.
QString FormatUnitDescription(const NetworkModel& m, int unit, int16_t mode);

// The CSV quoting: trimmed, line breaks as blanks, double quotes doubled,
// enclosed in double quotes.
QString QuoteCsvField(const QString& text);

// The flags word is not 0 and the position is not (0, 0).
bool IsUnitPlaced(const NetworkModel& m, int unit);

}  // namespace network
