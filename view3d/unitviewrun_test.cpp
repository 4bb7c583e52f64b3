// The unit-view run with no window: a flight's frame files (written on the
// workers, the same bytes for any thread count, a stop leaving only the
// frames shown), one view into a box through a job sink, and the placing of
// the two units in the source picture.
#include "view3d/unitviewrun.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

#include "pictures/pictureset.h"
#include "pictures/pixels.h"
#include "studies/runfailure.h"
#include "testsupport/testsupport.h"
#include "view3d/player.h"
#include "view3d/stereo.h"

namespace view3d {
namespace {

// A 60 x 60 grid over 6 km with a hill, the map picture in bands of colour.
struct HillMap {
  std::vector<int16_t> cells = std::vector<int16_t>(60 * 60);
  std::vector<uint32_t> colours = std::vector<uint32_t>(60 * 60);
  ZvGrid grid{cells.data(), 59, 59};
  ZvPixels source{colours.data(), 60, 60};
  UnitViewGeometry g;
  HillMap() {
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x)
        cells[size_t(y) * 60 + x] = int16_t(400 + 600 * std::exp(-((x - 35) * (x - 35) + (y - 40) * (y - 40)) / 60.0));
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = uint32_t(0x102030u * (i % 7));
    g.xA = 10, g.yA = 50, g.hA = 900, g.xB = 40, g.yB = 15, g.hB = 1100, g.sizeKm = 6;
    g.azimuth = std::atan2(g.yB - g.yA, g.xB - g.xA), g.eyeOffset = 1, g.viewAngle = 0.7f;
  }
};

QStringList Frames(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("flig*.bmp")}, QDir::Files, QDir::Name);
}

QByteArray Bytes(const QString& folder, const QStringList& names) {
  QByteArray all;
  for (const QString& n : names) {
    QFile f(QDir(folder).filePath(n));
    if (f.open(QIODevice::ReadOnly)) all += f.readAll();
  }
  return all;
}

TEST(WriteFlightFrames, TheFilesAreTheSameForAnyThreadCountAndShowWhatWasHandedOut) {
  const HillMap map;
  const std::vector<EyePosition> eyes = FlightEyes(map.g, 12, 12);
  QByteArray first;
  for (int threads : {1, 3, 8}) {
    QTemporaryDir dir;
    std::vector<QImage> shown;
    ASSERT_TRUE(WriteFlightFrames(&drawpic3Dp, map.g, eyes, map.grid, map.source, 64, 40, threads, dir.path(),
                                  [&](int32_t i, const QImage& image) {
                                    EXPECT_EQ(i, int32_t(shown.size()));
                                    shown.push_back(image.copy());
                                    return true;
                                  }));
    const QStringList names = Frames(dir.path());
    ASSERT_EQ(names.size(), 12) << threads;
    EXPECT_EQ(names.front(), QStringLiteral("flig0001.bmp"));
    EXPECT_EQ(names.back(), QStringLiteral("flig0012.bmp"));
    // Each file holds the frame that was shown, mark included.
    const QImage last(QDir(dir.path()).filePath(names.back()));
    EXPECT_EQ(last.convertToFormat(QImage::Format_RGB32), shown.back().convertToFormat(QImage::Format_RGB32));
    const QByteArray bytes = Bytes(dir.path(), names);
    if (first.isEmpty()) first = bytes;
    EXPECT_EQ(bytes, first) << threads << " threads";
  }
}

// The frames as they were written before the workers wrote them: rendered
// on the pipeline, then on the calling thread copied into the box image,
// marked and saved, in order.
QByteArray FramesWrittenInOrder(const HillMap& map, const std::vector<EyePosition>& eyes, int32_t width,
                                int32_t height, const QString& folder) {
  QImage image(width, height, QImage::Format_RGB32);
  const int32_t cx = int32_t(std::nearbyint(width / 2.0)), cy = int32_t(std::nearbyint(height / 2.0));
  QStringList names;
  RenderFlight(&drawpic3Dp, map.g, eyes, map.grid, map.source, width, height, 1,
               [&](int32_t i, const core::PixelArray& frame, int32_t footRow) {
                 pictures::CopyPixelsToImage(frame, image);
                 if (footRow >= cy) {
                   QPainter p(&image);
                   p.setBrush(Qt::NoBrush);
                   p.setPen(QPen(Qt::black, 1));
                   p.drawEllipse(QPoint(cx, cy), 3, 3);
                   p.setPen(QPen(Qt::white, 1));
                   p.drawEllipse(QPoint(cx, cy), 5, 5);
                   p.setPen(QPen(Qt::black, 1));
                   p.drawLine(cx, footRow, cx, cy - 1);
                 }
                 names << FlightFrameName(i + 1);
                 return image.convertToFormat(QImage::Format_RGB888)
                     .save(QDir(folder).filePath(names.back()), "BMP");
               });
  return Bytes(folder, names);
}

TEST(WriteFlightFrames, TheBytesAreThoseOfFramesWrittenInOrder) {
  HillMap map;
  map.g.stereo = true;
  const std::vector<EyePosition> eyes = FlightEyes(map.g, 9, 9);
  QTemporaryDir before, after;
  const QByteArray reference = FramesWrittenInOrder(map, eyes, 80, 50, before.path());
  ASSERT_FALSE(reference.isEmpty());
  ASSERT_TRUE(WriteFlightFrames(&drawpic3Dp, map.g, eyes, map.grid, map.source, 80, 50, 4, after.path(),
                                [](int32_t, const QImage&) { return true; }));
  EXPECT_EQ(Frames(after.path()), Frames(before.path()));
  EXPECT_EQ(Bytes(after.path(), Frames(after.path())), reference);
}

TEST(WriteFlightFrames, AStopLeavesTheFramesShownBeforeIt) {
  const HillMap map;
  const std::vector<EyePosition> eyes = FlightEyes(map.g, 30, 30);
  for (int threads : {1, 8}) {
    QTemporaryDir dir;
    int handed = 0;
    EXPECT_FALSE(WriteFlightFrames(&drawpic3Dp, map.g, eyes, map.grid, map.source, 32, 20, threads, dir.path(),
                                   [&](int32_t, const QImage&) { return ++handed < 4; }));
    EXPECT_EQ(Frames(dir.path()).size(), 3) << threads << " threads: frame 4 was refused, none after it stays";
  }
}

// A frame that cannot be written, or whose picture cannot be had (wider than
// any picture may be, as when memory runs out): the flight ends at the first
// frame, naming it, with no frame handed out or left behind. A frame that
// could not be had was written blank, or a stereo frame with one eye, and
// the flight went on as whole.
TEST(WriteFlightFrames, AFrameThatCannotBeWrittenOrHadEndsTheFlightNamingIt) {
  const struct {
    const char* name;
    bool stereo;
    int32_t width;
    bool folderMissing;
  } cases[] = {
      {"the folder missing", false, 32, true},
      {"a plain frame not had", false, core::PixelArray::kMaxSide + 1, false},
      {"a stereo frame not had", true, core::PixelArray::kMaxSide + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HillMap map;
    map.g.stereo = c.stereo;
    const std::vector<EyePosition> eyes = FlightEyes(map.g, 5, 5);
    QTemporaryDir dir;
    const QString folder =
        c.folderMissing ? QDir(dir.path()).filePath(QStringLiteral("no/such/folder")) : dir.path();
    QString failed;
    int handed = 0;
    EXPECT_FALSE(WriteFlightFrames(&drawpic3Dp, map.g, eyes, map.grid, map.source, c.width, 2, 4, folder,
                                   [&](int32_t, const QImage&) { return ++handed > 0; }, &failed));
    EXPECT_EQ(handed, 0);
    EXPECT_TRUE(failed.endsWith(QStringLiteral("flig0001.bmp"))) << failed.toStdString();
    EXPECT_TRUE(Frames(dir.path()).isEmpty()) << Frames(dir.path()).join(QLatin1Char(' ')).toStdString();
  }
}

// A stereo flight whose frames cannot have their second eye's pixels writes
// no frame and ends naming the first: its frames were written with one eye
// and the flight read as drawn.
TEST(WriteFlightFrames, AStereoFrameWithoutPixelsForItsSecondEyeIsNotWritten) {
  HillMap map;
  map.g.stereo = true;
  const std::vector<EyePosition> eyes = FlightEyes(map.g, 4, 4);
  for (int threads : {1, 4}) {
    QTemporaryDir dir;
    QString failed;
    int handed = 0;
    SetStereoPixelsAllocatorForTests([](core::PixelArray&, int32_t, int32_t) { return false; });
    const bool complete = WriteFlightFrames(&drawpic3Dp, map.g, eyes, map.grid, map.source, 32, 20, threads,
                                            dir.path(), [&](int32_t, const QImage&) { return ++handed > 0; }, &failed);
    SetStereoPixelsAllocatorForTests(nullptr);
    EXPECT_FALSE(complete) << threads;
    EXPECT_EQ(handed, 0) << threads;
    EXPECT_TRUE(failed.endsWith(QStringLiteral("flig0001.bmp"))) << failed.toStdString();
    EXPECT_TRUE(Frames(dir.path()).isEmpty()) << threads << " threads: a one-eyed frame stays";
  }
}

// A full disk cuts a frame short: small frames fit the image writer's
// buffer, whose failing flush at the close it never reported, so a cut frame
// counted as written and the flight played on to its end over cut files.
TEST(WriteFlightFrames, AFrameCutShortByAFullDiskEndsTheFlightAndLeavesNoCutFile) {
  const HillMap map;
  const std::vector<EyePosition> eyes = FlightEyes(map.g, 4, 4);
  QTemporaryDir dir;
  QString failed;
  int handed = 0;
  bool complete = true;
  {
    const testsupport::FileSizeLimit limit(1000);  // a 32 x 20 frame is 1974 bytes
    complete = WriteFlightFrames(&drawpic3Dp, map.g, eyes, map.grid, map.source, 32, 20, 2, dir.path(),
                                 [&](int32_t, const QImage&) { return ++handed > 0; }, &failed);
  }
  EXPECT_FALSE(complete);
  EXPECT_EQ(handed, 0);
  EXPECT_TRUE(failed.endsWith(QStringLiteral("flig0001.bmp"))) << failed.toStdString();
  EXPECT_TRUE(Frames(dir.path()).isEmpty()) << Frames(dir.path()).join(QLatin1Char(' ')).toStdString();
}

// The source picture: the hill map's colours, committed.
struct SourcePicture {
  pictures::PictureSet set;
  pictures::Picture& picture = set.Add();
  explicit SourcePicture(const HillMap& map) {
    picture.image = QImage(60, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) picture.image.setPixel(x, y, 0xFF000000u | map.colours[size_t(59 - y) * 60 + x]);
    picture.Commit();
  }
};

TEST(RunUnitView, OneViewIntoTheBoxWithProgressAndAFlightThroughTheSink) {
  const HillMap map;
  SourcePicture source(map);
  QImage box(48, 30, QImage::Format_RGB32);
  box.fill(Qt::red);
  int refreshes = 0;
  UnitViewTarget target;
  target.image = &box;
  target.refresh = [&] { ++refreshes; };
  UnitViewRequest request;
  request.geometry = map.g;
  core::QuietJobSink sink;
  EXPECT_EQ(RunUnitView(request, &drawpic3Dp, map.grid, source.picture, target, sink), UnitViewOutcome::kDrawn);
  EXPECT_EQ(sink.kind, 9);
  EXPECT_FALSE(sink.running);
  EXPECT_FLOAT_EQ(sink.maximum, 48) << "one column a step";
  EXPECT_FALSE(sink.progress.empty());
  EXPECT_GT(refreshes, 0);
  EXPECT_NE(box.pixel(0, 0), QColor(Qt::red).rgb()) << "the box is drawn over";

  // A stop at the first column: nothing more is drawn.
  core::QuietJobSink stopping;
  stopping.stopAt = 0;
  EXPECT_EQ(RunUnitView(request, &drawpic3Dp, map.grid, source.picture, target, stopping),
            UnitViewOutcome::kStopped);
  EXPECT_FALSE(stopping.running);

  // A flight of 6 frames into a folder, the box showing the last.
  QTemporaryDir dir;
  request.frames = 6;
  request.framesFolder = dir.path();
  request.threads = 4;
  std::vector<QString> captions;
  target.caption = [&](const QString& c) { captions.push_back(c); };
  core::QuietJobSink flight;
  EXPECT_EQ(RunUnitView(request, &drawpic3Dp, map.grid, source.picture, target, flight), UnitViewOutcome::kDrawn);
  EXPECT_EQ(Frames(dir.path()).size(), 6);
  EXPECT_FLOAT_EQ(flight.maximum, 6);
  ASSERT_EQ(captions.size(), 6u);
  EXPECT_EQ(captions.back(), QStringLiteral("flig0006.bmp (6/6)"));
  const QImage last(QDir(dir.path()).filePath(QStringLiteral("flig0006.bmp")));
  EXPECT_EQ(last.convertToFormat(QImage::Format_RGB32), box);
}

// A flight ended by a frame that cannot be written said so in a message and
// then ended its job as completed: the status line read "completed" for a
// flight cut short. It names the frame not written, as the message does.
TEST(RunUnitView, AFlightEndedByAFrameNotWrittenSaysSoOnTheStatusLine) {
  // The job's end as the status line shows it: the job control writes its
  // own text there.
  struct StatusSink : core::QuietJobSink {
    void End() override {
      QuietJobSink::End();
      statusTexts.push_back(QStringLiteral("<job's end>"));
    }
  };
  const HillMap map;
  SourcePicture source(map);
  QImage box(32, 20, QImage::Format_RGB32);
  UnitViewTarget target;
  target.image = &box;
  QTemporaryDir dir;
  UnitViewRequest request;
  request.geometry = map.g;
  request.frames = 3;
  request.framesFolder = QDir(dir.path()).filePath(QStringLiteral("no/such/folder"));
  request.threads = 2;
  StatusSink sink;
  EXPECT_EQ(RunUnitView(request, &drawpic3Dp, map.grid, source.picture, target, sink), UnitViewOutcome::kStopped);
  EXPECT_FALSE(sink.running);
  ASSERT_EQ(sink.messages.size(), 1u);
  ASSERT_FALSE(sink.statusTexts.empty());
  EXPECT_EQ(sink.statusTexts.back().toStdString(), sink.messages[0].toStdString());
  EXPECT_TRUE(sink.statusTexts.back().endsWith(QStringLiteral("flig0001.bmp")));
}

TEST(RunUnitView, WithoutCommittedColoursNothingIsDrawn) {
  const HillMap map;
  SourcePicture source(map);
  source.picture.dib.reset();
  QImage box(16, 10, QImage::Format_RGB32);
  UnitViewTarget target;
  target.image = &box;
  UnitViewRequest request;
  request.geometry = map.g;
  core::QuietJobSink sink;
  EXPECT_EQ(RunUnitView(request, &drawpic3Dp, map.grid, source.picture, target, sink), UnitViewOutcome::kFailed);
  EXPECT_FALSE(sink.running) << "the job ends on every path";
  // Ended as a stop does, the failure then said: it read "completed." over
  // the white box.
  EXPECT_TRUE(sink.stopped);
  EXPECT_EQ(sink.statusTexts.size(), 1u);
}

// A box whose pixels cannot be had (wider than a pixel array holds, as a
// box without memory for them): nothing drawn, the job ended as a stop and
// the failure said, where it read "completed." over the white box.
TEST(RunUnitView, ABoxWhosePixelsCannotBeHadIsAFailure) {
  const HillMap map;
  SourcePicture source(map);
  QImage box(core::PixelArray::kMaxSide + 1, 2, QImage::Format_RGB32);
  UnitViewTarget target;
  target.image = &box;
  UnitViewRequest request;
  request.geometry = map.g;
  core::QuietJobSink sink;
  EXPECT_EQ(RunUnitView(request, &drawpic3Dp, map.grid, source.picture, target, sink), UnitViewOutcome::kFailed);
  EXPECT_FALSE(sink.running);
  EXPECT_TRUE(sink.stopped);
  ASSERT_EQ(sink.statusTexts.size(), 1u);
  EXPECT_TRUE(sink.statusTexts[0].endsWith(studies::StudyRunFailure::NotEnoughMemoryText()))
      << sink.statusTexts[0].toStdString();
}

// A stereo view whose second eye's pixels cannot be had is a failure, its job
// ended as a stop and "not enough memory" said on the status line: one eye
// was shown, kept as the stereo view and "completed.".
TEST(RunUnitView, AStereoViewWithoutPixelsForItsSecondEyeIsAFailure) {
  HillMap map;
  map.g.stereo = true;
  SourcePicture source(map);
  QImage box(16, 10, QImage::Format_RGB32);
  UnitViewTarget target;
  target.image = &box;
  UnitViewRequest request;
  request.geometry = map.g;
  core::QuietJobSink sink;
  SetStereoPixelsAllocatorForTests([](core::PixelArray&, int32_t, int32_t) { return false; });
  const UnitViewOutcome outcome = RunUnitView(request, &drawpic3Dp, map.grid, source.picture, target, sink);
  SetStereoPixelsAllocatorForTests(nullptr);
  EXPECT_EQ(outcome, UnitViewOutcome::kFailed);
  EXPECT_FALSE(sink.running);
  EXPECT_TRUE(sink.stopped) << "the end reads \"completed.\"";
  ASSERT_EQ(sink.statusTexts.size(), 1u);
  EXPECT_TRUE(sink.statusTexts[0].endsWith(studies::StudyRunFailure::NotEnoughMemoryText()));
}

// A failure on the way (here the box's refresh, as memory running out
// would) left the job running: the main window's menus locked for good.
TEST(RunUnitView, AFailureOnTheWayEndsTheJob) {
  const HillMap map;
  SourcePicture source(map);
  QImage box(16, 10, QImage::Format_RGB32);
  UnitViewTarget target;
  target.image = &box;
  target.refresh = [] { throw std::bad_alloc(); };
  UnitViewRequest request;
  request.geometry = map.g;
  core::QuietJobSink sink;
  EXPECT_THROW(RunUnitView(request, &drawpic3Dp, map.grid, source.picture, target, sink), std::bad_alloc);
  EXPECT_FALSE(sink.running);
  EXPECT_TRUE(sink.stopped) << "the end reads \"completed.\"";
  EXPECT_EQ(sink.statusTexts.size(), 1u);
}

TEST(PlaceUnitView, BothUnitsInsideTheFrame) {
  geodesy::PictureFrame frame{1, 9.0f, 47.6f, 9.2f, 47.6f, 9.2f, 47.5f, 9.0f, 47.5f, 200, 100};
  UnitViewGeometry g;
  ASSERT_TRUE(PlaceUnitView(frame, 9.05f, 47.55f, 9.15f, 47.55f, g));
  EXPECT_NEAR(g.xA, 50, 1);
  EXPECT_NEAR(g.xB, 150, 1);
  EXPECT_NEAR(g.azimuth, 0, 1e-3);
  EXPECT_FALSE(PlaceUnitView(frame, 8.0f, 47.55f, 9.15f, 47.55f, g)) << "A outside";
}

TEST(PlaceUnitView, AUnitStandsOnItsOwnCellOnAPictureOfAnotherSize) {
  // A 101 x 101 grid rising 100 m a cell eastward and 30 m northward, and map
  // pictures of it at 1, 2, 5 and 10 pixels a cell. Each unit is placed at the
  // geographic point of a known cell, as the status line converts it: the
  // view must see the same ground, so the target's foot row is the same on
  // every picture (a narrow view makes it a few rows per metre of ground).
  constexpr int32_t kCells = 101;
  std::vector<int16_t> cells(size_t(kCells) * kCells);
  for (int y = 0; y < kCells; ++y)
    for (int x = 0; x < kCells; ++x) cells[size_t(y) * kCells + x] = int16_t(100 + 100 * x + 30 * y);
  const ZvGrid grid{cells.data(), kCells - 1, kCells - 1};
  float sizeKm = 10;
  float lon[4], lat[4];
  geodesy::ComputeMapCorners(9.5f, 47.5f, sizeKm, kCells, kCells, lon, lat);
  auto geoOfCell = [&](float gx, float gy, float& longitude, float& latitude) {
    longitude = lon[0] + gx / (kCells - 1) * (lon[2] - lon[0]);
    latitude = lat[2] + gy / (kCells - 1) * (lat[0] - lat[2]);
  };
  float lonA, latA, lonB, latB;
  geoOfCell(6, 12, lonA, latA);
  geoOfCell(94, 81, lonB, latB);
  {  // The status line's conversion puts them on those cells.
    float x = 0, y = 0;
    geodesy::GeoToGridPosition(lon, lat, kCells, kCells, lonB, latB, x, y, -1);
    ASSERT_EQ(x, 94.0f);
    ASSERT_EQ(y, 81.0f);
  }
  std::vector<int32_t> feet;
  for (int32_t perCell : {1, 2, 5, 10}) {
    const int32_t side = (kCells - 1) * perCell + 1;
    geodesy::PictureFrame frame{1, lon[0], lat[0], lon[1], lat[1], lon[2], lat[2], lon[3], lat[3], side, side};
    UnitViewGeometry g;
    ASSERT_TRUE(PlaceUnitView(frame, lonA, latA, lonB, latB, g));
    ASSERT_EQ(g.xB, float(94 * perCell)) << perCell;
    std::vector<uint32_t> colours(size_t(side) * side, 0x808080u);
    const ZvPixels source{colours.data(), side, side};
    g.hA = 100 + 100 * 6 + 30 * 12 + 300, g.hB = 100 + 100 * 94 + 30 * 81 + 10;
    g.sizeKm = sizeKm, g.viewAngle = 0.02f;
    core::PixelArray out, scratch;
    ASSERT_TRUE(out.Allocate(64, 40));
    feet.push_back(RenderUnitView(&drawpic3Dp, g, EyePosition{g.xA, g.yA, g.hA}, grid, source, out, scratch, nullptr,
                                  nullptr));
  }
  for (size_t i = 1; i < feet.size(); ++i) EXPECT_EQ(feet[i], feet[0]) << "picture " << i << " against the first";
}

}  // namespace
}  // namespace view3d
