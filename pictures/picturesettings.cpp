#include "pictures/picturesettings.h"

#include <variant>
#include <vector>

#include "core/programsettings.h"

namespace pictures {

PictureSettingsRecord& PictureSettings() {
  static PictureSettingsRecord record;
  return record;
}

void RegisterPictureSettings() {
  PictureSettingsRecord& s = PictureSettings();
  // Read when a dialog opens and written when it closes, as text.
  const auto row = [](const char* key, const QString& defaultText, QString* target) {
    return core::SettingRow{QString::fromLatin1(key), defaultText, core::SettingConversion::Text, 0, 0, target,
                            core::SettingGroup::Single, {}, {}};
  };
  core::RegisterProgramSettings({
      row("PrintL1", QStringLiteral("1"), &s.PrintL1),
      row("PrintL2", QStringLiteral("1"), &s.PrintL2),
      row("Contour", QStringLiteral("50"), &s.Contour),
  });
}

namespace {
// The row of one of these keys; registers the rows first when the table lacks
// them (a dialog opened used without the program's composition, as tests do).
QString* TextOf(const QString& key) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const core::SettingRow& row : core::ProgramSettingsTable())
      if (row.key.compare(key, Qt::CaseInsensitive) == 0) {
        QString* const* text = std::get_if<QString*>(&row.target);
        return text ? *text : nullptr;
      }
    RegisterPictureSettings();
  }
  return nullptr;
}
}  // namespace

QString PictureSetting(const char* key) {
  const QString k = QString::fromLatin1(key);
  QString* text = TextOf(k);
  if (!text) return QString();
  core::ReadProgramSetting(k);
  return *text;
}

void SavePictureSetting(const char* key, const QString& text) {
  const QString k = QString::fromLatin1(key);
  QString* target = TextOf(k);
  if (!target) return;
  *target = text;
  core::SaveProgramSetting(k);
}

}  // namespace pictures
