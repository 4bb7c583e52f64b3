/*
 * Ties each remembered dialog text to its key and default; reading and saving pass the
 * registration function along, so a key works even before its rows are registered.
 */
#include "pictures/picturesettings.h"

#include <vector>

#include "core/programsettings.h"

namespace pictures {

PictureSettingsRecord& PictureSettings() {
  // The rows are given the addresses of its fields, so the record must last as long as the
  // program.
  static PictureSettingsRecord record;
  return record;
}

void RegisterPictureSettings() {
  PictureSettingsRecord& s = PictureSettings();
  // Read when a dialog opens and written when it closes, as text.
  core::RegisterProgramSettings({
      core::TextSettingRow("PrintL1", QStringLiteral("1"), &s.PrintL1),
      core::TextSettingRow("PrintL2", QStringLiteral("1"), &s.PrintL2),
      core::TextSettingRow("Contour", QStringLiteral("50"), &s.Contour),
  });
}

QString PictureSetting(const char* key) {
  return core::ReadTextSetting(QString::fromLatin1(key), RegisterPictureSettings);
}

void SavePictureSetting(const char* key, const QString& text) {
  core::SaveTextSetting(QString::fromLatin1(key), text, RegisterPictureSettings);
}

}  // namespace pictures
