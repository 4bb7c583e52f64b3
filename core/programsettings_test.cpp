/*
 * Checks the settings table against a real settings file: a test writes key and value lines, reads
 * a key, a group or the whole table, and compares the values that land in the settings record or
 * in a subsystem's own variables. Others go the opposite way, saving values and looking at the
 * stored text. The record, the table and the store's path are program-wide, so the fixture puts
 * them back around each of its tests. Within a test the record is cleared before a second read,
 * otherwise a value left in memory could pass for one read from the store.
 */
#include "core/programsettings.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/system.h"
#include "testsupport/testsupport.h"

namespace {

// GoogleTest builds a new fixture for each test, so the temporary folder is never shared between
// tests. That folder serves both as the program folder and as the home of the settings file.
class ProgramSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetProgramSettings();
    core::SetProgramFolderForTests(dir_.path());
    core::SetWineProbeForTests(nullptr);
    // An empty store is the starting point, so a test that writes no file of its own reads nothing
    // but defaults.
    Use("");
  }
  void TearDown() override {
    // The program-wide paths are let go here, while the folder still exists; dir_ deletes it only
    // when the fixture is destroyed, after TearDown.
    core::SetSettingsFilePath(QString());
    core::SetProgramFolderForTests(QString());
    core::SetWineProbeForTests(nullptr);
    // Rows registered by a test would otherwise stay in the table and change the row counts that
    // other tests compare.
    core::ForgetRegisteredSettings();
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
  // The count covers rows, not stored keys: the store is empty, yet each row counts because its
  // default was read.
  EXPECT_EQ(core::ReadProgramSettings(), int(core::ProgramSettingsTable().size()));
  const core::ProgramSettingsRecord& r = core::ProgramSettings();
  EXPECT_EQ(r.Coor, "QRA");
  EXPECT_FLOAT_EQ(r.HomeLat, 45.5f);
  EXPECT_FLOAT_EQ(r.HomeLon, -73.5f);
  EXPECT_EQ(r.CursorReadoutFlags, 61);
  EXPECT_EQ(r.ColorFile, dir_.path() + "/colors.dat");  // the program folder at the time of reading
  EXPECT_EQ(r.LastProject, "Default.net");
  EXPECT_EQ(r.DrawFontName, "MS Sans Serif");
  EXPECT_EQ(r.DrawFontItalic, 0);
  EXPECT_EQ(r.PngTransparency, 255);
  // Both bits of the flag word are set by default: 1 (passive FTP) + 2 (direct FTP) = 3.
  EXPECT_EQ(r.ConnectionFlags, 3);
  EXPECT_EQ(r.UserAgent, "Mozilla/5.0 (compatible: Zavrel)");
  EXPECT_FLOAT_EQ(r.MergeContrast, 1.0f);
  EXPECT_EQ(r.RainbowNbCol, 12);
  EXPECT_FLOAT_EQ(r.NetHeight, 2000);
  EXPECT_FLOAT_EQ(r.SU2, 6);
  EXPECT_EQ(r.StudyOptions, 32);
}

TEST_F(ProgramSettingsTest, ConversionsChecksAndRules) {
  // The value is fetched through a function because it must be looked up after the read, not when
  // the table of cases is built. Integers and singles widen to double without loss, so one
  // comparison serves all types; expectations such as 50.06f carry the f so that they are rounded
  // to a single just as the stored value is.
  struct Case { const char* key; const char* stored; std::function<double()> value; double expected; } cases[] = {
      {"CursLabel", "1", [] { return core::ProgramSettings().CursorReadoutFlags; }, 57},
      {"CursLabel", "33", [] { return core::ProgramSettings().CursorReadoutFlags; }, 33},
      {"OpenStreetMapSave", "7", [] { return core::ProgramSettings().OpenStreetMapSave; }, 2},
      {"OpenStreetMapSave", "abc", [] { return core::ProgramSettings().OpenStreetMapSave; }, 0},
      {"RainbowNbCol", "1", [] { return core::ProgramSettings().RainbowNbCol; }, 3},
      {"RainbowNbCol", "20", [] { return core::ProgramSettings().RainbowNbCol; }, 12},
      {"PngTransparency", "0", [] { return core::ProgramSettings().PngTransparency; }, 1},
      // N: leading number, rounded half to even; text after it ignored.
      {"CombSize", "2.5 km", [] { return core::ProgramSettings().CombSize; }, 2},
      {"CombSize", "3.5", [] { return core::ProgramSettings().CombSize; }, 4},
      {"CombSize", "-1e3x", [] { return core::ProgramSettings().CombSize; }, -1000},
      // A number too large for the type leaves the value as it was (0).
      {"CombSize", "70000", [] { return core::ProgramSettings().CombSize; }, 0},
      // L: the whole text; text that does not convert leaves the value.
      {"HomeLat", "12.25", [] { return core::ProgramSettings().HomeLat; }, 12.25},
      {"HomeLat", "12.25abc", [] { return core::ProgramSettings().HomeLat; }, 0},
      {"DrawFontSize", "9.5", [] { return core::ProgramSettings().DrawFontSize; }, 10},
      // B: True/False in any case, or a number.
      {"DrawFontbold", "false", [] { return core::ProgramSettings().DrawFontbold; }, 0},
      {"DrawFontbold", "TRUE", [] { return core::ProgramSettings().DrawFontbold; }, -1},
      {"PngWhiteTrans", "2", [] { return core::ProgramSettings().PngWhiteTrans; }, -1},
      {"PngOptPallette", "maybe", [] { return core::ProgramSettings().PngOptPallette; }, 0},
      {"SetSlave", "0", [] { return core::ProgramSettings().SlaveAntennaRule; }, 0},
      // The S-meter scale in its dialog's bounds: S9 0 (relative) or 0.005 to
      // 50000 uV, a step 0 (the default) or 0.1 to 20 dB; 0 below 0.
      {"SU1", "-50", [] { return core::ProgramSettings().SU1; }, 0},
      {"SU1", "0.001", [] { return core::ProgramSettings().SU1; }, 0.005f},
      {"SU1", "0", [] { return core::ProgramSettings().SU1; }, 0},
      {"SU1", "50.06", [] { return core::ProgramSettings().SU1; }, 50.06f},
      {"SU3", "1e6", [] { return core::ProgramSettings().SU3; }, 50000},
      {"SU2", "-6", [] { return core::ProgramSettings().SU2; }, 0},
      {"SU2", "0", [] { return core::ProgramSettings().SU2; }, 0},
      {"SU4", "300", [] { return core::ProgramSettings().SU4; }, 20},
      {"SU4", "0.05", [] { return core::ProgramSettings().SU4; }, 0.1f},
  };
  for (const auto& c : cases) {
    // Cases that expect the value to be left alone depend on this reset. "12.25abc" for HomeLat
    // gives 0, the value after the reset, and not the default 45.5, which is only for a key that
    // is missing.
    core::ResetProgramSettings();
    Use(QString::fromLatin1(c.key) + "\t" + c.stored + "\r\nZ\tz");
    // True says only that the table has the key. It is also returned when the text does not
    // convert, as with 70000 for CombSize, which exceeds the 16-bit maximum of 32767.
    ASSERT_TRUE(core::ReadProgramSetting(QString::fromLatin1(c.key)));
    EXPECT_DOUBLE_EQ(c.value(), c.expected) << c.key << " = " << c.stored;
  }
}

TEST_F(ProgramSettingsTest, EmptyUserAgentGetsTheDefaultText) {
  // The key is present with an empty text, which is not the same as a missing key: the row's
  // default does not step in, so the replacement has to come from the rule applied after reading.
  Use("UserAgent\t\r\nZ\tz");
  core::ReadProgramSetting("UserAgent");
  EXPECT_EQ(core::ProgramSettings().UserAgent, core::DefaultUserAgent());
}

TEST_F(ProgramSettingsTest, AGroupReadsItsRowsOnly) {
  Use("LastProject\tnet1.net\r\nToporamaPath\t/t\r\nAppId\tABC\r\nCombSize\t9\r\nObjectDrive\tD");
  // The number is the size of the group, though the file holds only three of its keys. A core row
  // added to or taken from this group changes it.
  EXPECT_EQ(core::ReadProgramSettings(core::SettingGroup::General), 32);  // core's rows from LastProject to SetSlave
  EXPECT_EQ(core::ProgramSettings().LastProject, "net1.net");
  EXPECT_EQ(core::ProgramSettings().ObjectDrive, "D");
  EXPECT_EQ(core::ProgramSettings().ToporamaPath, "/t");
  EXPECT_TRUE(core::ProgramSettings().AppId.isEmpty());  // read on its own, not with a group
  // The file has 9 for this key, but its row belongs to the Study group, so it stays 0 until that
  // group is read below.
  EXPECT_EQ(core::ProgramSettings().CombSize, 0);
  EXPECT_EQ(core::ReadProgramSettings(core::SettingGroup::Study), 12);
  EXPECT_EQ(core::ProgramSettings().CombSize, 9);
  EXPECT_FALSE(core::ReadProgramSetting("NoSuchKey"));
}

TEST_F(ProgramSettingsTest, SavedValuesReadBackTheSame) {
  // Fills the record with defaults first, so that the save writes those for the fields not changed
  // here.
  core::ReadProgramSettings();
  core::ProgramSettingsRecord& r = core::ProgramSettings();
  r.HomeLat = -12.125f;
  r.HomeLon = 151.2092955f;  // a map's centre made home: nine digits
  r.DrawFontbold = 0;
  r.DrawFontName = "Tahoma";
  r.ToporamaPath = "/data/sheets";
  r.StudyOptions = 0x120;
  EXPECT_EQ(core::SaveProgramSettings(), int(core::ProgramSettingsTable().size()));
  EXPECT_EQ(core::GetSettingValue("DrawFontbold", ""), "False");
  EXPECT_EQ(core::GetSettingValue("HomeLat", ""), "-12.125");
  // A copy, since r refers to the program-wide record that the next line clears.
  const core::ProgramSettingsRecord saved = r;
  core::ResetProgramSettings();
  core::ReadProgramSettings();
  const core::ProgramSettingsRecord& back = core::ProgramSettings();
  EXPECT_FLOAT_EQ(back.HomeLat, saved.HomeLat);
  // Compared exactly, because EXPECT_FLOAT_EQ tolerates a few units in the last place. Singles
  // near 151 lie about 0.000015 apart: saved with seven digits, this one would be 151.2093 and
  // read back as its upper neighbour.
  EXPECT_EQ(back.HomeLon, saved.HomeLon);
  EXPECT_EQ(back.DrawFontbold, 0);
  EXPECT_EQ(back.DrawFontName, "Tahoma");
  EXPECT_EQ(back.ToporamaPath, "/data/sheets");
  EXPECT_EQ(back.StudyOptions, 0x120);
}

// Numbers are stored with a point under a decimal-comma locale, and a stored
// comma reads as the point.
TEST_F(ProgramSettingsTest, NumbersUseThePointInADecimalCommaLocale) {
  // Copied into a string because a later setlocale call may overwrite the text the pointer refers
  // to.
  const std::string oldC = std::setlocale(LC_ALL, nullptr);
  // Gives null and changes nothing when the system lacks this locale. Qt keeps its own default
  // locale, so the next line still puts the Qt side under test.
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  core::ReadProgramSettings();
  core::ProgramSettings().HomeLat = 47.5f;
  core::ProgramSettings().HomeSize = 12.25f;
  core::SaveProgramSettings();
  EXPECT_EQ(core::GetSettingValue("HomeLat", ""), "47.5");
  EXPECT_EQ(core::GetSettingValue("HomeSize", ""), "12.25");
  Use("HomeLat\t47,5\r\nHomeSize\t3,75");
  core::ResetProgramSettings();
  core::ReadProgramSettings();
  EXPECT_FLOAT_EQ(core::ProgramSettings().HomeLat, 47.5f);
  EXPECT_FLOAT_EQ(core::ProgramSettings().HomeSize, 3.75f);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_ALL, oldC.c_str());
  // Skipping returns from the test, so it comes after both locales are restored.
  if (!german) GTEST_SKIP() << "no German C locale here; checked with Qt's German locale only";
}

TEST_F(ProgramSettingsTest, ASubsystemsRowsFillItsOwnStateInTheirGroup) {
  // A later subsystem's state, with a rule derived from its value.
  static int16_t noData = 5;
  // The table keeps pointers to its targets, so they must outlive the test body; being static also
  // lets the rule use them without a capture. This one has 32 bits because twice -32768, stored
  // below, is -65536 and does not fit in 16.
  static int32_t derived = 0;
  const size_t coreRows = core::ProgramSettingsTable().size();
  auto rows = [] {
    return std::vector<core::SettingRow>{
        {"OwnNoData", "-9999", core::SettingConversion::Locale, 0, 0, &noData, core::SettingGroup::General,
         [] { derived = noData * 2; }, {}},
    };
  };
  core::RegisterProgramSettings(rows());
  core::RegisterProgramSettings(rows());  // again: nothing changes
  ASSERT_EQ(core::ProgramSettingsTable().size(), coreRows + 1);
  EXPECT_EQ(core::ProgramSettingsTable().back().key, "OwnNoData");

  core::ReadProgramSettings(core::SettingGroup::General);
  EXPECT_EQ(noData, -9999);  // the default, read with the group
  EXPECT_EQ(derived, -19998);
  // The key is in small letters to show that the store is searched without regard to case, and the
  // value is the lowest a 16-bit target can take.
  Use("ownnodata\t-32768\r\nZ\tz");
  ASSERT_TRUE(core::ReadProgramSetting("OwnNoData"));
  EXPECT_EQ(noData, -32768);
  noData = 7;
  ASSERT_TRUE(core::SaveProgramSetting("OwnNoData"));  // the owner's member is what is saved
  EXPECT_EQ(core::GetSettingValue("OwnNoData", ""), "7");
  core::ResetProgramSettings();  // core's values reset, the rows stay
  EXPECT_TRUE(core::ReadProgramSetting("OwnNoData"));
  core::ForgetRegisteredSettings();
  EXPECT_FALSE(core::ReadProgramSetting("OwnNoData"));
  EXPECT_EQ(core::ProgramSettingsTable().size(), coreRows);
}

// A subsystem's text rows are registered by the first read or save that
// needs them; reads take the store's text or the default, saves write through.
TEST_F(ProgramSettingsTest, TextRowsRegisterOnDemandAndReadAndSave) {
  static QString own, other;
  static int registrations = 0;
  registrations = 0;
  // Captures nothing, so it converts to the plain function pointer that ReadTextSetting and
  // SaveTextSetting take.
  const auto registerRows = [] {
    ++registrations;
    core::RegisterProgramSettings({core::TextSettingRow("OwnText", "dflt", &own),
                                   core::TextSettingRow("OtherText", "", &other, core::SettingGroup::General)});
  };
  const size_t coreRows = core::ProgramSettingsTable().size();
  Use("owntext\tstored\r\nZ\tz");
  // The table lacks the key at this point, so the rows are registered first and the text is then
  // read from the store.
  EXPECT_EQ(core::ReadTextSetting("OwnText", registerRows), "stored");
  EXPECT_EQ(registrations, 1);
  ASSERT_EQ(core::ProgramSettingsTable().size(), coreRows + 2);
  EXPECT_EQ(core::ProgramSettingsTable().back().group, core::SettingGroup::General);
  EXPECT_EQ(core::ProgramSettingsTable().back().conversion, core::SettingConversion::Text);

  core::SaveTextSetting("OTHERTEXT", "12,5", registerRows);  // already registered
  EXPECT_EQ(registrations, 1);
  EXPECT_EQ(other, "12,5");
  EXPECT_EQ(core::GetSettingValue("OtherText", ""), "12,5");
  EXPECT_EQ(core::ReadTextSetting("othertext", registerRows), "12,5");

  Use("");
  EXPECT_EQ(core::ReadTextSetting("OwnText", registerRows), "dflt");  // the default when the store lacks it
  // Unknown keys and rows that are not texts give nothing and store nothing.
  EXPECT_EQ(core::ReadTextSetting("NoSuchKey", registerRows), "");
  EXPECT_EQ(core::ReadTextSetting("HomeLat", registerRows), "");
  // An unknown key may run the registration again; the rows then replace themselves, which is why
  // the table size checked at the end is unchanged.
  core::SaveTextSetting("NoSuchKey", "x", registerRows);
  core::SaveTextSetting("HomeLat", "x", registerRows);
  // The fallback "none" comes back only if nothing was stored; a written "x" would show here.
  EXPECT_EQ(core::GetSettingValue("NoSuchKey", "none"), "none");
  EXPECT_EQ(core::GetSettingValue("HomeLat", "none"), "none");
  EXPECT_EQ(core::ProgramSettingsTable().size(), coreRows + 2);
}

TEST_F(ProgramSettingsTest, AppIdIsMadeOnceAndSaved) {
  core::ReadOrCreateAppId();
  const QString id = core::ProgramSettings().AppId;
  EXPECT_FALSE(id.isEmpty());
  // L is not a hexadecimal digit, so the pattern also rejects an identifier with the Wine mark.
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(id).hasMatch()) << id.toStdString();
  EXPECT_EQ(core::GetSettingValue("AppId", ""), id);
  // Clears the identifier in memory only, so the second call has to find it in the store.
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
  // Starts with the direct FTP bit clear, so that the first IsWine call can be seen to add it: 1 +
  // 2 = 3.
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

// Needs no fixture, as the table is compared with constants and no store is read. Entries 5 and 6
// are the same green.
TEST(SignalColors, DefaultTable) {
  const auto c = core::DefaultSignalColors();
  const core::RgbColor expected[12] = {{255, 255, 255}, {100, 100, 255}, {100, 220, 255}, {100, 255, 255},
                                       {100, 255, 192}, {100, 255, 100}, {100, 255, 100}, {192, 255, 100},
                                       {255, 255, 100}, {255, 220, 100}, {255, 100, 100}, {255, 50, 90}};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(c[size_t(i)], expected[i]) << i;
}

}  // namespace
