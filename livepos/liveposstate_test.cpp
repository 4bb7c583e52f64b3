/*
 * Checks that the Gps settings group loads into the shared live-position record and saves back
 * from it, and that the own unit's number follows a renumbering. The fixture's settings and record
 * outlive a single test, so it resets them both before and after.
 */
#include "livepos/liveposstate.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "network/networkstate.h"
#include "testsupport/testsupport.h"

namespace livepos {
namespace {

struct Settings : ::testing::Test {
  void SetUp() override {
    ResetLivePosState();
    core::SetProgramFolderForTests(dir.path());
    RegisterSettings();
  }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    core::SetProgramFolderForTests(QString());
    core::ForgetRegisteredSettings();
    ResetLivePosState();
  }
  void Use(const QByteArray& lines) {
    testsupport::WriteWholeFile(dir.filePath("zvw.ini"), lines);
    core::SetSettingsFilePath(dir.filePath("zvw.ini"));
  }
  // Deleted with the fixture, after TearDown has pointed the settings away from it.
  QTemporaryDir dir;
};

TEST_F(Settings, TheGpsGroupReadsDefaultsWithTheChecksumOnAndNeverResumesAReplay) {
  Use("");
  EXPECT_EQ(core::ReadProgramSettings(core::SettingGroup::Gps), 15);
  // A reference, so the checks after the second read see the new values.
  const LivePosStateRecord& s = LivePosState();
  EXPECT_EQ(s.GPSstatus, kGpsChecksum);
  EXPECT_EQ(s.GPSspeed, 4800);
  EXPECT_EQ(s.GPSudp, "231.31.31.31");
  EXPECT_FLOAT_EQ(s.GPStx, 60);
  EXPECT_EQ(s.LocalGPSport, 2222);
  EXPECT_TRUE(s.GPSdevice.isEmpty());
  EXPECT_EQ(s.ChannelLogKB, 65536);
  Use("GPSstatus\t3\r\nGPSdevice\t/dev/ttyUSB0\r\nGPSunit\t4");
  core::ReadProgramSettings(core::SettingGroup::Gps);
  EXPECT_EQ(s.GPSstatus, 1);  // the checksum off as stored, the replay bit cleared
  EXPECT_EQ(s.GPSdevice, "/dev/ttyUSB0");
  EXPECT_EQ(s.GPSunit, 4);
  LivePosState().GPSport = 4000;
  EXPECT_TRUE(core::SaveProgramSetting(QStringLiteral("GPSport")));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("GPSport"), QString()), "4000");
}

TEST(OwnUnit, FollowsItsUnitWhenTheUnitsAreRenumbered) {
  LivePosState().GPSunit = 3;
  // Units 1 and 3 swap and 2 stays: index 3 holds 1, so own unit 3 becomes 1.
  RenumberOwnUnit({0, 3, 2, 1});
  EXPECT_EQ(LivePosState().GPSunit, 1);
  LivePosState().GPSunit = 0;
  // Entry 0 is 0, so an own unit of 0 stays 0.
  RenumberOwnUnit({0, 3, 2, 1});
  EXPECT_EQ(LivePosState().GPSunit, 0);
}

}  // namespace
}  // namespace livepos
