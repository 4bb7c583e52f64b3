#include "imagery/foldermerge.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "core/folderlisting.h"
#include "core/jobs.h"
#include "core/paths.h"
#include "imagery/fakemergetarget.h"
#include "imagery/tilefixtures.h"
#include "pictures/companions.h"
#include "pictures/picture.h"
#include "testsupport/testsupport.h"

namespace imagery {
namespace {

using testing::Bgr;
using testing::FakeMergeTarget;
using testing::MakePicture;
using testing::WriteFileMakingFolders;

TEST(FolderMerge, DescriptionPaths) {
  EXPECT_EQ(PictureDescriptionPath(QStringLiteral("/a/x.png")), QStringLiteral("/a/x.dat"));
  EXPECT_EQ(PictureDescriptionPath(QStringLiteral("/a/x.jpeg")), QStringLiteral("/a/x.dat"));
  EXPECT_EQ(PictureDescriptionPath(QStringLiteral("/a/x.tif")), QStringLiteral("/a/x.dat"));
}

TEST(FolderMerge, ReadPictureCornersTakesFourCornersOrNone) {
  QTemporaryDir dir;
  const QString pic = dir.path() + QStringLiteral("/p.png");
  struct Case {
    const char* name;
    QByteArray dat;
    int16_t type;
  } const cases[] = {
      {"four corners", "2\r\n9.1,47.6\r\n9.8,47.7\r\n9.9,47.2\r\n9.2,47.1\r\nSource\r\n", 2},
      {"lone CRs (an old Mac editor's)", "2\r9.1,47.6\r9.8,47.7\r9.9,47.2\r9.2,47.1\rSource\r", 2},
      {"a type with text after it", "1 map\n9.1,47.6\n9.8,47.6\n9.8,47.2\n9.1,47.2\n", 1},
      {"three corners", "1\n9.1,47.6\n9.8,47.6\n9.8,47.2\n", 0},
      {"a corner that is no number", "1\n9.1,47.6\n9.8,x\n9.8,47.2\n9.1,47.2\n", 0},
      {"a corner beyond a single's range", "1\n9.1,47.6\n1e39,47.6\n9.8,47.2\n9.1,47.2\n", 0},
      {"a corner of a hundred digits", "1\n9.1,47.6\n9" + QByteArray(100, '2') + ".8,47.6\n9.8,47.2\n9.1,47.2\n", 0},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileMakingFolders(dir.path() + QStringLiteral("/p.dat"), c.dat));
    CornerSet lat{1, 1, 1, 1}, lon{2, 2, 2, 2};
    EXPECT_EQ(ReadPictureCorners(pic, lat, lon), c.type);
    if (c.type == 2) {
      EXPECT_FLOAT_EQ(lon[1], 9.8f);
      EXPECT_FLOAT_EQ(lat[3], 47.1f);
    } else if (c.type == 0) {
      EXPECT_EQ(lat, (CornerSet{1, 1, 1, 1}));
    }
  }
  CornerSet lat{}, lon{};
  EXPECT_EQ(ReadPictureCorners(dir.path() + QStringLiteral("/none.png"), lat, lon), 0);
}

// The description files the picture windows write: in the code page, or
// UTF-8 behind the byte-order mark when the code page cannot hold the source
// text (the program's own "custom picture" source, with its Persian yeh, is
// one such text), so a picture calibrated in this program is one of them.
TEST(FolderMerge, ReadPictureCornersTakesTheDescriptionFilesThePicturesWrite) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    int16_t type;
    QString source;
    bool marked;  // written as UTF-8 behind the mark
  } const cases[] = {
      {"a map picture, code page", 1, QStringLiteral("demo.map"), false},
      {"a calibrated picture, marked UTF-8", 2,
       QString::fromUtf8("\u062A\u0635\u0648\u06CC\u0631 \u0633\u0641\u0627\u0631\u0634\u06CC"), true},
      {"a map whose name has a Persian yeh", 1, QString::fromUtf8("\u0634\u06CC\u0631\u0627\u0632.map"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pictures::PictureRecord p;
    p.Pictype = c.type;
    p.lon1 = 9.1f, p.lat1 = 47.6f, p.lon2 = 9.8f, p.lat2 = 47.7f;
    p.lon3 = 9.9f, p.lat3 = 47.2f, p.lon4 = 9.2f, p.lat4 = 47.1f;
    p.Source = c.source;
    const QByteArray dat = pictures::EncodeDescriptionFile(p);
    ASSERT_EQ(dat.startsWith("\xEF\xBB\xBF"), c.marked);
    ASSERT_TRUE(WriteFileMakingFolders(dir.path() + QStringLiteral("/p.dat"), dat));
    CornerSet lat{}, lon{};
    EXPECT_EQ(ReadPictureCorners(dir.path() + QStringLiteral("/p.png"), lat, lon), c.type);
    EXPECT_EQ(lon, (CornerSet{9.1f, 9.8f, 9.9f, 9.2f}));
    EXPECT_EQ(lat, (CornerSet{47.6f, 47.7f, 47.2f, 47.1f}));
  }
}

CornerSet Lats(float n, float s) { return {n, n, s, s}; }
CornerSet Lons(float w, float e) { return {w, e, e, w}; }

TEST(FolderMerge, QuadsOverlap) {
  // A plus sign: neither has a corner inside the other; the centres are.
  EXPECT_TRUE(QuadsOverlap(Lats(47.6f, 47.4f), Lons(9.0f, 10.0f), Lats(48.0f, 47.0f), Lons(9.4f, 9.6f)));
  // One contains the other, both ways round.
  EXPECT_TRUE(QuadsOverlap(Lats(48, 47), Lons(9, 10), Lats(47.6f, 47.4f), Lons(9.4f, 9.6f)));
  EXPECT_TRUE(QuadsOverlap(Lats(47.6f, 47.4f), Lons(9.4f, 9.6f), Lats(48, 47), Lons(9, 10)));
  EXPECT_FALSE(QuadsOverlap(Lats(48, 47), Lons(9, 10), Lats(48, 47), Lons(10.5f, 11)));
}

TEST(FolderMerge, PatternsWithAFolderAreRefused) {
  EXPECT_TRUE(FolderPatternIsSafe(QStringLiteral("*.png")));
  for (const char* p : {"../*.png", "sub/*.png", "a\\b", ".."}) EXPECT_FALSE(FolderPatternIsSafe(QLatin1String(p))) << p;
}

class FolderMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    folder_ = dir_.path();
  }
  void TearDown() override { core::ResetJobControl(); }
  bool Told(const QString& text) const {
    return std::find(sink_.statusTexts.begin(), sink_.statusTexts.end(), text) != sink_.statusTexts.end();
  }
  // A picture of one colour with a white margin of `margin` pixels, and its description.
  void Picture(const QString& name, int16_t type, float west, float north, float east, float south, uint32_t rgb,
               int margin = 0) {
    const int w = 40, h = 40;
    WriteFileMakingFolders(folder_ + QLatin1Char('/') + name, MakePicture(w, h, [&](int x, int y) {
                             const bool edge = x < margin || y < margin || x >= w - margin || y >= h - margin;
                             return edge ? 0xFFFFFFu : rgb;
                           }));
    WriteFileMakingFolders(PictureDescriptionPath(folder_ + QLatin1Char('/') + name),
                           QStringLiteral("%1\n%2,%3\n%4,%3\n%4,%5\n%2,%5\n")
                               .arg(type)
                               .arg(double(west))
                               .arg(double(north))
                               .arg(double(east))
                               .arg(double(south))
                               .toLatin1());
  }
  QTemporaryDir dir_;
  QString folder_;
  testing::MergeSink sink_;
};

TEST_F(FolderMergeTest, OverlappingTypedPicturesArePastedInNameOrder) {
  // a: the whole target, red; b.jpeg (b.dat): its west half, green with a
  // white margin; c: no description; d: a generated view (type 4); e: elsewhere.
  Picture(QStringLiteral("a.png"), 1, 9, 48, 10, 47, 0xFF0000);
  Picture(QStringLiteral("b.jpeg"), 2, 9, 48, 9.5f, 47, 0x00FF00, 4);
  WriteFileMakingFolders(folder_ + QStringLiteral("/c.png"), MakePicture(8, 8, [](int, int) { return 0x0000FFu; }));
  Picture(QStringLiteral("d.png"), 4, 9, 48, 10, 47, 0x0000FF);
  Picture(QStringLiteral("e.png"), 1, 20, 48, 21, 47, 0x0000FF);
  FakeMergeTarget target(20, 20, 9.2f, 47.8f, 9.8f, 47.2f, 0);
  MergeOptions options;
  options.WhiteIsTransparent = true;
  MergeFolderPictures(target, options, folder_, QStringLiteral("?.*g"), sink_);
  ASSERT_EQ(target.asked, QStringList{FolderMergeKeepText()});
  EXPECT_EQ(target.box.At(20, 10), Bgr(0, 0, 0xFF));          // a alone in the east
  const uint32_t west = target.box.At(3, 10);                 // b over a in the west (a JPEG: near green)
  EXPECT_LT(west >> 16 & 0xFF, 40u);
  EXPECT_GT(west >> 8 & 0xFF, 200u);
  EXPECT_TRUE(Told(QStringLiteral("1/5 - ") + folder_ + QStringLiteral("/a.png")));
  EXPECT_TRUE(Told(QStringLiteral("2/5 - ") + folder_ + QStringLiteral("/b.jpeg")));
}

TEST_F(FolderMergeTest, WhiteMarginsLeaveEarlierPicturesWhenWhiteIsTransparent) {
  Picture(QStringLiteral("a.png"), 1, 9, 48, 10, 47, 0xFF0000);
  Picture(QStringLiteral("b.png"), 1, 9, 48, 10, 47, 0x00FF00, 10);
  for (bool white : {true, false}) {
    FakeMergeTarget target(20, 20, 9, 48, 10, 47, 0);
    MergeOptions options;
    options.WhiteIsTransparent = white;
    MergeFolderPictures(target, options, folder_, QStringLiteral("*.png"), sink_);
    EXPECT_EQ(target.box.At(1, 1), white ? Bgr(0, 0, 0xFF) : Bgr(0xFF, 0xFF, 0xFF)) << white;
    EXPECT_EQ(target.box.At(10, 10), Bgr(0, 0xFF, 0)) << white;
  }
}

// A coarse picture merged into a finer target whose west edge falls between
// its columns: each target pixel takes the picture's column under it, not
// one of a frame moved to whole columns of the picture.
TEST_F(FolderMergeTest, ACoarsePictureLandsAtItsOwnPlaceInAFinerTarget) {
  // Four columns of their own red over 9..10 E (a column every third of a
  // degree), so column k lies at 9 + k / 3.
  WriteFileMakingFolders(folder_ + QStringLiteral("/a.png"),
                         MakePicture(4, 4, [](int x, int) { return uint32_t(60 * x) << 16; }));
  WriteFileMakingFolders(folder_ + QStringLiteral("/a.dat"), QByteArray("1\n9,48\n10,48\n10,47\n9,47\n"));
  // 31 pixels from 9.1 to 9.4 E: the picture's positions 0.3 to 1.2, so
  // the nearest column changes from 0 to 1 half-way between them, at
  // position 0.5 (9 + 1/6 E): target pixel 7 (1-based 8), at 0.51.
  FakeMergeTarget target(31, 5, 9.1f, 47.8f, 9.4f, 47.2f, 0);
  MergeFolderPictures(target, MergeOptions{}, folder_, QStringLiteral("*.png"), sink_);
  ASSERT_EQ(target.asked, QStringList{FolderMergeKeepText()});
  EXPECT_EQ(target.box.At(7, 3), Bgr(0, 0, 0));
  EXPECT_EQ(target.box.At(8, 3), Bgr(0, 0, 60));
  EXPECT_EQ(target.box.At(31, 3), Bgr(0, 0, 60));
}

TEST_F(FolderMergeTest, NothingMatchingStillAsksAndARefusedPatternListsNothing) {
  Picture(QStringLiteral("a.png"), 1, 9, 48, 10, 47, 0xFF0000);
  for (const char* pattern : {"*.bmp", "../*.png"}) {
    FakeMergeTarget target(20, 20, 9, 48, 10, 47, 0);
    MergeFolderPictures(target, MergeOptions{}, folder_, QLatin1String(pattern), sink_);
    EXPECT_EQ(target.box, target.committed) << pattern;
    EXPECT_EQ(target.asked.size(), 1) << pattern;
  }
}


// A folder of many pictures, most without a description (photographs, tiles
// of another program) and one whose description is named in capitals: each
// lookup without regard to case listed the whole folder again, so the
// selection held the program for half a minute over 3,000 such pictures and
// well over a minute when their descriptions were all named so. The folder is
// listed once for the whole merge.
TEST_F(FolderMergeTest, AFolderOfManyPicturesIsListedOnceForTheirDescriptions) {
  struct ListingSink : testing::MergeSink {
    // Told after each picture taken, the last one (z) after every lookup.
    void Status(const QString& text) override {
      MergeSink::Status(text);
      scoped = scoped && core::FolderListingScope::ActiveId() != 0;
      listings = std::max(listings, core::FolderListingScope::ListingsMade());
    }
    bool scoped = true;
    int listings = 0;
  } sink;
  const QByteArray blue = MakePicture(4, 4, [](int, int) { return 0x0000FFu; });
  for (int i = 0; i < 200; ++i)
    WriteFileMakingFolders(folder_ + QStringLiteral("/p%1.png").arg(i, 3, 10, QLatin1Char('0')), blue);
  WriteFileMakingFolders(folder_ + QStringLiteral("/z.png"), MakePicture(4, 4, [](int, int) { return 0xFF0000u; }));
  WriteFileMakingFolders(folder_ + QStringLiteral("/Z.DAT"), QByteArray("1\n9,48\n10,48\n10,47\n9,47\n"));
  FakeMergeTarget target(20, 20, 9, 48, 10, 47, 0);
  MergeFolderPictures(target, MergeOptions{}, folder_, QStringLiteral("*.png"), sink);
  ASSERT_EQ(target.asked, QStringList{FolderMergeKeepText()});
  EXPECT_EQ(target.box.At(10, 10), Bgr(0, 0, 0xFF));  // z, found by its capital description
  EXPECT_NE(std::find(sink.statusTexts.begin(), sink.statusTexts.end(),
                      QStringLiteral("1/201 - ") + folder_ + QStringLiteral("/z.png")),
            sink.statusTexts.end());
  EXPECT_TRUE(sink.scoped) << "the lookups were not made over one listing of the folder";
  EXPECT_EQ(sink.listings, 1);
}

// A folder typed wrong, a file named in its place, or a folder this user may
// not list: said so with its name (and why), and no keep question over the
// unchanged picture; each read as a folder without pictures, ended
// "completed" and asked whether to keep a merged picture that held nothing.
// A folder that is there with no picture over the target still asks.
TEST_F(FolderMergeTest, AFolderThatCannotBeListedIsNamedAndNothingIsAsked) {
  Picture(QStringLiteral("a.png"), 1, 9, 48, 10, 47, 0xFF0000);
  WriteFileMakingFolders(folder_ + QStringLiteral("/plain.txt"), "text");
  struct Case {
    const char* name;
    QString folder;
  } const cases[] = {
      {"not there", folder_ + QStringLiteral("/none")},
      {"a file", folder_ + QStringLiteral("/plain.txt")},
      {"nothing typed", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MergeSink sink;
    FakeMergeTarget target(20, 20, 9, 48, 10, 47, 0x123456);
    MergeFolderPictures(target, MergeOptions{}, c.folder, QStringLiteral("*.png"), sink);
    EXPECT_TRUE(target.asked.isEmpty());
    EXPECT_EQ(target.box, target.committed);
    EXPECT_EQ(target.becameTarget, 0) << "the picture's drawing was taken off for nothing";
    EXPECT_EQ(sink.messages.size(), 1u);
    if (!sink.messages.empty()) {
      EXPECT_TRUE(sink.messages[0].endsWith(QStringLiteral("\r\n") + c.folder)) << sink.messages[0].toStdString();
    }
    EXPECT_FALSE(sink.running);
  }
  // Found without regard to case, as the pictures in it are, and with a
  // blank typed or pasted before or after its name (invisible in the box and
  // in the message, it made the folder "not found"); the picture is merged.
  const QString upper = dir_.path().section(QLatin1Char('/'), 0, -2) + QLatin1Char('/') +
                        dir_.path().section(QLatin1Char('/'), -1).toUpper();
  for (const QString& typed : {upper, folder_ + QStringLiteral(" "), QStringLiteral(" ") + folder_ + QStringLiteral("\t")}) {
    SCOPED_TRACE(typed.toStdString());
    testing::MergeSink sink;
    FakeMergeTarget target(20, 20, 9, 48, 10, 47, 0x123456);
    MergeFolderPictures(target, MergeOptions{}, typed, QStringLiteral("*.png"), sink);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(target.asked, QStringList{FolderMergeKeepText()});
    EXPECT_EQ(target.box.At(10, 10), Bgr(0, 0, 0xFF)) << "a merged";
  }

  const QString locked = folder_ + QStringLiteral("/locked");
  ASSERT_TRUE(QDir().mkdir(locked));
  ASSERT_TRUE(QFile::copy(folder_ + QStringLiteral("/a.png"), locked + QStringLiteral("/a.png")));
  ASSERT_TRUE(QFile::copy(folder_ + QStringLiteral("/a.dat"), locked + QStringLiteral("/a.dat")));
  ASSERT_TRUE(QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::ExeOther));
  ASSERT_TRUE(QFile::setPermissions(locked, {}));
  testing::MergeSink lockedSink;
  FakeMergeTarget lockedTarget(20, 20, 9, 48, 10, 47, 0x123456);
  {
    testsupport::WithoutAccessRights user;
    if (!user.Holds()) {
      QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      GTEST_SKIP() << "the administrator cannot run as another user here";
    }
    MergeFolderPictures(lockedTarget, MergeOptions{}, locked, QStringLiteral("*.png"), lockedSink);
  }
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(lockedTarget.asked.isEmpty());
  ASSERT_EQ(lockedSink.messages.size(), 1u);
  EXPECT_TRUE(lockedSink.messages[0].contains(QStringLiteral("\r\n") + locked + QStringLiteral("\r\n") + locked +
                                              QStringLiteral(": ") + core::CannotBeOpenedText() + QStringLiteral(" (") +
                                              testsupport::PermissionDeniedText() + QLatin1Char(')')))
      << lockedSink.messages[0].toStdString();
}

// A picture whose description gives a corner beyond a single's range is
// left out as one without corners; pasted with a corner at infinity, its
// pixels landed on the target where its three other corners put them.
TEST_F(FolderMergeTest, APictureWithACornerBeyondASinglesRangeIsLeftOut) {
  Picture(QStringLiteral("a.png"), 1, 9, 48, 10, 47, 0xFF0000);
  WriteFileMakingFolders(folder_ + QStringLiteral("/b.png"), MakePicture(40, 40, [](int, int) { return 0x00FF00u; }));
  WriteFileMakingFolders(folder_ + QStringLiteral("/b.dat"), QByteArray("1\n9,48\n1e39,48\n10,47\n9,47\n"));
  FakeMergeTarget target(20, 20, 9, 48, 10, 47, 0);
  MergeFolderPictures(target, MergeOptions{}, folder_, QStringLiteral("*.png"), sink_);
  ASSERT_EQ(target.asked, QStringList{FolderMergeKeepText()});
  for (const auto& [x, y] : {std::pair{1, 1}, {10, 10}, {18, 18}, {1, 18}})
    EXPECT_EQ(target.box.At(x, y), Bgr(0, 0, 0xFF)) << x << "," << y;
  EXPECT_FALSE(Told(QStringLiteral("2/2 - ") + folder_ + QStringLiteral("/b.png")));
}

// Pictures over the target that cannot be read (not a picture, a BMP form
// the image library does not know) are passed over; when none of them
// could be, the merge says so naming the first, and asks nothing over the
// unchanged picture, where it ended "completed" with the keep question.
TEST_F(FolderMergeTest, WhenNoPictureOverTheTargetCanBeReadTheFirstIsNamed) {
  const QByteArray dat("1\n9,48\n10,48\n10,47\n9,47\n");
  WriteFileMakingFolders(folder_ + QStringLiteral("/a.png"), "not a picture");
  WriteFileMakingFolders(folder_ + QStringLiteral("/a.dat"), dat);
  WriteFileMakingFolders(folder_ + QStringLiteral("/b.png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
  WriteFileMakingFolders(folder_ + QStringLiteral("/b.dat"), dat);
  {
    testing::MergeSink sink;
    FakeMergeTarget target(20, 20, 9, 48, 10, 47, 0x123456);
    MergeFolderPictures(target, MergeOptions{}, folder_, QStringLiteral("*.png"), sink);
    EXPECT_TRUE(target.asked.isEmpty());
    EXPECT_EQ(target.box, target.committed);
    EXPECT_FALSE(sink.running);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_TRUE(sink.messages[0].startsWith(QStringLiteral("0 ")) && sink.messages[0].contains(QStringLiteral(" 2 ")))
        << sink.messages[0].toStdString();
    EXPECT_TRUE(sink.messages[0].endsWith(QStringLiteral("\r\n") + folder_ + QStringLiteral("/a.png")))
        << sink.messages[0].toStdString();
    // Ended as a failure, not as completed: the line's first half on the
    // status line.
    EXPECT_TRUE(sink.stopped);
    ASSERT_FALSE(sink.statusTexts.empty());
    EXPECT_EQ(sink.statusTexts.back(), sink.messages[0].section(QStringLiteral("\r\n"), 0, 0));
  }
  // One that can be read: it is pasted and asked about, as before.
  Picture(QStringLiteral("c.png"), 1, 9, 48, 10, 47, 0xFF0000);
  testing::MergeSink sink;
  FakeMergeTarget target(20, 20, 9, 48, 10, 47, 0x123456);
  MergeFolderPictures(target, MergeOptions{}, folder_, QStringLiteral("*.png"), sink);
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(target.asked, QStringList{FolderMergeKeepText()});
  EXPECT_EQ(target.box.At(10, 10), Bgr(0, 0, 0xFF));
}

}  // namespace
}  // namespace imagery
