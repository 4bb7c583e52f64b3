#pragma once
// Antenna pattern files (".ant", 720 lines: horizontal gains for 0..359
// degrees from the boresight, then vertical gains for 0..359 degrees from
// straight up over the front), a cache of 15 patterns, and the gain of a
// pointed antenna toward any direction.
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

namespace network {

struct NetworkModel;

constexpr int kPatternSlots = 15;
constexpr int kPatternLines = 720;

// dB relative to the antenna's own gain, index a whole degree 0..360
// (element 360 repeats element 0).
struct AntennaPattern {
  std::array<float, 361> Horizontal{};
  std::array<float, 361> Vertical{};
};

// One line's value: trimmed, "," as ".", the leading number (0 without
// one), limited to -100..100.
float ParsePatternValue(const QString& line);

// What the lines read were: gains, text without a number, and the first
// line (from 1) holding a second number after its gain (0: none).
struct PatternFileShape {
  bool valueLines = false, textLines = false;
  int firstTwoNumberLine = 0;
};

// Reads at most 720 lines of a pattern file; missing lines count as empty
// (vertical angles 181..359 then mirror 360 - angle). Lines are read with a
// bounded length; the file is never loaded whole.
PatternFileShape ReadAntennaPattern(QIODevice& file, AntennaPattern& pattern);

struct AntennaCacheRecord {
  std::array<QString, kPatternSlots + 1> Names;           // slot 1..15: file name as asked for
  std::array<AntennaPattern, kPatternSlots + 1> Patterns;
  int16_t ReplacementCounter = 0;
  // Rotation of the last antenna pointing.
  bool RotationValid = false;
  float RotationAzimuth = 0, RotationTilt = 0;
  double c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, c6 = 0, c7 = 0, c8 = 0;
  QStringList MissingReported;  // pattern files already named in a message (missing, unreadable, no pattern) this run
};
AntennaCacheRecord& AntennaCache();
void ResetAntennaCache();  // tests, and the batch before each record

// The folder of the pattern files (ends in '/'): the start-up's, else the
// program folder.
QString AntennaFolder();

// The cache slot of a pattern file, loading it when needed: 0 for "",
// "omni.ant" and a file that does not exist (omnidirectional; such a name
// is not cached and is named once per run in a message). Names compare
// without regard to case.
int16_t LoadAntennaPattern(const QString& name);

double InterpHorizontalPattern(double angle, int slot);
double InterpVerticalPattern(double angle, int slot);

// Gain in dB, to 0.01, of an antenna pointed at antennaAzimuth and tilted by
// antennaTilt, toward the direction azimuth, elevation (degrees).
double ComputeAntennaGain(float azimuth, float elevation, float antennaAzimuth, float antennaTilt, int slot);

// The rotation of one antenna pointing, kept between calls for the same pointing.
struct AntennaRotation {
  bool Valid = false;
  float Azimuth = 0, Tilt = 0;
  double c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, c6 = 0, c7 = 0, c8 = 0;
};
// The same gain over a caller's pattern and rotation, touching no cache:
// workers of one computation call it, each with its own rotation.
double ComputeAntennaGainOf(const AntennaPattern& pattern, AntennaRotation& rotation, float azimuth, float elevation,
                            float antennaAzimuth, float antennaTilt);

// Gain of the antenna of a unit in a net toward a direction: over the given
// network (an antenna aimed at a unit points where that network holds the
// unit), or over the program's network.
double GetUnitAntennaGain(const NetworkModel& m, int net, int unit, float azimuth, float elevation);
double GetUnitAntennaGain(int net, int unit, float azimuth, float elevation);

// For link computations spread over worker threads: the gain of a unit's
// antenna as GetUnitAntennaGain(m, ...) gives it, from each system's pattern
// loaded here (on the window thread) and kept with the function. Workers
// call it at once without touching the pattern cache, which the window
// thread goes on using meanwhile (a link window computing a link while the
// pass lets events through loads patterns into it and turns its rotation).
// m must outlive the function.
std::function<double(int16_t net, int16_t unit, float azimuth, float elevation)> UnitAntennaGainsOf(
    const NetworkModel& m);

// "omni.ant" followed by the pattern files of the antenna folder, sorted
// without regard to case (the list of the antenna choice boxes).
QStringList AntennaFileList();

}  // namespace network
