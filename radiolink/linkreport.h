#pragma once
// The link report: the profile of the link window drawn (which runs the
// model), then four lines of text on the link: distance and bearings,
// terrain heights, propagation mode and worst Fresnel clearance, and the
// loss terms, system gains, worst received level, percentages and warning.
#include <QString>

#include <array>
#include <cstdint>

#include "radiolink/linkcanvas.h"
#include "zvwdlx32/model.h"

namespace radiolink {

// One end's antenna as the report names it: its pattern file (empty:
// omnidirectional, no antenna text) and its pointing toward the other end.
struct ReportAntenna {
  QString PatternFile;
  double Bearing = 0, Elevation = 0, Gain = 0;
};

struct LinkReportInputs {
  QString NameA, NameB;            // trimmed
  double DistanceKm = 0;           // LinkDistanceKm
  double AzimuthAB = 0;            // true bearing A to B
  double Declination = 1000;       // degrees east; 1000 or more: none
  double ElevationAB = 0;          // degrees
  float MinElevation = 0, MaxHeight = 0;
  ModelRecord Model{};
  float WorstClearance = 0, WorstClearanceDistance = 0;
  double PathLengthM = 0;          // intervals x spacing
  double AllowedLossAB = 0, AllowedLossBA = 0;
  ReportAntenna AntennaA, AntennaB;
  // The net's band, said in line 3 in place of the clearance when the
  // model's frequency is 0 or below (no Fresnel zone).
  float MinFrequencyMHz = 0, MaxFrequencyMHz = 0;
};

struct LinkReportText {
  std::array<QString, 5> Lines;      // 1..4
  std::array<QString, 6> LossTexts;  // 0..4, 5 empty
};

// The four lines of a link with a net.
LinkReportText ComposeLinkReport(const LinkReportInputs& in);

// The method behind the obstruction term: " TR", " TRI", " Mix", " ITM" or none.
QString ObstructionMethodLabel(float worstClearance, int32_t propagationModeCode, int32_t twoRayMode);

// Draws the profile of A to B in the net on the picture and, for a positive
// n and a net, rebuilds the report lines and loss texts of
// LinkProfileState(); without a net line 1 says the details cannot be shown
// and lines 2 to 4 are empty. n <= 0 changes nothing. Returns n.
int16_t BuildLinkReport(LinkCanvas& picture, int16_t unitA, int16_t unitB, int16_t net);

}  // namespace radiolink
