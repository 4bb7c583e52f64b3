#pragma once
// Tests and benchmarks of the studies: the requests a study's set-up
// describes, read from the program's records (units, nets, coverage record,
// thresholds, the option bits of the program settings and the colour
// scales), as the dialogs build them from the same choices. Header-only.
#include <QString>

#include "network/networkstate.h"
#include "studies/bestsites.h"
#include "studies/interference.h"
#include "studies/polarcoverage.h"
#include "studies/studystate.h"

namespace studies::testing {

inline PolarRequest PolarRequestOfTheSetUp() {
  const network::NetworkStateRecord& net = network::NetworkState();
  const StudyStateRecord& study = StudyState();
  PolarRequest r;
  r.centreUnit = net.StudyTxUnit;
  r.mobileUnit = net.StudyRxUnit;
  r.net = net.StudyNet;
  r.coverage = net.CoverageSettings;
  r.antennaTilt = net.CoverageAntennaTilt;
  r.linkStyleBytes = net.LinkStyleBytes;
  r.direction = study.CoverageDirection;
  r.lowThreshold = study.StudyLowThreshold;
  r.highThreshold = study.StudyHighThreshold;
  r.drawPattern = study.CoverageDrawPattern != 0;
  r.networkModelColors = HasOption(StudyOptionBits::NetworkModelColors);
  r.thresholdRule = HasOption(StudyOptionBits::ThresholdRule);
  r.saveData = HasOption(StudyOptionBits::SaveData);
  r.patternBackground = !HasOption(StudyOptionBits::NoPatternBackground);
  r.largePattern = !HasOption(StudyOptionBits::SmallPattern);
  r.colorTable = SignalColorTable();
  r.colorCount = SignalColorCount();
  r.colorMode = SignalColorMode();
  return r;
}

inline InterferenceRequest InterferenceRequestOfTheSetUp() {
  const StudyStateRecord& s = StudyState();
  const network::NetworkStateRecord& net = network::NetworkState();
  InterferenceRequest r;
  r.wanted = net.StudyTxUnit;
  r.interferer = s.InterferingUnit;
  r.mobile = net.StudyRxUnit;
  r.net = net.StudyNet;
  r.thresholdUnit = net.CoverageSettings.ThresholdMode;
  r.low = s.StudyLowThreshold;
  r.high = s.StudyHighThreshold;
  r.minSI = s.StudyMinSI;
  r.areaColor = net.CoverageSettings.AreaColor;
  r.interferenceColor = s.InterferenceColor;
  r.delayColor = s.DelayWindowColor;
  r.maxDelay = s.MaxDelay;
  r.timeOffset1 = s.TimeOffset1;
  r.timeOffset2 = s.TimeOffset2;
  r.cellSize = StudyCellSize();
  r.inSelection = s.StudyInSelection != 0;
  r.options = StudyOptions();
  return r;
}

// The search over `source` ("net" or a waypoint file), 50 to 100 %.
inline BestSiteRequest BestSiteRequestOfTheSetUp(const QString& source, bool save = false, bool fileHeights = false) {
  const network::NetworkStateRecord& net = network::NetworkState();
  BestSiteRequest r;
  r.pointSource = source;
  r.minPercent = 50;
  r.maxPercent = 100;
  r.savePictures = save;
  r.useFileHeights = fileHeights;
  r.centre = net.StudyTxUnit;
  r.pointUnit = net.StudyRxUnit;
  r.net = net.StudyNet;
  r.direction = StudyState().CoverageDirection;
  r.cellSize = StudyCellSize();
  r.inSelection = StudyState().StudyInSelection != 0;
  r.areaColor = net.CoverageSettings.AreaColor;
  return r;
}

}  // namespace studies::testing
