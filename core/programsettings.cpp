#include "core/programsettings.h"

#include <QDir>
#include <QHash>

#include <cmath>
#include <limits>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/system.h"

namespace core {
namespace {

using C = SettingConversion;

QHash<QString, SettingTarget>& Bindings() {
  static QHash<QString, SettingTarget> bindings;
  return bindings;
}

// The program folder followed by a name, as the stored defaults write it.
QString InProgramFolder(const QString& name) {
  QString folder = ProgramFolder();
  if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
  return folder + name;
}

// Rounds to an integer type when the value fits it.
template <typename T>
bool StoreInteger(double v, T* target) {
  if (!std::isfinite(v)) return false;
  const double r = RoundHalfEvenReal(v);
  if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max())) return false;
  *target = T(r);
  return true;
}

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

ProgramSettingsRecord& ProgramSettings() {
  static ProgramSettingsRecord record;
  return record;
}

void ResetProgramSettings() { ProgramSettings() = ProgramSettingsRecord(); }

void ClearProgramSettingBindings() { Bindings().clear(); }

void BindProgramSetting(const QString& key, SettingTarget target) { Bindings().insert(key.toLower(), target); }

std::vector<SettingRow> ProgramSettingsTable() {
  ProgramSettingsRecord& r = ProgramSettings();
  const QString programFolder = ProgramFolder();
  std::vector<SettingRow> t = {
      {"Coor", "QRA", C::Text, 0, 0, &r.Coor},
      {"AppId", "", C::Text, 0, 0, &r.AppId},
      {"HomeLat", "45.5", C::Locale, 0, 0, &r.HomeLat},
      {"HomeLon", "-73.5", C::Locale, 0, 0, &r.HomeLon},
      {"HomeSize", "50", C::Locale, 0, 0, &r.HomeSize},
      {"CursLabel", "61", C::Locale, 0, 0, &r.CursorReadoutFlags},
      {"LandCoverFile", "", C::Text, 0, 0, &r.LandCoverFile},
      {"UseLandCover", "True", C::Truth, 0, 0, &r.UseLandCover},
      {"LandCoverIcon", "True", C::Truth, 0, 0, &r.LandCoverIcon},
      {"LandHeightFile", InProgramFolder("landheight.dat"), C::Text, 0, 0, &r.LandHeightFile},
      {"LastProject", "Default.net", C::Text, 0, 0, &r.LastProject},
      {"AdrgDrive", "C", C::Text, 0, 0, &r.AdrgDrive},
      {"ObjectDrive", "C", C::Text, 0, 0, &r.ObjectDrive},
      {"OpenStreetMapPath", "", C::Text, 0, 0, &r.OpenStreetMapPath},
      {"OpenStreetMapSave", "0", C::Clamped, 0, 2, &r.OpenStreetMapSave},
      {"NationalMapPath", "", C::Text, 0, 0, &r.NationalMapPath},
      {"NationalMapSave", "0", C::Clamped, 0, 2, &r.NationalMapSave},
      {"ToporamaPath", "", C::Text, 0, 0, &r.ToporamaPath},
      {"ToporamaSave", "0", C::Clamped, 0, 2, &r.ToporamaSave},
      {"ToporamaGrid", "0", C::Clamped, 0, 1, &r.ToporamaGrid},
      {"VirtualEarthPath", "", C::Text, 0, 0, &r.VirtualEarthPath},
      {"VirtualEarthSave", "0", C::Clamped, 0, 2, &r.VirtualEarthSave},
      {"GoogleMapPath", "", C::Text, 0, 0, &r.GoogleMapPath},
      {"GoogleMapSave", "0", C::Clamped, 0, 2, &r.GoogleMapSave},
      {"UnitFontSize", "0", C::Locale, 0, 0, &r.UnitFontSize},
      {"SRTMinternetPath", "", C::Text, 0, 0, &r.SRTMinternetPath},
      {"SRTMlocalPath", "", C::Text, 0, 0, &r.SRTMlocalPath},
      {"SRTMinternet", "1", C::Clamped, 0, 2, &r.SRTMinternet},
      {"LCVinternetPath", "", C::Text, 0, 0, &r.LCVinternetPath},
      {"LCVlocalPath", "", C::Text, 0, 0, &r.LCVlocalPath},
      {"LCVinternet", "1", C::Clamped, 0, 2, &r.LCVinternet},
      {"WmapMode", "1", C::Locale, 0, 0, &r.WmapMode},
      {"DrawFontName", "MS Sans Serif", C::Text, 0, 0, &r.DrawFontName},
      {"DrawFontSize", "8", C::Locale, 0, 0, &r.DrawFontSize},
      {"DrawFontbold", "True", C::Truth, 0, 0, &r.DrawFontbold},
      {"DrawFontItalic", "False", C::Truth, 0, 0, &r.DrawFontItalic},
      {"DrawTransparent", "True", C::Truth, 0, 0, &r.DrawTransparent},
      {"DrawObject", "True", C::Truth, 0, 0, &r.DrawObject},
      {"Def_h1", "2", C::Locale, 0, 0, &r.DefaultHeightA},
      {"Def_h2", "2", C::Locale, 0, 0, &r.DefaultHeightB},
      {"MaxPflPts", "2000", C::Locale, 0, 0, &r.MaxPflPts},
      {"ColorFile", InProgramFolder("colors.dat"), C::Text, 0, 0, &r.ColorFile},
      {"ColorFile2", InProgramFolder("colors.dat"), C::Text, 0, 0, &r.ColorFile2},
      {"PngTransparency", "255", C::Clamped, 1, 255, &r.PngTransparency},
      {"PngWhiteTrans", "True", C::Truth, 0, 0, &r.PngWhiteTrans},
      {"PngOptPallette", "False", C::Truth, 0, 0, &r.PngOptPallette},
      {"WWWsite1", "-1", C::Truth, 0, 0, &r.WWWsite1},
      {"WWWsite2", "-1", C::Truth, 0, 0, &r.WWWsite2},
      {"WWWstart", "0", C::Truth, 0, 0, &r.WWWstart},
      {"SRTMuse", "0", C::Locale, 0, 0, &r.DirectElevationSource},
      {"mapNoData", "0", C::Locale, 0, 0, &r.NoDataElevation},
      {"Proxyname", "", C::Text, 0, 0, &r.Proxyname},
      {"ProxyFlag", "3", C::Locale, 0, 0, &r.ConnectionFlags},
      {"UserAgent", "", C::Text, 0, 0, &r.UserAgent},
      {"RadioSysIndex", "0", C::Number, 0, 0, &r.RadioSysIndex},
      {"SetSlave", "False", C::Truth, 0, 0, &r.SlaveAntennaRule},
      {"MergePath", programFolder, C::Text, 0, 0, &r.MergePath},
      {"MergeFilter", "*.png", C::Text, 0, 0, &r.MergeFilter},
  };
  for (int i = 0; i < 5; ++i)
    t.push_back({QStringLiteral("DATASOURCE%1").arg(i), i == 0 ? QStringLiteral("1") : QString(), C::Number, 0, 0,
                 &r.ElevationLayerTypes[size_t(i)]});
  for (int i = 0; i < 5; ++i)
    t.push_back({QStringLiteral("DRV%1").arg(i), QStringLiteral("C"), C::Text, 0, 0, &r.ElevationLayerFolders[size_t(i)]});
  const std::vector<SettingRow> rest = {
      {"IGNMIS", "False", C::Truth, 0, 0, &r.IgnoreMissingFiles},
      {"GPSstatus", "0", C::Number, 0, 0, &r.GPSstatus},
      {"GPSserial", "1", C::Number, 0, 0, &r.GPSserial},
      {"GPSspeed", "4800", C::Number, 0, 0, &r.GPSspeed},
      {"GPSunit", "0", C::Number, 0, 0, &r.GPSunit},
      {"GPSlog", "GPS.TXT", C::Text, 0, 0, &r.GPSlog},
      {"GPSudp", "231.31.31.31", C::Text, 0, 0, &r.GPSudp},
      {"GPSport", "3500", C::Number, 0, 0, &r.GPSport},
      {"GPSTTL", "1", C::Number, 0, 0, &r.GPSTTL},
      {"GPStx", "60", C::Number, 0, 0, &r.GPStx},
      {"GPSdraw", "10", C::Number, 0, 0, &r.GPSdraw},
      {"GPSplay", "2", C::Number, 0, 0, &r.GPSplay},
      {"LocalGPSHost", "127.0.0.1", C::Text, 0, 0, &r.LocalGPSHost},
      {"LocalGPSport", "2222", C::Number, 0, 0, &r.LocalGPSport},
      {"AprsHost", "127.0.0.1", C::Text, 0, 0, &r.AprsHost},
      {"AprsPort", "8000", C::Number, 0, 0, &r.AprsPort},
      {"AprsMode", "2", C::Number, 0, 0, &r.AprsMode},
      {"AprsMinUnit", "10", C::Number, 0, 0, &r.AprsMinUnit},
      {"APRSserverFilter", "t/p", C::Text, 0, 0, &r.APRSserverFilter},
      {"AprsLog", "0", C::Number, 0, 0, &r.AprsLog},
      {"StratLegend", "1", C::Number, 0, 0, &r.StratLegend},
      {"StratLegendCov", "2", C::Number, 0, 0, &r.StratLegendCov},
      {"RainbowNbCol", "12", C::Clamped, 3, 12, &r.RainbowNbCol},
      {"CombSize", "5", C::Number, 0, 0, &r.CombSize},
      {"KeepChoice", "0", C::Number, 0, 0, &r.KeepChoice},
      {"UnitShowIfMember", "0", C::Number, 0, 0, &r.ShowOnlyMemberUnits},
      {"NetHeight", "2000", C::Number, 0, 0, &r.NetHeight},
      {"SU1", "0", C::Number, 0, 0, &r.SU1},
      {"SU2", "6", C::Number, 0, 0, &r.SU2},
      {"SU3", "0", C::Number, 0, 0, &r.SU3},
      {"SU4", "3", C::Number, 0, 0, &r.SU4},
      {"CombSav", "32", C::Number, 0, 0, &r.StudyOptions},
  };
  t.insert(t.end(), rest.begin(), rest.end());
  const auto& bindings = Bindings();
  for (SettingRow& row : t) {
    row.recordTarget = row.target;
    const auto it = bindings.constFind(row.key.toLower());
    if (it != bindings.constEnd()) row.target = *it;
  }
  return t;
}

bool ConvertSettingText(const QString& text, SettingConversion conversion, double lo, double hi, SettingTarget target) {
  switch (conversion) {
    case C::Text:
      if (auto* s = std::get_if<QString*>(&target)) {
        **s = text;
        return true;
      }
      return StoreNumber(LeadingNumber(text), target);
    case C::Number:
      return StoreNumber(LeadingNumber(text), target);
    case C::Clamped: {
      const double v = LeadingNumber(text);
      return StoreNumber(std::max(lo, std::min(hi, v)), target);
    }
    case C::Locale: {
      double v = 0;
      if (!ReadNumberText(text, v)) return false;
      return StoreNumber(v, target);
    }
    case C::Truth: {
      const QString t = text.trimmed();
      double v = 0;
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
          return QString::number(double(*t), 'g', 7);
        } else {
          if (conversion == C::Truth) return *t != 0 ? QStringLiteral("True") : QStringLiteral("False");
          return QString::number(*t);
        }
      },
      target);
}

namespace {

// What start-up derives from a key just read.
void ApplyRule(const SettingRow& row) {
  ProgramSettingsRecord& r = ProgramSettings();
  const QString& k = row.key;
  if (k == QLatin1String("CursLabel")) {
    // Without bit 32 the user never set bits 8 and 16: all three are added.
    if (auto* v = std::get_if<int16_t*>(&row.target))
      if (!(**v & 32)) **v |= 56;
  } else if (k == QLatin1String("MaxPflPts")) {
    if (auto* v = std::get_if<int32_t*>(&row.target)) {
      const int64_t n = int64_t(**v) + 1;
      r.LinkExportPointCount = int32_t(std::max<int64_t>(3, std::min<int64_t>(2000, n)));
    }
  } else if (k == QLatin1String("UserAgent")) {
    if (auto* v = std::get_if<QString*>(&row.target))
      if ((*v)->isEmpty()) **v = DefaultUserAgent();
  } else if (k == QLatin1String("MergeFilter")) {
    r.MergeContrast = 1.0f;
    r.MergeBrightness = 1.0f;
  } else if (k == QLatin1String("GPSstatus")) {
    // A replay of the GPS log never resumes after a restart.
    if (auto* v = std::get_if<int32_t*>(&row.target)) **v &= ~int32_t(2);
  }
}

// Rows from first to last, both included; empty means the table's ends.
template <typename F>
int ForRange(const QString& firstKey, const QString& lastKey, F f) {
  const std::vector<SettingRow> table = ProgramSettingsTable();
  bool inRange = firstKey.isEmpty();
  int n = 0;
  for (const SettingRow& row : table) {
    if (!inRange && row.key.compare(firstKey, Qt::CaseInsensitive) == 0) inRange = true;
    if (!inRange) continue;
    f(row);
    ++n;
    if (!lastKey.isEmpty() && row.key.compare(lastKey, Qt::CaseInsensitive) == 0) break;
  }
  return n;
}

void ReadRow(const SettingRow& row) {
  const QString text = GetSettingValue(row.key, row.defaultText);
  ConvertSettingText(text, row.conversion, row.lo, row.hi, row.target);
  ApplyRule(row);
  if (row.recordTarget != row.target) {
    SettingRow own = row;
    own.target = row.recordTarget;
    ConvertSettingText(text, row.conversion, row.lo, row.hi, own.target);
    ApplyRule(own);
  }
}

void SaveRow(const SettingRow& row) { SaveSettingValue(row.key, SettingValueText(row.target, row.conversion)); }

}  // namespace

int ReadProgramSettings(const QString& firstKey, const QString& lastKey) {
  return ForRange(firstKey, lastKey, ReadRow);
}

int SaveProgramSettings(const QString& firstKey, const QString& lastKey) {
  return ForRange(firstKey, lastKey, SaveRow);
}

bool ReadProgramSetting(const QString& key) { return !key.isEmpty() && ForRange(key, key, ReadRow) == 1; }

bool SaveProgramSetting(const QString& key) { return !key.isEmpty() && ForRange(key, key, SaveRow) == 1; }

void ReadOrCreateAppId() {
  ReadProgramSetting(QStringLiteral("AppId"));
  ProgramSettingsRecord& r = ProgramSettings();
  QString* appId = &r.AppId;
  if (auto it = Bindings().constFind(QStringLiteral("appid")); it != Bindings().constEnd())
    if (auto* s = std::get_if<QString*>(&*it)) appId = *s;
  if (!appId->isEmpty()) return;
  *appId = VolumeSerialHex();
  if (IsWine()) *appId += QLatin1Char('L');
  SaveSettingValue(QStringLiteral("AppId"), *appId);
}

std::array<RgbColor, 12> DefaultSignalColors() {
  std::array<RgbColor, 12> c{};
  c[0] = {255, 255, 255};
  c[11] = {255, 50, 90};
  auto channel = [](double v) { return uint8_t(std::min(255, RoundHalfEven(std::max(100.0, v)))); };
  for (int i = 1; i <= 10; ++i) {
    c[size_t(i)] = {channel((i - 5.5) * 128), channel((4.5 - std::fabs(i - 5.5)) * 220), channel((5.5 - i) * 128)};
  }
  return c;
}

QString DefaultUserAgent() { return QStringLiteral("Mozilla/5.0 (compatible: Zavrel)"); }

}  // namespace core
