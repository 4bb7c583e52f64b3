/*
 * Reads, converts and saves the program's settings through one table, whose rows tie a stored key
 * to a default, a conversion and a pointer to the variable that takes the value. The table starts
 * with core's own rows, and other subsystems add rows or replace them by key. Reading takes each
 * chosen row's stored text or default, converts it into the target and then runs the row's rule;
 * saving turns the target back into text. Core's rows point into one static record, which
 * therefore has to stay at one address.
 */
#include "core/programsettings.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/singletext.h"
#include "core/system.h"

namespace core {
namespace {

using C = SettingConversion;

// Rounds to an integer type when the value fits it.
template <typename T>
bool StoreInteger(double v, T* target) {
  // NaN compares false with both limits below, so without this test it would reach the cast, which
  // is undefined for it.
  if (!std::isfinite(v)) return false;
  // The range is tested after rounding: a 16-bit target takes 32767.4 as 32767 but refuses
  // 32767.6.
  const double r = RoundHalfEvenReal(v);
  if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max())) return false;
  *target = T(r);
  return true;
}

// The target's own type picks the branch at compile time. When the answer is false the target
// still holds its earlier value.
bool StoreNumber(double v, SettingTarget target) {
  return std::visit(
      [v](auto* t) -> bool {
        using T = std::remove_pointer_t<decltype(t)>;
        if constexpr (std::is_same_v<T, QString>) {
          *t = QString::number(v);
          return true;
        } else if constexpr (std::is_same_v<T, float>) {
          if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return false;
          *t = float(v);
          return true;
        } else {
          return StoreInteger(v, t);
        }
      },
      target);
}

}  // namespace

float BoundedSMeterValue(float value, bool step) {
  // Written as a negation so that NaN leaves here too. A positive value under the lower bound is
  // raised to that bound instead of becoming 0.
  if (!(value > 0)) return 0;
  const double lo = step ? kSMeterStepMin : kSMeterLevelMin;
  const double hi = step ? kSMeterStepMax : kSMeterLevelMax;
  return float(std::clamp(double(value), lo, hi));
}

QString InProgramFolder(const QString& name) {
  QString folder = ProgramFolder();
  // A folder that already ends in a separator, such as a drive's root, gets no second one.
  if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
  return folder + name;
}

ProgramSettingsRecord& ProgramSettings() {
  static ProgramSettingsRecord record;
  return record;
}

// Assigns into the same record, so the pointers in the table stay valid. The values are the
// record's initial ones, not the table's default texts, and no rule runs.
void ResetProgramSettings() { ProgramSettings() = ProgramSettingsRecord(); }

namespace {

using G = SettingGroup;

// Core's own rows, in start-up's order.
std::vector<SettingRow> CoreRows() {
  // Refers to the static record, so the row pointers and the rules that capture it remain valid
  // after this function returns.
  ProgramSettingsRecord& r = ProgramSettings();
  // A row gives key, default text, conversion, lower and upper limit, target and group, in that
  // order. The limits count only under C::Clamped; the other conversions ignore them.
  std::vector<SettingRow> t = {
      {"Coor", "QRA", C::Text, 0, 0, &r.Coor, G::Single},
      {"AppId", "", C::Text, 0, 0, &r.AppId, G::Single},
      {"HomeLat", "45.5", C::Locale, 0, 0, &r.HomeLat, G::Home},
      {"HomeLon", "-73.5", C::Locale, 0, 0, &r.HomeLon, G::Home},
      {"HomeSize", "50", C::Locale, 0, 0, &r.HomeSize, G::Home},
      {"CursLabel", "61", C::Locale, 0, 0, &r.CursorReadoutFlags, G::Home},
      {"LastProject", "Default.net", C::Text, 0, 0, &r.LastProject, G::General},
      // Drive letters elsewhere: the program's own data folders here.
      {"ObjectDrive", "", C::Text, 0, 0, &r.ObjectDrive, G::General, {}, [] { return UserDataFolder(QStringLiteral("object")); }},
      {"OpenStreetMapPath", "", C::Text, 0, 0, &r.OpenStreetMapPath, G::General},
      {"OpenStreetMapSave", "0", C::Clamped, 0, 2, &r.OpenStreetMapSave, G::General},
      {"NationalMapPath", "", C::Text, 0, 0, &r.NationalMapPath, G::General},
      {"NationalMapSave", "0", C::Clamped, 0, 2, &r.NationalMapSave, G::General},
      {"ToporamaPath", "", C::Text, 0, 0, &r.ToporamaPath, G::General},
      {"ToporamaSave", "0", C::Clamped, 0, 2, &r.ToporamaSave, G::General},
      {"VirtualEarthPath", "", C::Text, 0, 0, &r.VirtualEarthPath, G::General},
      {"VirtualEarthSave", "0", C::Clamped, 0, 2, &r.VirtualEarthSave, G::General},
      {"GoogleMapPath", "", C::Text, 0, 0, &r.GoogleMapPath, G::General},
      {"GoogleMapSave", "0", C::Clamped, 0, 2, &r.GoogleMapSave, G::General},
      {"UnitFontSize", "0", C::Locale, 0, 0, &r.UnitFontSize, G::General},
      {"WmapMode", "1", C::Locale, 0, 0, &r.WmapMode, G::General},
      {"DrawFontName", "MS Sans Serif", C::Text, 0, 0, &r.DrawFontName, G::General},
      {"DrawFontSize", "8", C::Locale, 0, 0, &r.DrawFontSize, G::General},
      {"DrawFontbold", "True", C::Truth, 0, 0, &r.DrawFontbold, G::General},
      {"DrawFontItalic", "False", C::Truth, 0, 0, &r.DrawFontItalic, G::General},
      {"DrawTransparent", "True", C::Truth, 0, 0, &r.DrawTransparent, G::General},
      {"DrawObject", "True", C::Truth, 0, 0, &r.DrawObject, G::General},
      {"Def_h1", "2", C::Locale, 0, 0, &r.DefaultHeightA, G::General},
      {"Def_h2", "2", C::Locale, 0, 0, &r.DefaultHeightB, G::General},
      {"ColorFile", "", C::Text, 0, 0, &r.ColorFile, G::General},
      {"ColorFile2", "", C::Text, 0, 0, &r.ColorFile2, G::General},
      {"PngTransparency", "255", C::Clamped, 1, 255, &r.PngTransparency, G::General},
      {"PngWhiteTrans", "True", C::Truth, 0, 0, &r.PngWhiteTrans, G::General},
      {"PngOptPallette", "False", C::Truth, 0, 0, &r.PngOptPallette, G::General},
      {"Proxyname", "", C::Text, 0, 0, &r.Proxyname, G::General},
      {"ProxyFlag", "3", C::Locale, 0, 0, &r.ConnectionFlags, G::General},
      {"UserAgent", "", C::Text, 0, 0, &r.UserAgent, G::General},
      {"RadioSysIndex", "0", C::Number, 0, 0, &r.RadioSysIndex, G::General},
      {"SetSlave", "False", C::Truth, 0, 0, &r.SlaveAntennaRule, G::General},
  };
  const std::vector<SettingRow> rest = {
      {"StratLegend", "1", C::Number, 0, 0, &r.StratLegend, G::Study},
      {"StratLegendCov", "2", C::Number, 0, 0, &r.StratLegendCov, G::Study},
      {"RainbowNbCol", "12", C::Clamped, 3, 12, &r.RainbowNbCol, G::Study},
      {"CombSize", "5", C::Number, 0, 0, &r.CombSize, G::Study},
      {"KeepChoice", "0", C::Number, 0, 0, &r.KeepChoice, G::Study},
      {"UnitShowIfMember", "0", C::Number, 0, 0, &r.ShowOnlyMemberUnits, G::Study},
      {"NetHeight", "2000", C::Number, 0, 0, &r.NetHeight, G::Study},
      {"SU1", "0", C::Clamped, 0, kSMeterLevelMax, &r.SU1, G::Study},
      {"SU2", "6", C::Clamped, 0, kSMeterStepMax, &r.SU2, G::Study},
      {"SU3", "0", C::Clamped, 0, kSMeterLevelMax, &r.SU3, G::Study},
      {"SU4", "3", C::Clamped, 0, kSMeterStepMax, &r.SU4, G::Study},
      {"CombSav", "32", C::Number, 0, 0, &r.StudyOptions, G::Study},
  };
  t.insert(t.end(), rest.begin(), rest.end());
  // What start-up derives from a key just read.
  auto rule = [&t](const char* key, std::function<void()> f) {
    // The function is moved into the matching row, so a key given a rule must stand in the table
    // only once.
    for (SettingRow& row : t)
      if (row.key == QLatin1String(key)) row.afterRead = std::move(f);
  };
  // Without bit 32 the user never set bits 8 and 16: all three are added.
  rule("CursLabel", [&r] {
    // 56 is 32 + 16 + 8: a stored 5 becomes 61, the same as the default, while 37 already has bit
    // 32 and stays 37.
    if (!(r.CursorReadoutFlags & 32)) r.CursorReadoutFlags |= 56;
  });
  // The S-meter scale of a hand-edited file is held in the dialog's bounds
  // (below 0 it is 0, the relative scale or the default step): a negative S9
  // level gave every level 0 S-units (its logarithm no number), and the
  // dialog showed and OK stored what the file held.
  rule("SU1", [&r] { r.SU1 = BoundedSMeterValue(r.SU1, false); });
  // The row's clamp has already held the value between 0 and the upper limit, so what is left here
  // is to raise a small positive one to the least step.
  rule("SU2", [&r] { r.SU2 = BoundedSMeterValue(r.SU2, true); });
  rule("SU3", [&r] { r.SU3 = BoundedSMeterValue(r.SU3, false); });
  rule("SU4", [&r] { r.SU4 = BoundedSMeterValue(r.SU4, true); });
  rule("UserAgent", [&r] {
    // Tests the value after reading, so a key stored with empty text gets the default as well as a
    // missing one.
    if (r.UserAgent.isEmpty()) r.UserAgent = DefaultUserAgent();
  });
  // Defaults in the program folder.
  for (SettingRow& row : t) {
    // The row stores the function, not its result, so the folder is looked up at each read.
    if (row.key == QLatin1String("ColorFile") || row.key == QLatin1String("ColorFile2"))
      row.defaultAtRead = [] { return InProgramFolder(QStringLiteral("colors.dat")); };
  }
  return t;
}

std::vector<SettingRow>& Table() {
  static std::vector<SettingRow> table;
  // CoreRows must not call Table: the table is still empty at that moment, and the two would call
  // each other without end.
  if (table.empty()) table = CoreRows();
  return table;
}

}  // namespace

void RegisterProgramSettings(std::vector<SettingRow> rows) {
  std::vector<SettingRow>& table = Table();
  for (SettingRow& row : rows) {
    auto same = std::find_if(table.begin(), table.end(), [&](const SettingRow& r) {
      return r.key.compare(row.key, Qt::CaseInsensitive) == 0;
    });
    // Replacing in place keeps the key's turn in the reading order and makes a repeated
    // registration harmless; the old row's target and rule are dropped.
    if (same != table.end()) *same = std::move(row);
    else table.push_back(std::move(row));
  }
}

// Core rows that a registration had replaced come back as well. The variables keep their values.
void ForgetRegisteredSettings() { Table() = CoreRows(); }

const std::vector<SettingRow>& ProgramSettingsTable() { return Table(); }

bool ConvertSettingText(const QString& text, SettingConversion conversion, double lo, double hi, SettingTarget target) {
  switch (conversion) {
    case C::Text:
      if (auto* s = std::get_if<QString*>(&target)) {
        **s = text;
        return true;
      }
      // A text row whose target is a number still stores a number.
      return StoreNumber(LeadingNumber(text), target);
    case C::Number:
      return StoreNumber(LeadingNumber(text), target);
    case C::Clamped: {
      const double v = LeadingNumber(text);
      // With limits 0 and 2, a 7 is stored as 2 and a -1 as 0, so a number out of range is moved
      // to the nearer limit, not refused.
      return StoreNumber(std::max(lo, std::min(hi, v)), target);
    }
    case C::Locale: {
      double v = 0;
      // Text that is no number is refused here and the target stays untouched.
      if (!ReadNumberText(text, v)) return false;
      return StoreNumber(v, target);
    }
    case C::Truth: {
      const QString t = text.trimmed();
      double v = 0;
      // True is held as -1, and other nonzero numbers are brought to it: a stored "1" gives -1,
      // which is saved as "True".
      if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) v = -1;
      else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) v = 0;
      else if (ReadNumberText(t, v)) v = (v != 0) ? -1 : 0;
      else return false;
      return StoreNumber(v, target);
    }
  }
  return false;
}

QString SettingValueText(SettingTarget target, SettingConversion conversion) {
  return std::visit(
      [conversion](auto* t) -> QString {
        using T = std::remove_pointer_t<decltype(t)>;
        if constexpr (std::is_same_v<T, QString>) {
          return *t;
        } else if constexpr (std::is_same_v<T, float>) {
          return GeneralSingleText(*t);
        } else {
          // Only integer targets get here, so a string or float target under C::Truth is saved as
          // its plain value.
          if (conversion == C::Truth) return *t != 0 ? QStringLiteral("True") : QStringLiteral("False");
          return QString::number(*t);
        }
      },
      target);
}

namespace {

template <typename F>
int ForRows(F f, const std::function<bool(const SettingRow&)>& chosen = {}) {
  int n = 0;
  // A copy: a rule may register rows of its own.
  const std::vector<SettingRow> table = ProgramSettingsTable();
  // Rows registered during the walk are not visited until the next one.
  for (const SettingRow& row : table) {
    if (chosen && !chosen(row)) continue;
    f(row);
    ++n;
  }
  // Counts the rows handed to f, whether or not their text could be converted.
  return n;
}

void ReadRow(const SettingRow& row) {
  // A default worked out at read time takes precedence over the fixed text.
  const QString defaultText = row.defaultAtRead ? row.defaultAtRead() : row.defaultText;
  // The result is not used: when the text cannot be converted, the target keeps its earlier value,
  // not the row's default, and the rule still runs on it.
  ConvertSettingText(GetSettingValue(row.key, defaultText), row.conversion, row.lo, row.hi, row.target);
  if (row.afterRead) row.afterRead();
}

void SaveRow(const SettingRow& row) { SaveSettingValue(row.key, SettingValueText(row.target, row.conversion)); }

}  // namespace

int ReadProgramSettings() { return ForRows(ReadRow); }

int ReadProgramSettings(SettingGroup group) {
  return ForRows(ReadRow, [group](const SettingRow& row) { return row.group == group; });
}

int SaveProgramSettings() { return ForRows(SaveRow); }

namespace {
std::function<bool(const SettingRow&)> KeyIs(const QString& key) {
  // The key is captured by value because the returned function outlives the call.
  return [key](const SettingRow& row) { return row.key.compare(key, Qt::CaseInsensitive) == 0; };
}
}  // namespace

// True tells that the key has a row, not that its text was converted.
bool ReadProgramSetting(const QString& key) { return !key.isEmpty() && ForRows(ReadRow, KeyIs(key)) == 1; }

bool SaveProgramSetting(const QString& key) { return !key.isEmpty() && ForRows(SaveRow, KeyIs(key)) == 1; }

// The table keeps the target pointer for later reads and saves, so the string must outlive the
// row.
SettingRow TextSettingRow(const char* key, const QString& defaultText, QString* target, SettingGroup group) {
  return SettingRow{QString::fromLatin1(key), defaultText, SettingConversion::Text, 0, 0, target, group};
}

namespace {
// The text a key's row keeps; the owner's rows are registered first when the
// table lacks the key.
QString* TextOf(const QString& key, void (*registerRows)()) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const SettingRow& row : ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        // Answers the row's target, not an address inside the table, so the pointer holds even
        // when the table grows. A row with a numeric target gives null.
        return text ? *text : nullptr;
      }
    // Called between the two searches, when no loop is walking the table that it may enlarge.
    if (attempt == 0 && registerRows) registerRows();
  }
  return nullptr;
}
}  // namespace

QString ReadTextSetting(const QString& key, void (*registerRows)()) {
  QString* text = TextOf(key, registerRows);
  if (!text) return QString();
  // Reads the key anew, so the answer follows the stored setting and not just what the variable
  // held.
  ReadProgramSetting(key);
  return *text;
}

void SaveTextSetting(const QString& key, const QString& text, void (*registerRows)()) {
  QString* target = TextOf(key, registerRows);
  if (!target) return;
  *target = text;
  // Saving takes its text from the row's target, so the assignment has to come first.
  SaveProgramSetting(key);
}

bool ProgramSettingIsSet(const QString& key) {
  // Stays false for a key without a row. The test looks at the variable in memory and reads no
  // stored setting; text rows also count as not set.
  bool set = false;
  ForRows(
      [&set](const SettingRow& row) {
        set = std::visit(
            [](auto* t) -> bool {
              using T = std::remove_pointer_t<decltype(t)>;
              if constexpr (std::is_same_v<T, QString>) return false;
              else return *t != 0;
            },
            row.target);
      },
      KeyIs(key));
  return set;
}

void ReadOrCreateAppId() {
  ReadProgramSetting(QStringLiteral("AppId"));
  QString* appId = &ProgramSettings().AppId;
  // The row's default is empty, so an empty value here means that no id is stored yet; an existing
  // one is kept.
  if (!appId->isEmpty()) return;
  *appId = VolumeSerialHex();
  if (IsWine()) *appId += QLatin1Char('L');
  SaveSettingValue(QStringLiteral("AppId"), *appId);
}

std::array<RgbColor, 12> DefaultSignalColors() {
  std::array<RgbColor, 12> c{};
  c[0] = {255, 255, 255};
  c[11] = {255, 50, 90};
  // Holds a channel between 100 and 255 before the cast, which would otherwise wrap larger values.
  auto channel = [](double v) { return uint8_t(std::min(255, RoundHalfEven(std::max(100.0, v)))); };
  for (int i = 1; i <= 10; ++i) {
    // The first channel rises with i, the third falls and the middle one peaks halfway. Entry 1 is
    // 100, 100, 255; entry 5 is 100, 255, 100; entry 9 is 255, 220, 100; entry 10 is 255, 100,
    // 100.
    c[size_t(i)] = {channel((i - 5.5) * 128), channel((4.5 - std::fabs(i - 5.5)) * 220), channel((5.5 - i) * 128)};
  }
  return c;
}

QString DefaultUserAgent() { return QStringLiteral("Mozilla/5.0 (compatible: Zavrel)"); }

}  // namespace core
