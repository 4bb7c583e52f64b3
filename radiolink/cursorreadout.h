#pragma once
// The read-out of the link window's profile cursor: the table of geometry,
// Fresnel clearance, losses and received levels at one profile point, the
// antenna gains toward it, the two S-meter readings and the geographic
// position of the point. Computed from what the last link computation left;
// no model call.
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace radiolink {

// One text of a cell, in its colour (0x00BBGGRR).
struct ReadoutPiece {
  QString Text;
  int32_t Color = 0;
};
using ReadoutCell = std::vector<ReadoutPiece>;

struct CursorReadoutInputs {
  const double* profile = nullptr;        // ElevationProfile: [1] n, [2] spacing m, [3 + i] ground
  const double* pointLoss = nullptr;      // ProfileModelOutput
  const double* curvedGround = nullptr;   // ProfileCurvedGround
  double antennaTopA = 0, antennaTopB = 0;
  float worstClearance = 0, worstClearanceDistance = 0;
  double azimuthAB = 0, elevationAB = 0;
  double frequencyMHz = 0;
  double urbanLoss = 0, forestLoss = 0;
  int32_t warningCode = 0;
  bool useLandCover = false;
  bool withNet = false;                   // without a net: distance and geometry only
  double nominalAllowedLossAB = 0, allowedLossBA = 0;
  double rxThresholdA = 0, rxThresholdB = 0;   // dBm of each end's system
  double systemGainA = 0, systemGainB = 0;     // dBi of each end's system
  double requiredField = 0;                    // dBuV/m at B's threshold; NaN: none (no field cell)
  std::array<QString, 6> lossTexts;
  QString degreeText, microvoltText;
  // Elevation angle from A's antenna toward point i (fromPoint 0) or from
  // point i toward A (-1); the pattern gains of A toward point i and of B at
  // point i toward A.
  std::function<double(int point, int fromPoint)> elevationAngle;
  std::function<double(int point)> gainA, gainB;
  std::function<int16_t(float level, float aboveThreshold, float frequencyMHz)> sUnits;
  // Positions of both units and the map's west and east corner longitudes.
  double latA = 0, lonA = 0, latB = 0, lonB = 0;
  double mapWestLongitude = 0, mapEastLongitude = 0;
};

struct CursorReadout {
  int32_t X = 0;                           // the cursor's point
  int Rows = 2;                            // 3 with the loss-term row
  std::array<std::array<ReadoutCell, 5>, 3> Cells;
  bool Levels = false;                     // the level texts, gains and meters were computed
  QString GainTextA, GainDbdTextA, GainTextB, GainDbdTextB;
  int16_t SMeterTx = 0, SMeterRx = 0;
  QString RelativeText;                    // the status text
  double Latitude = 0, Longitude = 0;      // the geographic cursor
};

// The point of a cursor request: shift 1 jumps to 0 (button 1) or n (any
// other button); then x is clamped to 0..n and rounded, halves to even.
int32_t CursorPoint(double x, int16_t button, int16_t shift, int32_t n);

// The read-out at point x (already a whole point in 0..n).
CursorReadout ComputeCursorReadout(const CursorReadoutInputs& in, int32_t x);

// "0.00E+0": two decimals of the mantissa, the exponent's sign and at least one digit.
QString FormatExponent(double value);

}  // namespace radiolink
