#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/numbertext.h"
#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/jobs.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ports.h"
#include "core/ui/inputs.h"
#include "geodesy/geodesystate.h"
#include "terrain/ports.h"
#include "pictures/ui/frmCustom.h"
#include "geodesy/utm.h"
#include "terrain/terrainstate.h"
#include "testsupport/tabwalk.h"

namespace pictures {
namespace {

using namespace geodesy;

const QString kEast = QStringLiteral("East"), kWest = QStringLiteral("West");
const QString kNorth = QStringLiteral("North"), kSouth = QStringLiteral("South");

void PressEscape(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

bool IsRed(const QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(255, 0, 0); }

class CustomWindow : public testing::Test {
 protected:
  void SetUp() override {
    ResetGeodesyState();
    core::ResetProgramSettings();
    core::ProgramSettings().CursorReadoutFlags = 61;  // the default of CursLabel
    core::LoadLanguage();  // before the words are replaced: the first window would load it
    auto& words = core::TextState();
    words.DegreeSign = QStringLiteral("deg");
    words.CompassWords = {kSouth, kNorth, kEast, kWest};
    core::JobState() = 0;
    ASSERT_TRUE(dir_.isValid());
    core::SetSettingsFilePath(dir_.filePath(QStringLiteral("zvw.ini")));
    core::SetProgramFolderForTests(dir_.path());
    QString qra = QStringLiteral("QRA");
    SelectCoordinateSystem(qra);
  }
  void TearDown() override {
    ResetGeodesyState();
    core::ResetProgramSettings();
    core::ResetTextState();
    core::JobState() = 0;
    core::SetProgramFolderForTests(QString());
    core::SetSettingsFilePath(QString());  // the folder goes with the fixture
    core::SetDialogRunner({});
    core::CorePorts().OpenConversionTool = nullptr;
  }
  QTemporaryDir dir_;
};

// ---- custom georeference ----

class FakePicture : public QObject, public PictureGeoreference {
 public:
  PictureFrame frame;
  QString source = QStringLiteral("scan");
  QString file;
  QStringList saved;
  PictureFrame Frame() const override { return frame; }
  void SetFrame(const PictureFrame& f) override {
    frame.Pictype = f.Pictype;
    frame.lon1 = f.lon1, frame.lat1 = f.lat1, frame.lon2 = f.lon2, frame.lat2 = f.lat2;
    frame.lon3 = f.lon3, frame.lat3 = f.lat3, frame.lon4 = f.lon4, frame.lat4 = f.lat4;
  }
  QString Source() const override { return source; }
  void SetSource(const QString& s) override { source = s; }
  QString FileName() const override { return file; }
  void SavePicture(const QString& name, int16_t option) override { saved << name + u'|' + QString::number(option); }
};

FakePicture* NorthUp(float west, float east, float north, float south, int w, int h, int16_t type = kQuadPicture) {
  auto* p = new FakePicture;
  p->frame.Pictype = type;
  p->frame.lon1 = p->frame.lon4 = west;
  p->frame.lon2 = p->frame.lon3 = east;
  p->frame.lat1 = p->frame.lat2 = north;
  p->frame.lat3 = p->frame.lat4 = south;
  p->frame.width = w;
  p->frame.height = h;
  return p;
}

TEST_F(CustomWindow, CustomOpensOnCentreAndSizeForANorthUpFrame) {
  std::unique_ptr<FakePicture> pic(NorthUp(10, 12, 46, 45, 640, 480));
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral(u"تصویرسفارشی کاربر"));  // user custom picture
  EXPECT_EQ(w.Page(), 1);
  EXPECT_TRUE(w.Label5->text().startsWith(QStringLiteral("Rectangular - ")));
  EXPECT_TRUE(w.Label5->text().contains(QStringLiteral("640")));
  EXPECT_TRUE(w.Label5->text().contains(QStringLiteral("480")));
  EXPECT_EQ(w.SizeKm->text(), QStringLiteral("111.125"));  // 1 degree x 0.01745 x 6367
  EXPECT_EQ(w.lon[0]->text(), QStringLiteral("010.00000"));
  EXPECT_EQ(w.lat[0]->text(), QStringLiteral(" 46.00000"));
  EXPECT_EQ(w.lon[4]->text(), QStringLiteral("011.00000"));
  EXPECT_EQ(w.lat[4]->text(), QStringLiteral(" 45.50000"));
  EXPECT_EQ(w.Text1->text(), QStringLiteral("scan"));
  EXPECT_LT(w.Frame1[0]->x(), -1000);
  EXPECT_EQ(w.Frame1[1]->x(), 8);
  EXPECT_TRUE(w.Command7[1]->font().bold());
}

// The boxes show their numbers in the user's number form, as the user types
// them (a decimal comma, Persian or Arabic-Indic digits and minus sign), with
// the patterns' zeros and blank; OK with nothing changed keeps the frame.
// They showed a point and ASCII digits whatever the user's form.
TEST_F(CustomWindow, TheBoxesShowTheUsersNumberForm) {
  struct Case {
    QLocale locale;
    const char16_t* lon0;
    const char16_t* lat0;
    const char16_t* size;
  } cases[] = {
      {QLocale::c(), u"-010.25000", u" 46.50000", u"111.125"},
      {QLocale(QLocale::French, QLocale::France), u"-010,25000", u" 46,50000", u"111,125"},
      {QLocale(QLocale::Persian, QLocale::Iran), u"\u200E\u2212\u06F0\u06F1\u06F0\u066B\u06F2\u06F5\u06F0\u06F0\u06F0",
       u" \u06F4\u06F6\u066B\u06F5\u06F0\u06F0\u06F0\u06F0", u"\u06F1\u06F1\u06F1\u066B\u06F1\u06F2\u06F5"},
      {QLocale(QLocale::Arabic, QLocale::SaudiArabia), u"\u061C-\u0660\u0661\u0660\u066B\u0662\u0665\u0660\u0660\u0660",
       u" \u0664\u0666\u066B\u0665\u0660\u0660\u0660\u0660", u"\u0661\u0661\u0661\u066B\u0661\u0662\u0665"},
  };
  const QLocale before;
  for (const Case& c : cases) {
    QLocale::setDefault(c.locale);
    SCOPED_TRACE(c.locale.name().toStdString());
    std::unique_ptr<FakePicture> pic(NorthUp(-10.25f, -8.25f, 46.5f, 45.5f, 640, 480));
    const PictureFrame was = pic->frame;
    {
      frmCustom w(nullptr, pic.get(), pic.get());
      w.show();
      EXPECT_EQ(w.lon[0]->text(), QString::fromUtf16(c.lon0));
      EXPECT_EQ(w.lat[0]->text(), QString::fromUtf16(c.lat0));
      EXPECT_EQ(w.SizeKm->text(), QString::fromUtf16(c.size));
      w.Command8->click();
    }
    const std::array<float, 8> kept = {pic->frame.lon1, pic->frame.lat1, pic->frame.lon2, pic->frame.lat2,
                                       pic->frame.lon3, pic->frame.lat3, pic->frame.lon4, pic->frame.lat4};
    EXPECT_EQ(kept, (std::array<float, 8>{was.lon1, was.lat1, was.lon2, was.lat2, was.lon3, was.lat3, was.lon4, was.lat4}));
  }
  QLocale::setDefault(before);
}

// Tab reaches only the boxes of the page shown, on either page: the other
// page's boxes, out of sight, took the focus and the typing.
TEST_F(CustomWindow, TabReachesOnlyThePageShown) {
  std::unique_ptr<FakePicture> pic(NorthUp(10, 12, 46, 45, 640, 480));
  frmCustom w(nullptr, pic.get(), pic.get());
  for (int page : {1, 0}) {
    SCOPED_TRACE(page);
    w.Command7[size_t(page)]->click();
    w.Command7[size_t(page)]->setFocus();
    const std::vector<QWidget*> reached = testsupport::TabWalk(&w);
    for (QWidget* c : reached) EXPECT_TRUE(testsupport::InsideItsWindow(c)) << c->objectName().toStdString();
    const auto reaches = [&](QWidget* c) { return std::find(reached.begin(), reached.end(), c) != reached.end(); };
    EXPECT_EQ(reaches(w.SizeKm), page == 1);
    EXPECT_EQ(reaches(w.lat[0]), page == 0);
  }
}

TEST_F(CustomWindow, CustomOpensOnFourCornersForASkewedScan) {
  std::unique_ptr<FakePicture> pic(NorthUp(10, 12, 46, 45, 640, 480, kPlainPicture));
  pic->frame.lat2 = 46.2f;
  pic->frame.lat1 = -45.5f;  // and a negative latitude for the format
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  EXPECT_EQ(w.Page(), 0);
  EXPECT_TRUE(w.Label5->text().startsWith(core::ResolveText("063A06CC0631")));
  EXPECT_EQ(w.lat[0]->text(), QStringLiteral("- 45.50000"));
}

TEST_F(CustomWindow, CustomCentreAndSizeGivesTheFrame) {
  std::unique_ptr<FakePicture> pic(NorthUp(0, 1, 1, 0, 801, 601, kPlainPicture));
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  w.Command7[1]->click();
  w.lon[4]->setText(QStringLiteral("20"));
  w.lat[4]->setText(QStringLiteral("60"));
  w.SizeKm->setText(QStringLiteral("100"));
  w.Text1->setText(QStringLiteral("  chart  "));
  w.Command8->click();
  EXPECT_FALSE(w.isVisible());
  const PictureFrame& f = pic->frame;
  EXPECT_EQ(f.Pictype, kQuadPicture);
  EXPECT_NEAR(f.lat1 - f.lat4, 0.8999, 1e-4);
  EXPECT_NEAR(f.lon2 - f.lon1, 2.3997, 1e-3);
  EXPECT_EQ(f.lat1, f.lat2);
  EXPECT_EQ(f.lon1, f.lon4);
  EXPECT_EQ(pic->source, QStringLiteral("chart"));
  EXPECT_TRUE(pic->saved.isEmpty());  // no picture file: no calibration file offered
}

// OK after a look keeps the picture's corners: the boxes show them to five
// decimals (the size to a metre), and the centre-and-size page would work
// out the longitudes again from the latitude's cosine, stretching a chart
// whose pixels are not in that proportion (a quarter degree square at 35
// degrees by 22 %).
TEST_F(CustomWindow, CustomOkWithNothingChangedKeepsTheCorners) {
  std::unique_ptr<FakePicture> chart(NorthUp(51.123457f, 51.373457f, 35.987654f, 35.737654f, 1000, 1000));
  std::unique_ptr<FakePicture> scan(NorthUp(-70.123456f, -69.876543f, -33.456789f, -33.987654f, 640, 480, kPlainPicture));
  scan->frame.lat2 = -33.5f;  // skewed: the four-corner page
  scan->frame.lon3 = -69.9f;
  // The coordinate entry confirmed without a change writes a corner back in
  // its own form; that corner still stands for the picture's.
  terrain::TerrainPorts().EnterPosition = [](QWidget*, float*, float*) {
    core::JobState() = 1;
    return true;
  };
  for (FakePicture* pic : {chart.get(), scan.get()}) {
    const PictureFrame before = pic->frame;
    frmCustom w(nullptr, pic, pic);
    w.show();
    SCOPED_TRACE(w.Page());
    if (w.Page() == 0) w.Command6[3]->click();
    w.Command8->click();
    EXPECT_FALSE(w.isVisible());
    const PictureFrame& f = pic->frame;
    EXPECT_EQ(f.Pictype, kQuadPicture);
    const std::array<float, 8> was = {before.lon1, before.lat1, before.lon2, before.lat2,
                                      before.lon3, before.lat3, before.lon4, before.lat4};
    const std::array<float, 8> now = {f.lon1, f.lat1, f.lon2, f.lat2, f.lon3, f.lat3, f.lon4, f.lat4};
    EXPECT_EQ(now, was);
  }
  terrain::TerrainPorts().EnterPosition = nullptr;
}

TEST_F(CustomWindow, CustomRefusesASizeTooSmall) {
  std::unique_ptr<FakePicture> pic(NorthUp(0, 1, 1, 0, 801, 601, kPlainPicture));
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  w.Command7[1]->click();
  w.SizeKm->setText(QStringLiteral("0"));
  EXPECT_TRUE(IsRed(w.SizeKm));
  w.Command8->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(pic->frame.Pictype, kPlainPicture);  // neither type nor corners change
  EXPECT_EQ(pic->frame.lon2, 1.0f);
}

TEST_F(CustomWindow, CustomFourCornersClampAndRefuseADegenerateFrame) {
  std::unique_ptr<FakePicture> pic(NorthUp(0, 0, 0, 0, 100, 100, kPlainPicture));
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  EXPECT_EQ(w.Page(), 1);  // a frame of one point passes the north-up test
  w.Command7[0]->click();
  ASSERT_EQ(w.Page(), 0);
  // All corners at one point: not a frame.
  w.Command8->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(pic->frame.Pictype, kPlainPicture);

  const char* lats[4] = {"95", "50", "40", "40"};
  const char* lons[4] = {"10", "12", "12", "10"};
  for (int i = 0; i < 4; ++i) {
    w.lat[i]->setText(QString::fromLatin1(lats[i]));
    w.lon[i]->setText(QString::fromLatin1(lons[i]));
  }
  EXPECT_TRUE(IsRed(w.lat[0]));  // beyond 89
  EXPECT_FALSE(IsRed(w.lat[1]));
  w.lon[3]->setText(QStringLiteral("not a number"));  // keeps its corner (0)
  w.Command8->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(pic->frame.Pictype, kQuadPicture);
  EXPECT_EQ(pic->frame.lat1, 90.0f);  // clamped
  EXPECT_EQ(pic->frame.lon2, 12.0f);
  EXPECT_EQ(pic->frame.lon4, 0.0f);
}

// Corners typed for a chart across 180 (177.5 E to 178.5 W) give a frame
// across it, east of its west edge, its middle within 180 (a chart mostly
// east of 180 runs on below -180); a world map typed from -180 to 180 keeps
// its whole width.
TEST_F(CustomWindow, CustomFourCornersAcross180) {
  struct Case {
    const char* west;
    const char* east;
    float lon1, lon2, lon3, lon4;
  };
  for (const Case& c : {Case{"177.5", "-178.5", 177.5f, 181.5f, 181.5f, 177.5f},
                        Case{"179.5", "-176.5", -180.5f, -176.5f, -176.5f, -180.5f},  // mostly east of 180
                        Case{"-180", "180", -180.0f, 180.0f, 180.0f, -180.0f}}) {
    std::unique_ptr<FakePicture> pic(NorthUp(0, 0, 0, 0, 100, 100, kPlainPicture));
    frmCustom w(nullptr, pic.get(), pic.get());
    w.show();
    w.Command7[0]->click();
    const char* lats[4] = {"-16", "-16", "-19", "-19"};
    const char* lons[4] = {c.west, c.east, c.east, c.west};
    for (int i = 0; i < 4; ++i) {
      w.lat[i]->setText(QString::fromLatin1(lats[i]));
      w.lon[i]->setText(QString::fromLatin1(lons[i]));
    }
    w.Command8->click();
    EXPECT_FALSE(w.isVisible()) << c.west;
    EXPECT_EQ(pic->frame.lon1, c.lon1) << c.west;
    EXPECT_EQ(pic->frame.lon2, c.lon2) << c.west;
    EXPECT_EQ(pic->frame.lon3, c.lon3) << c.west;
    EXPECT_EQ(pic->frame.lon4, c.lon4) << c.west;
  }
}

// A zoom picture cut from the part of a map across 180 that lies east of it
// keeps the map's longitudes running on (179 E to 177 W as 179 ... 183), so
// the centre box shows 181. A new size typed with that centre left as it
// showed keeps the picture where it was, not held at 180, a degree west.
TEST_F(CustomWindow, CustomNewSizeKeepsACentrePast180) {
  std::unique_ptr<FakePicture> pic(NorthUp(179, 183, -16, -18, 801, 401, kQuadPicture));
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  ASSERT_EQ(w.Page(), 1);
  w.SizeKm->setText(QStringLiteral("300"));
  w.Command8->click();
  EXPECT_FALSE(w.isVisible());
  const PictureFrame& f = pic->frame;
  EXPECT_NEAR(std::remainder((double(f.lon1) + f.lon2) / 2, 360.0), -179.0, 1e-4);
  EXPECT_NEAR(f.lat1 - f.lat4, 300 / 6367.0 / 0.017453292519943278, 1e-4);
}

// The same picture (179 E to 177 W, its longitudes running on to 183) opens
// with every longitude box showing its place within 180, none of them red;
// OK after a look on either page keeps the frame as it was.
TEST_F(CustomWindow, CustomShowsLongitudesPast180WithinIt) {
  for (int page : {1, 0}) {
    std::unique_ptr<FakePicture> pic(NorthUp(179, 183, -16, -18, 801, 401, kQuadPicture));
    const PictureFrame before = pic->frame;
    frmCustom w(nullptr, pic.get(), pic.get());
    w.show();
    w.Command7[page]->click();
    const double want[5] = {179, -177, -177, 179, -179};
    for (int i = 0; i < 5; ++i) {
      double value = 0;
      ASSERT_TRUE(core::ReadNumberText(w.lon[i]->text(), value)) << i;
      EXPECT_NEAR(value, want[i], 1e-5) << i;
      EXPECT_FALSE(IsRed(w.lon[i])) << i;
    }
    w.Command8->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(pic->frame.lon1, before.lon1) << page;
    EXPECT_EQ(pic->frame.lon2, before.lon2) << page;
    EXPECT_EQ(pic->frame.lon3, before.lon3) << page;
    EXPECT_EQ(pic->frame.lon4, before.lon4) << page;
  }
}

TEST_F(CustomWindow, CustomOffersTheCalibrationFile) {
  const QString picture = dir_.filePath(QStringLiteral("scan.tiff"));
  ASSERT_TRUE(core::WriteFileAtomically(picture, "image"));
  std::unique_ptr<FakePicture> pic(NorthUp(10, 12, 46, 45, 640, 480));
  pic->file = picture;
  QString asked;
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest& r) {
    asked = r.name;
    return dir_.filePath(QStringLiteral("chosen.dat"));
  };
  core::SetDialogRunner(runner);
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  w.Command8->click();
  EXPECT_TRUE(asked.endsWith(QStringLiteral("scan.dat"))) << asked.toStdString();
  ASSERT_EQ(pic->saved.size(), 1);
  EXPECT_EQ(pic->saved[0], dir_.filePath(QStringLiteral("chosen.dat")) + QStringLiteral("|0"));
  EXPECT_FALSE(w.isVisible());

  // A cancelled save dialog leaves the frame in memory only.
  runner.file = [](QWidget*, const core::FileDialogRequest&) { return QString(); };
  core::SetDialogRunner(runner);
  frmCustom again(nullptr, pic.get(), pic.get());
  again.show();
  again.Command8->click();
  EXPECT_EQ(pic->saved.size(), 1);
}

// A flight playing in the animation window holds the job state at 1 without
// a job, so the entry buttons are not greyed. The window read that 1 as the
// entry's OK: a cancelled entry rewrote the corner's boxes, and either answer
// reset the state to 0, which ended the playback. The entry's own answer
// counts now, and the state is given back.
TEST_F(CustomWindow, TheCoordinateEntryLeavesAPlayingFlightRunning) {
  std::unique_ptr<FakePicture> pic(NorthUp(0, 0, 0, 0, 100, 100, kPlainPicture));
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  for (const bool taken : {false, true}) {
    terrain::TerrainPorts().EnterPosition = [taken](QWidget*, float* lon, float*) {
      if (!taken) return false;
      *lon = 8.125f;
      core::JobState() = 1;
      return true;
    };
    w.lon[2]->setText(QStringLiteral("7.5"));
    core::JobState() = 1;  // the player's state
    w.Command6[2]->click();
    EXPECT_EQ(core::JobState(), 1) << taken;
    EXPECT_EQ(w.lon[2]->text(), taken ? QStringLiteral("008.12500") : QStringLiteral("7.5")) << taken;
  }
  core::JobState() = 0;
  terrain::TerrainPorts().EnterPosition = nullptr;
}

// A stop asked while the entry stands (the system's request to end: a
// logout, SIGTERM) is not undone by the state given back: the playback ends.
TEST_F(CustomWindow, AStopAskedWhileTheCoordinateEntryStandsSurvivesIt) {
  std::unique_ptr<FakePicture> pic(NorthUp(0, 0, 0, 0, 100, 100, kPlainPicture));
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  terrain::TerrainPorts().EnterPosition = [](QWidget*, float*, float*) {
    core::JobState() = 0;  // the stop
    return false;
  };
  core::JobState() = 1;  // the player's state
  w.Command6[2]->click();
  EXPECT_EQ(core::JobState(), 0);
  terrain::TerrainPorts().EnterPosition = nullptr;
}

TEST_F(CustomWindow, CustomCornerFromTheEntryWindowAndTheCursor) {
  std::unique_ptr<FakePicture> pic(NorthUp(0, 0, 0, 0, 100, 100, kPlainPicture));
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  w.lon[2]->setText(QStringLiteral("7.5"));
  w.lat[2]->setText(QStringLiteral("-3.25"));
  // The coordinate entry window: opened on the box's position; its OK sets JobState 1.
  float openedLon = 0, openedLat = 0;
  bool ok = true;
  terrain::TerrainPorts().EnterPosition = [&](QWidget*, float* lon, float* lat) {
    openedLon = *lon;
    openedLat = *lat;
    if (!ok) return false;
    *lon = 8.125f;
    core::JobState() = 1;
    return true;
  };
  w.Command6[2]->click();
  EXPECT_EQ(openedLon, 7.5f);  // the box handed over
  EXPECT_EQ(openedLat, -3.25f);
  EXPECT_EQ(w.lon[2]->text(), QStringLiteral("008.12500"));
  EXPECT_EQ(w.lat[2]->text(), QStringLiteral("-03.25000"));
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_EQ(terrain::TerrainState().PendingMapRecord.CentreLongitude, 8.125f);

  // Cancel leaves the boxes; the pending centre keeps what was put there.
  ok = false;
  w.lon[1]->setText(QStringLiteral("1.5"));
  w.Command6[1]->click();
  EXPECT_EQ(w.lon[1]->text(), QStringLiteral("1.5"));
  EXPECT_EQ(terrain::TerrainState().PendingMapRecord.CentreLongitude, 1.5f);
  terrain::TerrainPorts().EnterPosition = nullptr;

  // The cursor buttons read the geographic cursor.
  GeodesyState().CursorLongitude = 51.25f;
  GeodesyState().CursorLatitude = 35.5f;
  w.Command3[0]->click();
  EXPECT_EQ(w.lon[0]->text(), QStringLiteral("51.25"));
  EXPECT_EQ(w.lat[0]->text(), QStringLiteral("35.5"));
}

TEST_F(CustomWindow, CustomEscapeAndAClosedPicture) {
  auto* pic = NorthUp(10, 12, 46, 45, 640, 480, kPlainPicture);
  frmCustom w(nullptr, pic, pic);
  w.show();
  PressEscape(&w);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(pic->frame.Pictype, kPlainPicture);
  frmCustom later(nullptr, pic, pic);
  later.show();
  delete pic;  // the picture window closes while the dialog is open
  later.Command8->click();
  EXPECT_FALSE(later.isVisible());
}

}  // namespace
}  // namespace pictures
