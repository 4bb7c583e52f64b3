/*
 * Keeps the merge settings in one process-wide record and lends the addresses of its fields to
 * core's settings table. Once the rows are registered, reading their group writes into the record,
 * and saving a row takes the value from there. Registration therefore has to come before the first
 * read.
 */
#include "imagery/imagerysettings.h"

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/startup.h"

namespace imagery {

// Built on the first call and alive until the program ends, which the registered field pointers
// depend on. The hosts are filled here too, so they hold a value before any settings are read.
ImagerySettingsRecord& ImagerySettings() {
  static ImagerySettingsRecord record = [] {
    ImagerySettingsRecord r;
    r.OpenStreetMapHost = QString::fromLatin1(core::kDefaultOpenStreetMapHost);
    r.WmsHost = QStringLiteral("wms.zavrel.example");
    r.NationalMapHost = QStringLiteral("nationalmap.zavrel.example");
    r.TopoSheetHost = QStringLiteral("toposheets.zavrel.example");
    return r;
  }();
  return record;
}

void RegisterImagerySettings() {
  using C = core::SettingConversion;
  using G = core::SettingGroup;
  ImagerySettingsRecord& s = ImagerySettings();
  // The two numbers bound the Clamped rows: a ToporamaGrid of 7 is stored as 1. The two folder
  // rows compute their default at reading time, so it follows the program folder then in force.
  core::RegisterProgramSettings({
      {"OpenStreetMapHost", QString::fromLatin1(core::kDefaultOpenStreetMapHost), C::Text, 0, 0,
       &s.OpenStreetMapHost, G::General},
      {"WmsHost", "wms.zavrel.example", C::Text, 0, 0, &s.WmsHost, G::General},
      {"NationalMapHost", "nationalmap.zavrel.example", C::Text, 0, 0, &s.NationalMapHost, G::General},
      {"TopoSheetHost", "toposheets.zavrel.example", C::Text, 0, 0, &s.TopoSheetHost, G::General},
      {"TileFetchers", "6", C::Clamped, 1, 16, &s.TileFetchers, G::General},
      {"AdrgDrive", "", C::Text, 0, 0, &s.AdrgDrive, G::General, {},
       [] { return core::UserDataFolder(QStringLiteral("adrg")); }},
      {"ToporamaGrid", "0", C::Clamped, 0, 1, &s.ToporamaGrid, G::General},
      {"MergePath", "", C::Text, 0, 0, &s.MergePath, G::General, {}, [] { return core::ProgramFolder(); }},
      {"MergeFilter", "*.png", C::Text, 0, 0, &s.MergeFilter, G::General,
       [] {
         // Runs even when the settings file has no MergeFilter line, so factors set before the
         // read are lost.
         core::ProgramSettings().MergeContrast = 1.0f;
         core::ProgramSettings().MergeBrightness = 1.0f;
       },
       {}},
  });
}

}  // namespace imagery
