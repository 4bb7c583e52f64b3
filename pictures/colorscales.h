#pragma once
// The two program-wide colour scales: the elevation scale (12 colours, 11
// thresholds in metres, relative or absolute, classed or graded) that colours
// the map drawing and its legend, and the signal scale (12 colours, 11 level
// values) of the coverage studies; the colour scale file and its reader.
// The signal colours and the two file paths are program settings and live in
// core::ProgramSettings() (SignalColors, ColorFile, ColorFile2).
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace pictures {

struct ColorScaleRecord {
  std::array<uint32_t, 12> ElevationColors{};     // 0x00BBGGRR; colour 10 == 0: not filled yet
  std::array<int16_t, 11> ElevationThresholds{};  // metres
  int16_t ColorScaleMode = 0;                     // 0 relative to the map's minx..maxx, else absolute
  int16_t ColorScaleClassed = 0;                  // 0 graded
  std::array<float, 11> SignalScaleValues{};      // filled by the study dialogs
  int16_t SignalScaleUnit = 0;                    // ThresholdUnit of SignalScaleValues
  int16_t LegendKind = 0;                         // 0 elevation, 1 signal, 2 percentage, 3 network colours
  int16_t LastLegendKind = 0;
};

ColorScaleRecord& ColorScales();
void ResetColorScales();

// Colour value with red in the low byte.
constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) { return red | (green << 8) | (blue << 16); }

// The default elevation ramp (rows 1 to 10 shared with the signal defaults,
// core::DefaultSignalColors).
std::array<uint32_t, 12> DefaultElevationColors();

// A colour scale file read into fresh storage.
struct ColorFileContents {
  int16_t mode = 0;
  int16_t classed = 0;
  std::array<int16_t, 11> thresholds{};
  std::array<uint32_t, 12> colors{};
};

// Quick check: the first line is "Color File" (trimmed, any case).
bool IsColorFile(const QByteArray& head);
// Parses the 26 lines a reader uses; false with an error naming the file
// and the line when a line is missing or a number leaves the 16-bit range.
// Without thresholdsTaken (a signal scale's file, whose levels the reader
// does not take) a threshold beyond that range reads as 0.
bool ParseColorFile(const QByteArray& bytes, const QString& path, ColorFileContents* out, QString* error,
                    bool thresholdsTaken = true);

// The 27-line text the colour dialog writes (CR LF lines).
QByteArray EncodeColorFile(const ColorFileContents& contents, int16_t legendPosition);

// Kind 0: mode, classed flag, thresholds and colours of the elevation scale
// and ColorFile; any other kind: only the signal colours and ColorFile2. A
// file taken only whole: a failure changes nothing, except that kind 0 first
// sets ColorScaleMode to -1.
bool LoadColorFile(const QString& path, int16_t kind, QString* error = nullptr);

// Thresholds of a relative scale from the colour-scale ends of a map:
// minx + (maxx - minx) * i / 10, halves to even; false (thresholds as they
// were) when maxx is not above minx.
bool RelativeThresholds(float minx, float maxx, std::array<int16_t, 11>& thresholds);

// Fills the elevation table from ColorFile (or the default ramp with a
// relative scale when that fails) when colour 10 is 0, then rebuilds the
// thresholds of a relative scale from the given map ends.
void RebuildColorThresholds(float minx, float maxx);
// The same with the current map record's ends (bound as the terrain's service).
void RebuildColorThresholds();

// The level shown for colour i of n (i from 0, the colours the first of
// which starts at `first` and the last at `last`): spread evenly, or by a
// constant factor when byFactor and both ends are above 0 (microvolt levels,
// whose colours step evenly in dB). Shared by the signal legend and the
// colour dialog, so both show the levels the coverage colours start at.
double SignalScaleLevel(double first, double last, int i, int n, bool byFactor);

// Start-up's step after it set the default signal colours: LoadColorFile(ColorFile2, 1).
void LoadSignalColorFile();

}  // namespace pictures
