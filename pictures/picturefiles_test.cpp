#include "pictures/picturefiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <FreeImage.h>
#include <functional>

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "core/paths.h"
#include "core/messages.h"
#include "core/programsettings.h"
#include "core/texts.h"
#include "pictures/companions.h"
#include "pictures/pictureset.h"
#include "pictures/pixels.h"
#include "testsupport/fifo.h"
#include "testsupport/systemfaults.h"
#include "testsupport/testsupport.h"

namespace pictures {
namespace {

Dib Clone(FIBITMAP* b) { return Dib(b ? FreeImage_Clone(b) : nullptr); }

// A picture of w x h pixels: white with a few coloured pixels.
Dib SampleImage(int32_t w, int32_t h) {
  Dib d = AllocDib(w, h);
  for (int32_t y = 0; y < h; y += 3) {
    RGBQUAD c{BYTE(y * 7), BYTE(200 - y), BYTE(y * 3), 0};
    FreeImage_SetPixelColor(d.get(), unsigned(y % w), unsigned(y), &c);
  }
  return d;
}

// The sample layout of a TIFF's first image, as a reader's field checks see
// it: photometric interpretation, samples per pixel and the ExtraSamples
// values (empty when the tag is absent). Little-endian files only.
struct TiffLayout {
  int photometric = -1, samples = -1;
  std::vector<int> extra;
};
TiffLayout ReadTiffLayout(const QByteArray& d) {
  TiffLayout t;
  auto u16 = [&](qsizetype at) { return at + 2 <= d.size() ? int(uint8_t(d[at])) | int(uint8_t(d[at + 1])) << 8 : -1; };
  auto u32 = [&](qsizetype at) { return at + 4 <= d.size() ? qsizetype(u16(at)) | qsizetype(u16(at + 2)) << 16 : -1; };
  if (!d.startsWith("II")) return t;
  const qsizetype ifd = u32(4);
  for (int i = 0; i < u16(ifd); ++i) {
    const qsizetype e = ifd + 2 + 12 * qsizetype(i);
    const int tag = u16(e), count = int(u32(e + 4));
    if (tag == 262) t.photometric = u16(e + 8);
    if (tag == 277) t.samples = u16(e + 8);
    if (tag == 338)
      for (int k = 0; k < count; ++k) t.extra.push_back(u16(count <= 2 ? e + 8 + 2 * k : u32(e + 8) + 2 * k));
  }
  return t;
}

class FakeWindow : public PictureWindow {
 public:
  PictureRecord& Picture() override { return rec; }
  bool IsWorldMap() const override { return worldMap; }
  void PicLoad(const QString& file) override {
    ++loads;
    rec.dib = file.isEmpty() ? Dib() : LoadImageBitmap(file);
    box = Clone(rec.dib.get());
  }
  // No memory: no bitmap can be made of what the box shows (its commit, its copy).
  void PicSet() override { rec.dib = noMemory ? Dib() : Clone(box.get()); }
  Dib CopyBoxImage() override { return noMemory ? Dib() : Clone(box.get()); }
  int32_t PictureWidth() const override { return box ? int32_t(FreeImage_GetWidth(box.get())) : 0; }
  int32_t PictureHeight() const override { return box ? int32_t(FreeImage_GetHeight(box.get())) : 0; }
  void SetCaption(const QString& c) override { caption = c; }
  void Layout() override { ++layouts; }
  void Centre() override {}
  void ShowPicture(bool hidden) override { shown = !hidden; }

  PictureRecord rec;
  Dib box;  // what the drawing surface shows
  QString caption;
  bool worldMap = false, shown = false, noMemory = false;
  int loads = 0, layouts = 0;
};

class FakeDesk : public PictureDesk {
 public:
  PictureWindow* CreatePictureWindow() {
    windows.push_back(std::make_unique<FakeWindow>());
    return windows.back().get();
  }
  void ShowImageOptions() override { ++optionDialogs; }
  PictureWindow* DuplicatePictureWindow(PictureWindow& source) override {
    auto* w = static_cast<FakeWindow*>(CreatePictureWindow());
    w->rec.Pictype = source.Picture().Pictype;
    w->box = AllocDib(source.PictureWidth(), source.PictureHeight());
    return w;
  }
  std::vector<std::unique_ptr<FakeWindow>> windows;
  int optionDialogs = 0;
};

class PictureFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    core::ResetProgramSettings();
    core::ProgramSettings().PngTransparency = 255;
    core::ProgramSettings().PngWhiteTrans = -1;
    core::SetProgramFolderForTests(dir.filePath(QStringLiteral("program")));
    QDir(dir.path()).mkpath(QStringLiteral("program"));
    previous = core::SetMessageSink([this](const QString& prompt, int32_t) {
      messages << prompt;
      return answer;
    });
  }
  void TearDown() override {
    // geotifcp (where it is installed) writes the GeoTIFF copy of a saved
    // TIFF picture after the save has returned: the copies are awaited, so
    // that the tool does not create one in this folder while it is removed
    // and leave the folder behind in the temporary folder.
    if (!FindGeoTiffTool(core::ProgramFolder()).isEmpty()) {
      for (const QString& tag : QDir(dir.path()).entryList({QStringLiteral("*.tag")}, QDir::Files)) {
        QElapsedTimer t;
        t.start();
        while (!Exists(tag.chopped(4) + QStringLiteral("_geo.tif")) && t.elapsed() < 10000) QThread::msleep(20);
      }
    }
    core::SetMessageSink(previous);
    core::SetProgramFolderForTests(QString());
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  bool Exists(const QString& name) const { return QFile::exists(Path(name)); }
  FakeWindow& NewMapPicture(int32_t w = 40, int32_t h = 30) {
    auto* win = static_cast<FakeWindow*>(desk.CreatePictureWindow());
    PictureRecord& p = win->rec;
    p.Pictype = kMapPicture;
    p.lon1 = p.lon4 = 51.25f;
    p.lon2 = p.lon3 = 51.75f;
    p.lat1 = p.lat2 = 35.75f;
    p.lat3 = p.lat4 = 35.5f;
    p.Source = QStringLiteral("tehran.map");
    p.Mapmode = 2, p.maxx = 3000, p.minx = 1000, p.hmoy = 1500.5f;
    p.ObjDrive = QStringLiteral("C");
    p.PicIsNew = true;
    win->box = SampleImage(w, h);
    return *win;
  }
  void WriteSample(const QString& name, FREE_IMAGE_FORMAT format) {
    Dib d = SampleImage(8, 6);
    ASSERT_TRUE(FreeImage_Save(format, d.get(), PathForImageLibrary(Path(name)).constData(), 0));
  }

  QTemporaryDir dir;
  FakeDesk desk;
  PictureSet set;
  QStringList messages;
  int32_t answer = core::vbYes;
  core::MessageSink previous;
};

// gdalinfo's report of a file (its standard output and error together), when
// the tool is installed (a test tool only, not a dependency); empty when not.
// With ZV_KEEP_TIFS naming a folder, the file is also kept there.
QString GdalInfo(const QString& path) {
  if (qEnvironmentVariableIsSet("ZV_KEEP_TIFS"))
    QFile::copy(path, QDir(qEnvironmentVariable("ZV_KEEP_TIFS")).filePath(QFileInfo(path).fileName()));
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("gdalinfo"));
  if (tool.isEmpty()) return {};
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(tool, {path});
  if (!p.waitForFinished(20000)) return QStringLiteral("gdalinfo did not finish");
  return QString::fromUtf8(p.readAll());
}

// The number of bands gdalinfo lists.
int GdalBands(const QString& report) {
  return int(report.count(QRegularExpression(QStringLiteral("^Band \\d+ "), QRegularExpression::MultilineOption)));
}

TEST_F(PictureFilesTest, MapPictureSavedAsTifWritesEveryCompanionAndReopensTheSame) {
  FakeWindow& w = NewMapPicture();
  w.rec.signal.DimSig(9, 7, 4);
  w.rec.signal.header.DisplayKind = 1;
  w.rec.signal.grid.At(9, 7) = 321;
  SavePicture(desk, w, Path("area.tif"), false);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  for (const char* ext : {"tif", "dat", "inf", "geo", "kml", "tag", "sig"}) EXPECT_TRUE(Exists(QStringLiteral("area.") + ext)) << ext;
  EXPECT_FALSE(w.rec.PicIsNew);
  EXPECT_EQ(w.caption, QStringLiteral("../area.tif"));
  EXPECT_EQ(w.rec.filename, Path("area.tif"));
  EXPECT_EQ(desk.optionDialogs, 1);

  // The GeoTIFF copy appears once geotifcp has run (not waited for by the save).
  const QString listgeo = QStandardPaths::findExecutable(QStringLiteral("listgeo"));
  if (!listgeo.isEmpty()) {
    QElapsedTimer t;
    t.start();
    while (!Exists("area_geo.tif") && t.elapsed() < 10000) QThread::msleep(50);
    QThread::msleep(300);  // let the tool finish writing
    ASSERT_TRUE(Exists("area_geo.tif"));
    QProcess p;
    p.start(listgeo, {QStringLiteral("-d"), Path("area_geo.tif")});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    // The centres of the corner pixels lie on the picture's corners (51.25,
    // 35.75 and 51.75, 35.5; 40 x 30 pixels), so the image's edges lie half a
    // pixel beyond them; the pixel scale is the .tag's.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Upper Left +\\( *51\\.2435897, *35\\.7543103\\)"))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Lower Right +\\( *51\\.7564103, *35\\.4956897\\)"))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("ModelPixelScaleTag.*\\n +0\\.0128205128\\d* +0\\.0086206896"))))
        << out.toStdString();
  }
  // Outside readers take the picture and its GeoTIFF copy without a warning:
  // three colour bands and, as the transparency options of this picture ask,
  // an alpha band; no undefined extra band.
  for (const char* name : {"area.tif", "area_geo.tif"}) {
    if (!Exists(name)) continue;
    const QString report = GdalInfo(Path(name));
    if (report.isEmpty()) break;
    SCOPED_TRACE(name);
    EXPECT_FALSE(report.contains(QStringLiteral("Warning"), Qt::CaseInsensitive)) << report.toStdString();
    EXPECT_EQ(GdalBands(report), 4) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Band 4 Block=40x30 Type=Byte, ColorInterp=Alpha"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Undefined"))) << report.toStdString();
  }

  Picture* again = OpenPictureInto(set, Path("AREA.TIF"), 2);
  ASSERT_NE(again, nullptr);
  const PictureRecord& r = *again;
  EXPECT_EQ(r.filename, Path("area.tif"));  // the real case of the file found
  EXPECT_EQ(r.Pictype, kMapPicture);
  EXPECT_EQ(r.Source, QStringLiteral("tehran.map"));
  EXPECT_FLOAT_EQ(r.lon3, 51.75f);
  EXPECT_FLOAT_EQ(r.lat3, 35.5f);
  EXPECT_EQ(r.Mapmode, 2);
  EXPECT_FLOAT_EQ(r.hmoy, 1500.5f);
  EXPECT_EQ(r.ObjDrive, QStringLiteral("C"));
  EXPECT_EQ(r.signal.header.pix, 4);
  EXPECT_EQ(r.signal.grid.At(9, 7), 321);
  EXPECT_EQ(again->Width(), 40);
}

// A picture replaced outside the program by one of another size, its old
// .sig beside it: the layer was read as the new picture's, its levels shown
// under other places. It is not read, and the message names both files.
TEST_F(PictureFilesTest, ASignalLayerMadeForAPictureOfAnotherSizeIsNotRead) {
  FakeWindow& w = NewMapPicture();  // 40 x 30
  w.rec.signal.DimSig(9, 7, 4);
  w.rec.signal.grid.At(9, 7) = 321;
  SavePicture(desk, w, Path("area.png"), false);
  ASSERT_TRUE(Exists("area.sig"));
  WriteSample("area.png", FIF_PNG);  // 8 x 6 pixels in its place
  messages.clear();
  Picture* again = OpenPictureInto(set, Path("area.png"), 2);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Width(), 8);
  EXPECT_EQ(again->signal.header.pix, 0);
  EXPECT_EQ(again->signal.grid.Columns(), 1);
  ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
  for (const QString& named : {Path("area.sig"), Path("area.png"), QStringLiteral("10 x 8"), QStringLiteral("8 x 6")})
    EXPECT_TRUE(messages[0].contains(named)) << messages[0].toStdString() << " lacks " << named.toStdString();
}

// A picture open in the program is read again in place; with no layer of its
// own beside the file it keeps the one it held, which fits only an image of
// the size it was made for. Replaced by one of another size, the picture
// showed the old levels under other places.
TEST_F(PictureFilesTest, APictureReadAgainAtAnotherSizeKeepsNoLayerMadeForTheOldOne) {
  FakeWindow& w = NewMapPicture();  // 40 x 30
  w.rec.signal.DimSig(9, 7, 4);
  w.rec.signal.grid.At(9, 7) = 321;
  SavePicture(desk, w, Path("area.png"), false);
  ASSERT_TRUE(QFile::copy(Path("area.sig"), Path("old.sig")));
  Picture* p = OpenPictureInto(set, Path("area.png"), 2);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->signal.header.pix, 4);

  // The same image, its layer gone from beside it: the layer held is kept.
  ASSERT_TRUE(QFile::remove(Path("area.sig")));
  ASSERT_EQ(OpenPictureInto(set, Path("area.png"), 2), p);
  EXPECT_EQ(p->signal.header.pix, 4);
  EXPECT_EQ(p->signal.grid.At(9, 7), 321);

  struct Case {
    const char* what;
    bool oldLayerBeside;
    int messages;
  } const cases[] = {{"no layer beside the new image", false, 0}, {"the old image's layer beside it", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->signal.DimSig(9, 7, 4);
    p->signal.grid.At(9, 7) = 321;
    if (c.oldLayerBeside) {
      ASSERT_TRUE(QFile::copy(Path("old.sig"), Path("area.sig")));
    }
    WriteSample("area.png", FIF_PNG);  // 8 x 6 pixels in its place
    messages.clear();
    ASSERT_EQ(OpenPictureInto(set, Path("area.png"), 2), p);
    EXPECT_EQ(p->Width(), 8);
    EXPECT_EQ(p->signal.header.pix, 0);
    EXPECT_EQ(p->signal.grid.Columns(), 1);
    EXPECT_EQ(messages.size(), c.messages) << messages.join('|').toStdString();
    QFile::remove(Path("area.sig"));
  }
}

TEST_F(PictureFilesTest, SavedImagesKeepThePaletteRules) {
  FakeWindow& w = NewMapPicture(16, 16);
  RGBQUAD nearWhite{255, 255, 207, 0}, grey{208, 208, 208, 0};  // blue, green, red
  FreeImage_SetPixelColor(w.box.get(), 1, 1, &nearWhite);
  FreeImage_SetPixelColor(w.box.get(), 2, 2, &grey);
  w.PicSet();
  struct Case { const char* name; bool palette; };
  const Case cases[] = {{"a.png", true}, {"a.gif", true}, {"a.jpg", false}, {"a.bmp", false}};
  for (const Case& c : cases) {
    SavePicture(desk, w, Path(c.name), true);
    Dib back = LoadImageBitmap(Path(c.name));
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(FreeImage_GetBPP(back.get()) == 8, c.palette) << c.name;
  }
  Dib png = LoadImageBitmap(Path("a.png"));
  ASSERT_EQ(FreeImage_GetBPP(png.get()), 8u);
  const RGBQUAD* pal = FreeImage_GetPalette(png.get());
  const BYTE* alpha = FreeImage_GetTransparencyTable(png.get());
  ASSERT_NE(alpha, nullptr);
  bool opaqueSeen = false, transparentSeen = false;
  for (unsigned i = 0; i < FreeImage_GetTransparencyCount(png.get()); ++i) {
    if (pal[i].rgbRed == 207 && pal[i].rgbGreen == 255 && pal[i].rgbBlue == 255) {
      EXPECT_EQ(alpha[i], 255);
      opaqueSeen = true;
    }
    if (pal[i].rgbRed == 208 && pal[i].rgbGreen == 208 && pal[i].rgbBlue == 208) {
      EXPECT_EQ(alpha[i], 0);
      transparentSeen = true;
    }
  }
  EXPECT_TRUE(opaqueSeen);
  EXPECT_TRUE(transparentSeen);

  core::ProgramSettings().PngWhiteTrans = 0;
  SavePicture(desk, w, Path("b.tif"), true);
  EXPECT_EQ(FreeImage_GetBPP(LoadImageBitmap(Path("b.tif")).get()), 24u);
  core::ProgramSettings().PngOptPallette = -1;
  SavePicture(desk, w, Path("c.tif"), true);
  EXPECT_EQ(FreeImage_GetBPP(LoadImageBitmap(Path("c.tif")).get()), 8u);
}

// A picture of at most 256 colours is written with exactly its colours (the
// slow quantiser, and its status text, only for more); white stays
// transparent. One more colour than a palette holds goes to the quantiser.
TEST_F(PictureFilesTest, FewColoursAreKeptExactlyAndMoreAreQuantised) {
  struct Case {
    int colours;
    bool optimised, exact;
  };
  const Case cases[] = {
      {13, true, true}, {13, false, true}, {256, true, true}, {257, true, false}, {257, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colours << " colours, optimised " << c.optimised);
    Dib source = AllocDib(64, 64);
    for (unsigned y = 0; y < 64; ++y)
      for (unsigned x = 0; x < 64; ++x) {
        const int k = int(y * 64 + x) % c.colours;  // colour 0 is white
        RGBQUAD q = k == 0 ? RGBQUAD{255, 255, 255, 0} : RGBQUAD{BYTE(k * 37), BYTE(k * 11), BYTE(k), 0};
        FreeImage_SetPixelColor(source.get(), x, y, &q);
      }
    int quantiserRuns = 0;
    const QString path = Path(QStringLiteral("few%1%2.png").arg(c.colours).arg(c.optimised));
    ASSERT_EQ(SaveBitmapImage(source.get(), path, ImageOptions{255, true, c.optimised, {}}, [&] { ++quantiserRuns; }),
              ImageSaveStatus::kWritten);
    EXPECT_EQ(quantiserRuns, c.optimised && !c.exact ? 1 : 0);
    const QImage back(path);
    ASSERT_EQ(back.size(), QSize(64, 64));
    int differing = 0;
    for (unsigned y = 0; y < 64; ++y)
      for (unsigned x = 0; x < 64; ++x) {
        RGBQUAD q;
        FreeImage_GetPixelColor(source.get(), x, y, &q);
        const QRgb p = back.pixel(int(x), int(63 - y));
        const bool white = q.rgbRed >= 208 && q.rgbGreen >= 208 && q.rgbBlue >= 208;  // transparent by rule
        if (white) {
          EXPECT_EQ(qAlpha(p), 0);
        } else if (qRed(p) != q.rgbRed || qGreen(p) != q.rgbGreen || qBlue(p) != q.rgbBlue || qAlpha(p) != 255) {
          ++differing;
        }
      }
    if (c.exact)
      EXPECT_EQ(differing, 0);
    else
      EXPECT_GT(differing, 0) << "257 colours cannot all survive a 256-entry palette";
  }
}

// A coverage over a map of many colours goes to the quantiser, which gave
// the scale's colours no entries of their own: on a noisy map two levels one
// step apart came back as one entry (100, 220, 255 and 100, 255, 255 both as
// 100, 238, 255) and the first level's blue as 99, 95, 153. The signal
// colours the picture holds keep entries of their own, white first, so a
// GIF's one transparent entry is still the white ground.
TEST_F(PictureFilesTest, SignalColoursKeepTheirOwnEntriesBesideAMapOfManyColours) {
  const std::array<core::RgbColor, 12> scale = core::DefaultSignalColors();
  core::ProgramSettings().SignalColors = scale;
  constexpr unsigned kWidth = 200, kHeight = 120;
  Dib source = AllocDib(kWidth, kHeight);
  uint32_t seed = 7;
  for (unsigned y = 40; y < kHeight; ++y)  // the map: noise over a ramp, thousands of colours
    for (unsigned x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      RGBQUAD q{BYTE(40 + (x * y) % 120 + (seed >> 26)), BYTE(60 + y + (seed >> 8) % 64),
                BYTE(60 + x / 2 + (seed >> 16) % 64), 0};
      FreeImage_SetPixelColor(source.get(), x, y, &q);
    }
  // A 5 x 5 patch of each level on the map, and of the network model's red,
  // yellow and green.
  std::vector<QRgb> levels;
  for (unsigned k = 1; k <= 11; ++k) levels.push_back(qRgb(scale[k].red, scale[k].green, scale[k].blue));
  levels.insert(levels.end(), {qRgb(255, 0, 0), qRgb(255, 255, 0), qRgb(0, 255, 0)});
  for (unsigned k = 0; k < levels.size(); ++k)
    for (unsigned y = 60; y < 65; ++y)
      for (unsigned x = 13 * k + 10; x < 13 * k + 15; ++x) {
        RGBQUAD q{BYTE(qBlue(levels[k])), BYTE(qGreen(levels[k])), BYTE(qRed(levels[k])), 0};
        FreeImage_SetPixelColor(source.get(), x, y, &q);
      }
  for (const bool optimised : {false, true})
    for (const char* extension : {"png", "gif"}) {
      SCOPED_TRACE(testing::Message() << extension << ", optimised " << optimised);
      ImageOptions options = ProgramImageOptions();
      options.PngWhiteTrans = true;
      options.PngOptPallette = optimised;
      const QString path = Path(QStringLiteral("levels%1.%2").arg(optimised).arg(QLatin1String(extension)));
      ASSERT_EQ(SaveBitmapImage(source.get(), path, options), ImageSaveStatus::kWritten);
      const QImage back(path);
      ASSERT_EQ(back.size(), QSize(kWidth, kHeight));
      for (unsigned k = 0; k < levels.size(); ++k)
        EXPECT_EQ(back.pixel(int(13 * k + 12), int(kHeight - 1 - 62)), levels[k]) << "patch " << k;
      EXPECT_EQ(qAlpha(back.pixel(100, int(kHeight - 1 - 10))), 0) << "the white ground";
    }
}

// A GIF has one transparent entry, the first of the table: the white ground
// is that one, not a near-white colour of the picture (also transparent in a
// PNG, opaque here).
TEST_F(PictureFilesTest, AGifKeepsItsWhiteGroundTransparent) {
  Dib source = AllocDib(8, 8);
  RGBQUAD white{255, 255, 255, 0}, nearWhite{230, 230, 230, 0}, red{0, 0, 255, 0};
  for (unsigned y = 0; y < 8; ++y)
    for (unsigned x = 0; x < 8; ++x)
      FreeImage_SetPixelColor(source.get(), x, y, x < 2 ? &nearWhite : x < 4 ? &red : &white);
  const QString path = Path(QStringLiteral("ground.gif"));
  ASSERT_EQ(SaveBitmapImage(source.get(), path, ImageOptions{255, true, true, {}}), ImageSaveStatus::kWritten);
  const QImage back(path);
  ASSERT_EQ(back.size(), QSize(8, 8));
  EXPECT_EQ(qAlpha(back.pixel(6, 3)), 0) << "the white ground";
  EXPECT_EQ(back.pixel(2, 3), qRgb(255, 0, 0));
}

// Every TIFF once carried a second sample per pixel beside its palette with
// no ExtraSamples tag to say what it was: readers warned and showed an
// undefined band. Colour channels and extra samples now add up.
TEST_F(PictureFilesTest, TiffSamplesMatchTheirColourChannelsAndExtraSamples) {
  FakeWindow& w = NewMapPicture(16, 16);
  RGBQUAD white{255, 255, 255, 0};
  FreeImage_SetPixelColor(w.box.get(), 1, 1, &white);
  w.PicSet();
  struct Case {
    const char* name;
    int16_t whiteTransparent, optimisedPalette, transparency;
    int photometric, samples;
    std::vector<int> extra;
  };
  const Case cases[] = {
      {"white_clear.tif", -1, 0, 255, 2, 4, {2}},  // RGBA, unassociated alpha
      {"half_clear.tif", 0, -1, 128, 2, 4, {2}},
      {"opaque.tif", 0, 0, 255, 2, 3, {}},         // plain RGB
      {"palette.tif", 0, -1, 255, 3, 1, {}},       // palette, one sample
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::ProgramSettings().PngWhiteTrans = c.whiteTransparent;
    core::ProgramSettings().PngOptPallette = c.optimisedPalette;
    core::ProgramSettings().PngTransparency = c.transparency;
    SavePicture(desk, w, Path(c.name), true);
    const TiffLayout t = ReadTiffLayout(testsupport::ReadWholeFile(Path(c.name)));
    EXPECT_EQ(t.photometric, c.photometric);
    EXPECT_EQ(t.samples, c.samples);
    EXPECT_EQ(t.extra, c.extra);
    EXPECT_EQ(t.samples, (t.photometric == 2 ? 3 : 1) + int(t.extra.size()));
    const QString report = GdalInfo(Path(c.name));
    if (!report.isEmpty()) {
      EXPECT_FALSE(report.contains(QStringLiteral("Warning"), Qt::CaseInsensitive)) << report.toStdString();
      EXPECT_EQ(GdalBands(report), c.samples) << report.toStdString();
      EXPECT_FALSE(report.contains(QStringLiteral("Undefined"))) << report.toStdString();
    }
  }
}

TEST_F(PictureFilesTest, FailedImageWriteLeavesNoFileAndKeepsPicIsNew) {
  FakeWindow& w = NewMapPicture();
  // A write that fails says why, naming the file, and asks nothing: no
  // companions for an image that was not written (a full disk once got
  // "picture not recognised" and the offer to write the DAT files).
  answer = core::vbYes;
  SavePicture(desk, w, Path("missing-folder/area.png"), false);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(Path("missing-folder/area.png") + QStringLiteral(": "))) << messages[0].toStdString();
  EXPECT_TRUE(w.rec.PicIsNew);
  EXPECT_FALSE(QFile::exists(Path("missing-folder/area.png")));
  EXPECT_FALSE(QFile::exists(Path("missing-folder/area.dat")));
  messages.clear();
  {
    const testsupport::FileSizeLimit full(200);
    SavePicture(desk, w, Path("full.bmp"), false);
  }
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], Path("full.bmp") + QStringLiteral(": ") + testsupport::FileTooLargeText());
  EXPECT_FALSE(Exists("full.bmp"));
  EXPECT_FALSE(Exists("full.dat"));
  EXPECT_TRUE(w.rec.PicIsNew);

  // "Save the DAT files anyway?" Yes: companions written, the picture still new.
  messages.clear();
  answer = core::vbYes;
  SavePicture(desk, w, Path("area.xyz"), false);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(Path("area.xyz")));
  EXPECT_TRUE(Exists("area.dat"));
  EXPECT_TRUE(w.rec.PicIsNew);
  EXPECT_EQ(w.caption, QStringLiteral("../area.xyz"));
  QDir(dir.path()).entryList(QDir::Files);
  for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) EXPECT_FALSE(f.contains(QStringLiteral("area.xyz"))) << f.toStdString();
}

// A save whose palette was being optimised when it failed leaves the status
// line as it stood before, where it kept saying the palette was being
// optimised after the failure was told; a save that succeeds says so.
TEST_F(PictureFilesTest, AFailedSaveLeavesNoOptimisingPaletteOnTheStatusLine) {
  core::ProgramSettings().PngOptPallette = -1;
  FakeWindow& w = NewMapPicture(64, 64);
  for (unsigned y = 0; y < 64; ++y)  // 4,096 colours: the palette is optimised
    for (unsigned x = 0; x < 64; ++x) {
      RGBQUAD c{BYTE(x * 4), BYTE(y * 4), BYTE(x ^ y), 0};
      FreeImage_SetPixelColor(w.box.get(), x, y, &c);
    }
  core::SetStatusText(QStringLiteral("before the save"));
  EXPECT_FALSE(SavePicture(desk, w, Path("missing-folder/area.png"), false));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(core::JobControl().StatusText.toStdString(), "before the save");
  EXPECT_TRUE(SavePicture(desk, w, Path("area.png"), false));
  EXPECT_EQ(core::JobControl().StatusText.toStdString(), SavedStatusText(Path("area.png")).toStdString());
}

// A picture too large for the memory left (a batch record of 20,000 cells a
// side) gives no bitmap to write: said as that, with its size, and nothing
// is written, no companions for it. It was said as a missing image library,
// and the "save the DAT files anyway?" that followed took its default Yes
// in a batch, which left a description, info and tie points of no picture.
TEST_F(PictureFilesTest, APictureWithoutMemoryForItsBitmapSaysSoAndWritesNothing) {
  for (const bool unattended : {true, false}) {
    SCOPED_TRACE(unattended ? "unattended: the copy of what it shows" : "attended: its commit");
    FakeWindow& w = NewMapPicture(400, 300);
    w.noMemory = true;
    messages.clear();
    answer = core::vbYes;
    EXPECT_FALSE(SavePicture(desk, w, Path("big.png"), unattended));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], Path("big.png") + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOMEM)) +
                               QStringLiteral(" (400 x 300)"));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("big*")}, QDir::Files).isEmpty())
        << QDir(dir.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(w.rec.PicIsNew);
  }
}

// The library's copy of a picture it converts, with no memory left for it:
// said as that, with the picture's size, and no file written; it was said
// as a missing image library. Exits 0 when so, 1 for another status, 2 for
// another text.
[[noreturn]] void SaveWithoutMemoryForTheCopy(const QString& path) {
  const Dib picture = SampleImage(3000, 2000);  // 18 MB, and its copy as much
  if (!testsupport::LimitAddressSpaceToUsedPlus(4ll << 20)) std::_Exit(3);
  QString error;
  const ImageSaveStatus status = SaveBitmapImage(picture.get(), path, ImageOptions{}, {}, &error);
  const QString expected = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOMEM)) +
                           QStringLiteral(" (3000 x 2000)");
  if (status != ImageSaveStatus::kNoMemory || QFile::exists(path)) std::_Exit(1);
  std::_Exit(error == expected ? 0 : 2);
}

TEST_F(PictureFilesTest, ACopyTheLibraryHasNoMemoryForIsSaidAsThat) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators end the process instead of failing the allocation";
#else
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(SaveWithoutMemoryForTheCopy(Path("big.png")), ::testing::ExitedWithCode(0), "");
#endif
}

// A save its caller stops (the batch's first Ctrl+C) ends where it stands,
// between its steps or while the file is written: nothing is written and a
// file already there keeps its bytes. Each format is stopped at its first
// question, half way and at its last.
TEST_F(PictureFilesTest, AStoppedImageSaveWritesNothing) {
  const Dib picture = SampleImage(600, 400);
  for (const char* name : {"stop.png", "stop.tif", "stop.jpg", "stop.bmp", "stop.gif"}) {
    SCOPED_TRACE(name);
    const QString path = Path(QString::fromLatin1(name));
    int asked = 0;
    ASSERT_EQ(SaveBitmapImage(picture.get(), path, ImageOptions{}, {}, nullptr, [&] {
                ++asked;
                return true;
              }),
              ImageSaveStatus::kWritten);
    ASSERT_GE(asked, 3);
    const int questions = asked;
    ASSERT_TRUE(testsupport::WriteWholeFile(path, "kept"));
    for (const int stopAt : {1, questions / 2, questions}) {
      SCOPED_TRACE(stopAt);
      asked = 0;
      EXPECT_EQ(SaveBitmapImage(picture.get(), path, ImageOptions{}, {}, nullptr, [&] { return ++asked < stopAt; }),
                ImageSaveStatus::kStopped);
      EXPECT_EQ(asked, stopAt);
      EXPECT_EQ(testsupport::ReadWholeFile(path), "kept");
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QString::fromLatin1(name)),
                QStringList{QString::fromLatin1(name)});
    }
  }
}

// An image written whose signal layer or a companion is not: the failure is
// said naming the file, the save reports failure, and the picture stays
// marked as not saved, so exit still offers it (its frame is only in memory).
TEST_F(PictureFilesTest, ACompanionThatCannotBeWrittenLeavesThePictureNotSaved) {
  for (const char* blocked : {"area.sig", "area.dat", "area.inf", "area.kml"}) {
    SCOPED_TRACE(blocked);
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(blocked)));
    FakeWindow& w = NewMapPicture();
    messages.clear();
    answer = core::vbYes;  // overwrite the description (a folder stands where it would go)
    const QString path = QDir(folder.path()).filePath(QStringLiteral("area.png"));
    EXPECT_FALSE(SavePicture(desk, w, path, false));
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.back().contains(QString::fromLatin1(blocked))) << messages.back().toStdString();
    EXPECT_TRUE(w.rec.PicIsNew);
    // Unattended (a study's or the batch's save) alike.
    messages.clear();
    EXPECT_FALSE(SavePicture(desk, w, QDir(folder.path()).filePath(QStringLiteral("area.bmp")), true));
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_TRUE(w.rec.PicIsNew);
  }
}

// A picture saved before (not marked) whose save under another name, or
// whose description alone (the custom georeference's save), is not written
// whole: it holds a frame or a name its files do not, so it is marked.
TEST_F(PictureFilesTest, APartlyFailedSaveMarksASavedPictureNotSaved) {
  struct Case {
    const char* what;
    const char* folderMade;  // inside the save's folder
    const char* file;
    bool written;
  } cases[] = {
      {"saved as, its description blocked", "area.dat", "area.png", true},
      {"description alone, into a folder that is not there", nullptr, "missing/area.dat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    if (c.folderMade) {
      ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(c.folderMade)));
    }
    FakeWindow& w = NewMapPicture();
    w.rec.PicIsNew = false;
    messages.clear();
    answer = core::vbYes;
    const QString path = QDir(folder.path()).filePath(QString::fromLatin1(c.file));
    EXPECT_FALSE(SavePicture(desk, w, path, false));
    EXPECT_EQ(QFile::exists(path), c.written);
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_TRUE(w.rec.PicIsNew);
  }
}

// The "not saved" mark goes only with a save of the image to the picture's
// own file: a description alone (the custom georeference) or an unattended
// copy to another file (a study's per-unit picture) leaves the picture's file
// without what it holds, so exit must still offer it.
TEST_F(PictureFilesTest, OnlyASaveToThePicturesOwnFileClearsItsNotSavedMark) {
  const struct {
    const char* what;
    const char* file;
    bool unattended;
    bool cleared;
  } cases[] = {
      {"description alone", "own.dat", false, false},
      {"unattended copy to another file", "study/cov0001.png", true, false},
      {"unattended save to its own file", "own.png", true, true},
      {"attended save as", "other.png", false, true},
  };
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("study")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWindow& w = NewMapPicture();
    w.rec.filename = Path("own.png");
    ASSERT_TRUE(SavePicture(desk, w, Path(QString::fromLatin1(c.file)), c.unattended));
    EXPECT_TRUE(Exists(QString::fromLatin1(c.file)));
    EXPECT_EQ(w.rec.PicIsNew, !c.cleared);
    // A picture already saved stays so.
    w.rec.PicIsNew = false;
    ASSERT_TRUE(SavePicture(desk, w, Path(QString::fromLatin1(c.file)), true));
    EXPECT_FALSE(w.rec.PicIsNew);
  }
}

// What a save tells: written when its image (or, for "dat", its companions)
// is written; declining to overwrite the companions of an image that was
// written is the user's choice, not a failed save, so a project save goes on.
TEST_F(PictureFilesTest, DatSaveWritesOnlyCompanionsAndAskedOverwriteNoKeepsThem) {
  FakeWindow& w = NewMapPicture();
  EXPECT_TRUE(SavePicture(desk, w, Path("area.dat"), false));
  EXPECT_TRUE(Exists("area.dat"));
  EXPECT_FALSE(Exists("area.png"));
  EXPECT_TRUE(w.rec.PicIsNew);  // its image is in no file yet
  EXPECT_TRUE(w.caption.isEmpty());  // caption and filename untouched
  const QByteArray before = testsupport::ReadWholeFile(Path("area.dat"));
  w.rec.Source = QStringLiteral("changed");
  answer = core::vbNo;
  messages.clear();
  EXPECT_TRUE(SavePicture(desk, w, Path("area.png"), false));
  ASSERT_EQ(messages.size(), 1);  // overwrite area.dat?
  EXPECT_TRUE(Exists("area.png"));
  EXPECT_EQ(testsupport::ReadWholeFile(Path("area.dat")), before);
  // Only the companions were to be written, and the user kept the old ones.
  EXPECT_FALSE(SavePicture(desk, w, Path("area.dat"), false));
  EXPECT_EQ(testsupport::ReadWholeFile(Path("area.dat")), before);
}

// A save over a picture whose overwrite question is closed with no answer
// (the program ends on a logout while it is open) writes the companions of
// the image it has just written, where the old description stayed beside
// the new image and laid it where the old one lay. A save of the companions
// alone, which has written nothing yet, keeps the old ones.
TEST_F(PictureFilesTest, AnOverwriteQuestionClosedUnansweredLeavesTheNewImageWithItsOwnCompanions) {
  FakeWindow& w = NewMapPicture();
  ASSERT_TRUE(SavePicture(desk, w, Path("area.png"), false));
  const QByteArray old = testsupport::ReadWholeFile(Path("area.dat"));
  w.rec.lon1 = w.rec.lon4 = 9.25f;
  w.rec.lon2 = w.rec.lon3 = 9.75f;
  answer = 0;
  messages.clear();
  EXPECT_TRUE(SavePicture(desk, w, Path("area.png"), false));
  EXPECT_EQ(messages.size(), 1);  // overwrite area.dat?
  const QByteArray now = testsupport::ReadWholeFile(Path("area.dat"));
  EXPECT_NE(now, old);
  EXPECT_EQ(now, EncodeDescriptionFile(w.rec));

  w.rec.lon1 = w.rec.lon4 = 10.25f;
  EXPECT_FALSE(SavePicture(desk, w, Path("area.dat"), false));
  EXPECT_EQ(testsupport::ReadWholeFile(Path("area.dat")), now);
}

// The overlay is read by earth browsers, which look for the image its href
// names relative to the overlay's own folder, as a URI reference. A
// georeference saved on its own (".dat") belongs to the picture's own image
// file: an overlay naming the description file showed no picture, and a
// name holding '#' or '%' was read as a fragment or an escape.
TEST_F(PictureFilesTest, TheOverlayNamesTheImageItShowsAsAReferenceFromItsFolder) {
  auto overlay = [this](const QString& name) {
    const QString kml = QString::fromUtf8(testsupport::ReadWholeFile(Path(name)));
    const QRegularExpressionMatch href = QRegularExpression(QStringLiteral("<href>(.*)</href>")).match(kml);
    const QRegularExpressionMatch label = QRegularExpression(QStringLiteral("<name>(.*)</name>")).match(kml);
    return (label.captured(1) + QStringLiteral(" -> ") + href.captured(1)).toStdString();
  };
  FakeWindow& w = NewMapPicture();
  w.rec.Pictype = kQuadPicture;
  ASSERT_TRUE(SavePicture(desk, w, Path("scan.png"), false));
  EXPECT_EQ(overlay("scan.kml"), "scan.png -> scan.png");
  ASSERT_TRUE(SavePicture(desk, w, Path("scan.dat"), false));
  EXPECT_EQ(overlay("scan.kml"), "scan.png -> scan.png");
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("georef")));
  ASSERT_TRUE(SavePicture(desk, w, Path("georef/scan.dat"), false));
  EXPECT_EQ(overlay("georef/scan.kml"), "scan.png -> ../scan.png");

  ASSERT_TRUE(SavePicture(desk, w, Path("site #2 at 50%.png"), false));
  EXPECT_EQ(overlay("site #2 at 50%.kml"), "site #2 at 50%.png -> site %232 at 50%25.png");
  ASSERT_TRUE(SavePicture(desk, w, Path("a&b [\u0646\u0642\u0634\u0647].png"), false));
  EXPECT_EQ(overlay("a&b [\u0646\u0642\u0634\u0647].kml"),
            "a&amp;b [\u0646\u0642\u0634\u0647].png -> a&amp;b [\u0646\u0642\u0634\u0647].png");

  // A picture whose image is in no file has nothing to lay on the ground.
  FakeWindow& fresh = NewMapPicture();
  ASSERT_TRUE(SavePicture(desk, fresh, Path("fresh.dat"), false));
  EXPECT_TRUE(Exists("fresh.dat"));
  EXPECT_FALSE(Exists("fresh.kml"));
}

// A picture opened from a project that names it relative to its folder
// (the opening makes that folder current) holds the relative name, and is
// read and written by it: its georeference saved on its own still lays
// that image on the ground.
TEST_F(PictureFilesTest, TheOverlayOfAPictureHeldByARelativeNameNamesItsImage) {
  FakeWindow& w = NewMapPicture();
  w.rec.Pictype = kQuadPicture;
  ASSERT_TRUE(SavePicture(desk, w, Path("scan.png"), false));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("georef")));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  w.rec.filename = QStringLiteral("scan.png");
  const bool saved = SavePicture(desk, w, Path("georef/scan.dat"), false);
  QDir::setCurrent(before);
  ASSERT_TRUE(saved);
  const QString kml = QString::fromUtf8(testsupport::ReadWholeFile(Path("georef/scan.kml")));
  EXPECT_TRUE(kml.contains(QStringLiteral("<href>../scan.png</href>"))) << kml.toStdString();
}

TEST_F(PictureFilesTest, PlainPictureWithZeroCornersGetsNoOverlay) {
  FakeWindow& w = NewMapPicture();
  w.rec.Pictype = kPlainPicture;
  w.rec.lon1 = w.rec.lon2 = w.rec.lon3 = w.rec.lon4 = 0;
  w.rec.lat1 = w.rec.lat2 = w.rec.lat3 = w.rec.lat4 = 0;
  SavePicture(desk, w, Path("plain.bmp"), true);
  EXPECT_TRUE(Exists("plain.dat"));
  EXPECT_EQ(testsupport::ReadWholeFile(Path("plain.dat")).count("\r\n"), 6);
  for (const char* ext : {"inf", "geo", "kml", "tag"}) EXPECT_FALSE(Exists(QStringLiteral("plain.") + ext)) << ext;
}

TEST_F(PictureFilesTest, ImagesOfOneStemShareTheirCompanionsAndDatWinsOverAdr) {
  testsupport::WriteWholeFile(Path("x.dat"), "2\r\n1,2\r\n3,4\r\n5,6\r\n7,8\r\nfrom dat\r\n");
  testsupport::WriteWholeFile(Path("x.adr"), "from adr\r\n-1,2\r\n-3,4\r\n");
  for (auto [name, format] : {std::pair{"x.jpeg", FIF_JPEG}, {"x.jpg", FIF_JPEG}, {"x.tif", FIF_TIFF}}) {
    WriteSample(QString::fromLatin1(name), format);
    set.CloseAll();
    Picture* w = OpenPictureInto(set, Path(QString::fromLatin1(name)), 2);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->Source, QStringLiteral("from dat")) << name;
    EXPECT_EQ(w->Pictype, kQuadPicture) << name;
    EXPECT_FLOAT_EQ(w->lat4, 8) << name;
  }
  QFile::remove(Path("x.dat"));
  set.CloseAll();
  Picture* w = OpenPictureInto(set, Path("x.jpg"), 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Source, QStringLiteral("from adr"));
  EXPECT_EQ(w->Pictype, kQuadPicture);
  EXPECT_FLOAT_EQ(w->lon2, 3);

  testsupport::WriteWholeFile(Path("x.adr"), "bad\r\n-1,north\r\n");
  messages.clear();
  w = OpenPictureInto(set, Path("x.jpg"), 0);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("x.adr")));
}

// Opening again a picture that holds results not saved yet (a study kept in
// it) asks before the file is read over them; No leaves the picture as it
// is. A picture with nothing unsaved is read again without a question.
TEST_F(PictureFilesTest, OpeningAgainAPictureWithUnsavedResultsAsksFirst) {
  WriteSample(QStringLiteral("study.png"), FIF_PNG);
  Picture* p = OpenPictureInto(set, Path("study.png"), 2);
  ASSERT_NE(p, nullptr);
  RGBQUAD drawn{0, 0, 255, 0};
  auto draw = [&] {
    FreeImage_SetPixelColor(p->dib.get(), 3, 3, &drawn);
    p->PicIsNew = true;
  };
  auto holdsDrawing = [&] {
    RGBQUAD c{};
    FreeImage_GetPixelColor(p->dib.get(), 3, 3, &c);
    return c.rgbRed == 255 && c.rgbGreen == 0 && c.rgbBlue == 0;
  };
  draw();
  answer = core::vbNo;
  messages.clear();
  EXPECT_EQ(OpenPictureInto(set, Path("study.png"), 2), p);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(Path("study.png")));
  EXPECT_TRUE(holdsDrawing());
  EXPECT_TRUE(p->PicIsNew);
  EXPECT_EQ(set.All().size(), 1u);

  answer = core::vbYes;
  messages.clear();
  EXPECT_EQ(OpenPictureInto(set, Path("study.png"), 2), p);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(holdsDrawing());

  // Saved (nothing new): read again at once.
  p->PicIsNew = false;
  FreeImage_SetPixelColor(p->dib.get(), 3, 3, &drawn);
  messages.clear();
  EXPECT_EQ(OpenPictureInto(set, Path("study.png"), 2), p);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(holdsDrawing());
}

// A picture read again from its file (Yes to the question) holds nothing
// unsaved any more: the next opening reads it at once, without saying it
// holds results not saved, and exit offers nothing for it.
TEST_F(PictureFilesTest, APictureReadAgainFromItsFileHoldsNothingUnsaved) {
  WriteSample(QStringLiteral("again.png"), FIF_PNG);
  Picture* p = OpenPictureInto(set, Path("again.png"), 2);
  ASSERT_NE(p, nullptr);
  p->PicIsNew = true;
  answer = core::vbYes;
  messages.clear();
  ASSERT_EQ(OpenPictureInto(set, Path("again.png"), 2), p);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_FALSE(p->PicIsNew);
  messages.clear();
  EXPECT_EQ(OpenPictureInto(set, Path("again.png"), 2), p);
  EXPECT_TRUE(messages.empty()) << messages.value(0).toStdString();
}

// A picture whose file can no longer be read as an image (cut short,
// overwritten by something else, a folder in its place) is told when it is
// opened again, and the picture stays as it was: its image, its frame, its
// results not saved and their mark. Read over, its image was dropped and the
// window showed nothing, the picture's only good copy lost.
TEST_F(PictureFilesTest, OpeningAgainAPictureWhoseFileCannotBeReadKeepsThePicture) {
  WriteSample(QStringLiteral("held.png"), FIF_PNG);
  const QByteArray whole = [&] {
    QFile f(Path("held.png"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_FALSE(whole.isEmpty());
  Picture* p = OpenPictureInto(set, Path("held.png"), 2);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->dib);
  RGBQUAD drawn{0, 0, 255, 0};
  FreeImage_SetPixelColor(p->dib.get(), 3, 3, &drawn);
  p->Revert();
  p->lon1 = 51.25f;
  const QImage image = p->image.copy();
  const int width = p->Width();
  struct Case {
    const char* what;
    std::function<void()> spoil;
    bool unsaved;
  };
  auto write = [&](const QByteArray& bytes) {
    QFile f(Path("held.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  const Case cases[] = {
      {"cut short", [&] { write(whole.left(whole.size() / 3)); }, false},
      {"something else", [&] { write(QByteArray(3000, 'x')); }, true},
      {"a folder in its place", [&] {
         QFile::remove(Path("held.png"));
         ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("held.png")));
       }, false},
  };
  answer = core::vbYes;  // read over the results not saved
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    p->PicIsNew = c.unsaved;
    messages.clear();
    EXPECT_EQ(OpenPictureInto(set, Path("held.png"), 2), p);
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains(Path("held.png"))) << messages.last().toStdString();
    ASSERT_TRUE(p->dib);
    EXPECT_EQ(p->Width(), width);
    EXPECT_EQ(p->image, image);
    EXPECT_FLOAT_EQ(p->lon1, 51.25f);
    EXPECT_EQ(p->PicIsNew, c.unsaved);
    EXPECT_EQ(set.All().size(), 1u);
  }
  // The file good again: read again in place.
  QDir(dir.path()).rmdir(QStringLiteral("held.png"));
  write(whole);
  p->PicIsNew = false;
  messages.clear();
  EXPECT_EQ(OpenPictureInto(set, Path("held.png"), 2), p);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_NE(p->image, image);
}

// A chart of Fiji from 178 E to 178 W: the corner file gives its east edge
// (positive west) as 178, west of its west edge by the numbers. The picture
// spans 4 degrees across 180, as a map across it does: the place under its
// middle is 180, and a place at 179 W lies three quarters across.
TEST_F(PictureFilesTest, ACornerFileAcross180GivesAPictureAcrossIt) {
  WriteSample(QStringLiteral("fiji.png"), FIF_PNG);
  testsupport::WriteWholeFile(Path("fiji.adr"), "Fiji\r\n-178,-16\r\n178,-19\r\n");
  Picture* w = OpenPictureInto(set, Path("fiji.png"), 0);
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(w->lon1, 178.0f);
  EXPECT_FLOAT_EQ(w->lon2, 182.0f);
  EXPECT_FLOAT_EQ(w->lon3, 182.0f);
  EXPECT_FLOAT_EQ(w->lon4, 178.0f);
  const geodesy::PictureFrame f = w->Frame();
  float lon = 0, lat = 0, x = 0, y = 0;
  ASSERT_EQ(geodesy::ConvertPixelToGeo(f, (f.width - 1) / 2.0f, (f.height - 1) / 2.0f, lon, lat), -1);
  EXPECT_NEAR(std::remainder(lon, 360.0f), 180, 1e-4);
  EXPECT_EQ(geodesy::ConvertGeoToPixel(f, -179.0f, -17.5f, x, y), -1);
  EXPECT_NEAR(x, 0.75 * (f.width - 1), 1);
}

// A new picture is read to its end before the set takes it: a corner file
// that cannot be read is said, naming it, and the set is as it was (no
// picture, no window opened for a half-read one).
TEST_F(PictureFilesTest, ACornerFileThatCannotBeReadLeavesTheSetAsItWas) {
  WriteSample(QStringLiteral("held.png"), FIF_PNG);
  Picture* held = OpenPictureInto(set, Path("held.png"), 2);
  ASSERT_NE(held, nullptr);
  set.SetCurrent(held);
  int added = 0;
  set.AddAddedListener([&added](Picture&) { ++added; });
  WriteSample(QStringLiteral("y.jpg"), FIF_JPEG);
  const struct {
    const char* what;
    QByteArray adr;  // null: the corner file is a folder, which cannot be read
  } cases[] = {{"garbled", "bad\r\n-1,north\r\n"}, {"cut short", "only a source\r\n"}, {"not a file", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(Path("y.adr"));
    QDir(dir.path()).rmdir(QStringLiteral("y.adr"));
    if (c.adr.isNull())
      QDir(dir.path()).mkdir(QStringLiteral("y.adr"));
    else
      testsupport::WriteWholeFile(Path("y.adr"), c.adr);
    messages.clear();
    EXPECT_EQ(OpenPictureInto(set, Path("y.jpg"), 2), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(Path("y.adr"))) << messages[0].toStdString();
    EXPECT_EQ(set.All(), std::vector<Picture*>{held});
    EXPECT_EQ(set.Current(), held);
    EXPECT_EQ(added, 0);
  }
}

TEST_F(PictureFilesTest, FindingReusingAndNamingPictures) {
  WriteSample(QStringLiteral("Photo.png"), FIF_PNG);
  int added = 0;
  set.AddAddedListener([&added](Picture& p) {
    ++added;
    // The set's listeners see a new picture whole.
    EXPECT_FALSE(p.filename.isEmpty());
  });
  Picture* first = OpenPictureInto(set, QLatin1Char('"') + Path("photo.PNG") + QLatin1Char('"'), 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->filename, Path("Photo.png"));
  EXPECT_EQ(first->Pictype, kPlainPicture);  // type 2 without companions
  EXPECT_TRUE(first->dib);
  EXPECT_EQ(first->Width(), 8);
  EXPECT_EQ(OpenPictureInto(set, QStringLiteral("  ") + Path("PHOTO.png") + QStringLiteral(" "), 2), first);  // reused
  EXPECT_EQ(set.All().size(), 1u);
  EXPECT_EQ(added, 1);
  const QString world = core::TextState().WorldMapName;
  core::TextState().WorldMapName = first->caption = QStringLiteral("world");
  EXPECT_NE(OpenPictureInto(set, Path("Photo.png"), 1), first);  // the world map is never reused
  core::TextState().WorldMapName = world;

  // Found in the project folder when the path names none.
  QDir(dir.path()).mkpath(QStringLiteral("project"));
  WriteSample(QStringLiteral("project/only.png"), FIF_PNG);
  Picture* fromProject = OpenPictureInto(set, QStringLiteral("C:\\elsewhere\\only.png"), 0, Path("project/net.net"));
  ASSERT_NE(fromProject, nullptr);
  EXPECT_EQ(fromProject->filename, Path("project/only.png"));
  // A project opened through a link to its file (one on the desktop) finds
  // the picture in the project's own folder, not beside the link.
  QDir(dir.path()).mkpath(QStringLiteral("desk"));
  testsupport::WriteWholeFile(Path("project/net.net"), "");
  ASSERT_TRUE(QFile::link(Path("project/net.net"), Path("desk/net.net")));
  set.CloseAll();
  Picture* viaLink = OpenPictureInto(set, QStringLiteral("C:\\elsewhere\\only.png"), 0, Path("desk/net.net"));
  ASSERT_NE(viaLink, nullptr);
  EXPECT_EQ(viaLink->filename, Path("project/only.png"));

  const size_t before = set.All().size();
  EXPECT_EQ(OpenPictureInto(set, Path("nowhere.png"), 0), nullptr);
  EXPECT_EQ(set.All().size(), before);
  Picture* bare = OpenPictureInto(set, Path("nowhere.png"), -1);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->filename, QStringLiteral("nowhere.png"));
  EXPECT_EQ(bare->Pictype, kMapPicture);

  UntitledPictureCount() = 0;
  Picture* a = OpenPictureInto(set, QString(), -1);
  Picture* b = OpenPictureInto(set, QString(), -1);
  const QString word = core::ResolveText("062A0635064806CC0631");
  EXPECT_EQ(a->filename, word + QStringLiteral("1.bmp"));
  EXPECT_EQ(b->filename, word + QStringLiteral("2.bmp"));
  EXPECT_EQ(a->caption, QStringLiteral("../") + word + QStringLiteral("1.bmp"));  // as the window shows it
  EXPECT_EQ(a->Pictype, kMapPicture);
  EXPECT_FLOAT_EQ(a->lon1, 0);
  EXPECT_TRUE(a->image.isNull());

  // A long session (a batch of many records, flight frames) goes on past
  // 32,767 untitled pictures: the names keep growing, never negative and
  // never again the name of one still open.
  UntitledPictureCount() = 32767;
  EXPECT_EQ(NewPictureName(QString()), word + QStringLiteral("32768.bmp"));
  EXPECT_EQ(NewPictureName(QString()), word + QStringLiteral("32769.bmp"));
}

TEST_F(PictureFilesTest, UnreadableImageGivesAPictureWithoutImageAndSaysSo) {
  testsupport::WriteWholeFile(Path("broken.png"), "not a picture");
  Picture* w = OpenPictureInto(set, Path("broken.png"), 0);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(set.Contains(w));
  EXPECT_FALSE(w->dib);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("broken.png")));
}

// A picture file cut short (a copy or download broken off) is refused as
// unreadable instead of read part grey (JPEG) or part blank (BMP). Each cut
// is made from a whole file the test writes and reads first.
TEST_F(PictureFilesTest, APictureFileCutShortIsRefusedAndNamed) {
  const auto cut = [&](const QString& name, qsizetype keep) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(keep));
  };
  const auto size = [&](const QString& name) { return QFileInfo(Path(name)).size(); };
  const struct {
    const char* name;
    FREE_IMAGE_FORMAT format;
  } formats[] = {{"whole.jpg", FIF_JPEG},
                 {"whole.png", FIF_PNG},
                 {"whole.bmp", FIF_BMP},
                 {"whole.gif", FIF_GIF},
                 {"whole.ppm", FIF_PPMRAW}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    const QString name = QLatin1String(f.name);
    // 63 pixels a row: a 24-bit BMP row is 189 bytes and 3 of padding.
    Dib d = SampleImage(63, 48);
    Dib saved(f.format == FIF_GIF ? FreeImage_ColorQuantize(d.get(), FIQ_WUQUANT) : FreeImage_Clone(d.get()));
    ASSERT_TRUE(FreeImage_Save(f.format, saved.get(), PathForImageLibrary(Path(name)).constData(), 0));
    ASSERT_TRUE(LoadImageBitmap(Path(name)));
    const QByteArray whole = testsupport::ReadWholeFile(Path(name));
    // Into the image data: past the JPEG's start of scan, half-way through the rest.
    const qsizetype scan = f.format == FIF_JPEG ? whole.indexOf("\xFF\xDA") : 0;
    for (const qsizetype keep : {scan + (whole.size() - scan) / 2, whole.size() - 40}) {
      SCOPED_TRACE(keep);
      testsupport::WriteWholeFile(Path(name), whole);
      cut(name, keep);
      EXPECT_FALSE(LoadImageBitmap(Path(name)));
      PixelArray pixels;
      EXPECT_FALSE(LoadImageFileToPixels(Path(name), pixels));
    }
  }
  // A BMP whose last row lacks only its padding holds every pixel: still read.
  {
    Dib d = SampleImage(63, 48);
    ASSERT_TRUE(FreeImage_Save(FIF_BMP, d.get(), PathForImageLibrary(Path("padding.bmp")).constData(), 0));
  }
  cut(QStringLiteral("padding.bmp"), size(QStringLiteral("padding.bmp")) - 3);
  EXPECT_TRUE(LoadImageBitmap(Path("padding.bmp")));
  cut(QStringLiteral("padding.bmp"), size(QStringLiteral("padding.bmp")) - 1);
  EXPECT_FALSE(LoadImageBitmap(Path("padding.bmp")));

  // A PNM header of a few bytes declaring more pixels than the bound, or more
  // than the file holds: refused before the library reads (it reads such a
  // file a sample at a time and gave zeros for what was missing).
  for (const char* header : {"P6\n65280 5280\n255\n", "P6 # cut\n4000 3000 255\nabc", "P5\n300 200\n65535\nab",
                             "P4\n800 600\n\x01", "P3\n200 100\n255\n1 2 3",
                             "P6Tf580\x01 5280\xff" "255\nab"}) {
    SCOPED_TRACE(header);
    testsupport::WriteWholeFile(Path("cut.pnm"), QByteArray(header));
    EXPECT_FALSE(LoadImageBitmap(Path("cut.pnm")));
  }

  // Opened as a picture: the usual word on an unreadable picture, naming it.
  messages.clear();
  Picture* p = OpenPictureInto(set, Path("whole.jpg"), 0);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->dib);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(Path("whole.jpg"))) << messages[0].toStdString();
}

// A BMP file of 3 x 2 pixels with an information header of `headerSize`
// bytes (40 the classic one, 108 and 124 the newer ones image editors write
// by default): top row red, green, blue; bottom row white, black and
// (10, 20, 30). 24-bit rows, 32-bit rows with colour masks (alpha 255), or
// 8-bit rows indexing a palette of those six colours.
QByteArray SampleBmp(uint32_t headerSize, int bits) {
  const uint32_t colours[2][3] = {{0xFF0000u, 0x00FF00u, 0x0000FFu}, {0xFFFFFFu, 0x000000u, 0x0A141Eu}};
  const auto le = [](QByteArray& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(char(v >> (8 * i)));
  };
  const uint32_t paletteEntries = bits == 8 ? 6 : 0;
  const bool masks = bits == 32;
  const uint32_t rowBytes = (3 * uint32_t(bits) / 8 + 3) / 4 * 4;
  QByteArray info;
  le(info, headerSize, 4), le(info, 3, 4), le(info, 2, 4), le(info, 1, 2), le(info, uint32_t(bits), 2);
  le(info, masks ? 3 : 0, 4), le(info, rowBytes * 2, 4), le(info, 2835, 4), le(info, 2835, 4);
  le(info, paletteEntries, 4), le(info, 0, 4);
  if (headerSize > 40) {
    le(info, masks ? 0x00FF0000u : 0, 4), le(info, masks ? 0x0000FF00u : 0, 4), le(info, masks ? 0x000000FFu : 0, 4);
    le(info, masks ? 0xFF000000u : 0, 4);
    le(info, 0x73524742u, 4);  // sRGB
    while (uint32_t(info.size()) < headerSize) info.append('\0');
  } else if (masks) {
    le(info, 0x00FF0000u, 4), le(info, 0x0000FF00u, 4), le(info, 0x000000FFu, 4);  // masks after the header
  }
  QByteArray palette;
  for (uint32_t i = 0; i < paletteEntries; ++i) le(palette, colours[i / 3][i % 3], 4);
  QByteArray rows;
  for (int y = 1; y >= 0; --y) {  // bottom row first
    const qsizetype start = rows.size();
    for (int x = 0; x < 3; ++x) {
      if (bits == 8) rows.append(char(y * 3 + x));
      else le(rows, colours[y][x] | (bits == 32 ? 0xFF000000u : 0), bits / 8);
    }
    while (uint32_t(rows.size() - start) < rowBytes) rows.append('\0');
  }
  const uint32_t offset = 14 + uint32_t(info.size() + palette.size());
  QByteArray file("BM");
  le(file, offset + uint32_t(rows.size()), 4), le(file, 0, 4), le(file, offset, 4);
  return file + info + palette + rows;
}

// A BMP with the newer, larger information header (what image editors write
// by default) is read with its own colours, opened as a picture and merged as
// pixels, as one with the classic header is; the image library alone refused
// it as a picture not recognised. Cut short, it is still refused.
TEST_F(PictureFilesTest, ABmpWithANewerHeaderIsReadWithItsColours) {
  const struct {
    uint32_t headerSize;
    int bits;
  } cases[] = {{40, 24}, {108, 24}, {124, 24}, {124, 32}, {108, 8}, {124, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "header " << c.headerSize << ", " << c.bits << " bits");
    const QByteArray bmp = SampleBmp(c.headerSize, c.bits);
    testsupport::WriteWholeFile(Path("sample.bmp"), bmp);
    PixelArray pixels;
    ASSERT_TRUE(LoadImageFileToPixels(Path("sample.bmp"), pixels));
    ASSERT_EQ(pixels.width(), 3);
    ASSERT_EQ(pixels.height(), 2);
    EXPECT_EQ(pixels.Row(1)[0], 0xFF0000u);
    EXPECT_EQ(pixels.Row(1)[1], 0x00FF00u);
    EXPECT_EQ(pixels.Row(1)[2], 0x0000FFu);
    EXPECT_EQ(pixels.Row(2)[0], 0xFFFFFFu);
    EXPECT_EQ(pixels.Row(2)[1], 0x000000u);
    EXPECT_EQ(pixels.Row(2)[2], 0x0A141Eu);

    messages.clear();
    Picture* p = OpenPictureInto(set, Path("sample.bmp"), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->dib);
    EXPECT_TRUE(messages.empty()) << messages.value(0).toStdString();
    set.Close(p);

    testsupport::WriteWholeFile(Path("sample.bmp"), bmp.left(bmp.size() - 6));
    EXPECT_FALSE(LoadImageBitmap(Path("sample.bmp")));
  }
}

// A PNG of 16-bit grey samples (as GIS programs export a shaded relief) is
// read by the image library as a bitmap of its own type, which the picture
// could not show: the window opened empty, without a word. It is shown in
// grey, each sample's high byte a level.
TEST_F(PictureFilesTest, ASixteenBitGreyPictureIsShownInGrey) {
  Picture* p = OpenPictureInto(set, QStringLiteral(ZV_TESTDATA_DIR "/images/grey_16bit.png"), 0);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(p->image.size(), QSize(3, 2));
  const uint32_t expected[2][3] = {{0xFF000000u, 0xFF646464u, 0xFFFFFFFFu}, {0xFF808080u, 0xFF121212u, 0xFFC8C8C8u}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(p->image.pixel(x, y), expected[y][x]) << x << "," << y;
}

TEST_F(PictureFilesTest, AnImageBeyondTheSizeBoundIsNotRead) {
  // A valid PNG of 70000 x 1 pixels: its header's width is over the bound,
  // so it is refused before its pixels are read.
  const QString oversized = QStringLiteral(ZV_TESTDATA_DIR "/images/side_beyond_bound.png");
  EXPECT_FALSE(LoadImageBitmap(oversized));
  // Opened as a picture, it is named with why: its size, not "not recognised".
  Picture* p = OpenPictureInto(set, oversized, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->dib);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(oversized + QStringLiteral(": "))) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains(QStringLiteral("70000 x 1"))) << messages[0].toStdString();
  EXPECT_FALSE(messages[0].contains(QString::fromUtf8("شناخته نشده"))) << messages[0].toStdString();
  EXPECT_TRUE(ImageSizeWithinBound(65535, 4096));
  EXPECT_FALSE(ImageSizeWithinBound(16385, 16384));
  EXPECT_FALSE(ImageSizeWithinBound(0, 10));
}

TEST_F(PictureFilesTest, APipeOrAFolderNamedLikeAPictureIsSaidNotToBeAFile) {
  // Names a user can give that are no file: a folder and a pipe. Each is
  // refused naming it and saying it is not a regular file, not taken for a
  // file whose picture the library does not recognise.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
  ASSERT_TRUE(testsupport::MakePipe(Path("pipe.png")));
  for (const char* name : {"folder.png", "pipe.png"}) {
    messages.clear();
    const QString path = Path(name);
    Picture* p = nullptr;
    EXPECT_TRUE(testsupport::RunsPastPipeHere(Path("pipe.png"), [&] { p = OpenPictureInto(set, path, 0); })) << name;
    ASSERT_NE(p, nullptr) << name;
    EXPECT_FALSE(p->dib) << name;
    ASSERT_EQ(messages.size(), 1) << name;
    EXPECT_EQ(messages[0], path + QStringLiteral(": ") + core::NotARegularFileText()) << messages[0].toStdString();
  }
}

TEST_F(PictureFilesTest, ExportPngNames) {
  EXPECT_EQ(ExportPngName(QString()), QStringLiteral("W_.png"));
  EXPECT_EQ(ExportPngName(QStringLiteral("D:\\maps\\area.bmp")), QStringLiteral("W_area.png"));
  EXPECT_EQ(ExportPngName(QStringLiteral("a.b.bmp")), QStringLiteral("W_a.png"));
  FakeWindow& w = NewMapPicture();
  w.rec.filename = QStringLiteral("area.bmp");
  core::ProgramSettings().PngTransparency = 9;
  PictureWindow* copy = ExportPicturePng(desk, w);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Picture().filename, QStringLiteral("W_area.png"));
  EXPECT_EQ(core::ProgramSettings().PngTransparency, 255);
  EXPECT_EQ(desk.optionDialogs, 1);
  w.rec.Pictype = kPerspectivePicture;
  EXPECT_EQ(ExportPicturePng(desk, w), nullptr);
}

TEST_F(PictureFilesTest, Converters) {
  WriteSample(QStringLiteral("tile.png"), FIF_PNG);
  EXPECT_EQ(ConvertImageTo24Bit(Path("tile.png"), Path("tile.png")), std::optional<bool>(true));
  EXPECT_EQ(FreeImage_GetFileType(PathForImageLibrary(Path("tile.png")).constData(), 0), FIF_JPEG);
  EXPECT_EQ(ConvertImageTo24Bit(Path("tile.png"), Path("t2.jpg")), std::nullopt);  // now a JPEG, not a PNG
  EXPECT_TRUE(Exists("tile.png"));  // a source that cannot be read stays
  WriteSample(QStringLiteral("sheet.tif"), FIF_TIFF);
  EXPECT_EQ(ConvertImageFile(Path("sheet.tif"), Path("sheet.jpg")), std::optional<bool>(true));
  EXPECT_EQ(ConvertImageFile(Path("missing.tif"), Path("m.jpg")), std::nullopt);
  WriteSample(QStringLiteral("a.png"), FIF_PNG);
  EXPECT_EQ(ConvertImageTo24Bit(Path("a.png"), Path("no-folder/a.jpg")), std::optional<bool>(false));
  EXPECT_TRUE(Exists("a.png"));  // kept when the JPEG could not be written
}

// A downloaded tile of 16 bits a sample (grey, colour, colour with alpha)
// becomes a JPEG of its colours, each sample's high byte a level, as the
// picture reader shows such a file.
TEST_F(PictureFilesTest, ASixteenBitTileBecomesAJpegOfItsColours) {
  const struct {
    const char* name;
    QImage::Format format;
  } cases[] = {{"grey", QImage::Format_Grayscale16}, {"colour", QImage::Format_RGBX64}, {"alpha", QImage::Format_RGBA64}};
  const QRgb colours[2][3] = {{qRgb(0, 0, 0), qRgb(100, 100, 100), qRgb(255, 255, 255)},
                              {qRgb(128, 128, 128), qRgb(200, 200, 200), qRgb(40, 40, 40)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Large blocks of one level each, so the JPEG's blocks keep them.
    QImage image(48, 32, c.format);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) {
        const QRgb rgb = colours[y / 16][x / 16];
        image.setPixelColor(x, y, QColor::fromRgba64(qRed(rgb) * 257, qGreen(rgb) * 257, qBlue(rgb) * 257, 65535));
      }
    const QString tile = Path(QStringLiteral("%1.jpg").arg(QLatin1String(c.name)));
    ASSERT_TRUE(image.save(tile, "PNG"));
    ASSERT_EQ(FreeImage_GetFileType(PathForImageLibrary(tile).constData(), 0), FIF_PNG);
    EXPECT_EQ(ConvertImageTo24Bit(tile, tile), std::optional<bool>(true));
    ASSERT_EQ(FreeImage_GetFileType(PathForImageLibrary(tile).constData(), 0), FIF_JPEG);
    const QImage back(tile);
    ASSERT_EQ(back.size(), QSize(48, 32));
    for (int by = 0; by < 2; ++by)
      for (int bx = 0; bx < 3; ++bx) {
        const QRgb got = back.pixel(bx * 16 + 8, by * 16 + 8);
        EXPECT_NEAR(qGray(got), qGray(colours[by][bx]), 4) << bx << "," << by;
      }
  }
}

// The image library is handed an open regular file, never a name to open: a
// pipe that bears a picture's name is refused at once by every reader.
TEST_F(PictureFilesTest, APipeNamedLikeAPictureIsRefusedWithoutWaiting) {
  const QString pipe = Path("pipe.png");
  ASSERT_TRUE(testsupport::MakePipe(pipe));
  const struct {
    const char* reader;
    std::function<bool()> read;  // true: something was read
  } cases[] = {
      {"LoadImageBitmap", [&] { return bool(LoadImageBitmap(pipe)); }},
      {"LoadImageFileToPixels", [&] { PixelArray p; return LoadImageFileToPixels(pipe, p); }},
      {"ConvertImageTo24Bit", [&] { return ConvertImageTo24Bit(pipe, Path("p.jpg")).has_value(); }},
      {"ConvertImageFile", [&] { return ConvertImageFile(pipe, Path("p.jpg")).has_value(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reader);
    bool read = true;
    EXPECT_TRUE(testsupport::RunsPastPipe(pipe, [&] { read = c.read(); })) << "held in the open of a pipe";
    EXPECT_FALSE(read);
  }
  EXPECT_FALSE(Exists("p.jpg"));
}

}  // namespace
}  // namespace pictures
