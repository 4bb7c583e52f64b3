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
#include <vector>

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
#include "geodesy/ui/frmConversion.h"
#include "geodesy/ui/frmCoor.h"
#include "geodesy/ui/frmDMS.h"
#include "geodesy/utm.h"
#include "testsupport/labeltext.h"
#include "testsupport/tabwalk.h"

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
    core::CorePorts().OpenConversionTool = nullptr;
  }
  QTemporaryDir dir_;
};

// ---- coordinate entry window ----

TEST_F(GeodesyWindows, EntryOpensOnTheGivenPosition) {
  frmDMS w(nullptr, 51.4f, 35.7f);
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

// The entry opens on the latitude's degrees, the top row, and Tab walks the
// window as it reads: latitude, longitude, the decimal rows, the grid
// reference, OK and cancel. It opened on the longitude (the second row) and
// Tab went up to the latitude, down to the decimal longitude and up again.
TEST_F(GeodesyWindows, EntryTabFollowsTheRowsAsTheyRead) {
  frmDMS w(nullptr, 51.4f, 35.7f);
  const std::vector<QWidget*> reached = testsupport::TabWalk(&w);
  EXPECT_EQ(QApplication::focusWidget(), w.Text1[3]);
  const std::vector<QWidget*> expected = {w.Text1[4], w.Text1[5], w.Command2, w.Text1[0], w.Text1[1], w.Text1[2],
                                          w.Command1, w.Text3[1], w.Text3[0], w.Text2,     w.Command3, w.Command4};
  ASSERT_EQ(reached.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(reached[i], expected[i]) << i << " " << reached[i]->objectName().toStdString();
}

// The coordinate system's name (as its file gives it) is shown as given: one
// that looks like markup keeps its tags.
TEST_F(GeodesyWindows, EntryShowsASystemNameThatLooksLikeMarkupAsGiven) {
  GeodesyState().CoordinateSystemName = QStringLiteral("<b>CH1903</b> &amp; LV95");
  frmDMS w(nullptr, 51.4f, 35.7f);
  w.show();
  EXPECT_EQ(testsupport::ShownLabelText(w.Label9), QStringLiteral("<b>CH1903</b> &amp; LV95")) << w.Label9->text().toStdString();
}

TEST_F(GeodesyWindows, EntryHemisphereButtonsAndClamping) {
  frmDMS w(nullptr, 51.4f, 35.7f);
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

// A minus sign typed in a degrees box makes the whole angle negative, as
// signed angles are written: -33d54' is -33.9, not -33 + 0.9; and "-0" with
// 30 minutes is half a degree below zero. The hemisphere button still turns
// the value over as it always does.
TEST_F(GeodesyWindows, EntryMinusDegreesHoldForTheWholeAngle) {
  struct Case {
    bool latitude;
    const char *degrees, *minutes, *seconds;
    bool flipHemisphere;  // press the button after typing (to South or West)
    float expected;
    const char* decimalText;
  } cases[] = {
      {true, "-33", "54", "00.0", false, -33.9f, "-33.900002"},
      {true, "-0", "30", "00.0", false, -0.5f, "-0.5"},
      {true, "-12", "30", "36", false, -12.51f, "-12.51"},
      {false, "-0", "30", "00.0", false, -0.5f, "-0.5"},
      {false, "-071", "30", "00.0", false, -71.5f, "-71.5"},
      {false, "-071", "30", "00.0", true, 71.5f, "71.5"},    // West turns the angle over
      {true, "33", "54", "00.0", true, -33.9f, "-33.900002"},  // unsigned degrees as before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " " << c.minutes << " " << c.seconds);
    frmDMS w(nullptr, 0, 0);
    w.show();
    const int first = c.latitude ? 3 : 0;
    w.Text1[first]->setText(QString::fromLatin1(c.degrees));
    w.Text1[first + 1]->setText(QString::fromLatin1(c.minutes));
    w.Text1[first + 2]->setText(QString::fromLatin1(c.seconds));
    if (c.flipHemisphere) (c.latitude ? w.Command2 : w.Command1)->click();
    EXPECT_FLOAT_EQ(c.latitude ? w.WorkingLatitude() : w.WorkingLongitude(), c.expected);
    EXPECT_EQ(w.Text3[c.latitude ? 1 : 0]->text().toStdString(), c.decimalText);
  }
}

TEST_F(GeodesyWindows, EntryDecimalAndLocatorForms) {
  frmDMS w(nullptr, 0, 0);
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
  frmDMS w(nullptr, 15, 42);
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
  frmDMS w(nullptr, 51.4f, 35.7f);
  w.show();
  w.Text3[0]->setText(QStringLiteral("10.25"));
  w.Command3->click();
  EXPECT_EQ(core::JobState(), 1);
  EXPECT_EQ(w.WorkingLongitude(), 10.25f);
  EXPECT_EQ(w.WorkingLatitude(), 35.7f);
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(GeodesyWindows, EntryCancelAndEscapeWriteNothing) {
  for (bool escape : {false, true}) {
    frmDMS w(nullptr, 51.4f, 35.7f);
    w.show();
    w.Text3[0]->setText(QStringLiteral("10.25"));
    if (escape)
      PressEscape(&w);
    else
      w.Command4->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(core::JobState(), 0);
    EXPECT_EQ(w.result(), QDialog::Rejected);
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
  EXPECT_EQ(w->Label2->text(), core::ResolveText("0645062A0631"));  // metre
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

}  // namespace
}  // namespace geodesy
