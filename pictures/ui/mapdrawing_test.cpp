#include "pictures/ui/mapdrawing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <tuple>

#include <FreeImage.h>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "pictures/picturefiles.h"
#include "pictures/colorscales.h"
#include "pictures/mapdraw.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/picturebox.h"
#include "pictures/ui/windowservices.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

namespace pictures {
namespace {

// Stops the job at the first progress report, as the Stop button does.
class StoppingUi : public core::JobUi {
 public:
  void PumpEvents() override {
    ++pumps;
    if (stop && core::JobState() == 1) core::JobState() = 0;
  }
  bool stop = false;
  int pumps = 0;
};

class MapPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetJobControl();
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    // The library, loaded once per process, keeps the progress callback an
    // earlier test's job registered, whose answer outside a job is "stop":
    // each test starts with one that goes on, as a process of its own does.
    core::MakerLibrary::Instance().RegisterProgressCallback(+[](int32_t) -> int32_t { return 1; });
    terrain::ResetTerrainState();
    ResetMapDrawingState();
    ResetColorScales();
    oldSink_ = core::SetMessageSink([this](const QString& prompt, int32_t) {
      messages.push_back(prompt);
      return 1;
    });
    core::ProgramSettings().DrawObject = 0;
    core::ProgramSettings().StratLegend = 1;
    PictureWindowServices().DrawLegend = [this] { ++legends; };

    // 400 x 300 cells at 100 m with a raised north-west corner.
    terrain::TerrainStateRecord& t = terrain::TerrainState();
    t.ElevationGrid.Resize(400, 300);
    t.ElevationGrid.Fill(100);
    for (int y = 200; y < 300; ++y)
      for (int x = 0; x < 100; ++x) t.ElevationGrid.At(x, y) = 900;
    t.MapRecord.Mapmode = 3;  // X-ray: brightness by height
    t.MapRecord.minx = 100;
    t.MapRecord.maxx = 900;
    t.MapRecord.SizeKm = 30;
    t.MapCorners.Lon = {9.0f, 9.5f, 9.5f, 9.0f};
    t.MapCorners.Lat = {47.6f, 47.6f, 47.3f, 47.3f};
    t.MapFilePath = QStringLiteral("/maps/alps.map");
  }
  void TearDown() override {
    core::SetJobUi(nullptr);
    core::SetMessageSink(oldSink_);
    PictureWindowServices() = PictureWindowServicesRecord();
    for (frmPic* w : PictureWindows()) delete w;
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    core::ResetJobControl();
  }
  static QRgb Committed(frmPic* w, int x, int yFromTop) {
    RGBQUAD q{};
    FreeImage_GetPixelColor(w->Pic().dib.get(), unsigned(x),
                            unsigned(FreeImage_GetHeight(w->Pic().dib.get()) - 1 - yFromTop), &q);
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }

  std::vector<QString> messages;
  int legends = 0;
  core::MessageSink oldSink_;
};

TEST_F(MapPicture, OnePixelPerCellWithTheMapFrameAndTheNorthWestOnTopLeft) {
  EXPECT_TRUE(DrawMapPicture(nullptr));
  frmPic* w = PictureWindowFor(Pictures().Current());
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Pic().dib);
  EXPECT_EQ(FreeImage_GetWidth(w->Pic().dib.get()), 400u);
  EXPECT_EQ(FreeImage_GetHeight(w->Pic().dib.get()), 300u);
  EXPECT_EQ(w->Pic().Pictype, 1);
  EXPECT_EQ(w->Pic().lon1, 9.0f);
  EXPECT_EQ(w->Pic().lon4, 9.0f);
  EXPECT_EQ(w->Pic().lat1, 47.6f);
  EXPECT_EQ(w->Pic().lat2, 47.6f);
  EXPECT_EQ(w->Pic().Source, QStringLiteral("/maps/alps.map"));
  EXPECT_EQ(w->Pic().Mapmode, 3);
  EXPECT_TRUE(w->Pic().PicIsNew);
  EXPECT_EQ(Committed(w, 0, 0), qRgb(255, 255, 255));  // raised north-west corner
  EXPECT_EQ(Committed(w, 399, 299), qRgb(0, 0, 0));
  EXPECT_EQ(w->Picture1->Image().pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_TRUE(w->Picture1->isEnabled());
  EXPECT_FALSE(MapDrawingState().NewPictureMode);  // cleared at the end
  EXPECT_EQ(legends, 0);                             // legends only in mode 5
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(core::JobState(), 0);
}

// A new map picture is the one the map function makes with no window (the
// batch's road): the same pixels and record, made by the program's set,
// whose added listener opens its window; the window only names and shows it.
TEST_F(MapPicture, ANewMapIsTheMapFunctionsPictureShownInTheWindowTheSetOpens) {
  const terrain::MapRecord before = terrain::TerrainState().MapRecord;
  PictureSet alone;
  core::QuietJobSink quiet;
  MapPictureInputs inputs;
  inputs.map = &terrain::TerrainState().MapRecord;
  inputs.corners = &terrain::TerrainState().MapCorners;
  inputs.grid = &terrain::TerrainState().ElevationGrid;
  inputs.scale.thresholds = ColorScales().ElevationThresholds;
  inputs.scale.colours = ColorScales().ElevationColors;
  inputs.scale.classed = ColorScales().ColorScaleClassed > 0;
  inputs.contourInterval = MapDrawingState().ContourInterval;
  inputs.source = terrain::TerrainState().MapFilePath;
  bool drawn = false;
  const Picture& expected = NewMapPicture(alone, inputs, quiet, &drawn);
  ASSERT_TRUE(drawn);
  terrain::TerrainState().MapRecord = before;

  std::vector<Picture*> added;
  const int listener = Pictures().AddAddedListener([&added](Picture& p) { added.push_back(&p); });
  UntitledPictureCount() = 4;
  EXPECT_TRUE(DrawMapPicture(nullptr));
  Pictures().RemoveListener(listener);
  Picture* made = Pictures().Current();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(added, std::vector<Picture*>{made});
  frmPic* w = PictureWindowFor(made);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(made->image, expected.image);
  EXPECT_EQ(w->Picture1->Image(), expected.image);
  const PictureRecord& a = *made;
  const PictureRecord& b = expected;
  EXPECT_EQ(std::tie(a.Pictype, a.Source, a.Mapmode, a.city, a.c1, a.adjust, a.PicIsNew, a.ObjDrive),
            std::tie(b.Pictype, b.Source, b.Mapmode, b.city, b.c1, b.adjust, b.PicIsNew, b.ObjDrive));
  EXPECT_EQ(std::tie(a.lon1, a.lat1, a.lon2, a.lat2, a.lon3, a.lat3, a.lon4, a.lat4),
            std::tie(b.lon1, b.lat1, b.lon2, b.lat2, b.lon3, b.lat3, b.lon4, b.lat4));
  EXPECT_EQ(std::tie(a.minx, a.maxx, a.light, a.con, a.bri, a.hmin, a.hmax, a.hmoy),
            std::tie(b.minx, b.maxx, b.light, b.con, b.bri, b.hmin, b.hmax, b.hmoy));
  // Named as the next untitled picture, and shown.
  const QString name = core::ResolveText("062A0635064806CC0631") + QStringLiteral("5.bmp");
  EXPECT_EQ(made->filename, name);
  EXPECT_EQ(w->Caption(), QStringLiteral("../") + name);
  EXPECT_FALSE(w->Frame()->isHidden());
  EXPECT_TRUE(w->Picture1->isEnabled());
}

TEST_F(MapPicture, AGivenPictureWindowIsReusedUnlessANewPictureIsAsked) {
  frmPic* given = OpenEmptyPicture(QString(), false);
  EXPECT_TRUE(DrawMapPicture(given));
  EXPECT_EQ(PictureWindowFor(Pictures().Current()), given);
  EXPECT_EQ(PictureWindows().size(), 1u);
  MapDrawingState().NewPictureMode = true;
  EXPECT_TRUE(DrawMapPicture(given));
  EXPECT_NE(PictureWindowFor(Pictures().Current()), given);
  EXPECT_EQ(PictureWindows().size(), 2u);
}

TEST_F(MapPicture, WhiteModeNeedsNoLibrary) {
  core::MakerLibrary::Instance().SetLibraryPathForTests(QStringLiteral("/nonexistent/libzvwdlx32.so"));
  terrain::TerrainState().MapRecord.Mapmode = 6;
  terrain::TerrainState().MapRecord.c1 = kZvContour100m;
  EXPECT_TRUE(DrawMapPicture(nullptr));
  frmPic* w = PictureWindowFor(Pictures().Current());
  ASSERT_TRUE(w && w->Pic().dib);
  EXPECT_EQ(FreeImage_GetWidth(w->Pic().dib.get()), 400u);
  EXPECT_EQ(Committed(w, 10, 10), qRgb(255, 255, 255));
  EXPECT_EQ(Committed(w, 399, 0), qRgb(255, 255, 255));
  EXPECT_TRUE(messages.empty());
}

// The failure is said in a box and stands on the status line after the
// job's end, where the end of the failed job said "stopped by user.".
TEST_F(MapPicture, ALibraryThatWritesNothingIsNamedInAMessage) {
  core::MakerLibrary::Instance().SetLibraryPathForTests(QStringLiteral("/nonexistent/libzvwdlx32.so"));
  EXPECT_FALSE(DrawMapPicture(nullptr));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("zvwdlx32")));
  EXPECT_EQ(core::JobControl().StatusText, MapLibraryFailureText());
  EXPECT_EQ(core::JobState(), 0);
  frmPic* w = PictureWindowFor(Pictures().Current());
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Pic().dib);
  EXPECT_EQ(w->Pic().Pictype, 1);
  EXPECT_EQ(w->Pic().lat1, 47.6f);
}

// A temporary folder that cannot take the library's bitmap (a full disk) is
// named in the message, file and system's reason; the message said only that
// the library wrote no file.
TEST_F(MapPicture, ATemporaryFolderThatCannotTakeTheBitmapIsNamedWithTheReason) {
  {
    const testsupport::FileSizeLimit full(4096);  // far less than the bitmap
    EXPECT_FALSE(DrawMapPicture(nullptr));
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("zvwdlx32")));
  EXPECT_TRUE(messages[0].contains(QStringLiteral("map.bmp: ") + testsupport::FileTooLargeText()))
      << messages[0].toStdString();
  EXPECT_EQ(core::JobControl().StatusText, MapLibraryFailureText());
}

TEST_F(MapPicture, StopDuringTheLibraryCallEndsWithoutOverlays) {
  StoppingUi ui;
  ui.stop = true;
  core::SetJobUi(&ui);
  terrain::TerrainState().MapRecord.Mapmode = 5;
  EXPECT_FALSE(DrawMapPicture(nullptr));
  frmPic* w = PictureWindowFor(Pictures().Current());
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->Pic().dib);  // no bitmap was written
  EXPECT_EQ(legends, 0);
  EXPECT_EQ(w->Pic().Pictype, 1);
  EXPECT_EQ(w->Pic().lon1, 9.0f);
  EXPECT_EQ(w->Pic().lat3, 47.3f);
  EXPECT_TRUE(messages.empty());  // a stop is no failure
  EXPECT_EQ(core::JobControl().StatusText, core::StoppedByUserText());
  EXPECT_TRUE(w->Picture1->isEnabled());
}

// A sink whose Stop is pressed at its n-th chance to let events run.
class StopAtPump : public core::QuietJobSink {
 public:
  explicit StopAtPump(int at) : at_(at) {}
  void Pump() override {
    if (++pumps == at_) stopped = true;
  }

 private:
  int at_;
};

// The bitmap the library wrote is read back and converted with the window
// answering between the read and the conversion and between bands of rows;
// a stop at any of them ends the drawing stopped, the picture's image as it
// was before, and no message.
TEST_F(MapPicture, StopWhileTheWrittenMapIsReadBackLeavesThePicturesImage) {
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  MapPictureInputs inputs;
  inputs.map = &t.MapRecord;
  inputs.corners = &t.MapCorners;
  inputs.grid = &t.ElevationGrid;
  inputs.scale.thresholds = ColorScales().ElevationThresholds;
  inputs.scale.colours = ColorScales().ElevationColors;
  // 300 rows: one chance before the conversion, one between its two bands.
  ASSERT_EQ(t.ElevationGrid.height(), kConvertBandRows + 44);
  for (int at : {1, 2}) {
    SCOPED_TRACE(at);
    Picture picture;
    picture.image = QImage(7, 5, QImage::Format_RGB32);
    picture.image.fill(qRgb(200, 10, 10));
    const QImage before = picture.image;
    StopAtPump sink(at);
    EXPECT_FALSE(DrawMapInto(picture, inputs, sink));
    EXPECT_EQ(sink.pumps, at);
    EXPECT_TRUE(sink.Stopped());
    EXPECT_EQ(picture.image, before);
    EXPECT_FALSE(picture.dib);
    EXPECT_TRUE(sink.messages.empty());
  }
  // Not stopped: the whole map, as a plain read of the bitmap gives it.
  Picture picture;
  StopAtPump sink(0);
  EXPECT_TRUE(DrawMapInto(picture, inputs, sink));
  EXPECT_EQ(sink.pumps, 2);
  ASSERT_TRUE(picture.dib);
  QImage plain;
  ASSERT_TRUE(BitmapToImage(picture.dib.get(), plain));
  EXPECT_EQ(picture.image, plain);
  EXPECT_EQ(picture.image.size(), QSize(400, 300));
  EXPECT_EQ(picture.image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(MapPicture, RainbowModeDrawsTheLegend) {
  terrain::TerrainState().MapRecord.Mapmode = 5;
  EXPECT_TRUE(DrawMapPicture(nullptr));
  EXPECT_EQ(legends, 1);
  core::ProgramSettings().StratLegend = 0;
  EXPECT_TRUE(DrawMapPicture(nullptr));
  EXPECT_EQ(legends, 1);
}

TEST_F(MapPicture, TheExtractionReusesTheWindowNamedByThePictureFile) {
  DrawExtractedMapPicture(QStringLiteral("/maps/alps.bmp"));
  ASSERT_EQ(PictureWindows().size(), 1u);
  frmPic* first = PictureWindows()[0];
  EXPECT_EQ(first->Caption(), QStringLiteral("../alps.bmp"));
  EXPECT_TRUE(first->Pic().dib);
  DrawExtractedMapPicture(QStringLiteral("/other/ALPS.bmp"));
  EXPECT_EQ(PictureWindows().size(), 1u);
  DrawExtractedMapPicture(QStringLiteral("/maps/lake.bmp"));
  EXPECT_EQ(PictureWindows().size(), 2u);
}

TEST(MapBitmap, RecordAndColoursCrossToTheLibraryMemberByMember) {
  terrain::MapRecord m;
  m.CentreLongitude = 9.5f;
  m.Mapmode = 5;
  m.c1 = 6;
  m.adjust = 4;
  m.hmoy = 512.5f;
  m.Reserved2 = 'x';
  const ZvMapRecord lib = ToLibraryRecord(m);
  EXPECT_EQ(lib.CentreLongitude, 9.5f);
  EXPECT_EQ(lib.Mapmode, 5);
  EXPECT_EQ(lib.c1, 6);
  EXPECT_EQ(lib.adjust, 4);
  EXPECT_EQ(lib.hmoy, 512.5f);
  EXPECT_EQ(lib.Reserved2, 'x');
  terrain::MapRecord back;
  FromLibraryRecord(lib, back);
  EXPECT_EQ(back.hmoy, 512.5f);
  EXPECT_EQ(back.Reserved2, 'x');

  std::array<uint32_t, 12> colours{};
  colours[3] = 0x00C08040;  // blue C0, green 80, red 40
  const ColourComponents c = SplitColours(colours);
  EXPECT_EQ(c.red[3], 0x40);
  EXPECT_EQ(c.green[3], 0x80);
  EXPECT_EQ(c.blue[3], 0xC0);
}

}  // namespace
}  // namespace pictures
