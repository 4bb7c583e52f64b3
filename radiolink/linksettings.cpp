#include "radiolink/linksettings.h"

#include <variant>
#include <vector>

#include "core/paths.h"
#include "core/programsettings.h"

namespace radiolink {

LinkSettingsRecord& LinkSettings() {
  static LinkSettingsRecord record;
  return record;
}

void RegisterLinkSettings() {
  LinkSettingsRecord& s = LinkSettings();
  // Every value is read and written as text, when its dialog opens and closes.
  const auto row = [](const char* key, const QString& defaultText, QString* target) {
    return core::SettingRow{QString::fromLatin1(key), defaultText, core::SettingConversion::Text, 0, 0, target,
                            core::SettingGroup::Single, {}, {}};
  };
  // The profile file defaults to one in the program folder, wherever that is
  // when it is read.
  core::SettingRow profile = row("profile", QString(), &s.profile);
  profile.defaultAtRead = [] { return core::ProgramFolder() + QStringLiteral("/profile.txt"); };
  core::RegisterProgramSettings({
      row("LinkAntDraw", QStringLiteral("3"), &s.LinkAntDraw),
      row("ShwLnkCoor", QStringLiteral("0"), &s.ShwLnkCoor),
      row("LinkLeft", QStringLiteral("0"), &s.LinkLeft),
      row("LinkTop", QStringLiteral("0"), &s.LinkTop),
      row("ReportFileType", QStringLiteral("txt"), &s.ReportFileType),
      row("pflExport", QStringLiteral("0"), &s.pflExport),
      profile,
  });
}

namespace {
// The row of a link key; registers the rows first when the table lacks
// them (a dialog opened without the program's composition, as tests do).
QString* TextOf(const QString& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const core::SettingRow& row : core::ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        return text ? *text : nullptr;
      }
    RegisterLinkSettings();
  }
  return nullptr;
}
}  // namespace

QString LinkSetting(const char* key) {
  const QString k = QString::fromLatin1(key);
  QString* text = TextOf(k);
  if (!text) return QString();
  core::ReadProgramSetting(k);
  return *text;
}

void SaveLinkSetting(const char* key, const QString& text) {
  const QString k = QString::fromLatin1(key);
  QString* target = TextOf(k);
  if (!target) return;
  *target = text;
  core::SaveProgramSetting(k);
}

}  // namespace radiolink
