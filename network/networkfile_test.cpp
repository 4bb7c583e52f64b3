/*
 * Checks the byte layout of the network file and the reader's handling of old, damaged and odd
 * input. The tests encode a model, then decode the bytes as they are or after altering them. Older
 * layouts are not stored as samples: the tables they share with version 4000 are cut out of a
 * fresh encoding and joined in the older order. The offsets are therefore summed by hand from the
 * record sizes, after a 10-byte head of a 4-byte mark and three 2-byte counts, so a changed record
 * size or table order has to be carried into these sums.
 */
#include "network/networkfile.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

#include "network/networkmodel.h"

namespace network {
namespace {

// The tables are not blank: allocation gives units, systems and nets numbered names, sets each
// system index to 1 and fills in the net defaults. Tests lean on those values, such as
// permittivity 15 and climate 5, to see whether a record was read from the right place. Indexes
// run from 1.
NetworkFileContents Empty(int16_t nets, int16_t units, int16_t systems) {
  NetworkFileContents c;
  AllocateNetworkArrays(c.model, nets, units, systems);
  return c;
}

// A small network with something in every item.
NetworkFileContents Sample() {
  // Three nets, four units and two systems are built into the offset sums of the truncation and
  // bad-file tests, as is the 8-letter map name. Changing any of them here moves those offsets.
  NetworkFileContents c = Empty(3, 4, 2);
  NetworkModel& m = c.model;
  m.Units[1] = {9.37f, 47.25f, 2502, 5, 3, 255, 0x00FF00, 0x000080, FixedText(QStringLiteral("Saentis"), 20)};
  // Letters outside ASCII show that a name passes through code page 1256 and back, not merely
  // through Latin bytes.
  m.Units[4].Name = FixedText(QString::fromUtf8("تهران"), 20);
  m.Systems[2].TxPower = 25;
  m.Systems[2].Name = FixedText(QStringLiteral("FM 450"), 30);
  m.SystemAntennaType[2] = QStringLiteral("Yagi6.ant");
  m.SystemCableLossPerMetre[1] = 0.05f;
  m.NetMembership(2, 3) = 0x81;
  m.UnitSystemIndex(3, 4) = 2;
  m.AntennaHeightOverride(1, 2) = 12.5f;
  m.AntennaAzimuthCode(2, 1) = 10004;
  m.AntennaElevation(3, 1) = -25;
  m.UnitIconByte[2] = 17;
  // The carriage return inside the text must survive, since a counted text is delimited by its
  // length and not by a line end.
  m.UnitText[3] = QStringLiteral("line one\rline two");
  m.Nets[2].Name = FixedText(QStringLiteral("N1"), 30);
  m.Nets[2].TopologyFlags = 258;
  m.NetExtraLossPercent[3] = 37.5;
  c.CoverageSettings.MaxRange = 60;
  c.CoverageSettings.AntennaFile = FixedText(QStringLiteral("panel65.ant"), 20);
  c.CoverageSettings.AreaColor = 0x00FFFF;
  c.MapFileName = QStringLiteral("Demo.map");
  c.Pictures = {QStringLiteral("Demo.PNG"), QStringLiteral("other.bmp")};
  c.LinkStyleBytes = {0, 160, 170, 128};
  c.TwoRayMode = 1;
  c.RadioSysIndex = 7;
  c.LandHeightFileName = QStringLiteral("/data/land heights.txt");
  return c;
}

// A wrong status is reported with the reader's message but does not stop the test, so the checks
// after it still run on whatever was filled in.
NetworkFileContents Decode(const QByteArray& bytes, NetworkReadStatus expected = NetworkReadStatus::kOk) {
  NetworkFileContents c;
  QString error;
  EXPECT_EQ(DecodeNetworkFile(bytes, QStringLiteral("t.net"), &c, &error), expected) << error.toStdString();
  return c;
}

// Goes through the integer bits so that the bytes come out little-endian on any host, as the file
// needs. 5000.0 is 0x459C4000 and is appended as 00 40 9C 45.
void PutSingle(QByteArray& b, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  char c[4];
  qToLittleEndian<uint32_t>(u, c);
  b.append(c, 4);
}

// Two sets of counts are used so that an error in a per-net, per-unit or per-system size shows,
// not only one in the fixed part.
TEST(NetworkFile, SizesFollowTheCounts) {
  // Up to the map name this takes 10 + 50*44 + 25*50 + 1250*3 + 25*72 + 74 = 9084 bytes, where the
  // 3 is one membership byte and a two-byte system index per cell.
  EXPECT_EQ(EncodeNetworkFile(Empty(25, 50, 25)).size(), 19609);
  EXPECT_EQ(EncodeNetworkFile(Empty(1, 10, 10)).size(), 1329);
}

// Unequal counts, 2 nets by 3 units, make a swapped order visible. Net 1 and net 2 of unit 1 come
// first, then both of unit 2, so the cells numbered in that order must appear as 1 to 6.
TEST(NetworkFile, MembershipIsWrittenNetFastest) {
  NetworkFileContents c = Empty(2, 3, 1);
  int value = 1;
  for (int u = 1; u <= 3; ++u)
    for (int n = 1; n <= 2; ++n) c.model.NetMembership(n, u) = static_cast<uint8_t>(value++);
  const QByteArray b = EncodeNetworkFile(c);
  // Head, three units and one system: 10 + 132 + 50 = 192.
  const int at = 10 + 3 * 44 + 1 * 50;
  EXPECT_EQ(b.mid(at, 6), QByteArray("\x01\x02\x03\x04\x05\x06", 6));
}

// Guards the packed layout: a struct copied from memory could carry padding that the file does not
// have.
TEST(NetworkFile, NetNameStartsAtByte42OfItsRecord) {
  NetworkFileContents c = Empty(1, 1, 1);
  c.model.Nets[1].Name = FixedText(QStringLiteral("N1"), 30);
  const QByteArray b = EncodeNetworkFile(c);
  // With one net and one unit, the membership takes 1 byte and the system index 2, so the record
  // begins at 107 and its name at 149.
  const int record = 10 + 44 + 50 + 1 + 2;
  EXPECT_EQ(b.mid(record + 42, 30), QByteArray("N1") + QByteArray(28, ' '));
  // The Int16 polarisation at 8 is followed directly by the Single at 10.
  EXPECT_EQ(qFromLittleEndian<int16_t>(b.constData() + record + 8), 1);
  float permittivity;
  uint32_t u = qFromLittleEndian<uint32_t>(b.constData() + record + 10);
  std::memcpy(&permittivity, &u, 4);
  EXPECT_EQ(permittivity, 15.0f);
}

// The single checks name the field that went wrong; the closing comparison of bytes also covers
// the fields of the sample not listed here.
TEST(NetworkFile, WriteReadWriteGivesTheSameBytes) {
  const NetworkFileContents sample = Sample();
  const QByteArray first = EncodeNetworkFile(sample);
  const NetworkFileContents read = Decode(first);
  EXPECT_EQ(read.Version, 4000.0f);
  EXPECT_EQ(read.model.Units[1].Elevation, 2502.0f);
  EXPECT_EQ(read.model.Units[4].Name.trimmed(), QString::fromUtf8("تهران"));
  EXPECT_EQ(read.model.SystemAntennaType[2], QStringLiteral("Yagi6.ant"));
  EXPECT_EQ(read.model.AntennaAzimuthCode(2, 1), 10004);
  EXPECT_EQ(read.model.AntennaElevation(3, 1), -25);
  EXPECT_EQ(read.model.UnitText[3], QStringLiteral("line one\rline two"));
  EXPECT_EQ(read.model.NetExtraLossPercent[3], 37.5);
  EXPECT_EQ(read.Pictures, sample.Pictures);  // case kept
  EXPECT_EQ(read.LinkStyleBytes, sample.LinkStyleBytes);
  EXPECT_EQ(read.TwoRayMode, 1);
  // The sample never sets this flag, so it can only come from the reader having found the item.
  EXPECT_TRUE(read.RadioSysIndexRead);
  EXPECT_EQ(read.RadioSysIndex, 7);
  EXPECT_EQ(read.LandHeightFileName, sample.LandHeightFileName);
  EXPECT_EQ(EncodeNetworkFile(read), first);
}

// A zero length ends the picture list. Written for the empty middle name, it would make the reader
// take the length of "b.png" as the start of the next item, so the later unit text and index are
// checked too.
TEST(NetworkFile, EmptyPictureNamesAreLeftOutSoLaterItemsStayInPlace) {
  NetworkFileContents c = Sample();
  c.Pictures = {QStringLiteral("a.png"), QString(), QStringLiteral("b.png")};
  const NetworkFileContents read = Decode(EncodeNetworkFile(c));
  EXPECT_EQ(read.Pictures, QStringList({QStringLiteral("a.png"), QStringLiteral("b.png")}));
  EXPECT_EQ(read.model.UnitText[3], c.model.UnitText[3]);
  EXPECT_EQ(read.RadioSysIndex, 7);
}

TEST(NetworkFile, FileEndingAfterItem10KeepsTheDefaults) {
  NetworkFileContents c = Sample();
  // Without pictures the list is only its two-byte zero length, which gives the fixed end position
  // used below.
  c.Pictures.clear();
  QByteArray b = EncodeNetworkFile(c);
  // 10 + 176 + 100 + 36 + 216 + 74 = 612 is the start of the map name; its length, its 8 letters
  // and the list's end bring the cut to 624.
  const int item10End = 10 + 4 * 44 + 2 * 50 + 12 * 3 + 3 * 72 + 74 + 2 + 8 + 2;
  b.truncate(item10End);
  const NetworkFileContents read = Decode(b);
  EXPECT_EQ(read.MapFileName, QStringLiteral("Demo.map"));
  // The sample holds other values for this and the following items, so the defaults seen here show
  // that nothing beyond the cut was taken.
  EXPECT_EQ(read.LinkStyleBytes, (std::array<uint8_t, 4>{0, 175, 181, 129}));
  EXPECT_EQ(read.TwoRayMode, 0);
  EXPECT_FALSE(read.RadioSysIndexRead);
  EXPECT_TRUE(read.LandHeightFileName.isEmpty());
  EXPECT_EQ(read.model.AntennaHeightOverride(1, 2), 0.0f);
  EXPECT_EQ(read.model.UnitSystemIndex(3, 4), 2);
}

// A member whose system is none of the file's takes system 1 and is named,
// as a CSV set's reader does; kept, its links had no power, gain or
// threshold without a word. A non-member's cell is never used and stays.
TEST(NetworkFile, AMembersSystemOutsideTheSystemsTakesTheFirstAndIsNamed) {
  // With two systems, index 2 is kept, while 7 and 0 lie outside 1..2 and become 1. The last cell
  // has membership 0, so its -4 comes back untouched and unnamed.
  const struct {
    int net, unit;
    uint8_t membership;
    int16_t system, read;
  } cells[] = {{1, 1, 0x80, 2, 2}, {1, 2, 0x81, 7, 1}, {2, 3, 0x80, 0, 1}, {2, 1, 0, -4, -4} /* not a member */};
  NetworkFileContents c = Empty(2, 3, 2);
  for (const auto& cell : cells) {
    c.model.NetMembership(cell.net, cell.unit) = cell.membership;
    c.model.UnitSystemIndex(cell.net, cell.unit) = cell.system;
  }
  const NetworkFileContents read = Decode(EncodeNetworkFile(c));
  for (const auto& cell : cells)
    EXPECT_EQ(read.model.UnitSystemIndex(cell.net, cell.unit), cell.read) << cell.net << " " << cell.unit;
  // Each note carries the index as it stood in the file, in brackets, because the model no longer
  // holds it.
  EXPECT_EQ(read.Repaired, QStringList({QString::fromUtf8("سیستم واحد 2 در شبکه 1 (7)"),
                                        QString::fromUtf8("سیستم واحد 3 در شبکه 2 (0)")}));
}

TEST(NetworkFile, Version3000HasByteSystemIndexes) {
  NetworkFileContents c = Empty(2, 5, 8);
  QByteArray v4 = EncodeNetworkFile(c);
  // Rebuild as 3000: same up to item 5, then N x U bytes for item 6.
  const int item6 = 10 + 5 * 44 + 8 * 50 + 10;
  QByteArray b;
  PutSingle(b, 3000.0f);
  b.append(v4.mid(4, item6 - 4));
  QByteArray indexes(10, '\x01');
  // Unit 5 of net 2 is the last of the ten cells: (5 - 1) * 2 + (2 - 1) = 9.
  indexes[(5 - 1) * 2 + (2 - 1)] = 7;
  b.append(indexes);
  // Skips the 20 bytes that version 4000 uses for the same ten indexes. The climate checked below
  // is right only if the net records follow directly.
  b.append(v4.mid(item6 + 20));
  const NetworkFileContents read = Decode(b);
  EXPECT_EQ(read.Version, 3000.0f);
  EXPECT_EQ(read.model.UnitSystemIndex(2, 5), 7);
  EXPECT_EQ(read.model.UnitSystemIndex(1, 5), 1);
  EXPECT_EQ(read.model.Nets[2].Climate, 5);
}

// This layout has no counts after the mark; the sizes are 25 nets, 50 units and 25 systems. Each
// net brings its 50 membership bytes, 50 one-byte system indexes and its record before the next
// net begins.
TEST(NetworkFile, Version2000HasFixedSizesAndNetsInTurn) {
  NetworkFileContents c = Empty(25, 50, 25);
  c.model.Units[3].Latitude = 47.5f;
  QByteArray b;
  PutSingle(b, 2000.0f);
  const QByteArray v4 = EncodeNetworkFile(c);
  b.append(v4.mid(10, 50 * 44 + 25 * 50));
  for (int n = 1; n <= 25; ++n) {
    QByteArray membership(50, '\0'), systems(50, '\x01');
    // Position 6 is unit 7, as the bytes start with unit 1.
    if (n == 4) membership[6] = static_cast<char>(0x82), systems[6] = 3;
    b.append(membership).append(systems);
    b.append(v4.mid(10 + 50 * 44 + 25 * 50 + 1250 * 3 + (n - 1) * 72, 72));
  }
  b.append(v4.mid(10 + 50 * 44 + 25 * 50 + 1250 * 3 + 25 * 72));
  const NetworkFileContents read = Decode(b);
  EXPECT_EQ(read.Version, 2000.0f);
  EXPECT_EQ(read.model.Units[3].Latitude, 47.5f);
  EXPECT_EQ(read.model.NetMembership(4, 7), 0x82);
  EXPECT_EQ(read.model.UnitSystemIndex(4, 7), 3);
  // The last net still shows its default flags, so the reader stayed in step through all 25
  // groups.
  EXPECT_EQ(read.model.Nets[25].TopologyFlags, 256);
}

TEST(NetworkFile, UnversionedFileHasWestLongitudesPositive) {
  NetworkFileContents c = Empty(25, 50, 25);
  c.model.Units[2].Longitude = 51.4f;
  const QByteArray v4 = EncodeNetworkFile(c);
  // The length 7 is given because the text holds a zero byte: a two-byte count of 5, then the five
  // letters. The map name stands first here, where later versions have their mark.
  QByteArray b("\x05\x00old.m", 7);
  b.append(v4.mid(10, 50 * 44 + 25 * 50));
  b.append(v4.mid(10 + 50 * 44 + 25 * 50 + 1250 * 3, 25 * 72));
  const NetworkFileContents read = Decode(b);
  EXPECT_EQ(read.Version, 0.0f);
  EXPECT_EQ(read.MapFileName, QStringLiteral("old.m"));
  // The sign is turned on reading: 51.4 in the file means west and becomes -51.4 in the model,
  // where east is positive.
  EXPECT_EQ(read.model.Units[2].Longitude, -51.4f);
  EXPECT_EQ(read.model.NetCount, 25);
}

// A network file marked with a version this program does not know (one
// written by a newer release) is refused naming that version; read as a file
// without a mark it gave fifty units made of its tables' bytes, or a
// "negative map name length". A file without a mark whose first bytes happen
// to spell such a number still reads as one.
TEST(NetworkFile, AnUnknownVersionIsRefusedNamingIt) {
  const QByteArray v4 = EncodeNetworkFile(Empty(25, 50, 25));
  for (const float mark : {4100.0f, 4500.0f, 6000.0f, 8000.0f, 16000.0f, 1000.0f}) {
    SCOPED_TRACE(mark);
    QByteArray b;
    PutSingle(b, mark);
    // Keeps the valid counts 25, 50 and 25 behind the foreign mark, which is what tells such a
    // file from an unversioned one.
    b.append(v4.mid(4));
    NetworkFileContents c;
    QString error;
    EXPECT_EQ(DecodeNetworkFile(b, QStringLiteral("/p/new.net"), &c, &error), NetworkReadStatus::kFailed);
    EXPECT_TRUE(error.startsWith(QStringLiteral("/p/new.net: "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8("نسخه %1").arg(mark))) << error.toStdString();  // version ...
  }

  NetworkFileContents c = Empty(25, 50, 25);
  // The next two bytes, 80 42, would be the net count 0x4280 = 17024, outside 1..50, so the file
  // is not taken for one of version 8000.
  c.model.Units[1].Longitude = 64.13667297f;  // bytes FA 45 80 42: with the empty map name, 8000.0
  const QByteArray v = EncodeNetworkFile(c);
  QByteArray b("\x00\x00", 2);
  b.append(v.mid(10, 50 * 44 + 25 * 50));
  b.append(v.mid(10 + 50 * 44 + 25 * 50 + 1250 * 3, 25 * 72));
  QByteArray spelt;
  PutSingle(spelt, 8000.0f);
  // Stops here if the bytes do not spell the number, since the checks after it would then prove
  // nothing.
  ASSERT_EQ(b.left(4), spelt);
  const NetworkFileContents read = Decode(b);
  EXPECT_EQ(read.Version, 0.0f);
  EXPECT_EQ(read.model.Units[1].Longitude, -64.13667297f);
}

// The map file has a status of its own, apart from failure, so a caller can tell a wrong kind of
// file from a damaged one.
TEST(NetworkFile, MapFileMarkIsRefused) {
  QByteArray b;
  PutSingle(b, 5000.0f);
  b.append(QByteArray(200, '\0'));
  EXPECT_EQ(NetworkFileMark(b), 5000.0f);
  Decode(b, NetworkReadStatus::kMapFile);
}

// The encoder writes such values as they are; the reader replaces them. The default belongs to the
// field, 0 for a latitude but 144 for a net's lowest frequency, and the notes follow file order,
// units before nets.
TEST(NetworkFile, NonFiniteNumbersTakeTheirDefaultAndAreNamed) {
  NetworkFileContents c = Empty(1, 2, 1);
  c.model.Units[2].Latitude = std::numeric_limits<float>::quiet_NaN();
  c.model.Nets[1].MinFrequency = std::numeric_limits<float>::infinity();
  const NetworkFileContents read = Decode(EncodeNetworkFile(c));
  EXPECT_EQ(read.model.Units[2].Latitude, 0.0f);
  EXPECT_EQ(read.model.Nets[1].MinFrequency, 144.0f);
  EXPECT_EQ(read.Repaired, QStringList({QString::fromUtf8("عرض جغرافیایی واحد 2"), QString::fromUtf8("کمترین فرکانس شبکه 1")}));
}

// A unit at a huge finite position once hung every start-up (a longitude
// brought into range 360 degrees at a time).
TEST(NetworkFile, PositionsBeyondTheGlobeTakeTheirDefaultAndAreNamed) {
  NetworkFileContents c = Empty(1, 4, 1);
  c.model.Units[1].Longitude = 3e38f;
  c.model.Units[2].Latitude = -3e10f;
  c.model.Units[3].Longitude = -540.0f;  // the widest longitude kept
  c.model.Units[3].Latitude = 90.0f;
  c.model.Units[4].Latitude = 90.5f;
  const NetworkFileContents read = Decode(EncodeNetworkFile(c));
  EXPECT_EQ(read.model.Units[1].Longitude, 0.0f);
  EXPECT_EQ(read.model.Units[2].Latitude, 0.0f);
  EXPECT_EQ(read.model.Units[3].Longitude, -540.0f);
  EXPECT_EQ(read.model.Units[3].Latitude, 90.0f);
  EXPECT_EQ(read.Repaired, QStringList({QString::fromUtf8("طول جغرافیایی واحد 1"), QString::fromUtf8("عرض جغرافیایی واحد 2"),
                                        QString::fromUtf8("عرض جغرافیایی واحد 4")}));
}

TEST(NetworkFile, BadFilesAreRefusedWithTheFileAndTheFault) {
  const QByteArray good = EncodeNetworkFile(Sample());
  // Overwrites the three counts at bytes 4, 6 and 8 in a copy, leaving the tables as they were for
  // 3, 4 and 2.
  auto withCounts = [&](int16_t n, int16_t u, int16_t s) {
    QByteArray b = good;
    qToLittleEndian<int16_t>(n, b.data() + 4);
    qToLittleEndian<int16_t>(u, b.data() + 6);
    qToLittleEndian<int16_t>(s, b.data() + 8);
    return b;
  };
  QByteArray negativeMap = good;
  const int mapAt = 10 + 4 * 44 + 2 * 50 + 12 * 3 + 3 * 72 + 74;
  qToLittleEndian<int16_t>(-3, negativeMap.data() + mapAt);
  QByteArray negativePicture = good;
  // The first picture's length follows the map name's length and 8 letters, at 612 + 10 = 622.
  qToLittleEndian<int16_t>(-1, negativePicture.data() + mapAt + 2 + 8);
  // Counts of 50, 2000 and 2000 are each in range but declare far more bytes than the sample has.
  // The cut inside a picture name leaves the length 8 and only two letters of "Demo.PNG".
  const struct {
    const char* name;
    QByteArray bytes;
    const char* fault;
  } cases[] = {
      {"empty", QByteArray(), "بیش از حد کوتاه"},                             // too short
      {"mark only", good.left(4), "پیش از تعداد شبکه‌ها"},                     // ends before the counts
      {"no nets", withCounts(0, 4, 2), "خارج از محدوده"},                      // outside the ranges
      {"too many nets", withCounts(51, 4, 2), "خارج از محدوده"},
      {"too many units", withCounts(3, 2001, 2), "خارج از محدوده"},
      {"tables longer than the file", withCounts(50, 2000, 2000), "فایل ناقص است"},  // truncated
      {"cut inside the units", good.left(100), "فایل ناقص است"},
      {"negative map name length", negativeMap, "طول نام نقشه منفی"},           // negative length
      {"negative picture name length", negativePicture, "طول نام یک تصویر منفی"},
      {"cut inside a picture name", good.left(mapAt + 2 + 8 + 4), "در میانه نام یک تصویر"},
      {"unversioned and short", QByteArray("\x02\x00" "ab", 4), "نسخه شناخته‌شده"},  // neither known nor complete
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    NetworkFileContents c;
    QString error;
    EXPECT_EQ(DecodeNetworkFile(t.bytes, QStringLiteral("/p/bad.net"), &c, &error), NetworkReadStatus::kFailed);
    EXPECT_TRUE(error.startsWith(QStringLiteral("/p/bad.net: "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(t.fault))) << error.toStdString();
    // In the program's own words: no Latin word after the file's name.
    EXPECT_FALSE(error.mid(12).contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << error.toStdString();
  }
}

}  // namespace
}  // namespace network
