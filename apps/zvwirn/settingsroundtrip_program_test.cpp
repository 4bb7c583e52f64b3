// Every settings row the program registers, in the settings file and in the
// per-user form: a value other than its default (an awkward one: a long
// Persian path with spaces, separators and quotes, a negative fraction, the
// other truth value) is saved, read back into the program's values the same,
// and a second save leaves the store's bytes as they were.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <variant>

#include "apps/zvwirn/composition.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "testsupport/settingsrows.h"

namespace {

using core::SettingConversion;

// A value unlike the row's current one (its default), within the row's range.
void SetOtherValue(const core::SettingRow& row, int salt) {
  std::visit(
      [&](auto* t) {
        using T = std::remove_pointer_t<decltype(t)>;
        if constexpr (std::is_same_v<T, QString>) {
          *t = QStringLiteral("/tmp/دو واژهٔ یک\u200Cکی; a,b & \"q\"=%/") + QString(300, QChar(0x06CC)) + row.key +
               QString::number(salt);
        } else if (row.key == QLatin1String("CursLabel")) {
          *t = 32 + 13;  // the window always adds 32; without it start-up adds 56
        } else if (row.conversion == SettingConversion::Truth) {
          *t = *t ? 0 : -1;
        } else if (row.conversion == SettingConversion::Clamped) {
          T v = T(row.lo + (row.hi - row.lo) / 3.0);
          if (v == *t) v = T(row.hi);
          *t = v;
        } else if constexpr (std::is_same_v<T, float>) {
          *t = -12.375f - float(salt);
        } else if constexpr (std::is_same_v<T, uint8_t>) {
          *t = uint8_t(*t == 200 ? 201 : 200);
        } else {
          *t = T(*t == 13 ? 17 : 13);
        }
      },
      row.target);
}

void ExpectEveryKeyReadsBackAsSaved(const std::function<QByteArray()>& storeBytes) {
  zvwirn::RegisterProgramSettings();
  core::ReadProgramSettings();
  const std::vector<core::SettingRow> table = core::ProgramSettingsTable();
  ASSERT_GT(table.size(), 200u);
  int salt = 0;
  for (const core::SettingRow& row : table) SetOtherValue(row, ++salt);
  std::map<QString, QString> saved;
  for (const core::SettingRow& row : table) saved[row.key] = core::SettingValueText(row.target, row.conversion);
  core::SaveProgramSettings();
  const QByteArray first = storeBytes();
  ASSERT_FALSE(first.isEmpty());

  // Other values in memory, then a read as at the next start.
  for (const core::SettingRow& row : table) SetOtherValue(row, 0);
  core::ReadProgramSettings();
  for (const core::SettingRow& row : table)
    EXPECT_EQ(core::SettingValueText(row.target, row.conversion), saved[row.key]) << row.key.toStdString();

  core::SaveProgramSettings();
  EXPECT_EQ(storeBytes(), first);
}

class SettingsRoundTrip : public testsupport::SettingsFileTest {};

TEST_F(SettingsRoundTrip, EveryRegisteredKeyReadsBackAsSavedInTheSettingsFile) {
  ExpectEveryKeyReadsBackAsSaved([this] { return File(); });
}

TEST_F(SettingsRoundTrip, EveryRegisteredKeyReadsBackAsSavedInThePerUserForm) {
  QTemporaryDir registry;
  core::SetRegistryFolderForTests(registry.path());
  core::SetSettingsFilePath(QString());
  ExpectEveryKeyReadsBackAsSaved([&registry] {
    QFile f(registry.filePath(QStringLiteral("Zavrel.ini")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  });
  core::SetRegistryFolderForTests(QString());
}

}  // namespace
