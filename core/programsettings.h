#pragma once
// The program-wide settings table: the keys that start-up reads from the
// settings store into program-wide values, each with its default, its
// conversion, its check and the start-up group that reads it; and the same
// values written back. Each subsystem registers its own rows, bound to
// members of its own state, so one value lives in one place: core's rows fill
// ProgramSettings(), the terrain model's fill its state, and so on. The
// program's composition root registers them in start-up's order.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

namespace core {

// How a stored text becomes a value.
enum class SettingConversion : uint8_t {
  Text,     // the text as stored
  Number,   // the leading number, '.' as decimal point, rounded half to even
  Locale,   // the whole text as a number in the user's or the C number form
  Truth,    // "True"/"False" in any case, or a number (0 false)
  Clamped,  // as Number, then limited to lo..hi
};

// Where a value is kept: a text, a 16-bit or 32-bit integer (16-bit truth
// values are -1 true, 0 false), a byte or a single.
using SettingTarget = std::variant<QString*, int16_t*, int32_t*, uint8_t*, float*>;

// The start-up step that reads a row with others; Single rows are read on
// their own (by key) where start-up or a window needs them.
enum class SettingGroup : uint8_t {
  Single,
  Home,            // HomeLat, HomeLon, HomeSize, CursLabel
  LandCoverFile,   // LandCoverFile
  LandCoverUse,    // UseLandCover, LandCoverIcon
  LandHeightFile,  // LandHeightFile
  General,         // LastProject to IGNMIS
  Gps,             // GPSstatus to LocalGPSport (live positions' rows)
  Aprs,            // AprsHost to AprsLog (live positions' rows)
  Study,           // StratLegend to CombSav
};

struct SettingRow {
  QString key;
  QString defaultText;
  SettingConversion conversion;
  double lo = 0, hi = 0;  // the range of Clamped
  SettingTarget target;
  SettingGroup group = SettingGroup::Single;
  // What is derived from the value just read (none for most keys).
  std::function<void()> afterRead = {};
  // A default that depends on where the program runs, taken at each read
  // in place of defaultText.
  std::function<QString()> defaultAtRead = {};
};

// A name in the program folder, as stored defaults write it.
QString InProgramFolder(const QString& name);

struct RgbColor {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const RgbColor&) const = default;
};

struct ProgramSettingsRecord {
  QString Coor = QStringLiteral("QRA");  // name of the coordinate system
  QString AppId;                         // installation identifier
  float HomeLat = 0, HomeLon = 0, HomeSize = 0;  // centre (degrees) and size (km) of new maps
  int16_t CursorReadoutFlags = 0;        // setting CursLabel
  QString LastProject;
  QString ObjectDrive;
  QString OpenStreetMapPath; int16_t OpenStreetMapSave = 0;
  QString NationalMapPath; int16_t NationalMapSave = 0;
  QString ToporamaPath; int16_t ToporamaSave = 0;
  QString VirtualEarthPath; int16_t VirtualEarthSave = 0;
  QString GoogleMapPath; int16_t GoogleMapSave = 0;
  int16_t UnitFontSize = 0;
  int16_t WmapMode = 0;
  QString DrawFontName; int16_t DrawFontSize = 0;
  int16_t DrawFontbold = 0, DrawFontItalic = 0, DrawTransparent = 0, DrawObject = 0;
  float DefaultHeightA = 0, DefaultHeightB = 0;  // settings Def_h1, Def_h2, m
  int32_t LinkExportPointCount = 0;      // the terrain model's MaxPflPts + 1, limited to 3..2000
  QString ColorFile, ColorFile2;
  uint8_t PngTransparency = 0;
  int16_t PngWhiteTrans = 0, PngOptPallette = 0;
  QString Proxyname;
  int16_t ConnectionFlags = 0;           // setting ProxyFlag: 1 passive FTP, 2 direct FTP
  QString UserAgent;
  int16_t RadioSysIndex = 0;
  int16_t SlaveAntennaRule = 0;          // setting SetSlave
  // Contrast and brightness of merged pictures: 1.0, set again when the
  // merges' settings are read (imagery's MergeFilter row).
  float MergeContrast = 1.0f, MergeBrightness = 1.0f;
  int16_t StratLegend = 0, StratLegendCov = 0, RainbowNbCol = 0, CombSize = 0, KeepChoice = 0;
  int16_t ShowOnlyMemberUnits = 0;       // setting UnitShowIfMember
  float NetHeight = 0, SU1 = 0, SU2 = 0, SU3 = 0, SU4 = 0;
  int16_t StudyOptions = 0;              // setting CombSav
  std::array<RgbColor, 12> SignalColors{};  // the signal colour table
};

ProgramSettingsRecord& ProgramSettings();

// The S-meter scale's bounds (SU1 to SU4), as its dialog holds its boxes: an
// S9 level is 0 (a scale relative to the receiver's sensitivity) or 0.005 to
// 50000 uV, a step 0.1 to 20 dB, or 0 (the band's default step).
inline constexpr double kSMeterLevelMin = 0.005, kSMeterLevelMax = 50000;
inline constexpr double kSMeterStepMin = 0.1, kSMeterStepMax = 20;
// A stored level (step false) or step held in its bounds; 0 or less is 0.
float BoundedSMeterValue(float value, bool step);

// Back to the values at program start (0, false, empty); registered rows stay (tests).
void ResetProgramSettings();

// Adds a subsystem's rows to the table, after those registered before; a key
// already in the table (compared without regard to case) keeps its place and
// takes the new row, so registering twice changes nothing. The targets must
// live as long as the program. Core's own rows are always in the table first.
void RegisterProgramSettings(std::vector<SettingRow> rows);
// Back to core's rows alone (tests that register rows of their own).
void ForgetRegisteredSettings();

// The table: core's rows, then every registered row, in registration order.
const std::vector<SettingRow>& ProgramSettingsTable();

// Reads the rows of a group (every row when none is given), in table order,
// into their values: a missing key gives its default, a text that does not
// convert leaves the value as it was; then the row's rule is applied.
// Returns the number of keys read.
int ReadProgramSettings();
int ReadProgramSettings(SettingGroup group);
// Writes every row back in its text form ("True"/"False" for truth values).
int SaveProgramSettings();

// One key of the table; false when the key is not in the table.
bool ReadProgramSetting(const QString& key);
bool SaveProgramSetting(const QString& key);
// A row that keeps its value as the text stored (most subsystems' rows).
SettingRow TextSettingRow(const char* key, const QString& defaultText, QString* target,
                          SettingGroup group = SettingGroup::Single);
// The text of a registered text row, read from the store now (its default when
// the store has none); empty for a key not in the table or not a text.
// registerRows (the owner's registration) runs first when the table lacks the
// key, as when a window is used without the program's composition.
QString ReadTextSetting(const QString& key, void (*registerRows)());
// Stores a text under such a row, registering the rows as above; nothing for
// a key not in the table or not a text.
void SaveTextSetting(const QString& key, const QString& text, void (*registerRows)());
// True when the key's row holds a non-zero number; false for an unknown key
// or a text. For start-up's own questions on another subsystem's values.
bool ProgramSettingIsSet(const QString& key);

// Converts a text into a target by a conversion; false (target unchanged)
// when the text does not convert or does not fit the target's type.
bool ConvertSettingText(const QString& text, SettingConversion conversion, double lo, double hi,
                        SettingTarget target);
// The text form a value is saved in.
QString SettingValueText(SettingTarget target, SettingConversion conversion);

// Reads AppId; when it is empty makes a new one from the volume serial
// number ("L" appended under Wine) and saves it at once.
void ReadOrCreateAppId();

// The default signal colour table: white, ten colours from blue to red,
// then (255, 50, 90).
std::array<RgbColor, 12> DefaultSignalColors();

// The user agent used when the stored one is empty.
QString DefaultUserAgent();

}  // namespace core
