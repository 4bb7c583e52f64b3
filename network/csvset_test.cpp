#include "network/csvset.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/texts.h"
#include "network/networkmodel.h"
#include "network/unitvalues.h"
#include "testsupport/testsupport.h"

namespace network {
namespace {

// A network with members, pointings and texts in every matrix.
NetworkFileContents Sample() {
  NetworkFileContents c;
  NetworkModel& m = c.model;
  AllocateNetworkArrays(m, 4, 6, 3);
  m.Units[2] = {9.3436f, 47.2494f, 2502, 1, 2, 255, 0x00FFFF, 0x102030, FixedText(QStringLiteral("Saentis"), 20)};
  m.Units[3] = {9.1f, 47.6f, 400.5f, 0, 0, 0, 0xFFFFFF, 0, FixedText(QString::fromUtf8("تهران \"3\""), 20)};
  m.Units[5] = {9.7f, 47.5f, 398, 1, 0, 0, 0xFFFFFF, 0, FixedText(QStringLiteral("Bregenz"), 20)};
  m.UnitText[2] = QStringLiteral("relay\ron the summit");
  SetUnitIcon(m, 2, 300);
  m.Systems[2].Name = FixedText(QStringLiteral("UHF, 450"), 30);
  m.Systems[2].AntennaHeight = 10;
  m.Systems[2].TxPower = 25;
  m.SystemAntennaType[2] = QStringLiteral("yagi.ant");
  m.SystemCableLossPerMetre[3] = 0.05f;
  m.Nets[1].GroundConductivity = 0.0123f;
  m.Nets[1].TopologyFlags = 256 + 2;
  m.Nets[1].MaxRelays = 3;
  m.Nets[4].TopologyFlags = 1;  // star, hidden
  m.NetExtraLossPercent[4] = 12.5;
  m.NetMembership(1, 2) = 0x80;
  m.NetMembership(1, 5) = 0x81;
  m.NetMembership(4, 3) = 0x80;
  m.UnitSystemIndex(1, 5) = 2;
  m.AntennaHeightOverride(1, 2) = 30;
  m.AntennaAzimuthCode(1, 2) = 10005;
  m.AntennaAzimuthCode(1, 5) = 0;  // north, tilted down
  m.AntennaElevation(1, 5) = -15;
  m.AntennaAzimuthCode(4, 3) = 455;
  m.AntennaElevation(4, 3) = 20;
  c.CoverageSettings.MaxRange = 60;
  c.CoverageSettings.MinRange = 0.01f;
  c.CoverageSettings.AzimuthMax = 360;
  c.CoverageSettings.AreaColor = 0x00FFFF;
  c.CoverageSettings.VisualColor = 0xFFFF;
  c.MapFileName = QStringLiteral("Demo.map");
  c.Pictures = {QStringLiteral("Demo.png")};
  c.LinkStyleBytes = {0, 175, 181, 129};
  c.LandHeightFileName = QStringLiteral("heights.txt");
  return c;
}

// What the set does not carry, made equal for comparison: study antenna
// file and threshold, radio-system library, heights written as overrides,
// line breaks of unit texts written as "\n".
NetworkFileContents AsTheSetCarriesIt(NetworkFileContents c) {
  NetworkModel& m = c.model;
  for (int u = 1; u <= m.UnitCount; ++u) m.UnitText[u] = FormatUnitDescription(m, u, 1);
  for (int n = 1; n <= m.NetCount; ++n)
    for (int u = 1; u <= m.UnitCount; ++u)
      if (m.IsMember(n, u)) m.AntennaHeightOverride(n, u) = GetUnitAntennaHeight(m, n, u);
  return c;
}

class CsvSetTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) { return QDir(dir_.path()).filePath(name); }
  NetworkFileContents Read(const QString& path, NetworkReadStatus expected = NetworkReadStatus::kOk) {
    NetworkFileContents c;
    AllocateNetworkArrays(c.model, 1, 1, 1);
    QString error;
    EXPECT_EQ(ReadCsvSet(path, &c, &error), expected) << error.toStdString();
    lastError_ = error;
    return c;
  }
  QTemporaryDir dir_;
  QString lastError_;
};

TEST(CsvKeys, NamesAndIndexes) {
  EXPECT_EQ(NetFileKeyName(1), QStringLiteral("$Version"));
  EXPECT_EQ(NetFileKeyName(15), QStringLiteral("$NetAntElv"));
  EXPECT_TRUE(NetFileKeyName(0).isEmpty());
  EXPECT_TRUE(NetFileKeyName(16).isEmpty());
  EXPECT_EQ(NetFileKeyIndex(QStringLiteral("  $NETROLE ")), 11);
  EXPECT_EQ(NetFileKeyIndex(QStringLiteral("$unit")), 9);
  EXPECT_EQ(NetFileKeyIndex(QStringLiteral("$Other")), 0);
  EXPECT_EQ(NetFileKeyIndex(QStringLiteral("Unit")), 0);
}

TEST(CsvNumbers, GeneralForm) {
  EXPECT_EQ(FormatCsvSingle(0.005f), QStringLiteral("0.005"));
  EXPECT_EQ(FormatCsvSingle(144), QStringLiteral("144"));
  EXPECT_EQ(FormatCsvSingle(47.2494f), QStringLiteral("47.2494"));
  EXPECT_EQ(FormatCsvSingle(1.5e-7f), QStringLiteral("1.5E-07"));
  EXPECT_EQ(FormatCsvDouble(12.5), QStringLiteral("12.5"));
}

TEST_F(CsvSetTest, WrittenLayout) {
  const NetworkFileContents c = Sample();
  const CsvSetFiles f = EncodeCsvSet(c, Path(QStringLiteral("p.csv")), u',', QStringLiteral("Zavrel"));
  EXPECT_TRUE(f.index.startsWith("\"Zavrel\"\r\n\"$Version\"\r\n\"4000\"\r\n\",\"\r\n\"$Map\"\r\n\"Demo.map\"\r\n"));
  EXPECT_TRUE(f.index.contains(("\"" + Path(QStringLiteral("p_NetData.csv")) + "\"\r\n").toUtf8()));
  const QByteArray roles = "\"$NetRole\"\r\n\"Net/Unit\",\"2\",\"3\",\"5\"\r\n\"1\",\"1\",,\"2\"\r\n\"4\",,\"1\",\r\n";
  EXPECT_TRUE(f.netData.contains(roles)) << f.netData.toStdString();
  EXPECT_TRUE(f.netData.contains("\"$NetAntAzt\"\r\n\"Net/Unit\",\"2\",\"3\",\"5\"\r\n\"1\",\"U5\",\"\",\"0\"\r\n\"4\",\"\",\"45.5\",\"\"\r\n"));
  EXPECT_TRUE(f.netData.contains("\"1\",\"U5\",\"\",\"-1.5\""));  // elevation of the north-pointing unit
  EXPECT_TRUE(f.netData.contains("\"$NetAntHeight\"\r\n\"Net/Unit\",\"2\",\"3\",\"5\"\r\n\"1\",\"30\",,\"10\""));
  EXPECT_TRUE(f.unit.contains("\"2\",\"Saentis\",\"1\",\"47.2494\",\"9.3436\",\"2502\",\"300\",\"FFFF\",\"2\",\"102030\",\"relay\\non the summit\",\"255\""))
      << f.unit.toStdString();
  EXPECT_FALSE(f.unit.contains("\r\n\"1\",")); // unit 1 has no position
  EXPECT_TRUE(f.system.contains("\"1\",\"" + core::WideToCodePage(DefaultSystemName(1).trimmed()) + "\",\"10\",\"0.5\",\"0\",\"omni.ant\""));
  EXPECT_TRUE(f.network.contains("\"0\",\"AF\",\"B5\",\"81\""));
}

TEST_F(CsvSetTest, ReadBackIsTheSameProjectLessWhatTheSetDoesNotCarry) {
  for (QChar sep : {QChar(u','), QChar(u';')}) {
    const NetworkFileContents c = Sample();
    const QString index = Path(sep == u',' ? QStringLiteral("comma.csv") : QStringLiteral("semi.csv"));
    QString error;
    ASSERT_TRUE(WriteCsvSet(c, index, sep, QStringLiteral("Zavrel"), &error)) << error.toStdString();
    const NetworkFileContents r = Read(index);
    const NetworkFileContents expected = AsTheSetCarriesIt(c);
    // Through the binary encoding, which compares every field.
    NetworkFileContents same = r;
    same.CoverageSettings.AntennaFile = expected.CoverageSettings.AntennaFile;
    same.CoverageSettings.Threshold = expected.CoverageSettings.Threshold;
    const QByteArray got = EncodeNetworkFile(same), want = EncodeNetworkFile(expected);
    qsizetype at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(at, want.size()) << "first difference at byte " << at << " with " << sep.toLatin1();
    EXPECT_EQ(r.model.UnitText[2], QStringLiteral("relay\\non the summit"));
    EXPECT_EQ(r.model.AntennaElevation(1, 5), -15);  // kept: north is written as "0"
    EXPECT_EQ(r.model.Units[3].Name.trimmed(), QString::fromUtf8("تهران \"3\""));
  }
}

// Positions placed by a click, heights and frequencies typed with many
// decimals come back as the same singles: in seven digits a unit east of
// 100 degrees moved up to 5 m, and a value of 7 digits or fewer is written
// as before.
TEST_F(CsvSetTest, EverySingleComesBackUnchanged) {
  const struct {
    float lat, lon, elevation;
  } places[] = {{-33.8688197f, 151.2092955f, 58.2516f}, {64.1265206f, -179.99999f, 2502.125f},
                {-0.00012345678f, 100.123456f, -12.3456789f}, {35.6891975f, 179.99999f, 1e-9f}};
  NetworkFileContents c = Sample();
  for (int k = 0; k < 4; ++k) {
    UnitRecord& u = c.model.Units[k == 0 ? 1 : k == 1 ? 4 : k == 2 ? 6 : 2];
    u.Latitude = places[k].lat;
    u.Longitude = places[k].lon;
    u.Elevation = places[k].elevation;
  }
  c.model.Nets[1].MinFrequency = 1296.1234f;
  c.model.Nets[1].TimePercent = 50.000001f;
  c.model.Systems[2].RxThreshold = -107.123456f;
  c.model.SystemCableLossPerMetre[3] = 0.0123456789f;
  c.model.AntennaHeightOverride(1, 2) = 30.123456f;
  c.CoverageSettings.MaxRange = 123.456789f;
  const QString index = Path(QStringLiteral("fine.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(c, index, u';', QStringLiteral("Zavrel"), &error)) << error.toStdString();
  const NetworkFileContents r = Read(index);
  for (int u : {1, 2, 4, 6}) {
    EXPECT_EQ(r.model.Units[u].Latitude, c.model.Units[u].Latitude) << "unit " << u;
    EXPECT_EQ(r.model.Units[u].Longitude, c.model.Units[u].Longitude) << "unit " << u;
    EXPECT_EQ(r.model.Units[u].Elevation, c.model.Units[u].Elevation) << "unit " << u;
  }
  EXPECT_EQ(r.model.Nets[1].MinFrequency, 1296.1234f);
  EXPECT_EQ(r.model.Nets[1].TimePercent, 50.000001f);
  EXPECT_EQ(r.model.Systems[2].RxThreshold, -107.123456f);
  EXPECT_EQ(r.model.SystemCableLossPerMetre[3], 0.0123456789f);
  EXPECT_EQ(r.model.AntennaHeightOverride(1, 2), 30.123456f);
  EXPECT_EQ(r.CoverageSettings.MaxRange, 123.456789f);
  // Values of seven digits or fewer keep their old text.
  EXPECT_EQ(FormatCsvSingle(47.2494f), QStringLiteral("47.2494"));
  EXPECT_EQ(FormatCsvSingle(-1.5e-7f), QStringLiteral("-1.5E-07"));
}

// The index file's names are no row numbers: a map, picture or land table
// named by a date or a large number opens again as it was saved.
TEST_F(CsvSetTest, NamesThatBeginWithLargeNumbersReadBack) {
  NetworkFileContents c = Sample();
  c.MapFileName = QStringLiteral("20240115.map");
  c.Pictures = {QStringLiteral("20240115 north.jpg"), QStringLiteral("1e9.png")};
  c.LandHeightFileName = QStringLiteral("99999.txt");
  const QString index = Path(QStringLiteral("dated.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(c, index, u',', QStringLiteral("Zavrel"), &error)) << error.toStdString();
  const NetworkFileContents r = Read(index);
  EXPECT_EQ(r.MapFileName, c.MapFileName);
  EXPECT_EQ(r.Pictures, c.Pictures);
  EXPECT_EQ(r.LandHeightFileName, c.LandHeightFileName);
  EXPECT_EQ(r.model.UnitCount, c.model.UnitCount);
}

// Name boxes keep the line breaks of pasted text. A quoted field does not
// run over a line end in the set's own reader, so a name is written with
// its line breaks (and other characters below 32) as blanks.
TEST_F(CsvSetTest, NamesHoldingLineBreaksReadBackWithBlanks) {
  NetworkFileContents c = Sample();
  c.model.Units[5].Name = FixedText(QStringLiteral("Breg\r\nenz"), 20);
  c.model.Nets[1].Name = FixedText(QStringLiteral("Net\none"), 30);
  c.model.Systems[2].Name = FixedText(QStringLiteral("UHF\r450"), 30);
  const QString index = Path(QStringLiteral("breaks.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(c, index, u',', QStringLiteral("Zavrel"), &error)) << error.toStdString();
  const NetworkFileContents r = Read(index);
  EXPECT_EQ(r.model.Units[5].Name.trimmed(), QStringLiteral("Breg  enz"));
  EXPECT_EQ(r.model.Nets[1].Name.trimmed(), QStringLiteral("Net one"));
  EXPECT_EQ(r.model.Systems[2].Name.trimmed(), QStringLiteral("UHF 450"));
  EXPECT_EQ(r.model.Units[5].Latitude, c.model.Units[5].Latitude);
  EXPECT_EQ(r.model.Nets[1].GroundConductivity, c.model.Nets[1].GroundConductivity);
  EXPECT_EQ(r.model.Systems[2].TxPower, c.model.Systems[2].TxPower);
}

TEST_F(CsvSetTest, DecimalCommasWithTheSemicolonSeparator) {
  const QString index = Path(QStringLiteral("c.csv"));
  NetworkFileContents c = Sample();
  QString error;
  ASSERT_TRUE(WriteCsvSet(c, index, u';', QStringLiteral("Zavrel"), &error));
  // As regional settings with a decimal comma would have written it. The
  // title line is left as written: its save stamp's time (seconds and
  // milliseconds, 14:15:45.548) can hold the text of a value replaced here.
  for (const QString& p : CsvTablePaths(index)) {
    const QByteArray whole = testsupport::ReadWholeFile(p);
    const qsizetype body = whole.indexOf('\n') + 1;
    QByteArray b = whole.mid(body);
    b.replace("0.0123", "0,0123").replace("47.2494", "47,2494").replace("45.5", "45,5");
    ASSERT_TRUE(testsupport::WriteWholeFile(p, whole.left(body) + b));
  }
  const NetworkFileContents r = Read(index);
  EXPECT_FLOAT_EQ(r.model.Nets[1].GroundConductivity, 0.0123f);
  EXPECT_FLOAT_EQ(r.model.Units[2].Latitude, 47.2494f);
  EXPECT_EQ(r.model.AntennaAzimuthCode(4, 3), 455);
}

// A fixed azimuth typed outside one turn is the same direction within it:
// the net dialog shows and keeps it, and the set writes it back as read.
TEST_F(CsvSetTest, AFixedAzimuthOutsideOneTurnIsReadAsItsDirectionWithinIt) {
  const struct {
    const char* typed;
    int16_t code;
  } cases[] = {{"-30", 3300}, {"450", 900}, {"360", 0}, {"1000.5", 2805}, {"-720", 0}, {"359.9", 3599}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString index = Path(QStringLiteral("turn.csv"));
    QString error;
    ASSERT_TRUE(WriteCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"), &error)) << error.toStdString();
    for (const QString& p : CsvTablePaths(index)) {
      QByteArray b = testsupport::ReadWholeFile(p);
      if (!b.contains("$NetAntAzt")) continue;
      b.replace("\"45.5\"", QByteArray("\"") + c.typed + "\"");
      ASSERT_TRUE(testsupport::WriteWholeFile(p, b));
    }
    const NetworkFileContents r = Read(index);
    EXPECT_EQ(r.model.AntennaAzimuthCode(4, 3), c.code);
    EXPECT_EQ(r.model.AntennaAzimuthCode(1, 2), 10005);  // an aim stays an aim
  }
}

// A full disk in the middle of a save once left a set of two saves that no
// longer opened.
TEST_F(CsvSetTest, AFailedSaveLeavesTheOldSetWhole) {
  const QString index = Path(QStringLiteral("Set.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"), &error));
  auto setBytes = [&] {
    QList<QByteArray> all{testsupport::ReadWholeFile(index)};
    for (const QString& t : CsvTablePaths(index)) all.append(testsupport::ReadWholeFile(t));
    return all;
  };
  const QList<QByteArray> before = setBytes();
  // Leftovers of a killed save of these files go at the next save; other names stay.
  const QStringList leftovers{QStringLiteral("Set.csv.aQbRcS"), QStringLiteral("Set_Unit.csv.ZzYyXx")};
  const QStringList others{QStringLiteral("Set.csv.bak"), QStringLiteral("Set.csv.1234567"), QStringLiteral("Other.csv.a1B2c3")};
  for (const QString& name : leftovers + others) ASSERT_TRUE(testsupport::WriteWholeFile(Path(name), "x"));
  for (const QString& name : leftovers) {  // left an hour ago
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }

  NetworkFileContents bigger = Sample();
  for (int u = 1; u <= bigger.model.UnitCount; ++u) bigger.model.UnitText[u] = QString(500, u'x');
  // Sized as a save writes them, with a stamp on each title line.
  const CsvSetFiles encoded = EncodeCsvSet(bigger, index, u',', QStringLiteral("Zavrel"), NewCsvSaveStamp());
  const qsizetype limit = std::max(encoded.index.size(), encoded.network.size()) + 1;
  ASSERT_GT(encoded.unit.size(), limit);
  {
    const testsupport::FileSizeLimit full(limit);
    EXPECT_FALSE(WriteCsvSet(bigger, index, u',', QStringLiteral("Zavrel"), &error));
  }
  EXPECT_EQ(error, CsvTablePaths(index)[1] + QStringLiteral(": ") + testsupport::FileTooLargeText());
  EXPECT_EQ(setBytes(), before);
  QStringList expected{QStringLiteral("Set.csv"), QStringLiteral("Set_NetData.csv"), QStringLiteral("Set_Network.csv"),
                       QStringLiteral("Set_System.csv"), QStringLiteral("Set_Unit.csv")};
  expected += others;
  expected.sort();
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files, QDir::Name), expected);
  ASSERT_TRUE(WriteCsvSet(bigger, index, u',', QStringLiteral("Zavrel"), &error)) << error.toStdString();
  EXPECT_EQ(Read(index).model.UnitText[2], QString(500, u'x'));
}

// A save killed between the renames of its five files once left the index,
// network and unit files of one save beside the older system file, and the
// set opened without a word. Every file carries its save's stamp on its
// title line; a set whose files disagree is refused naming the odd file.
TEST_F(CsvSetTest, ASetMixingTwoSavesIsRefusedNamingTheOddFile) {
  for (QChar sep : {QChar(u','), QChar(u';')}) {
    SCOPED_TRACE(sep.toLatin1());
    const QString index = Path(QStringLiteral("Mixed.csv"));
    const auto tables = CsvTablePaths(index);
    QString error;
    NetworkFileContents first = Sample();
    ASSERT_TRUE(WriteCsvSet(first, index, sep, QStringLiteral("Zavrel"), &error));
    const QByteArray oldSystem = testsupport::ReadWholeFile(tables[2]);
    const QByteArray oldNetData = testsupport::ReadWholeFile(tables[3]);
    NetworkFileContents second = Sample();
    second.model.Systems[1].TxPower = 25;
    ASSERT_TRUE(WriteCsvSet(second, index, sep, QStringLiteral("Zavrel"), &error));
    const QByteArray title = testsupport::ReadWholeFile(index).left(testsupport::ReadWholeFile(index).indexOf('\n') + 1);
    EXPECT_TRUE(title.startsWith(QByteArray("\"Zavrel\"") + char(sep.toLatin1()) + "\"save ")) << title.toStdString();
    for (const QString& t : tables) EXPECT_TRUE(testsupport::ReadWholeFile(t).startsWith(title)) << t.toStdString();
    Read(index);  // whole: it opens

    // The kill came after the unit file's rename.
    ASSERT_TRUE(testsupport::WriteWholeFile(tables[2], oldSystem));
    ASSERT_TRUE(testsupport::WriteWholeFile(tables[3], oldNetData));
    Read(index, NetworkReadStatus::kFailed);
    EXPECT_TRUE(lastError_.startsWith(tables[2] + QString::fromUtf8("، سطر 1: "))) << lastError_.toStdString();
    EXPECT_TRUE(lastError_.contains(QString::fromUtf8("از دو ذخیره آمیخته است"))) << lastError_.toStdString();

    // A table file of a stamped set that is not there (a first save cut short).
    ASSERT_TRUE(QFile::remove(tables[2]));
    Read(index, NetworkReadStatus::kFailed);
    EXPECT_TRUE(lastError_.contains(tables[2])) << lastError_.toStdString();
    EXPECT_TRUE(lastError_.contains(QString::fromUtf8("کامل ذخیره نشده است"))) << lastError_.toStdString();
  }
}

// Sets written before the stamp, or by hand, carry none: they open as before,
// also with a table file missing.
TEST_F(CsvSetTest, SetsWithoutAStampOpenAsBefore) {
  const QString index = Path(QStringLiteral("Plain.csv"));
  const auto tables = CsvTablePaths(index);
  const CsvSetFiles f = EncodeCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"));
  ASSERT_TRUE(f.index.startsWith("\"Zavrel\"\r\n"));
  ASSERT_TRUE(testsupport::WriteWholeFile(index, f.index));
  ASSERT_TRUE(testsupport::WriteWholeFile(tables[0], f.network));
  ASSERT_TRUE(testsupport::WriteWholeFile(tables[1], f.unit));
  ASSERT_TRUE(testsupport::WriteWholeFile(tables[3], f.netData));
  // A stamped table file beside an index without one is read as before.
  ASSERT_TRUE(testsupport::WriteWholeFile(
      tables[2], EncodeCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"), NewCsvSaveStamp()).system));
  EXPECT_FLOAT_EQ(Read(index).model.Units[2].Latitude, 47.2494f);
  ASSERT_TRUE(QFile::remove(tables[2]));
  EXPECT_FLOAT_EQ(Read(index).model.Units[2].Latitude, 47.2494f);
  EXPECT_NE(NewCsvSaveStamp(), NewCsvSaveStamp());
}

// A table that is there but cannot be read as one (not an ordinary file,
// beyond the size bound, not to be opened) was passed over without a word:
// the project opened with every unit blank, and a save wrote them so.
TEST_F(CsvSetTest, ATableThatIsThereButCannotBeReadStopsTheReadNamingIt) {
  // The set's name holds a place mark: the table is still named whole.
  const QString index = Path(QStringLiteral("Set %2.csv"));
  const auto tables = CsvTablePaths(index);
  const struct {
    const char* what;
    bool stamped;
    bool folder;
  } cases[] = {{"stamped, a folder", true, true},
               {"stamped, too large", true, false},
               {"unstamped, a folder", false, true},
               {"unstamped, too large", false, false}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    QFile::remove(tables[1]);
    QDir(tables[1]).removeRecursively();
    if (t.stamped) {
      QString error;
      ASSERT_TRUE(WriteCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"), &error));
    } else {
      const CsvSetFiles f = EncodeCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"));
      ASSERT_TRUE(testsupport::WriteWholeFile(index, f.index));
      ASSERT_TRUE(testsupport::WriteWholeFile(tables[0], f.network));
      ASSERT_TRUE(testsupport::WriteWholeFile(tables[2], f.system));
      ASSERT_TRUE(testsupport::WriteWholeFile(tables[3], f.netData));
    }
    QFile::remove(tables[1]);
    if (t.folder) {
      ASSERT_TRUE(QDir().mkpath(tables[1]));
    } else {
      QFile big(tables[1]);
      ASSERT_TRUE(big.open(QIODevice::WriteOnly));
      ASSERT_TRUE(big.resize(257LL * 1024 * 1024));  // sparse
    }
    Read(index, NetworkReadStatus::kFailed);
    EXPECT_TRUE(lastError_.contains(tables[1])) << lastError_.toStdString();
  }
  QFile::remove(tables[1]);
}

TEST_F(CsvSetTest, AMovedSetFindsItsTablesBesideTheIndex) {
  const QString index = Path(QStringLiteral("old/Moved.csv"));
  QDir().mkpath(Path(QStringLiteral("old")));
  QDir().mkpath(Path(QStringLiteral("new")));
  QString error;
  ASSERT_TRUE(WriteCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"), &error));
  for (const QString& name : QDir(Path(QStringLiteral("old"))).entryList(QDir::Files))
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("old/") + name), Path(QStringLiteral("new/") + name)));
  const NetworkFileContents r = Read(Path(QStringLiteral("new/Moved.csv")));
  EXPECT_EQ(r.model.UnitCount, 6);
  EXPECT_TRUE(r.model.IsMember(4, 3));
}

// A set edited on another machine by an editor that ends each file with its
// end-of-file mark (Ctrl-Z after the last line end): the mark is no line. It
// was read as an include named by it, and the stamped set refused as
// missing that table.
TEST_F(CsvSetTest, AnEndOfFileMarkAfterEachFileIsNoLine) {
  const QString index = Path(QStringLiteral("Marked.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"), &error));
  for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\x1a");
  }
  const NetworkFileContents r = Read(index);
  EXPECT_EQ(r.model.UnitCount, 6);
  EXPECT_TRUE(r.model.IsMember(4, 3));
  EXPECT_EQ(r.LandHeightFileName, QStringLiteral("heights.txt"));
}

// A set whose files a spreadsheet saved again as UTF-8 behind the mark (its
// "CSV UTF-8" form, the one that keeps Persian letters): each file is read
// as UTF-8 after its mark. Read as code page bytes, every Persian name came
// in as other letters, without a word.
TEST_F(CsvSetTest, FilesSavedAsUtf8BehindTheMarkReadAsUtf8) {
  const QString index = Path(QStringLiteral("Sheet.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"), &error));
  for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray utf8 = "\xEF\xBB\xBF" + core::CodePageToWide(f.readAll()).toUtf8();
    f.close();
    ASSERT_TRUE(testsupport::WriteWholeFile(Path(name), utf8));
  }
  const NetworkFileContents r = Read(index);
  EXPECT_EQ(r.model.UnitCount, 6);
  EXPECT_EQ(r.model.Units[3].Name.trimmed(), QString::fromUtf8("تهران \"3\""));
  EXPECT_EQ(r.model.Units[2].Name.trimmed(), QStringLiteral("Saentis"));
  EXPECT_TRUE(r.model.IsMember(4, 3));
}

// Names the code page lacks (a Greek unit, a Hebrew description, a system
// and a picture named so) come back as typed: the code page wrote each such
// letter as '?'. Only a file holding one is UTF-8; the others stay code page
// text, as every set of code page names is.
TEST_F(CsvSetTest, TextTheCodePageLacksComesBackAsTyped) {
  NetworkFileContents c = Sample();
  const QString unitName = QString::fromUtf8("Αθήνα 2"), text = QString::fromUtf8("שלום עולם"),
                systemName = QString::fromUtf8("Σύστημα Ω"), picture = QString::fromUtf8("Χάρτης.png");
  c.model.Units[5].Name = FixedText(unitName, kUnitNameWidth);
  c.model.UnitText[5] = text;
  c.model.Systems[3].Name = FixedText(systemName, kSystemNameWidth);
  c.Pictures = {picture};
  const QString index = Path(QStringLiteral("Greek.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(c, index, u';', QStringLiteral("Zavrel"), &error)) << error.toStdString();
  const NetworkFileContents r = Read(index);
  EXPECT_EQ(r.model.Units[5].Name.trimmed(), unitName);
  EXPECT_EQ(r.model.UnitText[5], text);
  EXPECT_EQ(r.model.Systems[3].Name.trimmed(), systemName);
  EXPECT_EQ(r.Pictures, QStringList{picture});
  EXPECT_EQ(r.model.Units[3].Name.trimmed(), QString::fromUtf8("تهران \"3\""));
  EXPECT_TRUE(r.model.IsMember(1, 5));
  const auto tables = CsvTablePaths(index);
  for (const auto& [path, marked] : {std::pair{index, true}, std::pair{tables[0], false}, std::pair{tables[1], true},
                                     std::pair{tables[2], true}, std::pair{tables[3], false}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(core::HasUtf8Mark(f.read(3)), marked) << path.toStdString();
  }
}

// A name longer than its field is cut to the field's width between whole
// characters: an emoji (two UTF-16 units) that straddles the last place is
// left out, as the editors store a typed name through FixedText. Cut between
// its halves, the name held half a character, which a set wrote as a
// replacement mark, and the name read back differed from the one saved.
TEST_F(CsvSetTest, ANameCutToItsFieldKeepsWholeCharacters) {
  NetworkFileContents c = Sample();
  const QString typed = QString(kUnitNameWidth - 1, QLatin1Char('A')) + QString::fromUtf8("\xF0\x9F\x93\xA1");
  c.model.Units[5].Name = FixedText(typed, kUnitNameWidth);
  EXPECT_TRUE(c.model.Units[5].Name.isValidUtf16());
  EXPECT_EQ(c.model.Units[5].Name, QString(kUnitNameWidth - 1, QLatin1Char('A')) + QLatin1Char(' '));
  const QString index = Path(QStringLiteral("Cut.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(c, index, u';', QStringLiteral("Zavrel"), &error)) << error.toStdString();
  EXPECT_EQ(Read(index).model.Units[5].Name.trimmed(), c.model.Units[5].Name.trimmed());
  // A name that fits, an emoji in it, is kept whole.
  const QString fits = QStringLiteral("Mast ") + QString::fromUtf8("\xF0\x9F\x93\xA1");
  EXPECT_EQ(FixedText(fits, kUnitNameWidth).trimmed(), fits);
}

// A set whose files an old Mac spreadsheet saved: lone CRs as line ends (CR
// with no LF anywhere). Each file reads as with CR LF, LF or an editor's CR
// CR LF; its lines were read as one, and the set was refused.
TEST_F(CsvSetTest, EveryLineEndReadsTheSameSet) {
  for (const char* ending : {"\r\n", "\n", "\r", "\r\r\n"}) {
    SCOPED_TRACE(QByteArray(ending).toPercentEncoding().toStdString());
    const QString folder = Path(QString::fromLatin1(QByteArray(ending).toHex()));
    QDir().mkpath(folder);
    const QString index = folder + QStringLiteral("/Ends.csv");
    QString error;
    ASSERT_TRUE(WriteCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"), &error));
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
      QFile f(folder + QLatin1Char('/') + name);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QByteArray bytes = f.readAll().replace("\r\n", ending);
      f.close();
      ASSERT_TRUE(testsupport::WriteWholeFile(f.fileName(), bytes));
    }
    const NetworkFileContents r = Read(index);
    EXPECT_EQ(r.model.UnitCount, 6);
    EXPECT_EQ(r.model.Units[3].Name.trimmed(), QString::fromUtf8("تهران \"3\""));
    EXPECT_TRUE(r.model.IsMember(4, 3));
    EXPECT_FLOAT_EQ(r.model.Systems[1].TxPower, 10);
    EXPECT_EQ(r.LandHeightFileName, QStringLiteral("heights.txt"));
  }
}

// A copied set lists the original's tables by their full paths. Its own
// tables beside it are of its save; the original's, once that was saved
// again, are of another, and the copy was refused as a mix of two saves.
TEST_F(CsvSetTest, ACopiedSetReadsItsOwnTablesWhenTheOriginalWasSavedAgain) {
  QDir().mkpath(Path(QStringLiteral("a")));
  QDir().mkpath(Path(QStringLiteral("b")));
  const QString original = Path(QStringLiteral("a/Set.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(Sample(), original, u',', QStringLiteral("Zavrel"), &error));
  for (const QString& name : QDir(Path(QStringLiteral("a"))).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("a/") + name), Path(QStringLiteral("b/") + name)));
  NetworkFileContents changed = Sample();
  changed.model.Units[2].Elevation = 1234;
  changed.model.Systems[1].TxPower = 50;
  ASSERT_TRUE(WriteCsvSet(changed, original, u',', QStringLiteral("Zavrel"), &error));

  const NetworkFileContents copy = Read(Path(QStringLiteral("b/Set.csv")));
  EXPECT_FLOAT_EQ(copy.model.Units[2].Elevation, 2502);
  EXPECT_FLOAT_EQ(copy.model.Systems[1].TxPower, 10);
  EXPECT_FLOAT_EQ(Read(original).model.Units[2].Elevation, 1234);
  // A table beside the copy that is not of its save is no way out: the
  // listed one, of another save too, is named.
  const auto copyTables = CsvTablePaths(Path(QStringLiteral("b/Set.csv")));
  ASSERT_TRUE(QFile::remove(copyTables[1]));
  ASSERT_TRUE(QFile::copy(CsvTablePaths(original)[1], copyTables[1]));
  Read(Path(QStringLiteral("b/Set.csv")), NetworkReadStatus::kFailed);
  EXPECT_TRUE(lastError_.startsWith(CsvTablePaths(original)[1])) << lastError_.toStdString();
}

// A spreadsheet that leaves out the separators of the empty cells at a row's
// end (non-members of the last columns): the rows read as written. They were
// passed over, and net 4 lost its member, with its system, height and aim.
TEST_F(CsvSetTest, MatrixRowsEndingBeforeTheirLastColumnReadAsWritten) {
  const QString index = Path(QStringLiteral("Ragged.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"), &error));
  const QByteArray whole = EncodeNetworkFile(Read(index));
  const QString netData = CsvTablePaths(index)[3];
  QFile f(netData);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray ragged;
  for (QByteArray line : f.readAll().split('\n')) {
    if (line.isEmpty()) continue;
    line.chop(1);  // CR
    while (line.endsWith(",") || line.endsWith(",\"\"")) line.chop(line.endsWith(",") ? 1 : 3);
    ragged += line + "\r\n";
  }
  f.close();
  ASSERT_TRUE(ragged.contains("\r\n\"4\",,\"1\"\r\n")) << ragged.toStdString();
  ASSERT_TRUE(testsupport::WriteWholeFile(netData, ragged));
  const NetworkFileContents r = Read(index);
  EXPECT_EQ(r.model.NetMembership(4, 3), 0x80);
  EXPECT_EQ(r.model.AntennaAzimuthCode(4, 3), 455);
  EXPECT_EQ(EncodeNetworkFile(r), whole);
}

// A table saved again with the other separator (a spreadsheet of a locale
// that writes ';'), or rows cut short by hand: each record's row that is too
// short is still not read, but named with its file and line, where the set
// opened without its units and not a word.
TEST_F(CsvSetTest, RecordRowsTooShortToReadAreNamed) {
  const QString index = Path(QStringLiteral("Resaved.csv"));
  QString error;
  ASSERT_TRUE(WriteCsvSet(Sample(), index, u',', QStringLiteral("Zavrel"), &error));
  const auto tables = CsvTablePaths(index);
  QFile f(tables[1]);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray units = f.readAll().replace(',', ';');
  f.close();
  ASSERT_TRUE(testsupport::WriteWholeFile(tables[1], units));
  QFile g(tables[2]);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  QByteArray systems = g.readAll();
  g.close();
  const qsizetype cut = systems.lastIndexOf(",\"");  // system 3 loses its threshold
  ASSERT_GT(cut, 0);
  systems.truncate(cut);
  ASSERT_TRUE(testsupport::WriteWholeFile(tables[2], systems + "\r\n"));

  const NetworkFileContents r = Read(index);
  EXPECT_EQ(r.model.Units[2].Latitude, 0.0f);  // not read, as written
  const QString shortRow = QString::fromUtf8("%1، سطر %2: ردیف %3 از %4 تنها %5 فیلد دارد، کمتر از %6: خوانده نشد");
  EXPECT_EQ(r.Repaired, (QStringList{shortRow.arg(tables[1], QStringLiteral("4"), QStringLiteral("2"),
                                                  QStringLiteral("$Unit"), QStringLiteral("1"), QStringLiteral("12")),
                                     shortRow.arg(tables[1], QStringLiteral("5"), QStringLiteral("3"),
                                                  QStringLiteral("$Unit"), QStringLiteral("1"), QStringLiteral("12")),
                                     shortRow.arg(tables[1], QStringLiteral("6"), QStringLiteral("5"),
                                                  QStringLiteral("$Unit"), QStringLiteral("1"), QStringLiteral("12")),
                                     shortRow.arg(tables[2], QStringLiteral("6"), QStringLiteral("3"),
                                                  QStringLiteral("$System"), QStringLiteral("8"), QStringLiteral("9"))}));
}

TEST_F(CsvSetTest, IncludesAreReadOnceAndHeaderCellsBelowOneShiftColumns) {
  const QString index = Path(QStringLiteral("i.csv"));
  const QByteArray text =
      "title\r\n$version\r\n4000.0\r\n,\r\n$Include\r\n" + Path(QStringLiteral("T.csv")).toUtf8() + "\r\n" +
      Path(QStringLiteral("t.CSV")).toUtf8() + "\r\n";
  ASSERT_TRUE(testsupport::WriteWholeFile(index, text));
  ASSERT_TRUE(testsupport::WriteWholeFile(
      Path(QStringLiteral("T.csv")),
      "x\r\n  $NET \r\n\"a\",\"b\",\"c\"\r\n2,5,1\r\n$NetRole\r\nNet/Unit,x,3,0,4\r\n1,2\r\n2,1,2,9\r\n"
      "$Include\r\n" + index.toUtf8() + "\r\n"));
  const NetworkFileContents r = Read(index);
  // A row with fewer cells than columns ends early: its missing cells are empty.
  EXPECT_EQ(r.model.NetMembership(1, 3), 0x81);
  EXPECT_FALSE(r.model.IsMember(1, 4));
  EXPECT_EQ(r.model.NetMembership(2, 3), 0x80);
  EXPECT_EQ(r.model.NetMembership(2, 4), 0x81);
}

// Names were compared, not files: a set including itself under many
// spellings was read again for each of them.
TEST_F(CsvSetTest, AFileIncludedUnderManySpellingsIsReadOnce) {
  const QString index = Path(QStringLiteral("a.csv"));
  const QString folder = dir_.path();
  QByteArray text = "t\r\n$Version\r\n4000\r\n,\r\n$Picture\r\np.png\r\n$Include\r\n";
  for (const QString& spelling : {index, folder + QStringLiteral("/./a.csv"), folder + QStringLiteral("//a.csv"),
                                  folder + QStringLiteral("/../") + QDir(folder).dirName() + QStringLiteral("/a.csv"),
                                  folder + QStringLiteral("/A.CSV")})
    text += spelling.toUtf8() + "\r\n";
  ASSERT_TRUE(testsupport::WriteWholeFile(index, text));
  EXPECT_EQ(Read(index).Pictures, QStringList{QStringLiteral("p.png")});

  // Distinct files beyond a sane number stop the read, naming the line.
  text = "t\r\n$Version\r\n4000\r\n,\r\n$Include\r\n";
  for (int i = 0; i < 80; ++i) {
    const QString part = Path(QStringLiteral("part%1.csv").arg(i));
    ASSERT_TRUE(testsupport::WriteWholeFile(part, "x\r\n"));
    text += part.toUtf8() + "\r\n";
  }
  ASSERT_TRUE(testsupport::WriteWholeFile(index, text));
  Read(index, NetworkReadStatus::kFailed);
  EXPECT_TRUE(lastError_.contains(QString::fromUtf8("سطر 69: بیش از 64 فایل گنجانده شده است"))) << lastError_.toStdString();
}

TEST_F(CsvSetTest, SystemIndexOutsideTheSystemsIsRefusedAndNamed) {
  const QString index = Path(QStringLiteral("s.csv"));
  ASSERT_TRUE(testsupport::WriteWholeFile(index,
      "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,2,2\r\n$NetRole\r\nNet/Unit,1,2\r\n1,1,1\r\n$NetSystem\r\nh\r\n1,2,7\r\n"));
  const NetworkFileContents r = Read(index);
  EXPECT_EQ(r.model.UnitSystemIndex(1, 1), 2);
  EXPECT_EQ(r.model.UnitSystemIndex(1, 2), 1);
  ASSERT_EQ(r.Repaired.size(), 1);
  EXPECT_EQ(r.Repaired[0], index + QString::fromUtf8("، سطر 13: سیستم 7 واحد 2 در شبکه 1 بیرون از بازه 1 تا 2 است"));
}

// A second "$Net" with smaller counts once left the matrix columns of the
// first in place: the next table wrote past the new arrays.
TEST_F(CsvSetTest, CountsGivenTwiceWithOtherValuesAreRefused) {
  const QString index = Path(QStringLiteral("twice.csv"));
  ASSERT_TRUE(QFile::copy(testsupport::TestDataPath(ZV_TESTDATA_DIR, QStringLiteral("fuzz/csvset_fuzz/counts_given_twice.csv")),
                          index));
  Read(index, NetworkReadStatus::kFailed);
  EXPECT_TRUE(lastError_.startsWith(index + QString::fromUtf8("، سطر 12: تعدادهای 1، 2، 1 با تعدادهای 1، 40، 1")))
      << lastError_.toStdString();
  // The same counts again are no fault.
  ASSERT_TRUE(testsupport::WriteWholeFile(index,
      "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,2,1\r\n$Net\r\nh\r\n1,2,1\r\n$NetRole\r\nh,1,2\r\n1,1,2\r\n"));
  const NetworkFileContents r = Read(index);
  EXPECT_EQ(r.model.NetMembership(1, 2), 0x81);
}

TEST_F(CsvSetTest, PositionsBeyondTheGlobeTakeTheirDefaultAndAreNamed) {
  const QString index = Path(QStringLiteral("far.csv"));
  ASSERT_TRUE(testsupport::WriteWholeFile(index,
      "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,3,1\r\n$Unit\r\n"
      "1,a,1,3E10,10,1,1,1,1,1,a,0\r\n2,b,1,45,-3E38,1,1,1,1,1,b,0\r\n3,c,1,-90,540,1,1,1,1,1,c,0\r\n"));
  const NetworkFileContents r = Read(index);
  EXPECT_EQ(r.model.Units[1].Latitude, 0.0f);
  EXPECT_EQ(r.model.Units[1].Longitude, 10.0f);
  EXPECT_EQ(r.model.Units[2].Longitude, 0.0f);
  EXPECT_EQ(r.model.Units[3].Latitude, -90.0f);
  EXPECT_EQ(r.model.Units[3].Longitude, 540.0f);
  ASSERT_EQ(r.Repaired.size(), 2);
  EXPECT_EQ(r.Repaired[0], index + QString::fromUtf8("، سطر 9: عرض جغرافیایی واحد 1 (3e+10) بیرون از بازه -90 تا 90 است"));
  EXPECT_EQ(r.Repaired[1], index + QString::fromUtf8("، سطر 10: طول جغرافیایی واحد 2 (-3e+38) بیرون از بازه -540 تا 540 است"));
}

TEST_F(CsvSetTest, BadSetsStopWithFileAndLine) {
  const struct {
    const char* name;
    const char* text;
    const char* fault;
  } cases[] = {
      {"key before the version", "t\r\n$Map\r\nx.map\r\n", "سطر 2: $Map پیش از سطر نسخه"},
      {"version 3000", "t\r\n$Version\r\n3000\r\n", "سطر 3: نسخه 3000"},
      {"no version at all", "just text\r\n", "bad %1 %2 %3.csv: سطر نسخه ندارد"},
      {"empty", "", "bad %1 %2 %3.csv: سطر نسخه ندارد"},
      {"counts missing", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n2,0,1\r\n", "سطر 7: تعدادهای"},
      {"counts too large", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n60,3000,3000\r\n", "سطر 7: تعدادهای"},
      {"net row outside", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,1,1\r\nh\r\n2,a,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n", "سطر 9: شبکه 2"},
      {"unit row outside", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,1,1\r\n$Unit\r\n5,a,1,1,1,1,1,1,1,1,1,1\r\n", "سطر 9: واحد 5"},
      {"style byte above FF", "t\r\n$Version\r\n4000\r\n,\r\n$Style\r\nh\r\n0,1FF,B5,81\r\n", "سطر 7: بایت سبک پیوند"},
      {"lock outside a byte", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,1,1\r\n$Unit\r\n1,a,1,1,1,1,1,1,1,1,1,300\r\n", "Locked"},
      {"huge row number", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,1,1\r\n99999\r\n", "سطر 8: شماره ردیف"},
      {"matrix column above U", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,1,1\r\n$NetRole\r\nNet/Unit,2\r\n", "سطر 9: واحد 2"},
      {"matrix net above N", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,1,1\r\n$NetRole\r\nNet/Unit,1\r\n3,1\r\n", "سطر 10: شبکه 3"},
      // Beyond a double's range: taken as 0, a power of 1e999 became 0 W.
      {"power beyond a double", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,1,1\r\n$System\r\n1,a,1e999,1,1,a,1,1,1\r\n",
       "سطر 9: Tx power inf بیش از حد بزرگ است"},
      {"urban share beyond a double",
       "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,1,1\r\nh\r\n1,a,1,1,1,1,1,1,1,1,1,1,1,1,1,1,-1E+400\r\n",
       "سطر 9: %Urban or Tree -inf بیش از حد بزرگ است"},
      // A colour a spreadsheet took for a number ("1E5" saved back as
      // "1.00E+05"): its '.' and '+' were read as digits, another colour.
      {"unit colour in a spreadsheet's exponent form",
       "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,1,1\r\n$Unit\r\n1,a,1,1,1,1,0,1.00E+05,0,1E5,a,0\r\n",
       "سطر 9: Forecolor 1.00E+05 عدد مبنای 16 (رنگ) نیست"},
      {"background colour with a sign", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,1,1\r\n$Unit\r\n1,a,1,1,1,1,0,0,0,1E+05,a,0\r\n",
       "سطر 9: Backcolor 1E+05"},
      {"coverage colour", "t\r\n$Version\r\n4000\r\n,\r\n$Coverage\r\nh\r\n0,0,1.5E+06,0,FF,0,0,0,0,0,0,FF,0,0\r\n",
       "سطر 7: Color area 1.5E+06"},
      {"style colour", "t\r\n$Version\r\n4000\r\n,\r\n$Style\r\nh\r\n0,AF,1.8E+02,81\r\n", "سطر 7: Color 2 1.8E+02"},
      {"role beyond 16 bits", "t\r\n$Version\r\n4000\r\n,\r\n$Net\r\nh\r\n1,1,1\r\n$NetRole\r\nNet/Unit,1\r\n1,99999\r\n",
       "سطر 10: نقش 99999 در یک فیلد 16 بیتی نمی‌گنجد"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    // A name holding "%2" is given whole, not with the line number in it.
    const QString index = Path(QStringLiteral("bad %1 %2 %3.csv"));
    ASSERT_TRUE(testsupport::WriteWholeFile(index, t.text));
    Read(index, NetworkReadStatus::kFailed);
    EXPECT_TRUE(lastError_.startsWith(index)) << lastError_.toStdString();
    EXPECT_TRUE(lastError_.contains(QString::fromUtf8(t.fault))) << lastError_.toStdString();
    EXPECT_FALSE(lastError_.contains(QString::fromUtf8("سطر 0"))) << lastError_.toStdString();
  }
}

}  // namespace
}  // namespace network
