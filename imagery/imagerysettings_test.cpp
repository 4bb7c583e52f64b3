/*
 * Checks the merge settings against a settings file on disk. The fixture registers the rows, Use
 * writes a file and points core at it, and the test then reads the general group and looks at the
 * record. The record and core's settings are global, so setup and teardown reset them around each
 * test.
 */
#include "imagery/imagerysettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "testsupport/testsupport.h"

namespace imagery {
namespace {

class ImagerySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetProgramSettings();
    core::SetProgramFolderForTests(dir_.path());
    RegisterImagerySettings();
  }
  // The record is assigned in place, so references to it stay valid. The fresh value has empty
  // host names, since the type gives them no default.
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    core::SetProgramFolderForTests(QString());
    core::ForgetRegisteredSettings();
    core::ResetProgramSettings();
    ImagerySettings() = ImagerySettingsRecord{};
  }
  // Each line holds a name, a tab and a value. A second call replaces the same file, and the
  // record changes only after another read.
  void Use(const QString& lines) {
    testsupport::WriteWholeFile(dir_.filePath("zvw.ini"), lines.toLatin1());
    core::SetSettingsFilePath(dir_.filePath("zvw.ini"));
  }
  QTemporaryDir dir_;
};

// The merges' rows are read with start-up's general group and saved from
// the merges' own record; reading MergeFilter sets the merge factors.
TEST_F(ImagerySettingsTest, TheMergesRowsLiveInTheirOwnRecord) {
  Use("");
  // A value other than 1.0, so that the check below proves the read changed it.
  core::ProgramSettings().MergeContrast = 0.3f;
  core::ReadProgramSettings(core::SettingGroup::General);
  // A reference, so it also shows what the second read stores.
  const ImagerySettingsRecord& s = ImagerySettings();
  EXPECT_EQ(s.MergePath, dir_.path());  // the program folder at the time of reading
  EXPECT_EQ(s.MergeFilter, "*.png");
  EXPECT_EQ(s.ToporamaGrid, 0);
  EXPECT_EQ(s.AdrgDrive, core::UserDataFolder(QStringLiteral("adrg")));
  EXPECT_FLOAT_EQ(core::ProgramSettings().MergeContrast, 1.0f);

  Use("MergePath\t/data/merge\r\nMergeFilter\t*.bmp\r\nToporamaGrid\t7\r\nAdrgDrive\t/charts");
  core::ReadProgramSettings(core::SettingGroup::General);
  EXPECT_EQ(s.MergePath, "/data/merge");
  EXPECT_EQ(s.MergeFilter, "*.bmp");
  EXPECT_EQ(s.ToporamaGrid, 1);  // clamped
  EXPECT_EQ(s.AdrgDrive, "/charts");
  // Changes only the record, so the saved text can have come from nowhere else.
  ImagerySettings().MergeFilter = "*.jpg";
  ASSERT_TRUE(core::SaveProgramSetting("MergeFilter"));
  EXPECT_EQ(core::GetSettingValue("MergeFilter", ""), "*.jpg");
}

}  // namespace
}  // namespace imagery
