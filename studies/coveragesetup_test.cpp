/*
 * Checks the coverage set-up file from bytes to study state, using stored sample files, bytes
 * written on the spot and texts made by the encoder itself. Most cases decode through Read, apply
 * the result to a small network of two nets and four units, and then look at the state, the study
 * arrays and the warnings. Warnings go into a list instead of a message box, so a test can also
 * prove that none was shown.
 */
#include "studies/coveragesetup.h"

#include <QFile>
#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/programsettings.h"
#include "network/networkmodel.h"

namespace studies {
namespace {

// Gives empty bytes when the file cannot be opened; these decode as another version, so the tests
// that assert versionOk stop there.
QByteArray Fixture(const char* name) {
  QFile f(QStringLiteral(ZV_TESTDATA_DIR "/fuzz/coveragesetup_fuzz/") + QString::fromLatin1(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh network, state and message list; the message sink and the program
// settings are shared by the whole process and are put back afterwards.
class CoverageSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every warning of ApplyCoverageSetup must carry the style 0x31, so this is checked here once
    // for all tests.
    previous = core::SetMessageSink([this](const QString& prompt, int32_t style) {
      messages.push_back(prompt);
      EXPECT_EQ(style, 0x31);
      return core::vbOK;
    });
    // Applying a set-up writes CombSize into the program settings, so they are reset before and
    // after each test.
    core::ResetProgramSettings();
    network::AllocateNetworkArrays(model, 2, 4, 1);
    // Names are padded with blanks, so a lookup that did not trim them would find nothing.
    model.Nets[1].Name = QStringLiteral("Other").leftJustified(30);
    model.Nets[2].Name = QStringLiteral("Cluster data").leftJustified(30);
    // Units 1 and 4 differ only in case, so one unit line has to reach both.
    const char* names[4] = {"Saentis", "St. Gallen", "Pfaender", "saentis"};
    for (int u = 1; u <= 4; ++u) model.Units[size_t(u)].Name = QString::fromLatin1(names[u - 1]).leftJustified(20);
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture and must be gone before the fixture is.
    core::SetMessageSink(previous);
    core::ResetProgramSettings();
  }
  // For files that must be accepted; one of another version passes too, so callers check versionOk
  // themselves.
  CoverageSetup Read(const QByteArray& bytes) {
    CoverageSetup s;
    QString error;
    EXPECT_TRUE(DecodeCoverageSetup(bytes, QStringLiteral("a.cov"), &s, &error)) << error.toStdString();
    return s;
  }
  network::NetworkModel model;
  StudyStateRecord state;
  core::MessageSink previous;
  std::vector<QString> messages;
};

TEST_F(CoverageSetupTest, TwoUnitsLoadByNameIgnoringCase) {
  const CoverageSetup s = Read(Fixture("valid_two_units.cov"));
  ASSERT_TRUE(s.versionOk);
  // No unit line names unit 2, so its flag shows whether applying clears earlier selections.
  model.StudyUnitFlags[2] = 1;  // already selected: stays so
  ApplyCoverageSetup(s, model, state);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(state.CombineNet, 2);
  EXPECT_EQ(state.CombineMobileUnit, 2);
  // The threshold unit is only an index; the thresholds of all four units are loaded whichever one
  // is chosen.
  EXPECT_EQ(state.CombineThresholdUnit, kDbm);
  EXPECT_EQ(core::ProgramSettings().CombSize, 5);
  EXPECT_EQ(state.CombineThresholds[kDbm][0], -107.0f);
  EXPECT_EQ(state.CombineColor, 0x00FFFF);
  // "Saentis" names units 1 and 4; flag 1 draws the pattern.
  EXPECT_EQ(model.StudyUnitFlags[1], 3);
  EXPECT_EQ(model.StudyUnitFlags[4], 3);
  EXPECT_EQ(model.StudyUnitFlags[2], 1);
  EXPECT_EQ(model.StudyUnitFlags[3], 1);
  EXPECT_EQ(model.StudyAntennaAzimuth[3], 270.5f);  // written with a decimal comma
  EXPECT_EQ(model.StudyAntennaElevation[3], -2.5f);
  EXPECT_EQ(model.StudyAntennaFile[3], QStringLiteral("yagi.ant"));
  EXPECT_EQ(state.CombineLinkDirection, 0);
}

TEST_F(CoverageSetupTest, EveryFormOfLineEndReadsTheSameSetup) {
  // The fixture is written with CR LF; an editor may keep LF alone or, as a
  // classic Mac editor does, lone CRs.
  const QByteArray crLf = Fixture("valid_two_units.cov");
  // Without CR LF in the sample the replacements below would change nothing, and the three cases
  // would be one.
  ASSERT_TRUE(crLf.contains("\r\n"));
  QByteArray lf = crLf;
  lf.replace("\r\n", "\n");
  QByteArray cr = crLf;
  cr.replace("\r\n", "\r");
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"LF", lf}, {"CR LF", crLf}, {"CR", cr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CoverageSetup s = Read(c.bytes);
    ASSERT_TRUE(s.versionOk);
    EXPECT_EQ(s.netName, QStringLiteral("Cluster data"));
    EXPECT_EQ(s.mobileName, QStringLiteral("St. Gallen"));
    EXPECT_EQ(s.cellSize, 5);
    EXPECT_EQ(s.color, 0x00FFFF);
    ASSERT_EQ(s.declaredUnits, 2);
    ASSERT_EQ(s.units.size(), 2u);
    EXPECT_EQ(s.units[0].name, QStringLiteral("Saentis"));
    EXPECT_EQ(s.units[1].name, QStringLiteral("Pfaender"));
    EXPECT_EQ(s.units[1].azimuth, 270.5f);
    EXPECT_EQ(s.units[1].tilt, -2.5f);
    EXPECT_EQ(s.units[1].antennaFile, QStringLiteral("yagi.ant"));
  }
}

TEST_F(CoverageSetupTest, WrittenAndReadBackIntoAnotherNetwork) {
  // Only unit 3 is selected, so the text must hold exactly one unit line, although unit 2 is the
  // mobile unit.
  state.CombineNet = 2;
  state.CombineMobileUnit = 2;
  state.CombineThresholdUnit = kMicrovolt;
  // One value small enough and one large enough to be written with an exponent, so that form is
  // read back too.
  state.CombineThresholds[kMicrovolt] = {0.00001f, 12345678.0f};
  state.CombineColor = 0xFF;
  state.CombineLinkDirection = 1;
  model.StudyUnitFlags[3] = 3;
  model.StudyAntennaAzimuth[3] = 12.25f;
  model.StudyAntennaFile[3] = QStringLiteral("omni.ant");
  const QByteArray bytes = EncodeCoverageSetup(model, state, 7);
  EXPECT_TRUE(bytes.startsWith("1223.122\r\nCluster data                  \r\nSt. Gallen\r\n2\r\n7\r\n"));
  EXPECT_TRUE(bytes.contains("\r\n1E-05\r\n1.234568E+07\r\n"));
  // The colour filled up to six digits, the count 1, the unit line with its closing TAB, then the
  // direction.
  EXPECT_TRUE(bytes.contains("\r\n0000FF\r\n1\r\nPfaender\t1\t12.25\tomni.ant\t0\t\r\n1\r\n"));
  network::NetworkModel other = model;
  // Five entries for four units, as index 0 is unused. Cleared, so that the 3 expected below can
  // come only from the file.
  other.StudyUnitFlags.assign(5, 0);
  StudyStateRecord read;
  ApplyCoverageSetup(Read(bytes), other, read);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(read.CombineNet, 2);
  EXPECT_EQ(read.CombineThresholdUnit, kMicrovolt);
  // Written as 1.234568E+07, so the last digit of 12345678 is rounded away.
  EXPECT_EQ(read.CombineThresholds[kMicrovolt][1], 12345680.0f);  // seven digits
  EXPECT_EQ(other.StudyUnitFlags[3], 3);
  EXPECT_EQ(read.CombineLinkDirection, 1);
  EXPECT_EQ(core::ProgramSettings().CombSize, 7);
}

// Lines 2 and 3 are read whole: a name with a comma loads.
TEST_F(CoverageSetupTest, DecimalCommasAndANameWithAComma) {
  // The names the sample asks for are put into the network, with the mobile unit at 3 so that its
  // number differs from the net's.
  model.Nets[1].Name = QStringLiteral("Net, with comma");
  model.Units[3].Name = QStringLiteral("Car");
  model.Units[1].Name = QStringLiteral("A");
  const CoverageSetup s = Read(Fixture("decimal_commas.cov"));
  ASSERT_TRUE(s.versionOk);
  EXPECT_EQ(s.thresholds[kDbm][0], -107.5f);
  ApplyCoverageSetup(s, model, state);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(state.CombineNet, 1);
  EXPECT_EQ(state.CombineMobileUnit, 3);
  EXPECT_EQ(state.CombineColor, 0xFF);
  EXPECT_EQ(state.CombineLinkDirection, 1);
}

// A set-up saved from the network in memory loads back into it: names as
// typed (the Persian yeh, which the file's code page holds as the Arabic
// one; a double quote, which lines 2 and 3 drop; commas, semicolons, blanks)
// find their net and units again.
TEST_F(CoverageSetupTest, NamesAsTypedLoadBackIntoTheSameNetwork) {
  // A line break or TAB pasted into a name box stays in the name.
  const char* const names[] = {"ایستگاه کوه", "Tower \"A\"", "\"Q\"", "North, East; West", "  ک  ",
                               "Peak\r\nNorth",  "Col\tA",       "Ridge\n"};
  for (const char* name : names) {
    const QString typed = QString::fromUtf8(name);
    SCOPED_TRACE(name);
    model.Nets[2].Name = typed.leftJustified(30);
    model.Units[2].Name = typed.leftJustified(20);
    model.Units[3].Name = (typed + QStringLiteral("3")).leftJustified(20);
    model.StudyUnitFlags.assign(5, 0);
    model.StudyUnitFlags[3] = 1;
    state = StudyStateRecord();
    state.CombineNet = 2;
    state.CombineMobileUnit = 2;
    const QByteArray bytes = EncodeCoverageSetup(model, state, 5);
    // Cleared after writing, so that the selection of unit 3 can come only from the file.
    model.StudyUnitFlags.assign(5, 0);
    StudyStateRecord read;
    ApplyCoverageSetup(Read(bytes), model, read);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? std::string() : messages[0].toStdString());
    EXPECT_EQ(read.CombineNet, 2);
    EXPECT_EQ(read.CombineMobileUnit, 2);
    EXPECT_EQ(model.StudyUnitFlags[3], 1);
    // Keeps a warning about one name from failing the names after it.
    messages.clear();
  }
}

TEST_F(CoverageSetupTest, MissingNamesAndUnitsAreWarned) {
  // A file that ends after its count: three missing unit lines, direction 0.
  CoverageSetup s = Read(Fixture("ends_after_count.cov"));
  // The names are set on the decoded set-up, so one sample serves a missing mobile unit, missing
  // units and a missing net in turn.
  s.netName = QStringLiteral("Cluster data");
  s.mobileName = QStringLiteral("Car");
  ApplyCoverageSetup(s, model, state);
  ASSERT_EQ(messages.size(), 1u);  // the mobile unit is not found: reading stops
  EXPECT_TRUE(messages[0].contains(QStringLiteral("Car")));
  // The net is stored before the mobile unit is looked up, so it stays set although applying
  // stopped.
  EXPECT_EQ(state.CombineNet, 2);
  EXPECT_EQ(state.CombineMobileUnit, 0);
  messages.clear();
  s.mobileName = QStringLiteral("st. gallen");
  ApplyCoverageSetup(s, model, state);
  ASSERT_EQ(messages.size(), 1u);
  // Three units are declared and none is found, so the warning opens with 3 - 0 = 3.
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("3")));
  EXPECT_EQ(state.CombineLinkDirection, 0);
  messages.clear();
  s.netName = QStringLiteral("Nowhere");
  ApplyCoverageSetup(s, model, state);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("Nowhere")));
}

TEST_F(CoverageSetupTest, BadFilesAreRefusedNamingFileAndLine) {
  struct Case {
    QByteArray bytes;
    const char* line;
  };
  const Case cases[] = {
      {Fixture("unit_out_of_range.cov"), "4"},
      {Fixture("not_a_number.cov"), "6"},
      {QByteArray("1223.122\r\nN\r\nC\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n100\r\n50\r\n200\r\nXYZ\r\n"), "14"},
      {QByteArray("1223.122\r\nN\r\nC\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n100\r\n50\r\n200\r\nFF\r\n40000\r\n"), "15"},
      {QByteArray("1223.122\r\nN\r\nC\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n100\r\n50\r\n200\r\nFF\r\n0\r\n2\r\n"), "16"},
  };
  for (const Case& c : cases) {
    CoverageSetup s;
    QString error;
    EXPECT_FALSE(DecodeCoverageSetup(c.bytes, QStringLiteral("/tmp/a.cov"), &s, &error)) << c.line;
    EXPECT_TRUE(error.contains(QStringLiteral("/tmp/a.cov"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral(" ") + QString::fromLatin1(c.line) + QStringLiteral(":"))) << error.toStdString();
  }
  QString error;
  CoverageSetup s;
  // One byte over the limit; the size is refused before any line is read, so the content does not
  // matter.
  EXPECT_FALSE(DecodeCoverageSetup(QByteArray(kMaxCoverageSetupBytes + 1, '1'), QStringLiteral("big.cov"), &s, &error));
  // Another version: read as nothing, applied as nothing, without a message.
  s = Read(Fixture("other_version.cov"));
  EXPECT_FALSE(s.versionOk);
  ApplyCoverageSetup(s, model, state);
  // Still the starting value: applying returned before it looked up the net.
  EXPECT_EQ(state.CombineNet, 0);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace studies
