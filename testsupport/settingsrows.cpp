/*
 * Points the settings store at a file in the fixture's temporary folder, then checks what a
 * subsystem's rows read from it and write to it. Writes are compared as raw file bytes, so entries
 * in another order or form fail too.
 */
#include "testsupport/settingsrows.h"

#include <QFile>

#include "core/programsettings.h"
#include "core/settings.h"

namespace testsupport {
namespace {
constexpr char kStoreFile[] = "zvw.ini";
}  // namespace

void SettingsFileTest::SetUp() { core::SetSettingsFilePath(dir_.filePath(kStoreFile)); }

void SettingsFileTest::TearDown() {
  core::SetSettingsFilePath(QString());
  core::ForgetRegisteredSettings();
}

QByteArray SettingsFileTest::File() const {
  QFile f(dir_.filePath(kStoreFile));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void SettingsFileTest::ExpectDefaultsWithoutRows(std::span<const SettingKey> keys, const SettingRows& rows) {
  core::ForgetRegisteredSettings();
  for (const SettingKey& k : keys) EXPECT_EQ(rows.Read(k.key), k.defaultText) << k.key;
}

void SettingsFileTest::ExpectRowsWriteLikeDirectWrites(std::span<const SettingKey> keys,
                                                       std::span<const QString> texts, const SettingRows& rows) {
  for (const SettingKey& k : keys)
    for (const QString& t : texts) core::SaveSettingValue(QString::fromLatin1(k.key), t + QLatin1String(k.key));
  const QByteArray direct = File();
  // Two empty results would compare equal and prove nothing.
  ASSERT_FALSE(direct.isEmpty());
  // Without this the rows could pass on bytes the direct writes left behind.
  ASSERT_TRUE(QFile::remove(dir_.filePath(kStoreFile)));
  rows.Register();
  for (const SettingKey& k : keys)
    for (const QString& t : texts) rows.Save(k.key, t + QLatin1String(k.key));
  EXPECT_EQ(File(), direct);
  for (const SettingKey& k : keys) {
    // Holds only if the last of the texts is empty: for key K, the texts "a" and "" store "aK" and
    // then "K".
    EXPECT_EQ(rows.Read(k.key), QString::fromLatin1(k.key)) << k.key;  // the last text stored
    EXPECT_EQ(core::GetSettingValue(QString::fromLatin1(k.key), QString()), QString::fromLatin1(k.key)) << k.key;
  }
}

}  // namespace testsupport
