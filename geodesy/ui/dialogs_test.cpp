#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "core/files.h"
#include "core/jobs.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "geodesy/geodesystate.h"
#include "geodesy/ui/frmConversion.h"
#include "geodesy/ui/frmCoor.h"
#include "geodesy/ui/frmCustom.h"
#include "geodesy/ui/frmDMS.h"
#include "geodesy/utm.h"
#include "terrain/terrainstate.h"

namespace geodesy {
namespace {

const QString kEast = QStringLiteral("East"), kWest = QStringLiteral("West");
const QString kNorth = QStringLiteral("North"), kSouth = QStringLiteral("South");

void PressEscape(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

bool IsRed(const QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(255, 0, 0); }

// Runs the action on the next modal window that opens (tests never wait on a dialog).
void OnNextModal(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    action(modal);
  });
}

class GeodesyWindows : public testing::Test {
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
    core::SetDialogRunner({});
    core::SetConversionToolOpener({});
  }
  static void SetPending(float lon, float lat) {
    terrain::TerrainState().PendingMapRecord.CentreLongitude = lon;
    terrain::TerrainState().PendingMapRecord.CentreLatitude = lat;
  }
  QTemporaryDir dir_;
};

// ---- coordinate entry window ----

TEST_F(GeodesyWindows, EntryOpensOnThePendingCentre) {
  SetPending(51.4f, 35.7f);
  frmDMS w;
  w.show();
  EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("051"));
  EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("24"));
  EXPECT_EQ(w.Text1[2]->text(), QStringLiteral("00.0"));
  EXPECT_EQ(w.Command1->text(), kEast);
  EXPECT_EQ(w.Text1[3]->text(), QStringLiteral("35"));
  EXPECT_EQ(w.Text1[4]->text(), QStringLiteral("42"));
  EXPECT_EQ(w.Text1[5]->text(), QStringLiteral("00.0"));
  EXPECT_EQ(w.Command2->text(), kNorth);
  EXPECT_EQ(w.Text3[0]->text(), QStringLiteral("51.400002"));
  EXPECT_EQ(w.Text3[1]->text(), QStringLiteral("35.700001"));
  EXPECT_EQ(w.Text2->text(), QStringLiteral("LM55QQ"));
  EXPECT_EQ(w.Label9->text(), QStringLiteral("QRA"));
  EXPECT_EQ(w.Label3->text(), QStringLiteral("deg"));
  // Loading wrote nothing back.
  EXPECT_EQ(w.WorkingLongitude(), 51.4f);
  EXPECT_EQ(w.WorkingLatitude(), 35.7f);
  // Each position row reads left to right on screen: degrees, minutes,
  // seconds, hemisphere.
  for (const auto& row : {std::array<QWidget*, 4>{w.Text1[3], w.Text1[4], w.Text1[5], w.Command2},
                          std::array<QWidget*, 4>{w.Text1[0], w.Text1[1], w.Text1[2], w.Command1}})
    for (size_t i = 1; i < row.size(); ++i)
      EXPECT_LT(row[i - 1]->mapTo(&w, QPoint(0, 0)).x(), row[i]->mapTo(&w, QPoint(0, 0)).x())
          << row[i]->objectName().toStdString();
}

TEST_F(GeodesyWindows, EntryHemisphereButtonsAndClamping) {
  SetPending(51.4f, 35.7f);
  frmDMS w;
  w.show();
  w.Command1->click();
  EXPECT_EQ(w.Command1->text(), kWest);
  EXPECT_EQ(w.Text3[0]->text(), QStringLiteral("-51.400002"));
  w.Command1->click();
  EXPECT_EQ(w.Text3[0]->text(), QStringLiteral("51.400002"));
  w.Command2->click();
  EXPECT_EQ(w.Text3[1]->text(), QStringLiteral("-35.700001"));
  EXPECT_TRUE(w.Text2->text().startsWith(QStringLiteral("LF")));
  w.Text1[0]->setText(QStringLiteral("200"));
  EXPECT_EQ(w.Text3[0]->text(), QStringLiteral("180"));
  // A degrees box that is not a number keeps the previous value, to which
  // the minutes and seconds are added.
  w.Text1[0]->setText(QStringLiteral("x"));
  EXPECT_EQ(w.WorkingLongitude(), 180.0f);
}

TEST_F(GeodesyWindows, EntryDecimalAndLocatorForms) {
  SetPending(0, 0);
  frmDMS w;
  w.show();
  w.Text3[0]->setText(QStringLiteral("-12.5"));
  EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("012"));
  EXPECT_EQ(w.Text1[1]->text(), QStringLiteral("30"));
  EXPECT_EQ(w.Command1->text(), kWest);
  // Writing the locator for the new position does not move the position to
  // the locator's subsquare centre.
  EXPECT_EQ(w.WorkingLongitude(), -12.5f);
  w.Text3[1]->setText(QStringLiteral("95"));
  EXPECT_EQ(w.WorkingLatitude(), 90.0f);

  w.Text2->setText(QStringLiteral("JN58"));  // the first subsquare's centre, JN58AA
  EXPECT_NEAR(w.WorkingLongitude(), 10 + 1.0 / 24, 1e-5);
  EXPECT_NEAR(w.WorkingLatitude(), 48 + 0.5 / 24, 1e-5);
  EXPECT_EQ(w.Text3[0]->text(), QStringLiteral("10.041667"));
  EXPECT_EQ(w.Text2->text(), QStringLiteral("JN58"));  // kept as typed
}

TEST_F(GeodesyWindows, EntryGridReferenceOfUtm) {
  QString utm = QStringLiteral("UTM");
  SelectCoordinateSystem(utm);
  SetPending(15, 42);
  frmDMS w;
  w.show();
  EXPECT_EQ(w.Text2->text(), QStringLiteral("33 E500000 N4649776"));
  EXPECT_EQ(w.Label9->text(), QStringLiteral("UTM"));
  const QString before = w.Text3[0]->text();
  w.Text2->setText(QStringLiteral("33 500000 N4649776"));  // no E
  EXPECT_TRUE(IsRed(w.Text2));
  EXPECT_EQ(w.Text3[0]->text(), before);
  EXPECT_EQ(w.WorkingLongitude(), 15.0f);
  w.Text2->setText(QStringLiteral("33 E500000 N4760000"));
  EXPECT_FALSE(IsRed(w.Text2));
  EXPECT_NEAR(w.WorkingLatitude(), 43, 0.01);
}

TEST_F(GeodesyWindows, EntryOkHandsThePositionBack) {
  SetPending(51.4f, 35.7f);
  frmDMS w;
  w.show();
  w.Text3[0]->setText(QStringLiteral("10.25"));
  w.Command3->click();
  EXPECT_EQ(core::JobState(), 1);
  EXPECT_EQ(terrain::TerrainState().PendingMapRecord.CentreLongitude, 10.25f);
  EXPECT_EQ(terrain::TerrainState().PendingMapRecord.CentreLatitude, 35.7f);
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(GeodesyWindows, EntryCancelAndEscapeWriteNothing) {
  for (bool escape : {false, true}) {
    SetPending(51.4f, 35.7f);
    frmDMS w;
    w.show();
    w.Text3[0]->setText(QStringLiteral("10.25"));
    if (escape)
      PressEscape(&w);
    else
      w.Command4->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(core::JobState(), 0);
    EXPECT_EQ(terrain::TerrainState().PendingMapRecord.CentreLongitude, 51.4f);
  }
}

// ---- coordinate options ----

TEST_F(GeodesyWindows, CoordinateOptionsShowTheCurrentChoice) {
  frmCoor w;
  w.show();
  EXPECT_TRUE(w.Option1[0]->isChecked());
  EXPECT_EQ(w.Check1[1]->text(), QStringLiteral("QRA"));
  const bool expected[5] = {true, false, true, true, true};  // 61 = 1 + 4 + 8 + 16 + 32
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.Check1[i]->isChecked(), expected[i]) << i;
}

TEST_F(GeodesyWindows, CoordinateOptionsSaveOnOk) {
  frmCoor w;
  w.show();
  w.Option1[2]->click();
  EXPECT_EQ(w.Check1[1]->text(), QStringLiteral("MGRS"));
  for (int i = 0; i < 5; ++i) w.Check1[i]->setChecked(i == 1);
  w.Command1->click();
  EXPECT_EQ(GeodesyState().CoordinateSystemName, QStringLiteral("MGRS"));
  EXPECT_EQ(core::ProgramSettings().CursorReadoutFlags, 34);
  EXPECT_EQ(core::ProgramSettings().Coor, QStringLiteral("MGRS"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("Coor"), QString()), QStringLiteral("MGRS"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("CursLabel"), QString()), QStringLiteral("34"));
  // The next start-up selects what was saved.
  QString saved = core::GetSettingValue(QStringLiteral("Coor"), QStringLiteral("QRA"));
  ResetGeodesyState();
  SelectCoordinateSystem(saved);
  EXPECT_EQ(GeodesyState().CoordinateSystemName, QStringLiteral("MGRS"));
}

TEST_F(GeodesyWindows, CoordinateOptionsFileSystem) {
  // Without the file the locator stays selected, but the choice is kept.
  {
    frmCoor w;
    w.show();
    w.Option1[3]->click();
    w.Command1->click();
    EXPECT_EQ(GeodesyState().CoordinateSystemName, QStringLiteral("QRA"));
    EXPECT_EQ(core::GetSettingValue(QStringLiteral("Coor"), QString()), QStringLiteral("GEOSYS.DAT"));
  }
  core::WriteFileAtomically(dir_.filePath(QStringLiteral("GEOSYS.DAT")), "Local grid\r\n6378388\r\n6356911.946\r\n12\r\n");
  {
    frmCoor w;
    w.show();
    w.Option1[3]->click();
    w.Command1->click();
    EXPECT_EQ(GeodesyState().CoordinateSystemName, QStringLiteral("Local grid"));
  }
  frmCoor w;  // a file system shows as the fourth option
  w.show();
  EXPECT_TRUE(w.Option1[3]->isChecked());
}

TEST_F(GeodesyWindows, CoordinateOptionsCancelSavesNothing) {
  frmCoor w;
  w.show();
  w.Option1[1]->click();
  w.Command2->click();
  EXPECT_EQ(GeodesyState().CoordinateSystemName, QStringLiteral("QRA"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("Coor"), QStringLiteral("none")), QStringLiteral("none"));
}

// ---- conversion tool ----

TEST_F(GeodesyWindows, ConversionForATextBox) {
  QLineEdit box;
  box.setText(QStringLiteral("10"));
  GeodesyState().ConversionKind = 0;
  frmConversion w(nullptr, &box);
  w.show();
  EXPECT_EQ(w.Text1->text(), QStringLiteral("6.21388181196794"));  // 10 / 1.6093
  EXPECT_EQ(w.Text2->text(), QStringLiteral("10"));
  EXPECT_FALSE(w.Command3->isVisible());
  w.Command4->click();
  EXPECT_EQ(box.text(), QStringLiteral("10"));

  box.setText(QStringLiteral("30"));
  GeodesyState().ConversionKind = 1;
  frmConversion h(nullptr, &box);
  h.show();
  h.Text1->setText(QStringLiteral("100"));
  h.Command1->click();
  EXPECT_EQ(h.Text2->text(), QStringLiteral("30.48"));
  h.Command4->click();
  EXPECT_EQ(box.text(), QStringLiteral("30.48"));
}

TEST_F(GeodesyWindows, ConversionTargetClosedMeanwhile) {
  auto* box = new QLineEdit;
  box->setText(QStringLiteral("3"));
  GeodesyState().ConversionKind = 1;
  frmConversion w(nullptr, box);
  w.show();
  delete box;
  w.Command4->click();  // the write is skipped, the window still closes
  EXPECT_FALSE(w.isVisible());
}

TEST_F(GeodesyWindows, ConversionArrowsAndBadNumbers) {
  GeodesyState().ConversionKind = 2;
  frmConversion w(nullptr, nullptr);
  w.show();
  EXPECT_EQ(w.Text1->text(), QStringLiteral("0"));
  w.Text1->setText(QStringLiteral("6400"));
  w.Command1->click();
  EXPECT_EQ(w.Text2->text(), QStringLiteral("360"));  // mils to degrees
  w.Text2->setText(QStringLiteral("90"));
  w.Command2->click();
  EXPECT_EQ(w.Text1->text(), QStringLiteral("1600"));
  w.Text1->setText(QStringLiteral("abc"));
  w.Command1->click();
  EXPECT_EQ(w.Text2->text(), QStringLiteral("90"));  // unchanged
}

TEST_F(GeodesyWindows, ConversionFromTheToolsMenu) {
  // A box from an earlier settings window must not receive the result.
  QLineEdit earlier;
  earlier.setText(QStringLiteral("5"));
  ConversionTarget() = &earlier;
  frmConversion* w = ShowConversionToolFromMenu(nullptr);
  QPointer<frmConversion> guard(w);
  EXPECT_TRUE(w->Command3->isVisible());
  EXPECT_EQ(GeodesyState().ConversionKind, 0);
  EXPECT_EQ(w->Text2->text(), QStringLiteral("0"));
  const QString first = w->Label2->text();
  int16_t kinds[5];
  for (int i = 0; i < 5; ++i) {
    kinds[i] = GeodesyState().ConversionKind;
    w->Command3->click();
  }
  EXPECT_EQ(kinds[1], 1);
  EXPECT_EQ(kinds[3], 3);
  EXPECT_EQ(kinds[4], 0);
  EXPECT_EQ(GeodesyState().ConversionKind, 1);  // five presses from distance: height
  EXPECT_EQ(w->Label2->text(), core::ResolveText(QStringLiteral("0645062A0631")));  // metre
  EXPECT_NE(w->Label2->text(), first);
  w->Text2->setText(QStringLiteral("42"));
  w->Command4->click();
  EXPECT_EQ(earlier.text(), QStringLiteral("5"));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

TEST_F(GeodesyWindows, ConversionOpenedThroughTheInputHelper) {
  InstallConversionTool();
  QWidget settings;
  QLineEdit box(&settings);
  box.setText(QStringLiteral("16.093"));
  GeodesyState().ConversionKind = 0;
  OnNextModal([](QWidget* modal) {
    auto* w = qobject_cast<frmConversion*>(modal);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("10"));
    w->Text1->setText(QStringLiteral("2"));
    w->Command1->click();
    w->Command4->click();
  });
  core::ShowConversionTool(&box);
  EXPECT_EQ(box.text(), QStringLiteral("3.2186"));
  EXPECT_EQ(ConversionTarget().data(), &box);
}

TEST_F(GeodesyWindows, OnlyOneConversionWindowAtATime) {
  InstallConversionTool();
  QPointer<frmConversion> tools = ShowConversionToolFromMenu(nullptr);
  ASSERT_TRUE(tools->isVisible());
  // The Tools command again: the open window closes, a new one opens.
  QPointer<frmConversion> again = ShowConversionToolFromMenu(nullptr);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(tools.isNull());
  ASSERT_FALSE(again.isNull());
  EXPECT_TRUE(again->isVisible());
  // A settings window's box: the Tools window closes before the tool opens for the box.
  QWidget settings;
  QLineEdit box(&settings);
  box.setText(QStringLiteral("1"));
  GeodesyState().ConversionKind = 1;
  bool toolsWindowOpen = true;
  OnNextModal([&](QWidget* modal) {
    toolsWindowOpen = !again.isNull() && again->isVisible();
    static_cast<QDialog*>(modal)->reject();
  });
  core::ShowConversionTool(&box);
  EXPECT_FALSE(toolsWindowOpen);
  EXPECT_EQ(box.text(), QStringLiteral("1"));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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

FakePicture* NorthUp(float west, float east, float north, float south, int w, int h, int16_t type = kQuadrilateral) {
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

TEST_F(GeodesyWindows, CustomOpensOnCentreAndSizeForANorthUpFrame) {
  std::unique_ptr<FakePicture> pic(NorthUp(10, 12, 46, 45, 640, 480));
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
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

TEST_F(GeodesyWindows, CustomOpensOnFourCornersForASkewedScan) {
  std::unique_ptr<FakePicture> pic(NorthUp(10, 12, 46, 45, 640, 480, kPlainPicture));
  pic->frame.lat2 = 46.2f;
  pic->frame.lat1 = -45.5f;  // and a negative latitude for the format
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  EXPECT_EQ(w.Page(), 0);
  EXPECT_TRUE(w.Label5->text().startsWith(core::ResolveText(QStringLiteral("063A06CC0631"))));
  EXPECT_EQ(w.lat[0]->text(), QStringLiteral("- 45.50000"));
}

TEST_F(GeodesyWindows, CustomCentreAndSizeGivesTheFrame) {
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
  EXPECT_EQ(f.Pictype, kQuadrilateral);
  EXPECT_NEAR(f.lat1 - f.lat4, 0.8999, 1e-4);
  EXPECT_NEAR(f.lon2 - f.lon1, 2.3997, 1e-3);
  EXPECT_EQ(f.lat1, f.lat2);
  EXPECT_EQ(f.lon1, f.lon4);
  EXPECT_EQ(pic->source, QStringLiteral("chart"));
  EXPECT_TRUE(pic->saved.isEmpty());  // no picture file: no calibration file offered
}

TEST_F(GeodesyWindows, CustomRefusesASizeTooSmall) {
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

TEST_F(GeodesyWindows, CustomFourCornersClampAndRefuseADegenerateFrame) {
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
  EXPECT_EQ(pic->frame.Pictype, kQuadrilateral);
  EXPECT_EQ(pic->frame.lat1, 90.0f);  // clamped
  EXPECT_EQ(pic->frame.lon2, 12.0f);
  EXPECT_EQ(pic->frame.lon4, 0.0f);
}

TEST_F(GeodesyWindows, CustomOffersTheCalibrationFile) {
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

TEST_F(GeodesyWindows, CustomCornerFromTheEntryWindowAndTheCursor) {
  std::unique_ptr<FakePicture> pic(NorthUp(0, 0, 0, 0, 100, 100, kPlainPicture));
  frmCustom w(nullptr, pic.get(), pic.get());
  w.show();
  w.lon[2]->setText(QStringLiteral("7.5"));
  w.lat[2]->setText(QStringLiteral("-3.25"));
  OnNextModal([](QWidget* modal) {
    auto* entry = qobject_cast<frmDMS*>(modal);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->WorkingLongitude(), 7.5f);  // the box handed over
    EXPECT_EQ(entry->WorkingLatitude(), -3.25f);
    entry->Text3[0]->setText(QStringLiteral("8.125"));
    entry->Command3->click();
  });
  w.Command6[2]->click();
  EXPECT_EQ(w.lon[2]->text(), QStringLiteral("008.12500"));
  EXPECT_EQ(w.lat[2]->text(), QStringLiteral("-03.25000"));
  EXPECT_EQ(core::JobState(), 0);

  // Cancel leaves the boxes; the pending centre keeps what was put there.
  OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  w.lon[1]->setText(QStringLiteral("1.5"));
  w.Command6[1]->click();
  EXPECT_EQ(w.lon[1]->text(), QStringLiteral("1.5"));
  EXPECT_EQ(terrain::TerrainState().PendingMapRecord.CentreLongitude, 1.5f);

  frmCustom::SetCursorPositionReader([](float& lon, float& lat) {
    lon = 51.25f;
    lat = 35.5f;
  });
  w.Command3[0]->click();
  EXPECT_EQ(w.lon[0]->text(), QStringLiteral("51.25"));
  EXPECT_EQ(w.lat[0]->text(), QStringLiteral("35.5"));
  frmCustom::SetCursorPositionReader({});
}

TEST_F(GeodesyWindows, CustomEscapeAndAClosedPicture) {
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
}  // namespace geodesy
