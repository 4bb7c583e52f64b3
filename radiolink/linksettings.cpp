#include "radiolink/linksettings.h"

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
  // The profile file defaults to one in the program folder, wherever that is
  // when it is read.
  core::SettingRow profile = core::TextSettingRow("profile", QString(), &s.profile);
  profile.defaultAtRead = [] { return core::ProgramFolder() + QStringLiteral("/profile.txt"); };
  core::RegisterProgramSettings({
      core::TextSettingRow("LinkAntDraw", QStringLiteral("3"), &s.LinkAntDraw),
      core::TextSettingRow("ShwLnkCoor", QStringLiteral("0"), &s.ShwLnkCoor),
      core::TextSettingRow("LinkLeft", QStringLiteral("0"), &s.LinkLeft),
      core::TextSettingRow("LinkTop", QStringLiteral("0"), &s.LinkTop),
      core::TextSettingRow("ReportFileType", QStringLiteral("txt"), &s.ReportFileType),
      core::TextSettingRow("pflExport", QStringLiteral("0"), &s.pflExport),
      profile,
  });
}

QString LinkSetting(const char* key) {
  return core::ReadTextSetting(QString::fromLatin1(key), RegisterLinkSettings);
}

void SaveLinkSetting(const char* key, const QString& text) {
  core::SaveTextSetting(QString::fromLatin1(key), text, RegisterLinkSettings);
}

}  // namespace radiolink
