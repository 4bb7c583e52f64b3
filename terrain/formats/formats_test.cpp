// The facts of the elevation formats that the point readers, the extraction
// and the maker's library share: tile names, tile grids, size rules and
// sample encodings.
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "terrain/formats/dted.h"
#include "terrain/formats/globe30.h"
#include "terrain/formats/gtopo30.h"
#include "terrain/formats/hgt.h"

namespace terrain {
namespace {

TEST(FormatsTest, TileNamesFollowTheirGrids) {
  struct Case { QString got, expected; } cases[] = {
      {hgt::TileName(45, -75), "N45W075"},
      {hgt::TileName(-1, 0), "S01E000"},
      {hgt::SubTileFileName("N45W075", 3, 3, 1), "N45W075P31.hgt"},
      {hgt::SubTileFileName("N45W075", 9, 1, 9), "N45W075T19.hgt"},
      {hgt::SortedFolder("S01E000"), "S01"},
      // 0 degrees is W000, the name of the tile set and of the extraction.
      {gtopo30::TileName(0, 90), "W000N90"},
      {gtopo30::TileName(-20, 40), "W020N40"},
      {gtopo30::TileName(60, -60), "E060S60"},
      {gtopo30::TileFile("d/", "W020N40"), "d/W020N40/W020N40.dem"},
      {dted::LongitudeFolder(-3), "W003"},
      {dted::LongitudeFolder(0), "E000"},
      {dted::LatitudeName(-1), "S01"},
      {globe30::TileLetter(0, 2), "C"},
      {globe30::TileLetter(3, 3), "P"},
      {globe30::TileLetter(1, -1), "H"},  // west of 180 W wraps to 90 E - 180
      {globe30::TileLetter(2, 4), "I"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(FormatsTest, SrtmFilesOfATileAreTheTileAndItsSubTiles) {
  struct Case { const char* file; bool ofTile; } cases[] = {
      {"N45W075.hgt", true}, {"n45w075p31.HGT", true}, {"N45W075T99.hgt", true},
      {"N45W075X11.hgt", false}, {"N45W075P1.hgt", false}, {"N45W075.hgt.zip", false}, {"N45W076.hgt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(hgt::IsFileOfTile("N45W075", c.file), c.ofTile) << c.file;
}

TEST(FormatsTest, SizeRulesOfEachReader) {
  // The extraction classes by length and needs every sample; the point
  // reader takes only the band around a class.
  struct Case { int64_t length; int32_t extractSide; bool extractReads; int32_t pointIntervals; } cases[] = {
      {2884802, 1201, true, 1200},    // exact 1201-sample tile
      {2884801, 1201, false, 1200},   // one byte short
      {3000000, 1201, true, 0},       // class limit: the point reader refuses it
      {2600000, 1201, false, 1200},
      {25934402, 3601, true, 3600},
      {31000000, 3601, true, 0},
      {1000, 1201, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hgt::SamplesPerSide(c.length), c.extractSide) << c.length;
    EXPECT_EQ(hgt::HoldsEverySample(c.length, hgt::SamplesPerSide(c.length)), c.extractReads) << c.length;
    EXPECT_EQ(hgt::PointReaderIntervals(c.length), c.pointIntervals) << c.length;
  }
  EXPECT_EQ(globe30::RowsOfLength(99999999), 0);
  EXPECT_EQ(globe30::RowsOfLength(103680000), 4800);
  EXPECT_EQ(globe30::RowsOfLength(129600000), 6000);
  EXPECT_TRUE(gtopo30::PointReaderAccepts(57600000, false));
  EXPECT_FALSE(gtopo30::PointReaderAccepts(57600000 - 1, false));
  EXPECT_TRUE(gtopo30::PointReaderAccepts(51840000, true));
  EXPECT_EQ(dted::LevelFactorOfLength(dted::kHeaderBytes + 121 * dted::RecordBytes(121)), 1);
  EXPECT_EQ(dted::LevelFactorOfLength(dted::kHeaderBytes + 1201 * dted::RecordBytes(1201)), 10);
  EXPECT_EQ(dted::LevelFactorOfLength(dted::kHeaderBytes + 3601 * dted::RecordBytes(3601)), 30);
}

TEST(FormatsTest, DtedLatitudeZones) {
  struct Case { int32_t absLatitude, level, intervals; } cases[] = {
      {0, 0, 120}, {49, 1, 1200}, {50, 1, 600}, {69, 2, 1800}, {70, 1, 400}, {75, 1, 300}, {80, 1, 200}, {89, 0, 20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dted::LongitudeIntervals(c.absLatitude, c.level), c.intervals) << c.absLatitude << " " << c.level;
  EXPECT_EQ(dted::LatitudeIntervals(1), 1200);
}

TEST(FormatsTest, TileGridsPlacePoints) {
  struct Case { double lat, lon; int32_t top, west; bool polar; } cases[] = {
      {45.5, -75.2, 90, -100, false}, {40, 0, 40, -20, false}, {-59.9, 10, -10, -20, false},
      {-60.5, 10, -60, 0, true},      {-89, 179.9, -60, 120, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gtopo30::BandTopAt(c.lat), c.top) << c.lat;
    EXPECT_EQ(gtopo30::IsPolarBand(c.top), c.polar) << c.lat;
    EXPECT_EQ(gtopo30::TileWestAt(c.lon, c.top), c.west) << c.lon;
  }
  struct Globe { double lat; int32_t band, top; } globe[] = {{95, 0, 90}, {50, 1, 50}, {0.5, 1, 50}, {-50.5, 3, -50}};
  for (const Globe& g : globe) {
    EXPECT_EQ(globe30::BandAt(g.lat), g.band) << g.lat;
    EXPECT_EQ(globe30::BandTop(g.band), g.top) << g.lat;
  }
}

TEST(FormatsTest, SampleEncodings) {
  const unsigned char minusFive[] = {0xFF, 0xFB};
  const unsigned char signMinusFive[] = {0x80, 0x05};
  const unsigned char littleMinusFive[] = {0xFB, 0xFF};
  EXPECT_EQ(hgt::Sample(minusFive), -5);
  EXPECT_EQ(gtopo30::Sample(minusFive), -5);
  EXPECT_EQ(dted::Sample(signMinusFive), -5);
  EXPECT_EQ(globe30::Sample(littleMinusFive), -5);
}

TEST(FormatsTest, GlobalTileIsTheFirstFileOfItsLetterWithoutExtension) {
  QTemporaryDir dir;
  for (const char* name : {"c10g.txt", "c10g", "d10g"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(QFileInfo(globe30::FindTile(dir.path(), 'C')).fileName(), "c10g");
  EXPECT_TRUE(globe30::FindTile(dir.path(), 'A').isEmpty());

  // Names are taken in order without regard to case, so another file of the
  // letter beside the tiles (a licence, a makefile) comes after the tile,
  // whose name has a digit second; sorted with upper case first, it was
  // taken for the tile.
  QTemporaryDir other;
  for (const char* name : {"LICENSE", "l10g", "Makefile", "m10g", "a10g"}) {
    QFile f(other.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(QFileInfo(globe30::FindTile(other.path(), 'L')).fileName().toStdString(), "l10g");
  EXPECT_EQ(QFileInfo(globe30::FindTile(other.path(), 'M')).fileName().toStdString(), "m10g");
  EXPECT_EQ(QFileInfo(globe30::FindTile(other.path(), 'A')).fileName().toStdString(), "a10g");
}

}  // namespace
}  // namespace terrain
