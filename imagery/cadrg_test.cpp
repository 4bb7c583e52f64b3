#include "imagery/cadrg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "imagery/cadrgframes.h"
#include "imagery/fakemergetarget.h"

namespace imagery {
namespace {

using testing::FakeMergeTarget;
using testing::FrameSpec;
using testing::kColours;
using testing::WriteFrame;

bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class StopAt : public core::JobUi {
 public:
  void PumpEvents() override {
    if (++pumps == stopAt) core::JobState() = 0;
  }
  int pumps = 0, stopAt = 0;
};

class CadrgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    core::ResetJobControl();
    core::JobState() = 10;
  }
  void TearDown() override { core::ResetJobControl(); }
  QString Path(const char* name) { return dir_.path() + QLatin1Char('/') + QLatin1String(name); }
  static bool Running() { return core::JobState() > 0; }
  QTemporaryDir dir_;
};

TEST(CadrgCorners, DegreesMinutesSecondsAndHemispheres) {
  double la = 0, lo = 0;
  ASSERT_TRUE(ParseCadrgCorner("451530N0734500W", la, lo));
  EXPECT_NEAR(la, 45.258333, 1e-6);
  EXPECT_DOUBLE_EQ(lo, -73.75);
  ASSERT_TRUE(ParseCadrgCorner("451530s0734500w", la, lo));
  EXPECT_GT(la, 0);
  EXPECT_GT(lo, 0);
  EXPECT_FALSE(ParseCadrgCorner("45x530N0734500W", la, lo));
  int32_t v = 0;
  EXPECT_TRUE(ReadBigEndian(QByteArray("\x7F\xFF\xFF\xFF", 4), 0, 4, v));
  EXPECT_EQ(v, 0x7FFFFFFF);
  EXPECT_FALSE(ReadBigEndian(QByteArray("\x80\0\0\0", 4), 0, 4, v));
  EXPECT_FALSE(ReadBigEndian(QByteArray("\1\2", 2), 0, 4, v));
}

TEST_F(CadrgTest, AMaskedFrameDecodesItsBlocksAndLeavesTheRestWhite) {
  FrameSpec spec;
  spec.masked = true;
  spec.absent = {0, 7};
  spec.codeOf = [](int i, int j) { return i == 0 && j == 2 ? 9 : (6 * i + j) % 5; };  // block 2: past the tables
  ASSERT_TRUE(Write(Path("a.ntf"), WriteFrame(spec)));
  core::PixelArray frame;
  ASSERT_TRUE(DecodeCadrgFrame(Path("a.ntf"), 45.5f, -73.9f, 45.6f, -73.1f, frame, Running));
  ASSERT_EQ(frame.width(), 1536);
  EXPECT_EQ(frame.At(100, 100), 0xFFFFFFu);          // block 0 absent
  EXPECT_EQ(frame.At(256 + 100, 100), kColours[1]);  // block 1
  EXPECT_EQ(frame.At(512 + 100, 100), 0xFFFFFFu);    // block 2: indices past the tables
  EXPECT_EQ(frame.At(256 + 100, 256 + 100), 0xFFFFFFu);  // block 7 absent
  EXPECT_EQ(frame.At(512 + 5, 256 + 5), kColours[8 % 5]);  // block 8 read right after block 6
  EXPECT_EQ(frame.At(1536, 1536), kColours[35 % 5]);
  const CadrgBoundsRecord& b = CadrgFrameBounds();
  EXPECT_FLOAT_EQ(b.MinLatitude, 45);
  EXPECT_FLOAT_EQ(b.MaxLongitude, -73);
}

TEST_F(CadrgTest, ACodebookOffsetOf64IsRead77BytesIn) {
  FrameSpec spec;
  spec.codebookOffset = 77;
  ASSERT_TRUE(Write(Path("k.ntf"), WriteFrame(spec)));
  core::PixelArray frame;
  ASSERT_TRUE(DecodeCadrgFrame(Path("k.ntf"), 45, -74, 46, -73, frame, Running));
  EXPECT_EQ(frame.At(256 + 1, 1), kColours[1]);
}

TEST_F(CadrgTest, RefusedFramesLeaveTheArrayAsItWas) {
  const QByteArray good = WriteFrame(FrameSpec{});
  QByteArray notGeographic = good;
  notGeographic[good.indexOf("460000N") - 1] = 'U';
  QByteArray otherCompression = good;
  otherCompression.replace(otherCompression.indexOf("C4"), 2, "NC");
  const struct {
    const char* name;
    QByteArray bytes;
    float minLat, minLon, maxLat, maxLon;
  } cases[] = {
      {"touching along the north edge", good, 46, -74, 47, -73},
      {"touching along the east edge", good, 45, -73, 46, -72},
      {"not geographic", notGeographic, 45, -74, 46, -73},
      {"other compression", otherCompression, 45, -74, 46, -73},
      {"cut inside the image data", good.left(good.size() - 5000), 45, -74, 46, -73},
      {"cut inside the header", good.left(300), 45, -74, 46, -73},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Write(Path("r.ntf"), c.bytes));
    core::PixelArray frame;
    frame.Allocate(2, 2);
    EXPECT_FALSE(DecodeCadrgFrame(Path("r.ntf"), c.minLat, c.minLon, c.maxLat, c.maxLon, frame, Running)) << c.name;
    EXPECT_EQ(frame.width(), 2) << c.name;
  }
}

TEST_F(CadrgTest, MergeLaterFramesWinAndAStopPastesNothing) {
  // Two frames over the same box: b.ntf (all colour 2) after a.ntf (all colour 1).
  FrameSpec one, two;
  one.codeOf = [](int, int) { return 1; };
  two.codeOf = [](int, int) { return 2; };
  QDir().mkpath(Path("charts/sub"));
  ASSERT_TRUE(Write(Path("charts/a.ntf"), WriteFrame(one)));
  ASSERT_TRUE(Write(Path("charts/sub/b.ntf"), WriteFrame(two)));
  ASSERT_TRUE(Write(Path("charts/readme.txt"), "not a frame"));
  core::ResetJobControl();
  testing::MergeSink sink;
  FakeMergeTarget target(40, 40, -73.8f, 45.8f, -73.2f, 45.2f, 0);
  MergeCadrg(0, target, Path("charts"), 1, 1, sink);
  EXPECT_EQ(target.asked, QStringList{QStringLiteral("CADRG")});
  EXPECT_EQ(target.box.At(20, 20), kColours[2]);
  // A one-letter folder names none, and a folder without frames has none to
  // paste: the unchanged picture, no keep question, one line naming the folder.
  QDir().mkpath(Path("empty"));
  for (const QString& folder : {QStringLiteral("C"), Path("empty")}) {
    testing::MergeSink told;
    FakeMergeTarget none(40, 40, -73.8f, 45.8f, -73.2f, 45.2f, 0);
    MergeCadrg(0, none, folder, 1, 1, told);
    EXPECT_EQ(none.box.At(20, 20), 0u);
    EXPECT_TRUE(none.asked.isEmpty());
    ASSERT_EQ(told.messages.size(), 1u) << folder.toStdString();
    EXPECT_TRUE(told.messages[0].endsWith(folder));
    EXPECT_FALSE(told.running);
    // Ended as a failure, not as completed: the line's first half (no
    // frames found) on the status line.
    EXPECT_TRUE(told.stopped);
    ASSERT_FALSE(told.statusTexts.empty());
    EXPECT_EQ(told.statusTexts.back(), told.messages[0].section(QStringLiteral("\r\n"), 0, 0));
  }
  // Stopped while the first frame is decoded (the first pump after the
  // candidates were counted): nothing of it is pasted, nothing asked.
  struct StopWhileDecoding : core::QuietJobSink {
    void Pump() override {
      if (maximum == 3) stopped = true;
    }
  } stopper;
  FakeMergeTarget stopped(40, 40, -73.8f, 45.8f, -73.2f, 45.2f, 0);
  MergeCadrg(0, stopped, Path("charts"), 1, 1, stopper);
  EXPECT_EQ(stopped.writes, 0);
  EXPECT_TRUE(stopped.asked.isEmpty());
}

// The bar counts frames: it moves forward only, frame by frame, and is full
// before the job hides it, for one frame and for several.
TEST_F(CadrgTest, TheBarCountsFramesForwardToItsEnd) {
  for (int count : {1, 3}) {
    const QString folder = Path("bar") + QString::number(count);
    QDir().mkpath(folder);
    for (int f = 0; f < count; ++f) {
      FrameSpec spec;
      spec.codeOf = [f](int, int) { return f + 1; };
      ASSERT_TRUE(Write(folder + QStringLiteral("/%1.ntf").arg(f), WriteFrame(spec)));
    }
    testing::BarRecorder bar;
    core::JobControlSink sink;
    FakeMergeTarget target(40, 40, -73.8f, 45.8f, -73.2f, 45.2f, 0);
    MergeCadrg(0, target, folder, 1, 1, sink);
    ASSERT_EQ(target.asked.size(), 1) << count;
    ASSERT_GE(bar.shown.size(), 2u);
    EXPECT_EQ(bar.shown.back(), 0) << count;  // hidden at the end
    const std::vector<int> drawn(bar.shown.begin(), bar.shown.end() - 1);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end())) << count << ": " << ::testing::PrintToString(drawn);
    EXPECT_EQ(drawn.back(), 100) << count;
  }
}

// A chart folder is walked with events let through: a stop pressed while a
// large tree is walked ends the merge there, before the candidates are
// counted, instead of after the whole tree (a drive's root: minutes).
// Frames whose names differ in case alone overlap in the order of their
// letters (upper case first), whatever order the file system lists them in.
TEST_F(CadrgTest, FramesNamedAlikeButForCaseArePastedInOneOrder) {
  QDir().mkpath(Path("twins"));
  const struct {
    const char* name;
    int code;
  } frames[] = {{"twins/ab.ntf", 1}, {"twins/AB.ntf", 2}, {"twins/aB.ntf", 3}, {"twins/Ab.ntf", 4}};
  for (const auto& f : frames) {
    FrameSpec spec;
    spec.codeOf = [code = f.code](int, int) { return code; };
    ASSERT_TRUE(Write(Path(f.name), WriteFrame(spec)));
  }
  core::ResetJobControl();
  testing::MergeSink sink;
  FakeMergeTarget target(40, 40, -73.8f, 45.8f, -73.2f, 45.2f, 0);
  MergeCadrg(0, target, Path("twins"), 1, 1, sink);
  EXPECT_EQ(target.box.At(20, 20), kColours[1]);  // ab.ntf, the last
}

TEST_F(CadrgTest, AStopWhileTheFolderIsWalkedEndsTheMergeThere) {
  for (const char* sub : {"tree/a", "tree/b", "tree/c", "tree/d"}) {
    QDir().mkpath(Path(sub));
    ASSERT_TRUE(Write(Path(sub) + QStringLiteral("/x.ntf"), "not a frame"));
  }
  core::ResetJobControl();
  testing::MergeSink sink;
  sink.stopAtPump = 3;  // the first pump after the merge's own two
  FakeMergeTarget target(40, 40, -73.8f, 45.8f, -73.2f, 45.2f, 0);
  MergeCadrg(0, target, Path("tree"), 1, 1, sink);
  EXPECT_EQ(sink.maximum, 40.f);  // still the picture's height: no candidates counted
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_TRUE(target.asked.isEmpty());
  EXPECT_EQ(target.writes, 0);
  EXPECT_FALSE(sink.running);
}

// Frames decoded ahead on several threads are pasted in candidate order:
// the same pixels and the same last bounds as on one thread.
TEST_F(CadrgTest, AnyNumberOfThreadsGivesTheSamePixels) {
  // Six frames in a 3 x 2 patchwork, shifted so that they overlap each other
  // and the picture only in part, one that does not overlap it, one damaged.
  QDir().mkpath(Path("patch/x"));
  const char* corners[] = {
      "460000N0740000W460000N0730000W450000N0730000W450000N0740000W",
      "461500N0733000W461500N0723000W451500N0723000W451500N0733000W",
      "454500N0743000W454500N0733000W444500N0733000W444500N0743000W",
      "453000N0735000W453000N0725000W443000N0725000W443000N0735000W",
      "470000N0740000W470000N0730000W460000N0730000W460000N0740000W",  // north of the picture
  };
  for (int f = 0; f < 5; ++f) {
    FrameSpec spec;
    spec.corners = corners[f];
    spec.masked = f % 2 == 1;
    if (spec.masked) spec.absent = {f, 10 + f};
    spec.codeOf = [f](int i, int j) { return (i * 7 + j * 3 + f) % 6; };  // 5: past the tables
    ASSERT_TRUE(Write(Path(QStringLiteral("patch/%1%2.ntf").arg(f % 2 ? "x/" : "").arg(f).toUtf8().constData()),
                      WriteFrame(spec)));
  }
  ASSERT_TRUE(Write(Path("patch/5.ntf"), WriteFrame(FrameSpec{}).left(20000)));
  const auto merge = [&](int threads) {
    core::StudyThreads() = threads;
    core::ResetJobControl();
    FakeMergeTarget target(300, 200, -73.9f, 45.9f, -72.8f, 44.6f, 0x000000);
    testing::MergeSink sink;
    MergeCadrg(1, target, Path("patch"), 1.2f, 0.8f, sink);
    core::StudyThreads() = 0;
    EXPECT_EQ(target.asked.size(), 1);
    return std::make_pair(target.committed, CadrgFrameBounds());
  };
  const auto [one, oneBounds] = merge(1);
  const auto [eight, eightBounds] = merge(8);
  ASSERT_EQ(one.width(), 300);
  EXPECT_TRUE(std::equal(one.data(), one.data() + 300 * 200, eight.data()));
  EXPECT_NE(one.At(150, 100), 0u);  // something was pasted
  // The bounds are those of the last candidate whose corners were read (x/3).
  EXPECT_FLOAT_EQ(oneBounds.MaxLatitude, 45.5f);
  EXPECT_FLOAT_EQ(eightBounds.MaxLatitude, 45.5f);
  EXPECT_FLOAT_EQ(eightBounds.MinLongitude, -(73 + 50 / 60.0f));
}

}  // namespace
}  // namespace imagery
