#pragma once
// The program-wide state of the coverage studies: the two thresholds and the
// polar study's choices, the option word, the signal colour scale and the
// plot colour. Values that other subsystems already hold for the program (the
// signal colour table, its colour count and legend corner, the option word in
// the program settings; the legend values and the colour mode in the colour
// scales) are reached through the accessors below, so each lives in one place.
#include <QString>

#include <array>
#include <cstdint>

#include "core/programsettings.h"

namespace studies {

// Bits of the studies' option word (setting CombSav).
namespace StudyOptionBits {
constexpr int16_t SaveData = 0x0001;
constexpr int16_t SavePictures = 0x0002;
constexpr int16_t SaveUnselected = 0x0004;
constexpr int16_t NoPatternBackground = 0x0008;
constexpr int16_t SmallPattern = 0x0010;
constexpr int16_t UseNetworkAntennas = 0x0020;
constexpr int16_t LimitRange = 0x0040;
constexpr int16_t Uniform = 0x0080;
constexpr int16_t CompletionSound = 0x0100;
constexpr int16_t BestUnit = 0x0200;
constexpr int16_t ThresholdRule = 0x0400;
constexpr int16_t PowerSum = 0x0800;
constexpr int16_t KeepSignalGrid = 0x1000;
constexpr int16_t NetworkModelColors = 0x2000;
constexpr int16_t SavePng = static_cast<int16_t>(0x4000);
}  // namespace StudyOptionBits

// The units thresholds are typed in (CoverageSettings.ThresholdMode).
enum ThresholdUnit : int16_t { kSUnit = 0, kDbm = 1, kMicrovolt = 2, kDbMicrovoltPerMetre = 3, kRelativeDb = 4 };

// The colour modes of a plot and its legend.
enum SignalColorModes : int16_t { kSingleColor = 0, kColorTable = 1, kPercentScale = 2, kNetworkModel = 3 };

// CoverageSettings.AreaStyle bits.
constexpr int16_t kAreaFill = 1;
constexpr int16_t kAreaUniform = 2;
constexpr int16_t kAreaGraded = 4;

// A single fill colour as CoverageSettings.AreaColor keeps it. There 0 names
// the colour table (and is stored so in projects), so black, chosen as the
// single colour, is kept as colour value 1 (red 1: practically black).
constexpr int32_t SingleAreaColor(int32_t colour) { return colour == 0 ? 1 : colour; }
// The area colour the interference, Fresnel and best-site dialogs keep for
// the fill colour they draw with (`chosen`, black 0 drawn black): black as
// SingleAreaColor keeps it, so the next polar dialog opens with a black
// single fill, not the colour table; a black swatch that showed the table's
// 0 (`held`) keeps the table, as nothing else was chosen.
constexpr int32_t KeptAreaColor(int32_t chosen, int32_t held) {
  return chosen == 0 && held == 0 ? 0 : SingleAreaColor(chosen);
}

struct StudyStateRecord {
  float StudyLowThreshold = -107;   // setting CovLow
  float StudyHighThreshold = -67;   // setting CovHigh
  uint8_t CoverageDirection = 2;    // setting CovDir: 0 centre transmits, 1 centre receives, 2 worst case
  int16_t CoverageDrawPattern = 0;  // setting CovAntDraw
  int16_t CoverageAntennaIndex = 0; // setting CovIndex
  int16_t CoverageAutoSet = 1;      // setting CovAutoset
  int16_t CentreReceives = 0;       // the direction the last polar study drew
  int32_t CombineColor = 0xFF;      // single plot colour (0x00BBGGRR)

  // The combined cartesian study (and the cell grid the cartesian studies share).
  int16_t CombineNet = 0;             // net of the study (0: none)
  int16_t CombineMobileUnit = 0;      // the mobile unit (0: none); follows a renumbering of the units
  int16_t CombineThresholdUnit = kDbm;  // ThresholdUnit of the two thresholds
  // Lower (0) and upper (1) threshold for each threshold unit 0..3.
  std::array<std::array<float, 2>, 4> CombineThresholds = {{{1, 40}, {-107, -67}, {1, 100}, {50, 200}}};
  int16_t CombineLinkDirection = 0;   // 0 the mobile unit receives, 1 it transmits
  int16_t CombineRainbow = 0;         // the dialog's remembered colour-scale choice
  int16_t StudyInSelection = 0;       // only cells inside the picture's selection rectangle
  float StudyMinSI = 10;              // dB, setting IntfSI

  // The interference study (settings IntfUnit, IntfColor, IntfADcol, IntfAD,
  // IntfTO1, IntfTO2, read and written by its dialog).
  int16_t InterferingUnit = 3;          // follows a renumbering of the units
  int32_t InterferenceColor = 0x0000FF;  // cells where the required S/I is missed (red)
  int32_t DelayWindowColor = 0x00FFFF;   // S/I missed, delay acceptable (yellow)
  float MaxDelay = 0;                    // seconds; delay mode when above 0
  float TimeOffset1 = 0, TimeOffset2 = 0;  // seconds added to each transmitter's path

  // The visual study (memory only; a new network resets them).
  int16_t TargetAboveGround = -1;     // non-zero: the target height counts above ground and clutter
  float VisualAngleMin = -89;         // elevation angle window of the target's top, degrees
  float VisualAngleMax = 89;
  // The Fresnel-zone study's clearance window in first-zone radii
  // (settings FresnelMin, FresnelMax).
  float FresnelMin = 0.55f;
  float FresnelMax = 1.05f;
  // The bearings' six rows (index 1..6; memory only). A unit index of an
  // inactive row has 10000 added.
  std::array<int16_t, 7> BearingUnit{};
  std::array<float, 7> BearingAzimuth{};
  std::array<float, 7> BearingWidth{};
  std::array<float, 7> BearingMaxDistance{};
};

StudyStateRecord& StudyState();
void ResetStudyState();  // tests

// The combined study's values of a new network: the thresholds of every
// unit kind, and the plot colour from the coverage area colour.
void ResetCombinedStudyValues(int32_t areaColor);
// The visual study's values of a new network (target above ground, the
// elevation angle window -89 to 89 degrees).
void ResetVisualStudyValues();
// Adds the listener that keeps CombineMobileUnit and the bearings' units on
// their units when the units are renumbered (the composition root calls it once).
void JoinUnitRenumbering();
// The edge of a study grid cell in picture pixels (setting CombSize),
// clamped into 1..50.
int16_t StudyCellSize();

// The signal colour table as 0x00BBGGRR values (entry 0: below the scale).
std::array<int32_t, 12> SignalColorTable();
void SetSignalColorTable(const std::array<int32_t, 12>& colors);
// Colours in use, 3..12 (the setting RainbowNbCol clamped).
int16_t SignalColorCount();
// The studies' option word.
int16_t& StudyOptions();
inline bool HasOption(int16_t bit) { return (StudyOptions() & bit) != 0; }
void SetOption(int16_t bit, bool on);
// The eleven legend values and the colour mode of the next legend.
std::array<float, 11>& SignalLegendValues();
// The threshold unit the legend values are in (the colour window's decimals).
int16_t& SignalLegendUnit();
int16_t& SignalColorMode();
// The corner of the studies' legend, 0 for none.
int16_t CoverageLegendPosition();

// The colour value of a table entry and back.
int32_t ToColorValue(const core::RgbColor& c);
core::RgbColor FromColorValue(int32_t value);

}  // namespace studies
