#include "imagery/mergesettings.h"

#include <variant>
#include <vector>

#include "imagery/mergedialog.h"
#include "core/programsettings.h"

namespace imagery {

MergeSettingsRecord& MergeSettings() {
  static MergeSettingsRecord record;
  return record;
}

void RegisterMergeSettings() {
  MergeSettingsRecord& s = MergeSettings();
  // Read when the merge dialog opens and written when it closes, as text.
  const auto row = [](const char* key, const QString& defaultText, QString* target) {
    return core::SettingRow{QString::fromLatin1(key), defaultText, core::SettingConversion::Text, 0, 0, target,
                            core::SettingGroup::Single, {}, {}};
  };
  std::vector<core::SettingRow> rows = {
      row("MergeMode", QStringLiteral("0"), &s.MergeMode),
      row("MergeSource", QStringLiteral("500"), &s.MergeSource),
      row("LandCoverLegend", QStringLiteral("0"), &s.LandCoverLegend),
      row("CADRG", QStringLiteral("0"), &s.CADRG),
      row("LastMerge", QString(), &s.LastMerge),
  };
  static_assert(std::tuple_size_v<decltype(s.Contrast)> == kMergeSourceCount);
  for (int n = 0; n < kMergeSourceCount; ++n) {
    rows.push_back(row("", QStringLiteral("1"), &s.Contrast[size_t(n)]));
    rows.back().key = MergeContrastKey(n);
    rows.push_back(row("", QStringLiteral("1"), &s.Brightness[size_t(n)]));
    rows.back().key = MergeBrightnessKey(n);
  }
  core::RegisterProgramSettings(std::move(rows));
}

namespace {
// The row of one of these keys; registers the rows first when the table lacks
// them (the dialog opened used without the program's composition, as tests do).
QString* TextOf(const QString& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const core::SettingRow& row : core::ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        return text ? *text : nullptr;
      }
    RegisterMergeSettings();
  }
  return nullptr;
}
}  // namespace

QString MergeSetting(const QString& k) {
  QString* text = TextOf(k);
  if (!text) return QString();
  core::ReadProgramSetting(k);
  return *text;
}

void SaveMergeSetting(const QString& k, const QString& text) {
  QString* target = TextOf(k);
  if (!target) return;
  *target = text;
  core::SaveProgramSetting(k);
}

}  // namespace imagery
