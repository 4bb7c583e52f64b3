#pragma once
// The antenna pattern files shipped with the program, computed from
// textbook formulas: a vertical half-wave dipole, four in-phase collinear
// dipoles, a yagi and a 65-degree sector panel (the last two with the
// parabolic beam model -min(12 (phi / phi3dB)^2, A_max) in each plane, the
// back at the front-to-back ratio). Each is 720 lines in the pattern file
// layout, 0 dB at the boresight.
#include <QByteArray>
#include <QString>

#include <vector>

namespace network {

struct ShippedPattern {
  QString fileName;
  QByteArray text;
};

// Gain in dB of the beam model off the boresight by phi degrees.
double BeamModelGain(double phiDeg, double beamwidthDeg, double maxAttenuationDb);

std::vector<ShippedPattern> ShippedPatterns();

}  // namespace network
