#include "core/programsettings.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/system.h"
#include "testsupport/testsupport.h"

namespace {

class ProgramSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetProgramSettings();
    core::SetProgramFolderForTests(dir_.path());
    core::SetWineProbeForTests(nullptr);
    Use("");
  }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    core::SetProgramFolderForTests(QString());
    core::SetWineProbeForTests(nullptr);
    core::ClearProgramSettingBindings();
    core::ResetProgramSettings();
  }
  // A settings file holding these lines (CR LF between them).
  void Use(const QString& lines) {
    testsupport::WriteWholeFile(dir_.filePath("zvw.ini"), lines.toLatin1());
    core::SetSettingsFilePath(dir_.filePath("zvw.ini"));
  }
  QTemporaryDir dir_;
};

TEST_F(ProgramSettingsTest, DefaultsWhenNoKeyIsStored) {
  EXPECT_EQ(core::ReadProgramSettings(), int(core::ProgramSettingsTable().size()));
  const core::ProgramSettingsRecord& r = core::ProgramSettings();
  EXPECT_EQ(r.Coor, "QRA");
  EXPECT_FLOAT_EQ(r.HomeLat, 45.5f);
  EXPECT_FLOAT_EQ(r.HomeLon, -73.5f);
  EXPECT_EQ(r.CursorReadoutFlags, 61);
  EXPECT_EQ(r.UseLandCover, -1);
  EXPECT_EQ(r.LandHeightFile, dir_.path() + "/landheight.dat");
  EXPECT_EQ(r.LastProject, "Default.net");
  EXPECT_EQ(r.SRTMinternet, 1);
  EXPECT_EQ(r.DrawFontName, "MS Sans Serif");
  EXPECT_EQ(r.DrawFontItalic, 0);
  EXPECT_EQ(r.MaxPflPts, 2000);
  EXPECT_EQ(r.LinkExportPointCount, 2000);
  EXPECT_EQ(r.PngTransparency, 255);
  EXPECT_EQ(r.WWWsite1, -1);
  EXPECT_EQ(r.WWWstart, 0);
  EXPECT_EQ(r.ConnectionFlags, 3);
  EXPECT_EQ(r.UserAgent, "Mozilla/5.0 (compatible: Zavrel)");
  EXPECT_EQ(r.MergePath, dir_.path());
  EXPECT_FLOAT_EQ(r.MergeContrast, 1.0f);
  // Layer 0 has type 1, the others 0; every folder is "C".
  EXPECT_EQ(r.ElevationLayerTypes, (std::array<int16_t, 5>{1, 0, 0, 0, 0}));
  for (const QString& f : r.ElevationLayerFolders) EXPECT_EQ(f, "C");
  EXPECT_EQ(r.GPSspeed, 4800);
  EXPECT_EQ(r.GPSudp, "231.31.31.31");
  EXPECT_FLOAT_EQ(r.GPStx, 60);
  EXPECT_EQ(r.APRSserverFilter, "t/p");
  EXPECT_EQ(r.RainbowNbCol, 12);
  EXPECT_FLOAT_EQ(r.NetHeight, 2000);
  EXPECT_FLOAT_EQ(r.SU2, 6);
  EXPECT_EQ(r.StudyOptions, 32);
}

TEST_F(ProgramSettingsTest, ConversionsChecksAndRules) {
  struct Case { const char* key; const char* stored; std::function<double()> value; double expected; } cases[] = {
      {"CursLabel", "1", [] { return core::ProgramSettings().CursorReadoutFlags; }, 57},
      {"CursLabel", "33", [] { return core::ProgramSettings().CursorReadoutFlags; }, 33},
      {"OpenStreetMapSave", "7", [] { return core::ProgramSettings().OpenStreetMapSave; }, 2},
      {"OpenStreetMapSave", "abc", [] { return core::ProgramSettings().OpenStreetMapSave; }, 0},
      {"RainbowNbCol", "1", [] { return core::ProgramSettings().RainbowNbCol; }, 3},
      {"RainbowNbCol", "20", [] { return core::ProgramSettings().RainbowNbCol; }, 12},
      {"PngTransparency", "0", [] { return core::ProgramSettings().PngTransparency; }, 1},
      {"GPSstatus", "3", [] { return core::ProgramSettings().GPSstatus; }, 1},
      {"MaxPflPts", "5000", [] { return core::ProgramSettings().MaxPflPts; }, 5000},
      {"MaxPflPts", "5000", [] { return core::ProgramSettings().LinkExportPointCount; }, 2000},
      {"MaxPflPts", "1", [] { return core::ProgramSettings().LinkExportPointCount; }, 3},
      // N: leading number, rounded half to even; text after it ignored.
      {"CombSize", "2.5 km", [] { return core::ProgramSettings().CombSize; }, 2},
      {"CombSize", "3.5", [] { return core::ProgramSettings().CombSize; }, 4},
      {"GPSport", "-1e3x", [] { return core::ProgramSettings().GPSport; }, -1000},
      // A number too large for the type leaves the value as it was (0).
      {"GPSserial", "70000", [] { return core::ProgramSettings().GPSserial; }, 0},
      // L: the whole text; text that does not convert leaves the value.
      {"HomeLat", "12.25", [] { return core::ProgramSettings().HomeLat; }, 12.25},
      {"HomeLat", "12.25abc", [] { return core::ProgramSettings().HomeLat; }, 0},
      {"DrawFontSize", "9.5", [] { return core::ProgramSettings().DrawFontSize; }, 10},
      // B: True/False in any case, or a number.
      {"UseLandCover", "false", [] { return core::ProgramSettings().UseLandCover; }, 0},
      {"UseLandCover", "TRUE", [] { return core::ProgramSettings().UseLandCover; }, -1},
      {"IGNMIS", "2", [] { return core::ProgramSettings().IgnoreMissingFiles; }, -1},
      {"WWWsite1", "maybe", [] { return core::ProgramSettings().WWWsite1; }, 0},
      {"SetSlave", "0", [] { return core::ProgramSettings().SlaveAntennaRule; }, 0},
  };
  for (const auto& c : cases) {
    core::ResetProgramSettings();
    Use(QString::fromLatin1(c.key) + "\t" + c.stored + "\r\nZ\tz");
    ASSERT_TRUE(core::ReadProgramSetting(QString::fromLatin1(c.key)));
    EXPECT_DOUBLE_EQ(c.value(), c.expected) << c.key << " = " << c.stored;
  }
}

TEST_F(ProgramSettingsTest, EmptyUserAgentGetsTheDefaultText) {
  Use("UserAgent\t\r\nZ\tz");
  core::ReadProgramSetting("UserAgent");
  EXPECT_EQ(core::ProgramSettings().UserAgent, core::DefaultUserAgent());
}

TEST_F(ProgramSettingsTest, RangesFollowTheTableOrder) {
  Use("LastProject\tnet1.net\r\nMergeFilter\t*.bmp\r\nDATASOURCE0\t9\r\nAdrgDrive\tD");
  EXPECT_EQ(core::ReadProgramSettings("LastProject", "MergeFilter"), 48);
  EXPECT_EQ(core::ProgramSettings().LastProject, "net1.net");
  EXPECT_EQ(core::ProgramSettings().AdrgDrive, "D");
  EXPECT_EQ(core::ProgramSettings().MergeFilter, "*.bmp");
  EXPECT_EQ(core::ProgramSettings().ElevationLayerTypes[0], 0);  // outside the range: not read
  EXPECT_EQ(core::ReadProgramSettings("GPSstatus", "GPSplay"), 11);
  EXPECT_EQ(core::ReadProgramSettings("AprsHost", "AprsLog"), 6);
  EXPECT_EQ(core::ReadProgramSettings("StratLegend", "CombSav"), 12);
  EXPECT_EQ(core::ReadProgramSettings("NoSuchKey", "CombSav"), 0);
  EXPECT_FALSE(core::ReadProgramSetting("NoSuchKey"));
}

TEST_F(ProgramSettingsTest, SavedValuesReadBackTheSame) {
  core::ReadProgramSettings();
  core::ProgramSettingsRecord& r = core::ProgramSettings();
  r.HomeLat = -12.125f;
  r.UseLandCover = 0;
  r.DrawFontName = "Tahoma";
  r.ElevationLayerFolders[3] = "/data/dted";
  r.StudyOptions = 0x120;
  EXPECT_EQ(core::SaveProgramSettings(), int(core::ProgramSettingsTable().size()));
  EXPECT_EQ(core::GetSettingValue("UseLandCover", ""), "False");
  EXPECT_EQ(core::GetSettingValue("HomeLat", ""), "-12.125");
  const core::ProgramSettingsRecord saved = r;
  core::ResetProgramSettings();
  core::ReadProgramSettings();
  const core::ProgramSettingsRecord& back = core::ProgramSettings();
  EXPECT_FLOAT_EQ(back.HomeLat, saved.HomeLat);
  EXPECT_EQ(back.UseLandCover, 0);
  EXPECT_EQ(back.DrawFontName, "Tahoma");
  EXPECT_EQ(back.ElevationLayerFolders[3], "/data/dted");
  EXPECT_EQ(back.StudyOptions, 0x120);
}

TEST_F(ProgramSettingsTest, ABoundMemberTakesTheValueInsteadOfTheRecord) {
  static int16_t ownersNoData = 5;
  core::BindProgramSetting("mapNoData", &ownersNoData);
  Use("mapNoData\t-32768\r\nZ\tz");
  core::ReadProgramSetting("mapNoData");
  EXPECT_EQ(ownersNoData, -32768);
  EXPECT_EQ(core::ProgramSettings().NoDataElevation, -32768);  // the record holds the value read too
  ownersNoData = 7;
  core::SaveProgramSetting("mapNoData");  // the owner's member is what is saved
  EXPECT_EQ(core::GetSettingValue("mapNoData", ""), "7");
  core::ResetProgramSettings();  // values reset, the binding stays
  core::ReadProgramSetting("mapNoData");
  EXPECT_EQ(ownersNoData, 7);
  core::ClearProgramSettingBindings();
  core::SaveSettingValue("mapNoData", "9");
  core::ReadProgramSetting("mapNoData");
  EXPECT_EQ(ownersNoData, 7);
  EXPECT_EQ(core::ProgramSettings().NoDataElevation, 9);
}

TEST_F(ProgramSettingsTest, AppIdIsMadeOnceAndSaved) {
  core::ReadOrCreateAppId();
  const QString id = core::ProgramSettings().AppId;
  EXPECT_FALSE(id.isEmpty());
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(id).hasMatch()) << id.toStdString();
  EXPECT_EQ(core::GetSettingValue("AppId", ""), id);
  core::ResetProgramSettings();
  core::ReadOrCreateAppId();
  EXPECT_EQ(core::ProgramSettings().AppId, id);  // kept, not made again

  Use("");
  core::ResetProgramSettings();
  core::SetWineProbeForTests([] { return true; });
  core::ReadOrCreateAppId();
  EXPECT_TRUE(core::ProgramSettings().AppId.endsWith("L"));
}

TEST_F(ProgramSettingsTest, WineAddsTheDirectFtpBitOnceAndTheStoredValueDecides) {
  core::SetWineProbeForTests([] { return true; });
  core::ProgramSettings().ConnectionFlags = 1;
  EXPECT_EQ(core::IsWine(), -1);
  EXPECT_EQ(core::ProgramSettings().ConnectionFlags, 3);
  core::ProgramSettings().ConnectionFlags = 0;
  EXPECT_EQ(core::IsWine(), -1);  // cached: the flag word is not touched again
  EXPECT_EQ(core::ProgramSettings().ConnectionFlags, 0);
  Use("ProxyFlag\t1\r\nZ\tz");
  core::ReadProgramSetting("ProxyFlag");  // the value read replaces the whole word
  EXPECT_EQ(core::ProgramSettings().ConnectionFlags, 1);
}

TEST(SignalColors, DefaultTable) {
  const auto c = core::DefaultSignalColors();
  const core::RgbColor expected[12] = {{255, 255, 255}, {100, 100, 255}, {100, 220, 255}, {100, 255, 255},
                                       {100, 255, 192}, {100, 255, 100}, {100, 255, 100}, {192, 255, 100},
                                       {255, 255, 100}, {255, 220, 100}, {255, 100, 100}, {255, 50, 90}};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(c[size_t(i)], expected[i]) << i;
}

}  // namespace
