#include "studies/ui/frmCombine.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include "core/messages.h"
#include "core/ports.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/ui/dialogs.h"
#include "core/ui/windowplace.h"
#include "geodesy/geodesystate.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "pictures/colorscales.h"
#include "radiolink/linkstate.h"
#include "studies/coveragesetup.h"
#include "studies/ports.h"
#include "studies/studystate.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"
#include "testsupport/dialogworkarea.h"
#include "testsupport/fifo.h"
#include "testsupport/testsupport.h"

namespace studies {
namespace {

class CombineDialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    core::ResetProgramSettings();
    pictures::ResetColorScales();
    network::ResetNetworkState();
    radiolink::ResetLinkState();
    ResetStudyState();
    network::NetworkStateRecord& m = network::NetworkState();
    network::AllocateNetworkArrays(m, 2, 3, 2);
    const char* names[3] = {"Saentis", "Car", "Pfaender"};
    for (int u = 1; u <= 3; ++u) {
      m.Units[size_t(u)].Name = QString::fromLatin1(names[u - 1]).leftJustified(20);
      m.NetMembership(1, u) = 0x80;
      m.UnitSystemIndex(1, u) = 1;
    }
    m.NetMembership(2, 1) = 0x80;
    m.Nets[1].Name = QStringLiteral("Cluster data").leftJustified(30);
    m.Nets[2].Name = QStringLiteral("Other").leftJustified(30);
    m.Systems[1].AntennaHeight = 25;
    m.StudyUnitFlags[3] = 1;
    StudyStateRecord& s = StudyState();
    s.CombineNet = 1;
    s.CombineMobileUnit = 2;
    s.CombineThresholdUnit = kDbm;
    core::ProgramSettings().StudyOptions = StudyOptionBits::PowerSum | StudyOptionBits::NoPatternBackground;
    core::ProgramSettings().CombSize = 5;
  }
  void TearDown() override {
    core::SetSettingsFilePath(QString());
    network::ResetNetworkState();
    ResetStudyState();
    core::ResetProgramSettings();
  }
  QTemporaryDir dir;
};

TEST_F(CombineDialogWindowTest, LoadShowsTheStateAndDrawCompletesIt) {
  frmCombine f;
  EXPECT_EQ(f.Combo1->currentIndex(), 1);
  EXPECT_EQ(f.Combo2->currentIndex(), 0);
  EXPECT_TRUE(f.Check14->isChecked());   // power sum
  EXPECT_FALSE(f.Check6->isChecked());   // the background box is clear when its bit is set
  EXPECT_TRUE(f.Option1[1]->isChecked());
  EXPECT_EQ(f.Text1[0]->text(), QStringLiteral("-107"));
  EXPECT_EQ(f.Text2->text(), QStringLiteral("5"));
  EXPECT_EQ(f.List1->item(2)->checkState(), Qt::Checked);
  EXPECT_TRUE(f.Command2->isEnabled());
  // Only the mobile unit selected: no Draw.
  f.List1->item(2)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(f.Command2->isEnabled());
  f.List1->item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(f.Command2->isEnabled());

  // Boxes write the state as the user edits.
  f.Check12->click();
  EXPECT_TRUE(HasOption(StudyOptionBits::BestUnit));
  EXPECT_TRUE(f.Text7->isVisibleTo(&f));
  f.Check6->click();
  EXPECT_FALSE(HasOption(StudyOptionBits::NoPatternBackground));
  f.Text1[0]->setText(QStringLiteral("-250"));  // outside -200..-10: clamped
  EXPECT_EQ(StudyState().CombineThresholds[kDbm][0], -200.0f);
  f.Text2->setText(QStringLiteral("2.5"));
  EXPECT_EQ(core::ProgramSettings().CombSize, 2);
  f.Option2[1]->click();
  EXPECT_EQ(StudyState().CombineLinkDirection, 1);
  f.Text7->setText(QStringLiteral("6"));
  f.Check1->click();  // rainbow
  f.Command2->click();
  EXPECT_TRUE(f.DrawRequested());
  const network::NetworkStateRecord& m = network::NetworkState();
  EXPECT_EQ(m.StudyUnitFlags[1] & 1, 1);
  EXPECT_EQ(m.StudyUnitFlags[3] & 1, 0);
  EXPECT_EQ(SignalColorMode(), kColorTable);
  EXPECT_EQ(StudyState().CombineRainbow, 1);
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("IntfSI"), QString()), QStringLiteral("6"));
}

// The S/I ratio Draw stores comes back in the next dialog as typed, seven
// significant digits included, as the interference dialog stores the same key.
TEST_F(CombineDialogWindowTest, StoredRatioComesBackAsTyped) {
  {
    frmCombine f;
    f.Check12->click();
    f.Text7->setText(QStringLiteral("12.34567"));
    f.Command2->click();
    ASSERT_TRUE(f.DrawRequested());
  }
  ResetStudyState();
  frmCombine again;
  EXPECT_EQ(again.Text7->text(), QStringLiteral("12.34567"));
  EXPECT_EQ(StudyState().StudyMinSI, 12.34567f);
}

TEST_F(CombineDialogWindowTest, CtrlASelectsAllThenNone) {
  frmCombine f;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QApplication::sendEvent(&f, &press);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.List1->item(k)->checkState(), Qt::Checked) << k;
  QApplication::sendEvent(&f, &press);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.List1->item(k)->checkState(), Qt::Unchecked) << k;
}

// Ctrl+A reaches the dialog wherever the focus is: in the unit list (where
// the user has just clicked a unit) and in a text box the list and the box
// would otherwise take the keys for themselves.
TEST_F(CombineDialogWindowTest, CtrlAWorksWhereverTheFocusIs) {
  frmCombine f;
  f.show();
  QApplication::processEvents();
  for (QWidget* focus : {static_cast<QWidget*>(f.List1), static_cast<QWidget*>(f.Text2)}) {
    for (Qt::CheckState expected : {Qt::Checked, Qt::Unchecked}) {
      QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
      QApplication::sendEvent(focus, &shortcut);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
      QApplication::sendEvent(focus, &press);
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(f.List1->item(k)->checkState(), expected) << focus->objectName().toStdString() << " item " << k;
    }
  }
  // Other keys still go to the control: a typed A lands in the box.
  f.Text2->setText(QString());
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(f.Text2, &a);
  EXPECT_EQ(f.Text2->text(), QStringLiteral("a"));
}

// With a unit's antenna shown and the best-unit boxes, the dialog still fits
// a small screen (its Draw button was once below a 768-pixel screen's edge).
TEST_F(CombineDialogWindowTest, FitsASmallScreenWithAUnitsAntennaShown) {
  frmCombine f;
  f.show();
  f.List1->setCurrentRow(2);
  f.Check12->click();
  QApplication::processEvents();
  const QSize shown = f.size().expandedTo(f.minimumSizeHint());
  EXPECT_LE(shown.height(), core::kSmallScreenDialogHeight);
  EXPECT_LE(shown.width(), core::kSmallScreenDialogWidth);
  EXPECT_TRUE(f.rect().contains(f.Command2->geometry().translated(f.Command2->parentWidget()->mapTo(&f, QPoint())) ))
      << f.height();
}

// On a 1024 x 600 screen the dialog is taller than the room under the title
// bar, and its Draw button lay below the screen's edge. Its controls now
// scroll inside a dialog of the room's height: Draw comes into sight, and
// the dialog works as before (Ctrl+A, Draw).
TEST_F(CombineDialogWindowTest, OnAScreenLowerThanTheDialogDrawScrollsIntoReach) {
  frmCombine f;
  f.show();
  QApplication::processEvents();
  const QSize room(1016, 540);
  ASSERT_GT(f.height(), room.height());
  ASSERT_TRUE(core::ScrollDialogContentsWithin(&f, room));
  QApplication::processEvents();
  EXPECT_LE(f.height(), room.height());
  EXPECT_LE(f.width(), room.width());
  auto* scroll = f.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  scroll->ensureWidgetVisible(f.Command2);
  const QRect draw(f.Command2->mapTo(&f, QPoint(0, 0)), f.Command2->size());
  EXPECT_TRUE(f.rect().contains(draw)) << draw.y() << " in " << f.height();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QApplication::sendEvent(f.List1, &press);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.List1->item(k)->checkState(), Qt::Checked) << k;
  f.Combo2->setCurrentIndex(0);
  f.Combo1->setCurrentIndex(1);
  f.Command2->click();
  EXPECT_TRUE(f.DrawRequested());
}

// The antenna height box edits the network itself: the project is changed.
TEST_F(CombineDialogWindowTest, AntennaHeightAndBackColourChangeTheNetwork) {
  frmCombine f;
  f.List1->setCurrentRow(2);
  EXPECT_EQ(network::NetworkState().NetworkChanged, 0);  // filling the box writes nothing
  f.Text4->setText(QStringLiteral("40"));
  EXPECT_EQ(network::NetworkState().AntennaHeightOverride(1, 3), 40.0f);
  EXPECT_NE(network::NetworkState().NetworkChanged, 0);
}

// Shift alone with a mouse release over the azimuth, antenna height, range
// and elevation boxes opens the conversion tool on that box with the box's
// quantity; its result lands in the box and is stored as a typed value.
TEST_F(CombineDialogWindowTest, ShiftClickOnANumberBoxOpensTheConversionToolForItsQuantity) {
  frmCombine f;
  f.List1->setCurrentRow(2);
  f.Check9->click();  // the range limited: its box takes input
  ASSERT_TRUE(f.Text5->isEnabled());
  std::vector<std::pair<QLineEdit*, int16_t>> opened;
  core::CorePorts().OpenConversionTool = [&](QLineEdit* box) {
    opened.emplace_back(box, geodesy::GeodesyState().ConversionKind);
    if (box == f.Text4) box->setText(QStringLiteral("30.48"));  // 100 feet, confirmed
  };
  for (QLineEdit* box : {f.Text3, f.Text4, f.Text5, f.Text6}) {
    for (Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::NoModifier),
                                       Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
      geodesy::GeodesyState().ConversionKind = -1;
      QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, keys);
      QCoreApplication::sendEvent(box, &e);
    }
  }
  core::CorePorts().OpenConversionTool = nullptr;
  const std::vector<std::pair<QLineEdit*, int16_t>> expected = {
      {f.Text3, 2}, {f.Text4, 1}, {f.Text5, 0}, {f.Text6, 2}};  // angle, height, distance, angle
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(network::NetworkState().AntennaHeightOverride(1, 3), 30.48f);
}

// The range box is greyed while the range is not limited, yet it still
// passes a click to the dialog: Shift with it opens no conversion tool, whose
// answer the box would take and Draw store as the studies' maximum range.
TEST_F(CombineDialogWindowTest, ShiftClickOnTheGreyedRangeOpensNothing) {
  frmCombine f;
  f.show();
  if (f.Check9->isChecked()) f.Check9->click();
  ASSERT_TRUE(f.Text5->isVisible());
  ASSERT_FALSE(f.Text5->isEnabled());
  std::vector<QLineEdit*> opened;
  core::CorePorts().OpenConversionTool = [&](QLineEdit* box) { opened.push_back(box); };
  // Pressed and released through the window, as the pointer does.
  const QPointF at = f.Text5->mapTo(&f, QPointF(4, 4));
  QMouseEvent press(QEvent::MouseButtonPress, at, f.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::ShiftModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, f.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::ShiftModifier);
  QCoreApplication::sendEvent(f.windowHandle(), &press);
  QCoreApplication::sendEvent(f.windowHandle(), &release);
  core::CorePorts().OpenConversionTool = nullptr;
  EXPECT_TRUE(opened.empty());
}

// The background colour button edits the unit's colour in the network: a
// colour chosen marks the project changed, a colour dialog cancelled (or the
// same colour chosen) leaves the unit and the network as they were.
TEST_F(CombineDialogWindowTest, BackColourMarksTheNetworkOnlyWhenItChanged) {
  network::NetworkStateRecord& m = network::NetworkState();
  const struct {
    const char* what;
    bool confirmed;
    uint32_t chosen;
    int32_t stored;
    bool changed;
  } cases[] = {
      {"cancelled", false, 0x00FF00, 0x123456, false},
      {"the same colour chosen", true, 0x123456, 0x123456, false},
      {"another colour chosen", true, 0x00FF00, 0x00FF00, true},
  };
  for (const auto& c : cases) {
    m.Units[3].BackColor = 0x123456;
    m.NetworkChanged = 0;
    core::DialogRunner runner;
    runner.color = [&](QWidget*, uint32_t, uint32_t* chosen) {
      if (c.confirmed) *chosen = c.chosen;
      return c.confirmed;
    };
    const core::DialogRunner old = core::SetDialogRunner(runner);
    {
      frmCombine f;
      f.List1->setCurrentRow(2);
      f.Command9_Click();
    }
    core::SetDialogRunner(old);
    EXPECT_EQ(m.Units[3].BackColor, c.stored) << c.what;
    EXPECT_EQ(m.NetworkChanged != 0, c.changed) << c.what;
  }
}

// The range is kept in the project file: the
// network is marked changed when the dialog closes on others than it opened
// on, so that exit offers to save them; a cancel or a Draw with the same
// range marks nothing.
TEST_F(CombineDialogWindowTest, ARangeDrawnWithMarksTheNetworkChanged) {
  network::NetworkStateRecord& m = network::NetworkState();
  struct Case {
    const char* what;
    const char* range;
    bool draw;
    bool changed;
  } cases[] = {
      {"another range typed, cancelled", "25", false, false},
      {"drawn with the same range", "50", true, false},
      {"drawn with another range", "25", true, true},
  };
  for (const Case& c : cases) {
    m.CoverageSettings.MaxRange = 50;
    m.NetworkChanged = 0;
    frmCombine f;
    f.Text5->setText(QString::fromLatin1(c.range));
    if (c.draw) f.Command2_Click();
    else f.reject();
    EXPECT_EQ(c.draw, f.DrawRequested()) << c.what;
    EXPECT_EQ(m.NetworkChanged != 0, c.changed) << c.what;
  }
}

// Viewing a unit's pattern shows it at the unit's azimuth in this study; the
// polar coverage's azimuth, which the project keeps, stays as it was, and a
// dialog closed after a look marks nothing.
TEST_F(CombineDialogWindowTest, ViewingAPatternLeavesThePolarAzimuthAndTheProjectAlone) {
  network::NetworkStateRecord& m = network::NetworkState();
  m.CoverageSettings.AntennaAzimuth = 45;
  m.NetworkChanged = 0;
  std::optional<network::PatternViewRequest> shown;
  network::NetworkPorts().ShowPatternViewer = [&](QWidget*, const network::PatternViewRequest& r) { shown = r; };
  {
    frmCombine f;
    f.List1->setCurrentRow(2);
    f.Text3->setText(QStringLiteral("200"));
    f.Command6->click();
    f.reject();
  }
  network::NetworkPorts().ShowPatternViewer = nullptr;
  ASSERT_TRUE(shown.has_value());
  EXPECT_FLOAT_EQ(shown->Azimuth, 200);
  EXPECT_FLOAT_EQ(m.CoverageSettings.AntennaAzimuth, 45);
  EXPECT_EQ(m.NetworkChanged, 0);
}

// An azimuth typed with a unit after it is its number, in Persian digits too.
TEST_F(CombineDialogWindowTest, APatternsAzimuthTypedWithAUnitIsItsNumber) {
  std::optional<network::PatternViewRequest> shown;
  network::NetworkPorts().ShowPatternViewer = [&](QWidget*, const network::PatternViewRequest& r) { shown = r; };
  for (const char16_t* typed : {u"200\u00B0", u"\u06F2\u06F0\u06F0\u00B0"}) {
    shown.reset();
    frmCombine f;
    f.List1->setCurrentRow(2);
    f.Text3->setText(QString::fromUtf16(typed));
    f.Command6->click();
    f.reject();
    ASSERT_TRUE(shown.has_value());
    EXPECT_FLOAT_EQ(shown->Azimuth, 200) << QString::fromUtf16(typed).toStdString();
  }
  network::NetworkPorts().ShowPatternViewer = nullptr;
}

// Load data: the chosen file is remembered, the colour choice taken, and the
// dialog closes to plot it; cancelling the file dialog changes nothing.
TEST_F(CombineDialogWindowTest, LoadDataClosesTheDialogToPlotTheChosenFile) {
  QString answer;
  core::FileDialogRequest asked;
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest& r) {
    asked = r;
    return answer;
  };
  core::SetDialogRunner(runner);
  frmCombine f;
  f.show();
  ASSERT_TRUE(f.Command7->isEnabled());
  f.Command7->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.PlotRequested().isEmpty());
  EXPECT_EQ(asked.defaultExtension, QStringLiteral("txt"));
  answer = dir.filePath(QStringLiteral("levels.txt"));
  f.Check1->setChecked(true);
  f.Command7->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.PlotRequested(), answer);
  EXPECT_FALSE(f.DrawRequested());
  EXPECT_EQ(network::NetworkState().StudyDataFileName, answer);
  EXPECT_EQ(SignalColorMode(), kColorTable);
  EXPECT_EQ(StudyState().CombineRainbow, 1);
  core::SetDialogRunner({});
}


// Messages shown while the catcher lives, answered OK.
struct MessageCatcher {
  MessageCatcher()
      : previous(core::SetMessageSink([this](const QString& prompt, int32_t) {
          messages.push_back(prompt);
          return core::vbOK;
        })) {}
  ~MessageCatcher() { core::SetMessageSink(previous); }
  std::vector<QString> messages;
  core::MessageSink previous;
};

// Ticked units that are not members of the chosen net take no part: Draw
// names them in one line; members ticked give no word.
TEST_F(CombineDialogWindowTest, TickedUnitsOutsideTheNetAreNamed) {
  MessageCatcher caught;
  {
    frmCombine f;
    f.Combo2->setCurrentIndex(1);                  // "Other": the Saentis alone
    f.Combo1->setCurrentIndex(0);                  // the Saentis the mobile unit
    f.List1->item(2)->setCheckState(Qt::Checked);  // the Pfaender, no member of it
    f.Command2_Click();
    EXPECT_TRUE(f.DrawRequested());
  }
  ASSERT_EQ(caught.messages.size(), 1u);
  EXPECT_TRUE(caught.messages[0].endsWith(QStringLiteral("Pfaender"))) << caught.messages[0].toStdString();
  caught.messages.clear();
  {
    frmCombine f;
    f.Combo2->setCurrentIndex(0);  // net 1, every unit a member
    f.Command2_Click();
  }
  EXPECT_TRUE(caught.messages.empty());
}

// Ticked members that lie off the map's elevation grid take no part either:
// Draw names them in a line of their own; they were dropped without a word
// (a run of such units alone drew nothing and said "completed.").
TEST_F(CombineDialogWindowTest, TickedUnitsOffTheMapAreNamed) {
  terrain::TerrainStateRecord& t = terrain::TerrainState();  // a flat map of 10 km around 47 N, 9 E
  t.ElevationGrid.Resize(101, 101);
  t.MapRecord.CentreLatitude = 47;
  t.MapRecord.CentreLongitude = 9;
  t.MapRecord.SizeKm = 10;
  terrain::ComputeMapCorners(t.MapRecord);
  network::NetworkStateRecord& m = network::NetworkState();
  const terrain::MapCorners& c = t.MapCorners;
  m.Units[1].Latitude = (c.Lat[0] + c.Lat[2]) / 2;  // the Saentis in the middle
  m.Units[1].Longitude = (c.Lon[0] + c.Lon[1]) / 2;
  m.Units[3].Latitude = c.Lat[0] + 0.01f;  // the Pfaender a kilometre north of the map
  m.Units[3].Longitude = m.Units[1].Longitude;
  MessageCatcher caught;
  {
    frmCombine f;
    f.Combo2->setCurrentIndex(0);  // net 1, every unit a member
    f.Combo1->setCurrentIndex(1);  // the car the mobile unit
    f.List1->item(0)->setCheckState(Qt::Checked);
    f.List1->item(2)->setCheckState(Qt::Checked);
    f.Command2_Click();
    EXPECT_TRUE(f.DrawRequested());
  }
  ASSERT_EQ(caught.messages.size(), 1u);
  EXPECT_TRUE(caught.messages[0].endsWith(QStringLiteral(": Pfaender"))) << caught.messages[0].toStdString();
  EXPECT_FALSE(caught.messages[0].contains(QStringLiteral("Saentis")));
  caught.messages.clear();
  m.Units[3].Latitude = c.Lat[0];  // on its northern edge
  {
    frmCombine f;
    f.Combo2->setCurrentIndex(0);
    f.Combo1->setCurrentIndex(1);
    f.List1->item(2)->setCheckState(Qt::Checked);
    f.Command2_Click();
  }
  EXPECT_TRUE(caught.messages.empty());
  terrain::ResetTerrainState();
}

// Ctrl+A ticks every unit of a large project; the message names the first
// units outside the net and counts the rest, so the box fits the screen and
// its button can be reached (2000 names made a box taller than the screen).
TEST_F(CombineDialogWindowTest, ManyTickedUnitsOutsideTheNetAreNamedInAFewLines) {
  network::NetworkStateRecord& m = network::NetworkState();
  network::AllocateNetworkArrays(m, 1, 500, 1);
  for (int u = 1; u <= 500; ++u) m.StudyUnitFlags[size_t(u)] = 1;
  m.NetMembership(1, 1) = 0x80;
  m.NetMembership(1, 2) = 0x80;
  MessageCatcher caught;
  {
    frmCombine f;
    f.Combo2->setCurrentIndex(0);
    f.Combo1->setCurrentIndex(0);
    f.Command2_Click();
    EXPECT_TRUE(f.DrawRequested());
  }
  ASSERT_EQ(caught.messages.size(), 1u);
  const QString& text = caught.messages[0];
  EXPECT_TRUE(text.contains(m.Units[3].Name.trimmed())) << text.toStdString();
  EXPECT_TRUE(text.contains(m.Units[22].Name.trimmed())) << text.toStdString();
  EXPECT_FALSE(text.contains(m.Units[23].Name.trimmed())) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("478"))) << text.toStdString();  // the 498 less the 20 named
  EXPECT_LT(text.size(), 600);
}

// With levels at or above the upper threshold not drawn, an upper threshold
// at or below the lower one leaves nothing to draw in one colour or as the
// best-unit map: the run drew nothing and still offered to keep it and said
// "completed". Draw is refused naming both boxes; the network model's
// colours, which replace the thresholds, and the rule left off draw as
// before. The colour table draws the levels below the lower threshold in its
// first colour, so equal thresholds there still draw.
TEST_F(CombineDialogWindowTest, ThresholdsThatLeaveNothingToDrawAreRefusedAtDraw) {
  struct Case {
    bool upperRule, networkModel;
    const char* lower;
    const char* upper;
    bool refused;
    bool colourTable = false, bestUnit = false;
  };
  const Case cases[] = {
      {true, false, "-67", "-107", true},   {true, false, "-80", "-80", true},
      {true, false, "-107", "-67", false},  {false, false, "-67", "-107", false},
      {true, true, "-67", "-107", false},
      {true, false, "-80", "-80", false, true},         // the colour table: below -80 in its first colour
      {true, false, "-80", "-80", true, false, true},   // the best-unit map: nothing
      {true, false, "-67", "-107", true, true, true},   // the best-unit map over the colour table: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.upperRule << c.networkModel << c.colourTable << c.bestUnit << " " << c.lower
                                    << " " << c.upper);
    ResetStudyState();
    StudyState().CombineNet = 1;
    StudyState().CombineMobileUnit = 2;
    StudyState().CombineThresholdUnit = kDbm;
    core::ProgramSettings().StudyOptions = StudyOptionBits::PowerSum;
    MessageCatcher caught;
    frmCombine f;
    if (c.upperRule) f.Check13->click();
    if (c.colourTable) f.Check1->click();
    if (c.bestUnit) f.Check12->click();
    f.Text1[0]->setText(QString::fromLatin1(c.lower));
    f.Text1[1]->setText(QString::fromLatin1(c.upper));
    if (c.networkModel) f.Check16->click();
    f.Command2_Click();
    EXPECT_EQ(f.DrawRequested(), !c.refused);
    ASSERT_EQ(caught.messages.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      const QString& m = caught.messages[0];
      EXPECT_TRUE(m.contains(f.Label11->text() + QLatin1Char(' ') + QString::fromLatin1(c.lower))) << m.toStdString();
      EXPECT_TRUE(m.contains(f.Label5->text() + QLatin1Char(' ') + QString::fromLatin1(c.upper))) << m.toStdString();
    }
  }
}

// With no map picture to draw on (none open, as after a new network), the
// combined coverage says so in one line and opens no dialog.
TEST_F(CombineDialogWindowTest, NoMapPictureIsSaid) {
  MessageCatcher caught;
  pictures::Pictures().SetActive(nullptr);
  ShowCombinedCoverage(nullptr);
  ASSERT_EQ(caught.messages.size(), 1u);
  EXPECT_FALSE(caught.messages[0].isEmpty());
}

// The antenna frame hides for a unit that takes no part; the controls below
// it stay where they were. (The unit list at its least height, so that the
// frame is the taller of the two, as it is with the desktop's fonts.)
TEST_F(CombineDialogWindowTest, ControlsStayPutWhenTheAntennaFrameHides) {
  frmCombine f;
  f.List1->setMaximumHeight(f.List1->minimumHeight());
  f.show();
  f.List1->setCurrentRow(2);  // the Pfaender, ticked: its antenna shows
  QApplication::processEvents();
  ASSERT_TRUE(f.Frame4->isVisible());
  const QPoint below = f.Check8->mapTo(&f, QPoint());
  const QPoint draw = f.Command2->mapTo(&f, QPoint());
  f.List1->setCurrentRow(0);  // the Saentis, not ticked
  QApplication::processEvents();
  EXPECT_FALSE(f.Frame4->isVisible());
  EXPECT_EQ(f.Check8->mapTo(&f, QPoint()), below);
  EXPECT_EQ(f.Command2->mapTo(&f, QPoint()), draw);
}
// Loading settings adds their units to the selection: a unit ticked in the
// list before the load stays ticked, as one selected when the dialog opened
// does (the refilled list lost the ticks not yet stored by Draw or Save).
TEST_F(CombineDialogWindowTest, LoadSettingsKeepsTheUnitsTickedBefore) {
  network::NetworkStateRecord& m = network::NetworkState();
  const std::vector<int16_t> flags = m.StudyUnitFlags;
  m.StudyUnitFlags.assign(flags.size(), 0);
  m.StudyUnitFlags[2] = 1;
  const QString path = dir.filePath(QStringLiteral("car.cov"));
  ASSERT_TRUE(testsupport::WriteWholeFile(path, EncodeCoverageSetup(m, StudyState(), 5)));
  m.StudyUnitFlags = flags;  // unit 3 selected
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest&) { return path; };
  const core::DialogRunner old = core::SetDialogRunner(runner);
  MessageCatcher catcher;
  frmCombine f;
  f.List1->item(0)->setCheckState(Qt::Checked);  // unit 1 ticked by the user
  f.Command4->click();
  core::SetDialogRunner(old);
  EXPECT_TRUE(catcher.messages.empty());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.List1->item(k)->checkState(), Qt::Checked) << "unit " << k + 1;
}

// A pipe chosen as the settings file is refused with a message naming it,
// instead of holding the dialog in its open; the settings stay as they were.
TEST_F(CombineDialogWindowTest, LoadSettingsRefusesAPipeNamingIt) {
  const QString pipe = dir.filePath(QStringLiteral("pipe.cov"));
  ASSERT_TRUE(testsupport::MakePipe(pipe));
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest&) { return pipe; };
  core::SetDialogRunner(runner);
  MessageCatcher catcher;
  frmCombine f;
  f.show();
  const float height = network::NetworkState().Systems[1].AntennaHeight;
  EXPECT_TRUE(testsupport::RunsPastPipeHere(pipe, [&] { f.Command4->click(); }));
  ASSERT_EQ(catcher.messages.size(), 1u);
  EXPECT_TRUE(catcher.messages[0].contains(pipe)) << catcher.messages[0].toStdString();
  EXPECT_EQ(network::NetworkState().Systems[1].AntennaHeight, height);
  core::SetDialogRunner({});
}

// A settings file too large to be one is refused saying so, naming it.
TEST_F(CombineDialogWindowTest, LoadSettingsRefusesAnOversizeFileSayingWhy) {
  const QString big = dir.filePath(QStringLiteral("big.cov"));
  ASSERT_TRUE(testsupport::WriteWholeFile(big, QByteArray(kMaxCoverageSetupBytes + 1, '1')));
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest&) { return big; };
  core::SetDialogRunner(runner);
  MessageCatcher catcher;
  frmCombine f;
  f.show();
  f.Command4->click();
  ASSERT_EQ(catcher.messages.size(), 1u);
  const std::string m = catcher.messages[0].toStdString();
  EXPECT_TRUE(catcher.messages[0].contains(big)) << m;
  EXPECT_TRUE(catcher.messages[0].contains(QStringLiteral("1 MiB"))) << m;
  EXPECT_FALSE(catcher.messages[0].contains(QStringLiteral("Unknown error"))) << m;
  core::SetDialogRunner({});
}

// A system's antenna type read with a blank after it ("yagi.ant " from a
// network file): with the network's antennas the unit's pattern is the named
// one, as its links and the study load it, not the omnidirectional entry.
TEST_F(CombineDialogWindowTest, NetworkAntennasFindASystemsTypeWithABlankAfterIt) {
  QFile pattern(dir.filePath(QStringLiteral("yagi.ant")));
  ASSERT_TRUE(pattern.open(QIODevice::WriteOnly));
  pattern.close();
  core::StartupState().AntennaFolder = dir.path() + QLatin1Char('/');
  network::NetworkStateRecord& m = network::NetworkState();
  m.SystemAntennaType[1] = QStringLiteral("yagi.ant ");
  {
    frmCombine f;
    if (!f.Check8->isChecked()) f.Check8->click();
    f.List1->setCurrentRow(0);
    f.List1->currentItem()->setCheckState(Qt::Checked);
    f.List1->setCurrentRow(2);
    f.List1->setCurrentRow(0);
    EXPECT_EQ(f.Combo3->currentText(), QStringLiteral("yagi.ant"));
    f.reject();
  }
  EXPECT_EQ(m.StudyAntennaFile[1].trimmed(), QStringLiteral("yagi.ant"));
  core::StartupState().AntennaFolder.clear();
}


// Drawing the pattern shows the pattern's group, and the dialog grows to hold
// it. Ticked while the dialog stood centred over the main window on a
// 1366 x 768 screen, it grew downwards from where it stood (773 x 673 at 46
// from the top became 773 x 748), Draw and Cancel at 785, below the screen's
// edge. It keeps inside the work area, its buttons in reach (scrolled into
// sight where the dialog is taller than the area), both ways.
TEST_F(CombineDialogWindowTest, DrawingThePatternKeepsDrawOnTheScreen) {
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 1366, 728));  // below it a 40-pixel task bar
  const QRect& work = screen.Work();
  frmCombine f(screen.Owner());
  const int title = screen.Show(f);
  for (const bool pattern : {true, false, true}) {
    if (f.Check3->isChecked() != pattern) f.Check3->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Frame5->isVisible(), pattern);
    EXPECT_TRUE(work.contains(f.geometry().adjusted(0, -title, 0, 0)))
        << (pattern ? "pattern: " : "none: ") << f.y() << " + " << f.height() << " under a title of " << title;
    // Taller than the area, the contents scroll: each button scrolls into sight.
    screen.ExpectButtonsInReach({f.Command2, f.Command3}, f.findChild<QScrollArea*>());
  }
  f.Command3->click();
}

}  // namespace
}  // namespace studies
