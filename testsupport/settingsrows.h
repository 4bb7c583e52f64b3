#pragma once
// The tests of a subsystem's settings rows: a settings store in a temporary
// folder, and the two checks each subsystem makes of its rows (an empty store
// gives every key its old default, and writes through the rows leave the
// same bytes in the store as the direct writes they replaced).
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <type_traits>

namespace testsupport {

// One key of a subsystem's rows with the default it reads in an empty store.
struct SettingKey {
  const char* key;
  QString defaultText;
};

// A subsystem's rows as its tests reach them: registering them, reading a key
// and saving a key's text.
struct SettingRows {
  std::function<void()> Register;
  std::function<QString(const char*)> Read;
  std::function<void(const char*, const QString&)> Save;
};

// While a test runs, the settings store is a file in a temporary folder; after
// it, the store has no file and no rows are registered.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The store file's bytes; empty when there is no file.
  QByteArray File() const;

  // With no rows registered (as a dialog that opens in a test before the
  // composition registers them), every key reads its default.
  void ExpectDefaultsWithoutRows(std::span<const SettingKey> keys, const SettingRows& rows);

  // Each text followed by the key's name is stored for every key, first
  // directly and then, into a store with no file, through the registered rows:
  // the file holds the same bytes both times, and each key reads back the
  // last text stored, through the rows and directly.
  void ExpectRowsWriteLikeDirectWrites(std::span<const SettingKey> keys, std::span<const QString> texts,
                                       const SettingRows& rows);

  QTemporaryDir dir_;
};

// The same, and the subsystem's record (reached through Record()) is back to
// its defaults after the test.
template <auto Record>
class SettingsRowsTest : public SettingsFileTest {
 protected:
  void TearDown() override {
    SettingsFileTest::TearDown();
    Record() = std::remove_cvref_t<decltype(Record())>{};
  }
};

}  // namespace testsupport
