#pragma once
// Land-cover classes: names, drawing colours, and the clutter height and
// density that the propagation model and the terrain studies add on top of the
// ground, with the land-height file in which the user keeps his own clutter
// table. Classes 0..14 are land-cover classes, 15 means no class.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace terrain {

constexpr int kLandCoverClassCount = 16;
constexpr uint8_t kNoLandCoverClass = 15;

// The optional sixteenth line of the land-height file; kept and shown only.
struct LandHeightExtrasRecord {
  int32_t M = 0;
  double K = 0;
  double X = 0;
  double Y = 0;
};

struct LandCoverTableRecord {
  std::array<QString, kLandCoverClassCount> LandCoverNames;
  std::array<uint32_t, kLandCoverClassCount> LandCoverColors{};  // red in the low byte, then green, then blue
  std::array<double, kLandCoverClassCount> ClutterHeights{};     // m
  std::array<double, kLandCoverClassCount> ClutterDensities{};   // fraction, 1 = 100 %
  bool LandHeightTableReady = false;
  LandHeightExtrasRecord LandHeightExtras;
};

LandCoverTableRecord& LandCoverTable();
void ResetLandCoverTable();  // back to the start-up state (for tests)

// (Re)builds the names and colours; heights and densities are not touched.
void InitLandCoverClasses();

// The drawing colour of a class (red low byte); white for 15 and above.
uint32_t GetLandCoverColor(uint8_t landCoverClass);
inline uint8_t ColorRed(uint32_t c) { return static_cast<uint8_t>(c & 0xFF); }
inline uint8_t ColorGreen(uint32_t c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
inline uint8_t ColorBlue(uint32_t c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
// White text on a colour whose red, green and blue are all below 161.
inline bool UseWhiteTextOn(uint32_t c) { return ColorRed(c) < 161 && ColorGreen(c) < 161 && ColorBlue(c) < 161; }

// Clutter height of a class in metres. -1 restores the built-in table; any
// other negative value restores it and reloads the land-height file.
float GetLandCoverHeight(int16_t landCoverClass);

// Whether the table reads this land-height file: a ".dat" file that
// exists; any other name leaves the built-in heights.
bool LandHeightFileIsRead(const QString& path);

// The lines of a land-height file (counted from 1, as "line: text") whose
// class rows or last line hold a part that begins with no number, such as
// a hand-edited file's typo or a file of another kind; reading gives such a
// part 0. Empty when every part is a number or empty, or the file cannot be
// opened.
QStringList LandHeightFileFaults(const QString& path);

// The message that refuses such a file: its name, then the lines found by
// LandHeightFileFaults.
QString LandHeightFileFaultMessage(const QString& path, const QStringList& faults);

// Start-up's reading of the land-height file the settings name (or the
// program folder's landheight.dat): a file with a row that holds no number is
// not taken, as the data options and a project refuse it. The message
// (LandHeightFileFaultMessage, through ShowMessage: a box, or the standard
// error of a batch) names the file and its lines and is kept in
// LandHeightRefusalAtStart; LandHeightFile is left empty, so no later reload
// reads it, and the table holds the built-in heights. Any other file is read
// as GetLandCoverHeight(-2) reads it.
void LoadLandHeightsAtStart();

// One row of the land-height file to save: height in m, density in percent.
struct LandHeightRow {
  double HeightM = 0;
  double DensityPercent = 0;
};

// The text of a land-height file for 15 class rows (heights clamped to
// 0..100 m, densities to 0..500 % and rounded) and the extras line.
QByteArray FormatLandHeightFile(const std::array<LandHeightRow, 15>& rows, const LandHeightExtrasRecord& extras);

// Writes a land-height file through a temporary file and a rename; on failure
// returns false with an error text naming the file, and the old file stays.
bool SaveLandHeightFile(const QString& path, const std::array<LandHeightRow, 15>& rows,
                        const LandHeightExtrasRecord& extras, QString* error);

// Stores LandHeightFile in the program's settings. A name relative to the
// current folder (as a project names its file, the project's folder then
// current) is stored whole, as the current folder makes it: kept relative, it
// was read at the next start against whatever folder was current then, and
// named no file or another folder's. The held name stays as it is. With no
// name held (start-up refused the file the settings name) the stored name
// stays as it was.
void SaveLandHeightFileSetting();

}  // namespace terrain
