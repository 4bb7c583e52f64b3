/*
 * Binds the merge dialog's texts to rows of the program's settings table. Each row points into the
 * one record that MergeSettings returns, and reads and saves by key go through core's text setting
 * calls.
 */
#include "imagery/mergesettings.h"

#include <vector>

#include "imagery/mergedialog.h"
#include "core/programsettings.h"

namespace imagery {

MergeSettingsRecord& MergeSettings() {
  // Built on the first call and kept until the program ends, so the pointers the rows hold stay
  // valid.
  static MergeSettingsRecord record;
  return record;
}

void RegisterMergeSettings() {
  MergeSettingsRecord& s = MergeSettings();
  // Read when the merge dialog opens and written when it closes, as text.
  std::vector<core::SettingRow> rows = {
      core::TextSettingRow("MergeMode", QStringLiteral("0"), &s.MergeMode),
      core::TextSettingRow("MergeSource", QStringLiteral("500"), &s.MergeSource),
      core::TextSettingRow("LandCoverLegend", QStringLiteral("0"), &s.LandCoverLegend),
      core::TextSettingRow("CADRG", QStringLiteral("0"), &s.CADRG),
      core::TextSettingRow("LastMerge", QString(), &s.LastMerge),
  };
  // Keeps the loop's index inside both arrays, which share one type.
  static_assert(std::tuple_size_v<decltype(s.Contrast)> == kMergeSourceCount);
  for (int n = 0; n < kMergeSourceCount; ++n) {
    rows.push_back(core::TextSettingRow("", QStringLiteral("1"), &s.Contrast[size_t(n)]));
    // The key is made at run time, so it is set on the row just added, before the next push_back
    // changes what back() means.
    rows.back().key = MergeContrastKey(n);
    rows.push_back(core::TextSettingRow("", QStringLiteral("1"), &s.Brightness[size_t(n)]));
    rows.back().key = MergeBrightnessKey(n);
  }
  core::RegisterProgramSettings(std::move(rows));
}

QString MergeSetting(const QString& k) { return core::ReadTextSetting(k, RegisterMergeSettings); }

void SaveMergeSetting(const QString& k, const QString& text) {
  core::SaveTextSetting(k, text, RegisterMergeSettings);
}

}  // namespace imagery
