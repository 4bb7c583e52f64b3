/*
 * Times a propagation model on synthetic profiles of growing size and formats the result as text.
 * The run overwrites the shared profile arrays and the caller's record and does not restore them.
 * Seconds are gathered first; relative times need a second pass, because their reference, the last
 * size, is known only when the loop ends.
 */
#include "radiolink/speedtest.h"

#include <algorithm>
#include <cmath>

#include "terrain/landcover/landcoverclasses.h"
#include "terrain/profilestate.h"

namespace radiolink {

std::vector<SpeedTestLine> RunModelSpeedTest(LRnewFunction model, ModelRecord& record,
                                             const std::function<double()>& clock, double limitSeconds) {
  std::vector<SpeedTestLine> lines;
  if (model == nullptr) return lines;
  terrain::ProfileStateRecord& p = terrain::ProfileState();
  p.ProfileLandCover.fill(0);
  p.ElevationProfile.fill(0);
  record.Climate = 5;
  record.SurfaceRefractivity = 301;
  record.GroundPermittivity = 15;
  record.GroundConductivity = 0.005;
  record.UrbanLoss = 0;
  record.ForestLoss = 0;
  record.FrequencyMHz = 300;
  record.AntennaHeightA = 2;
  record.AntennaHeightB = 2;
  record.TwoRayMode = 0;
  record.VariabilityMode = 3;
  record.TimePercent = 50;
  record.LocationPercent = 50;
  record.SituationPercent = 50;
  record.PointLossMode = 0;

  const terrain::LandCoverTableRecord& clutter = terrain::LandCoverTable();
  const double start = clock();
  for (int i = 1; i <= 20; ++i) {
    p.ElevationProfile[1] = 100.0 * i;
    // The spacing shrinks as the count grows: i = 4 gives 400 intervals of 500 m, still 200 km.
    p.ElevationProfile[2] = 2000.0 / i;
    const double begin = clock();
    for (int k = 0; k < 5; ++k)
      model(p.ElevationProfile.data(), p.ProfileModelOutput.data(), clutter.ClutterHeights.data(),
            clutter.ClutterDensities.data(), p.ProfileLandCover.data(), &record);
    const double end = clock();
    // The floor keeps the later division defined when the clock shows no progress.
    lines.push_back({100 * i, std::max(std::fabs(end - begin), 0.000001), 0});
    // Checked after the line is stored, so back() below has at least one line.
    if (std::fabs(end - start) > limitSeconds) break;
  }
  const double reference = lines.back().Seconds;
  for (SpeedTestLine& l : lines) l.Relative = l.Seconds / reference;
  return lines;
}

QString FormatSpeedTestLines(const std::vector<SpeedTestLine>& lines) {
  QString text;
  for (const SpeedTestLine& l : lines)
    text += QString::number(l.Intervals) + QStringLiteral("\t\t") + QString::number(l.Relative, 'f', 3) +
            QStringLiteral("\r\n");
  return text;
}

}  // namespace radiolink
