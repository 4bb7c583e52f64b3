#pragma once
// The study dialogs' remembered choices (horizon angles, height above
// average terrain, Fresnel limits, coverage, interference and best-site
// values, the gray-picture question), registered in the program's settings
// table by RegisterStudySettings. Each value is the
// text as the dialog stored it: a dialog reads its key when it opens and
// interprets the text as before, and stores the text it always stored, so
// the settings file keeps the same bytes.
#include <QString>

namespace studies {

struct StudySettingsRecord {
  QString AngleMin, AngleMax;                    // horizon: elevation angle range
  QString HaatAzt, HaatDis, HaatNbr, HaatMin;    // height above average terrain: steps, points, start
  QString FresnelMin, FresnelMax;                // Fresnel zone clearance limits
  QString CovLow, CovHigh, CovDir, CovAntDraw, CovIndex, CovAutoset;  // coverage thresholds and choices
  QString IntfSI, IntfUnit, IntfAD, IntfColor, IntfADcol, IntfTO1, IntfTO2;  // interference values
  QString MobileRoute, MinCovPer, MaxCovPer, UseMobElv, SavMobPic, WayUseNet;  // best sites: route and choices
  QString NotAskGray;                            // 1 once the gray-picture question is not to be asked
};

StudySettingsRecord& StudySettings();

void RegisterStudySettings();

// The stored text of one of the keys above (its default when the store has
// none), read from the store now.
QString StudySetting(const char* key);
// Stores the text under one of the keys above.
void SaveStudySetting(const char* key, const QString& text);

}  // namespace studies
