#include "route/ui/frmRoute.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "radiolink/modelcall.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texts.h"
#include "network/antenna.h"
#include "network/patterngen.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "platform/ui/clipboard.h"
#include "radiolink/linkstate.h"
#include "route/ports.h"
#include "studies/polartestmap.h"
#include "studies/studystate.h"
#include "terrain/ports.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"
#include "testsupport/barclick.h"
#include "testsupport/ownerplace.h"
#include "testsupport/scaledpointer.h"
#include "testsupport/testsupport.h"

namespace route {
namespace {

// The route window over the ridge map: the centre in the middle with a
// 10 m antenna, a route west to east 1 km north of it across the ridge.
class RouteWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    core::SetMessageSink([this](const QString& text, int32_t) {
      messages.push_back(text);
      return 1;
    });
    network::ResetNetworkState();
    network::ResetAntennaCache();
    terrain::ResetTerrainState();
    terrain::ResetProfileState();
    radiolink::ResetLinkState();
    studies::ResetStudyState();
    core::ResetJobControl();
    studies::testing::LoadRidgeMap();
    const auto& m = terrain::TerrainState().MapCorners;
    centreLat = (m.Lat[0] + m.Lat[2]) / 2;
    centreLon = (m.Lon[0] + m.Lon[1]) / 2;
    studies::testing::MakePolarNetwork(centreLat, centreLon, 10);
    network::NetworkStateRecord& net = network::NetworkState();
    net.Units[1].Name = QStringLiteral("Centre").leftJustified(20);
    net.Units[2].Name = QStringLiteral("Car").leftJustified(20);
    net.Nets[1].Name = QStringLiteral("Voice").leftJustified(30);
    net.ProjectFileName = dir.filePath(QStringLiteral("demo.net"));
    net.CoverageSettings.AntennaFile = QStringLiteral("omni.ant");
    picture = std::make_unique<studies::testing::PictureStandIn>(401, 401);
    picture->record.Pictype = 1;
    pictures::PictureRecord& r = picture->record;
    r.lon1 = m.Lon[0], r.lat1 = m.Lat[0], r.lon2 = m.Lon[1], r.lat2 = m.Lat[1];
    r.lon3 = m.Lon[2], r.lat3 = m.Lat[2], r.lon4 = m.Lon[3], r.lat4 = m.Lat[3];
    bound = std::make_unique<studies::testing::BoundPicture>(*picture);
    const double lat = centreLat + 0.009;
    routeFile = dir.filePath(QStringLiteral("route.txt"));
    testsupport::WriteWholeFile(routeFile, QStringLiteral("%1\t%2\t0\r\n%1\t%3\t0\r\n")
                                               .arg(lat, 0, 'f', 6)
                                               .arg(East(-100), 0, 'f', 6)
                                               .arg(East(100), 0, 'f', 6)
                                               .toLatin1());
    core::SaveSettingValue(QStringLiteral("RouteFile"), routeFile);
    core::SaveSettingValue(QStringLiteral("CovDir"), QStringLiteral("0"));
  }
  void TearDown() override {
    RoutePorts() = Ports{};
    bound.reset();
    core::SetMessageSink(nullptr);
    core::SetSettingsFilePath(QString());
    network::ResetNetworkState();
    terrain::ResetTerrainState();
    radiolink::ResetLinkState();
    studies::ResetStudyState();
    core::ResetJobControl();
  }
  double East(int cells) const { return centreLon + cells * 0.1 / (111.2 * std::cos(centreLat * 3.14159265 / 180)); }

  QTemporaryDir dir;
  double centreLat = 0, centreLon = 0;
  QString routeFile;
  std::vector<QString> messages;
  std::unique_ptr<studies::testing::PictureStandIn> picture;
  std::unique_ptr<studies::testing::BoundPicture> bound;
};

// The options state of the state table.
void ExpectOptionsState(const frmRoute& f) {
  EXPECT_TRUE(f.Frame1->isVisibleTo(&f));
  EXPECT_TRUE(f.Frame1->isEnabled());
  EXPECT_FALSE(f.Picture1->isVisibleTo(&f));
  EXPECT_FALSE(f.Picture2->isVisibleTo(&f));
  EXPECT_FALSE(f.Picture3->isVisibleTo(&f));
  EXPECT_FALSE(f.HScroll1->isVisibleTo(&f));
  EXPECT_TRUE(f.mnuEditAction->isEnabled());
  EXPECT_FALSE(f.mnuSwap->isEnabled());
  EXPECT_FALSE(f.mnuLink->isEnabled());
  EXPECT_FALSE(f.mnuStop->isEnabled());
}

TEST_F(RouteWindowTest, LoadFillsTheChoicesAndTheSettings) {
  core::SaveSettingValue(QStringLiteral("RouteStep"), QStringLiteral("20000"));
  frmRoute f;
  f.show();
  EXPECT_NE(radiolink::LinkState().RouteWindowOpen, 0);
  EXPECT_EQ(f.Combo2[0]->currentIndex(), 0);
  EXPECT_EQ(f.Combo2[1]->currentIndex(), 1);
  ASSERT_EQ(f.Combo3->count(), 1);
  EXPECT_EQ(f.CommonNetIndex, std::vector<int16_t>{1});
  EXPECT_TRUE(f.Option2[0]->isChecked());
  EXPECT_EQ(f.Text1->text(), routeFile);
  // A stored step of 20000: shown as stored, 10000 used.
  EXPECT_EQ(f.Text2->text(), QStringLiteral("20000"));
  EXPECT_EQ(f.RouteStepMetres, 10000.0f);
  EXPECT_TRUE(f.Check2->isChecked());  // black surroundings by default
  // omni.ant: azimuth and tilt 0 and hidden.
  EXPECT_EQ(f.Combo1->currentText().toLower(), QStringLiteral("omni.ant"));
  EXPECT_EQ(f.Text4->text(), QStringLiteral("0"));
  EXPECT_FALSE(f.Text4->isVisibleTo(&f));
  ExpectOptionsState(f);
  EXPECT_FALSE(f.mnuCopy->isEnabled());
}

// Over a main window dragged half past the screen's lower right corner the
// window opened across that corner, its Draw button out of reach where no
// window manager moves it back; it opens inside the work area.
TEST_F(RouteWindowTest, OpensInsideTheScreenOverAMainWindowPartlyOffIt) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget main;
  testsupport::CentreOwnerAt(main, work.bottomRight());
  frmRoute f(&main);
  f.show();
  EXPECT_TRUE(work.contains(f.geometry())) << f.geometry().x() << "," << f.geometry().y();
}

// The background picture: the land-cover icon with or without land cover
// while the icon switch is on; none when it is off.
TEST_F(RouteWindowTest, TheLandCoverIconIsTheBackgroundPicture) {
  struct Case {
    int16_t iconSwitch, useLandCover;
    int icon;  // -1: none
  } cases[] = {{-1, -1, 0}, {-1, 0, 1}, {0, -1, -1}, {0, 0, -1}};
  // The main window's two icons, told apart by their colour.
  RoutePorts().LandIcon = [](int index) {
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(index == 0 ? Qt::green : Qt::gray);
    return icon;
  };
  for (const Case& c : cases) {
    terrain::TerrainState().LandCoverIcon = c.iconSwitch;
    terrain::TerrainState().UseLandCover = c.useLandCover;
    frmRoute f;
    f.show();
    if (c.icon < 0) {
      EXPECT_TRUE(f.BackgroundPicture.isNull()) << c.iconSwitch << " " << c.useLandCover;
    } else {
      EXPECT_FALSE(f.BackgroundPicture.isNull());
      EXPECT_EQ(f.BackgroundPicture, RoutePorts().LandIcon(c.icon)) << c.iconSwitch << " " << c.useLandCover;
    }
  }
}

// The antenna is kept in the project file: one chosen here marks the network
// changed when the window closes, so that exit offers to save it. What the
// load itself set (a pattern not in the folder falls back to omni) and an
// open and close with no choice mark nothing.
TEST_F(RouteWindowTest, AnAntennaChosenMarksTheNetworkChanged) {
  core::StartupState().AntennaFolder = dir.path() + QLatin1Char('/');
  for (const network::ShippedPattern& p : network::ShippedPatterns())
    ASSERT_TRUE(testsupport::WriteWholeFile(QDir(dir.path()).filePath(p.fileName), p.text));
  network::NetworkStateRecord& net = network::NetworkState();
  struct Case {
    const char* what;
    const char* kept;
    const char* chosen;  // none: no choice
    bool changed;
  } cases[] = {
      {"opened and closed", "omni.ant", nullptr, false},
      {"a pattern not in the folder, closed", "nosuch.ant", nullptr, false},
      {"another pattern chosen", "omni.ant", "yagi.ant", true},
  };
  for (const Case& c : cases) {
    net.CoverageSettings.AntennaFile = QString::fromLatin1(c.kept);
    net.NetworkChanged = 0;
    frmRoute f;
    f.show();
    if (c.chosen) f.Combo1->setCurrentIndex(f.Combo1->findText(QString::fromLatin1(c.chosen)));
    f.close();  // the close box
    EXPECT_FALSE(f.isVisible()) << c.what;
    EXPECT_EQ(net.NetworkChanged != 0, c.changed) << c.what;
  }
  core::StartupState().AntennaFolder.clear();
}

TEST_F(RouteWindowTest, ChoicesThatGiveNoJob) {
  network::NetworkStateRecord& net = network::NetworkState();
  net.CoverageSettings.AntennaFile = QStringLiteral("nosuch.ant");  // not in the folder: omni stays
  frmRoute f;
  f.show();
  EXPECT_EQ(f.Combo1->currentIndex(), 0);
  // The same unit twice: the net list stays empty and Draw does nothing.
  f.Combo2[1]->setCurrentIndex(0);
  EXPECT_EQ(f.Combo3->count(), 0);
  f.Command1->click();
  EXPECT_FALSE(f.HasResult());
  ExpectOptionsState(f);
  // A disabled unit: only "no common network", and Draw does nothing.
  net.Units[2].Flags = 0;
  f.Combo2[1]->setCurrentIndex(1);
  ASSERT_EQ(f.Combo3->count(), 1);
  EXPECT_EQ(f.Combo3->itemText(0), core::ResolveText("0639062F064500200648062C0648062F00200634062806A906470020063906450648064506CC"));
  EXPECT_EQ(f.CommonNetIndex, std::vector<int16_t>{0});
  f.Command1->click();
  EXPECT_FALSE(f.HasResult());
  ExpectOptionsState(f);
  EXPECT_EQ(core::JobState(), 0);
}

// Over the blank grid that stands in for a project's map that could not be
// loaded, the route tool is refused with the no-map line and opens no window,
// as the coverage studies are: it computed every point over ground at 0 m
// and drew that as the route's result. Profiles from the elevation files
// read no grid, and the window opens then.
TEST_F(RouteWindowTest, TheRouteToolIsRefusedOverTheGridOfAMapNotLoaded) {
  pictures::Pictures().SetActive(&picture->record);
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  const struct {
    int16_t direct;
    bool refused;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direct);
    t.GridHoldsNoTerrain = true;
    t.DirectElevationSource = c.direct;
    messages.clear();
    QStringList opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* shown = QApplication::activeModalWidget()) {
        opened << shown->objectName();
        shown->close();
      }
    });
    closer.start(0);
    ShowRouteWindow(nullptr);
    closer.stop();
    if (c.refused) {
      EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(' ')).toStdString();
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_TRUE(messages[0].contains(QString::fromUtf8("نقشه"))) << messages[0].toStdString();
    } else {
      EXPECT_EQ(opened, QStringList{QStringLiteral("frmRoute")});
    }
  }
  t.GridHoldsNoTerrain = false;
  t.DirectElevationSource = 0;
  pictures::Pictures().SetActive(nullptr);
}

TEST_F(RouteWindowTest, DrawShowsTheResultAndInspectsPointOne) {
  frmRoute f;
  f.show();
  f.Command1->click();
  ASSERT_TRUE(f.HasResult()) << (messages.empty() ? std::string() : messages.front().toStdString());
  const int32_t n = f.RoutePoints.Count();
  EXPECT_GT(n, 150);
  // The results state.
  EXPECT_FALSE(f.Frame1->isVisibleTo(&f));
  EXPECT_TRUE(f.Picture1->isVisibleTo(&f));
  EXPECT_TRUE(f.Picture2->isVisibleTo(&f));
  EXPECT_TRUE(f.Picture3->isVisibleTo(&f));
  EXPECT_TRUE(f.mnuCopy->isEnabled());
  EXPECT_TRUE(f.mnuSwap->isEnabled());
  EXPECT_TRUE(f.mnuLink->isEnabled());
  EXPECT_FALSE(f.mnuStop->isEnabled());
  EXPECT_EQ(core::JobState(), 0);
  // The strip: at least 1.1 pixels a point; scrolled only when wider than the window.
  EXPECT_EQ(f.Picture1->StripWidth, std::max<int32_t>(f.InnerWidth(), int32_t(std::ceil(1.1 * n))));
  EXPECT_EQ(f.HScroll1->isVisibleTo(&f), f.Picture1->StripWidth > f.InnerWidth());
  // Point 1 inspected: the cursor, the status strip, the profile, the map.
  EXPECT_EQ(f.Picture1->Line1X, 1);
  const QStringList status = f.Picture2->property("statusTexts").toStringList();
  ASSERT_EQ(status.size(), 8);
  EXPECT_TRUE(status[0].endsWith(QStringLiteral("=1")));
  EXPECT_FALSE(f.Picture3->Image.isNull());
  EXPECT_GT(picture->refreshes, 0) << "the route drawn on the map picture";
  int coloured = 0;
  const QImage& map = picture->record.image;
  for (int y = 0; y < map.height(); ++y)
    for (int x = 0; x < map.width(); ++x) {
      const QRgb p = map.pixel(x, y) & 0xFFFFFFu;
      coloured += p == 0x00FF00u || p == 0xFFFF00u || p == 0xFF0000u;
    }
  EXPECT_GT(coloured, 100) << "the route in its level colours on the map";
  // The mobile unit is where it was.
  EXPECT_FLOAT_EQ(network::NetworkState().Units[2].Latitude, float(centreLat + 0.01));
}

// A central antenna more than 3,000 m above the ground: the model refuses
// every point, and the strip showed levels some 900 dB below the threshold
// without a word. The job's end says once how many points were not
// computed; a route the model computes says nothing.
TEST_F(RouteWindowTest, PointsTheModelRefusedAreSaidOnce) {
  frmRoute f;
  f.show();
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
  network::NetworkState().AntennaHeightOverride(1, 1) = 3000.5f;
  f.Frame1->show();
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], radiolink::ModelRefusalsText(f.RoutePoints.Count()));
}

// The main window's progress label shows "ready" again after a job, not
// the last percentage it showed.
TEST_F(RouteWindowTest, AfterAJobTheProgressLabelIsReadyAgain) {
  struct LabelUi : core::JobUi {
    std::vector<QString> labels;
    void SetProgressLabel(const QString& text) override { labels.push_back(text); }
  } ui;
  core::SetJobUi(&ui);
  ui.SetProgressLabel(QStringLiteral("8%"));
  frmRoute f;
  f.show();
  f.Command1->click();
  core::SetJobUi(nullptr);
  ASSERT_TRUE(f.HasResult());
  EXPECT_EQ(ui.labels.back(), core::ReadyText());
}

// Each cell of the read-out fits its quarter of the strip's width and half
// of its height, and a value reads after its label: the number run is
// isolated for display while the texts themselves stay as they were.
TEST_F(RouteWindowTest, TheReadOutFitsItsCellsAndKeepsValuesAfterLabels) {
  frmRoute f;
  f.show();
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  const QStringList status = f.Picture2->property("statusTexts").toStringList();
  ASSERT_EQ(status.size(), 8);
  EXPECT_FALSE(status[4].contains(QChar(0x2066))) << "the texts stay plain";
  const double width = f.Picture2->width() / 4.0 - 6, height = f.Picture2->height() / 2.0;
  for (const QString& text : status) {
    const StatusCellText cell = FitStatusCell(f.Picture2->font(), text, width, height);
    const QFontMetricsF metrics(cell.font);
    EXPECT_LE(metrics.height(), height) << text.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cell.text), width + 1) << text.toStdString();
    EXPECT_GE(cell.font.pixelSize(), kSmallestStatusPixels);
  }
  const StatusCellText azimuth = FitStatusCell(f.Picture2->font(), status[4], 1000, 100);
  // The value isolated left to right just after the "=", which stays in
  // the right-to-left line between label and value.
  ASSERT_GT(azimuth.text.indexOf(QLatin1Char('=')), 0);
  EXPECT_EQ(azimuth.text.indexOf(QChar(0x2066)), azimuth.text.indexOf(QLatin1Char('=')) + 1) << "the value's run is isolated";
  EXPECT_TRUE(azimuth.text.startsWith(QChar(0x200F))) << "the cell reads right to left";
}

// At a screen scale of 2 a click over the right half of a strip column came
// to the strip rounded to the next column, and with a point or more to a
// column it inspected the next column's point. A click takes the column it
// is over, as at a scale of 1.
TEST_F(RouteWindowTest, AClickAtAScaleOfTwoInspectsThePointOfTheColumnItIsOver) {
  frmRoute f;
  f.show();
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  for (const int column : {20, 41, 95}) {
    QMouseEvent whole(QEvent::MouseButtonPress, QPointF(column, 5), f.Picture1->mapToGlobal(QPointF(column, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Picture1, &whole);
    const double atScaleOne = f.Picture1->Line1X;
    QMouseEvent half = testsupport::MouseEventAsDelivered(QEvent::MouseButtonPress, f.Picture1,
                                                          QPointF(column + 0.5, 5.5), Qt::LeftButton, Qt::LeftButton);
    QApplication::sendEvent(f.Picture1, &half);
    EXPECT_EQ(f.Picture1->Line1X, atScaleOne) << column;
  }
}

// The strip's scroll bar runs the way the strip is drawn, left to right
// from the route's first point, in the right-to-left window: its right arrow
// moves toward the route's end. Mirrored with the window, its right arrow did
// nothing at the strip's start and its right end showed the strip's start.
TEST_F(RouteWindowTest, TheStripsBarRunsTheWayTheStripDoes) {
  frmRoute f;
  f.show();
  f.Text2->setText(QStringLiteral("10"));  // about 2,000 points, a strip wider than the window
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  ASSERT_EQ(f.layoutDirection(), Qt::RightToLeft);
  ASSERT_TRUE(f.HScroll1->isVisibleTo(&f)) << f.Picture1->StripWidth << " " << f.InnerWidth();
  QScrollBar* bar = f.HScroll1;
  ASSERT_EQ(bar->value(), bar->minimum());
  const auto press = [bar](int x) { testsupport::ClickHorizontalBarAt(bar, x); };
  press(bar->width() - 3);  // the right arrow
  EXPECT_EQ(f.Picture1->Scroll, bar->singleStep()) << "the right arrow moves toward the route's end";
  press(2);  // the left arrow
  EXPECT_EQ(f.Picture1->Scroll, 0);
}

TEST_F(RouteWindowTest, InspectionByClickShiftAndArrows) {
  frmRoute f;
  f.show();
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  const int32_t n = f.RoutePoints.Count();
  struct Case {
    int16_t button, shift;
    double x;
    double point;
  } cases[] = {
      {1, 0, 10.4, 10},       // the nearest point
      {1, 0, -5, 1},          // left of the first point
      {1, 0, n + 20.0, double(n)},  // right of the last
      {2, 1, 5, double(n)},   // Shift and another button: the last point
      {1, 1, 50, 1},          // Shift and the left button: the first point
  };
  for (const Case& c : cases) {
    f.Picture1_MouseDown(c.button, c.shift, c.x, 0);
    EXPECT_EQ(f.Picture1->Line1X, c.point) << c.x;
    EXPECT_EQ(f.FormState, 0);
  }
  EXPECT_EQ(f.HScroll1->value(), f.HScroll1->minimum());
  // Arrows move one point; at the first point Left stays.
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(f.Picture1, &right);
  EXPECT_EQ(f.Picture1->Line1X, 2);
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(f.Picture1, &left);
  QApplication::sendEvent(f.Picture1, &left);
  EXPECT_EQ(f.Picture1->Line1X, 1);
  // While an inspection runs, clicks are ignored.
  f.FormState = 1;
  f.Picture1_MouseDown(1, 0, 30, 0);
  EXPECT_EQ(f.Picture1->Line1X, 1);
  f.FormState = 0;
}

// The arrows as a user's keyboard gives them: to whatever has the focus
// once the draw button that had it is hidden with the options.
TEST_F(RouteWindowTest, ArrowsReachTheWindowAfterTheDrawButtonIsGone) {
  frmRoute f;
  f.show();
  QApplication::setActiveWindow(&f);
  f.Command1->setFocus();
  QApplication::processEvents();
  f.Command1->click();
  QApplication::processEvents();
  ASSERT_TRUE(f.HasResult());
  f.Picture1_MouseDown(1, 0, 10, 0);
  ASSERT_EQ(f.Picture1->Line1X, 10);
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&f);
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(target, &right);
  EXPECT_EQ(f.Picture1->Line1X, 11) << (target ? target->metaObject()->className() : "none") << " "
                                    << target->objectName().toStdString();
}

// Every key goes to the picture switching once, whichever control has the
// focus: PageDown (the next picture window) in a box, a list, a tick box or
// on a button brought the picture after next forward, as the key reached the
// switching again at each control it passed on its way up to the window.
TEST_F(RouteWindowTest, EachKeyReachesThePictureSwitchingOnce) {
  std::vector<std::pair<int16_t, int16_t>> switches;
  const auto oldSwitch = terrain::TerrainPorts().SwitchPictureByKey;
  terrain::TerrainPorts().SwitchPictureByKey = [&](int16_t key, int16_t shift) { switches.push_back({key, shift}); };
  {
    frmRoute f;
    f.show();
    QApplication::setActiveWindow(&f);
    for (QWidget* focus : {static_cast<QWidget*>(f.Text1), static_cast<QWidget*>(f.Combo3),
                           static_cast<QWidget*>(f.Check1), static_cast<QWidget*>(f.Command1)}) {
      switches.clear();
      focus->setFocus();
      QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
      QApplication::sendEvent(focus, &pageDown);
      EXPECT_EQ(switches, (std::vector<std::pair<int16_t, int16_t>>{{34, 0}})) << focus->objectName().toStdString();
    }
  }
  terrain::TerrainPorts().SwitchPictureByKey = oldSwitch;
}

TEST_F(RouteWindowTest, SwapRecomputesInTheOtherDirectionAtTheSamePoint) {
  frmRoute f;
  f.show();
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  EXPECT_EQ(studies::StudyState().CentreReceives, 0);
  f.Picture1_MouseDown(1, 0, 40, 0);
  f.mnuSwap->trigger();
  EXPECT_TRUE(f.Option2[1]->isChecked());
  EXPECT_EQ(studies::StudyState().CentreReceives, 1);
  EXPECT_EQ(f.Picture1->Line1X, 40);
  EXPECT_TRUE(f.HasResult());
  const QStringList status = f.Picture2->property("statusTexts").toStringList();
  EXPECT_TRUE(status[4].startsWith(core::ResolveText("06AF06CC06310646062F0647")));  // the centre receives
  // Options: back to the options, the table stays.
  f.mnuOptions->trigger();
  ExpectOptionsState(f);
  EXPECT_FALSE(f.mnuCopy->isEnabled());
  EXPECT_GT(f.RoutePoints.Count(), 1);
}

// The strip draws from the job's table itself, after a first job and after
// another with a result: a copy held every column twice (about 40 MB more at
// the largest route).
TEST_F(RouteWindowTest, TheStripDrawsFromTheJobsTableNotACopyOfIt) {
  frmRoute f;
  f.show();
  for (const char* job : {"draw", "swap"}) {
    if (job == std::string("draw")) f.Command1->click();
    else f.mnuSwap->trigger();
    ASSERT_TRUE(f.HasResult()) << job;
    ASSERT_NE(f.Picture1->Table, nullptr) << job;
    EXPECT_EQ(f.Picture1->Table->RelativeLevel.data(), f.RoutePoints.RelativeLevel.data()) << job;
    EXPECT_EQ(f.Picture1->Table->input.Longitude.data(), f.RoutePoints.input.Longitude.data()) << job;
    EXPECT_EQ(f.StripPoints.RelativeLevel.capacity() + f.StripPoints.input.Longitude.capacity(), 0u) << job;
  }
}

// The strip is what the last job with a result drew: a later job that is
// stopped (here a swap stopped while it reads the route) leaves the window
// in its options with Copy still on, and Copy gives that strip, not one made
// from the stopped job's table, which was empty or half computed.
TEST_F(RouteWindowTest, CopyAfterAStoppedRerunGivesTheStripLastDrawn) {
  frmRoute f;
  f.show();
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  f.mnuCopy->trigger();
  const QImage drawn = platform::ClipboardPicture();
  ASSERT_FALSE(drawn.isNull());
  struct StopAtOnce : core::JobUi {
    void PumpEvents() override { core::JobState() = 0; }
  } stopping;
  core::SetJobUi(&stopping);
  f.mnuSwap->trigger();
  core::SetJobUi(nullptr);
  ASSERT_FALSE(f.HasResult());
  ExpectOptionsState(f);
  ASSERT_TRUE(f.mnuCopy->isEnabled());
  platform::ClearClipboard();
  f.mnuCopy->trigger();
  const QImage copied = platform::ClipboardPicture();
  ASSERT_EQ(copied.size(), drawn.size());
  const QImage a = copied.convertToFormat(QImage::Format_RGB32), b = drawn.convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  EXPECT_EQ(differing, 0) << "of " << a.width() * a.height() << " pixels";
}

// A swap whose recomputation is stopped while the points are computed
// leaves the table as the job had it (no distances along the route yet) and
// still inspects the saved point in it: the read-out shows none for what is
// missing, where it read past the end of the column and crashed.
TEST_F(RouteWindowTest, AStoppedSwapInspectsWhatItsTableHolds) {
  frmRoute f;
  f.show();
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  std::vector<float>().swap(f.RoutePoints.RouteDistance);  // as the stopped job leaves it
  f.Picture1_MouseDown(1, 0, 40, 0);
  EXPECT_EQ(f.Picture1->Line1X, 40);
  const QStringList status = f.Picture2->property("statusTexts").toStringList();
  ASSERT_EQ(status.size(), 8);
  EXPECT_TRUE(status[1].endsWith(QStringLiteral("=-")));
  EXPECT_TRUE(status[7].endsWith(QStringLiteral("dB")));
}

// The link window sees the point and the job's antenna; afterwards the
// network is as before, also when both units share one system.
TEST_F(RouteWindowTest, LinkWindowGivesBackTheNetworkWithASharedSystem) {
  network::NetworkStateRecord& net = network::NetworkState();
  net.UnitSystemIndex(1, 2) = 1;  // one system for both
  net.SystemAntennaType[1] = QStringLiteral("own.ant");
  net.AntennaAzimuthCode(1, 1) = 1234;
  net.AntennaElevation(1, 1) = -15;
  frmRoute f;
  f.show();
  f.Option2[1]->setChecked(true);  // the centre receives: the mobile comes first
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  f.Picture1_MouseDown(1, 0, 30, 0);
  const network::UnitRecord before = net.Units[2];
  struct Seen {
    int16_t tx = 0, rx = 0;
    float lon = 0;
    QString antenna;
    int16_t code = 0;
  } seen;
  RoutePorts().ShowLinkWindow = [&](QWidget*) {
    seen = {net.StudyTxUnit, net.StudyRxUnit, net.Units[2].Longitude, net.SystemAntennaType[1],
            net.AntennaAzimuthCode(1, 1)};
  };
  f.mnuLink->trigger();
  EXPECT_EQ(seen.tx, 2);
  EXPECT_EQ(seen.rx, 1);
  EXPECT_FLOAT_EQ(seen.lon, f.RoutePoints.input.Longitude[29]);
  EXPECT_EQ(seen.antenna, QStringLiteral("omni.ant"));  // the job's antenna at both ends
  EXPECT_EQ(seen.code, 0);
  EXPECT_EQ(net.StudyTxUnit, 1);
  EXPECT_EQ(net.StudyRxUnit, 2);
  EXPECT_EQ(net.Units[2].Longitude, before.Longitude);
  EXPECT_EQ(net.Units[2].Elevation, before.Elevation);
  EXPECT_EQ(net.SystemAntennaType[1], QStringLiteral("own.ant"));
  EXPECT_EQ(net.AntennaAzimuthCode(1, 1), 1234);
  EXPECT_EQ(net.AntennaElevation(1, 1), -15);
}

// The link window shows the mobile unit at the route point and the unit's own
// place is given back when it closes. The main window's timer goes on under
// it: a live fix (GPS, a position datagram, an APRS station) that moves the
// unit meanwhile stands; the place from before the link window was written
// back over it, and the unit stood at its old place until the next fix.
// Meanwhile the unit is told to others at its own place: the timer sent the
// route point on the position channel when the unit was the user's own.
TEST_F(RouteWindowTest, ALiveFixWhileTheLinkWindowShowsTheRoutePointStands) {
  network::NetworkStateRecord& net = network::NetworkState();
  frmRoute f;
  f.show();
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  f.Picture1_MouseDown(1, 0, 30, 0);
  const network::UnitRecord before = net.Units[2];
  bool fix = false;
  float shownAt = 0;
  float toldLongitude = 0, toldLatitude = 0;
  RoutePorts().ShowLinkWindow = [&](QWidget*) {
    shownAt = net.Units[2].Longitude;
    // Told to others (the position channel) at its own place meanwhile.
    EXPECT_TRUE(network::OwnPlaceOf(net, 2, toldLongitude, toldLatitude));
    EXPECT_EQ(toldLongitude, before.Longitude);
    EXPECT_EQ(toldLatitude, before.Latitude);
    if (!fix) return;
    net.Units[2].Longitude = before.Longitude + 0.001f;
    net.Units[2].Latitude = before.Latitude - 0.001f;
    net.Units[2].Elevation = 432;
  };
  // Without a fix the unit's place comes back.
  f.mnuLink->trigger();
  EXPECT_FLOAT_EQ(shownAt, f.RoutePoints.input.Longitude[29]);
  EXPECT_EQ(net.Units[2].Longitude, before.Longitude);
  EXPECT_EQ(net.Units[2].Latitude, before.Latitude);
  EXPECT_EQ(net.Units[2].Elevation, before.Elevation);
  // A click on a point lends the place for its profile too, while the units'
  // drawing lets events through.
  int lentPumps = 0;
  network::NetworkPorts().PumpEvents = [&] {
    if (net.Units[2].Longitude == before.Longitude) return;
    ++lentPumps;
    EXPECT_TRUE(network::OwnPlaceOf(net, 2, toldLongitude, toldLatitude));
    EXPECT_EQ(toldLongitude, before.Longitude);
    EXPECT_EQ(toldLatitude, before.Latitude);
  };
  f.Picture1_MouseDown(1, 0, 30, 0);
  network::NetworkPorts().PumpEvents = nullptr;
  EXPECT_GT(lentPumps, 0);
  EXPECT_EQ(net.LentPlace.Unit, 0);
  EXPECT_EQ(net.Units[2].Longitude, before.Longitude);
  // With one, the fix stays.
  fix = true;
  f.mnuLink->trigger();
  EXPECT_FLOAT_EQ(shownAt, f.RoutePoints.input.Longitude[29]);
  EXPECT_EQ(net.Units[2].Longitude, before.Longitude + 0.001f);
  EXPECT_EQ(net.Units[2].Latitude, before.Latitude - 0.001f);
  EXPECT_EQ(net.Units[2].Elevation, 432);
  EXPECT_EQ(net.LentPlace.Unit, 0);
}

TEST_F(RouteWindowTest, ClosingAsksAboutADrawnRouteOnly) {
  {
    frmRoute f;
    f.show();
    f.Command3->click();
    EXPECT_EQ(core::JobState(), 0);  // no result: no question
    EXPECT_EQ(radiolink::LinkState().RouteWindowOpen, 0);
    EXPECT_EQ(core::GetSettingValue(QStringLiteral("Routeoutline"), QString()), QStringLiteral("1"));
    EXPECT_EQ(core::GetSettingValue(QStringLiteral("RouteStep"), QString()), QStringLiteral("100"));
  }
  frmRoute f;
  f.show();
  f.Command1->click();
  ASSERT_TRUE(f.HasResult());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f.Picture1, &escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(core::JobState(), 1);  // the main window asks about the drawing
}

TEST_F(RouteWindowTest, ClosingWhileAJobRunsStopsItAndASecondRequestCloses) {
  frmRoute f;
  f.show();
  core::JobState() = 1;  // a job is running
  f.Command3->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(core::JobState(), 0);
  EXPECT_EQ(f.FormState, 2);
  EXPECT_NE(radiolink::LinkState().RouteWindowOpen, 0);
  // Now inactive: the commands return at once.
  f.Command1->click();
  EXPECT_FALSE(f.HasResult());
  f.close();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(radiolink::LinkState().RouteWindowOpen, 0);
}

TEST_F(RouteWindowTest, ANonNumericAzimuthKeepsTheJobFromStarting) {
  network::NetworkStateRecord& net = network::NetworkState();
  net.CoverageSettings.AntennaFile = QString();
  frmRoute f;
  f.show();
  f.Text4->setText(QStringLiteral("north"));
  f.Command1->click();
  EXPECT_FALSE(f.HasResult());
  EXPECT_TRUE(f.Text4->styleSheet().contains(QStringLiteral("red")));
  EXPECT_EQ(messages.size(), 1u);
  ExpectOptionsState(f);
}

// The view-pattern button reads the azimuth and tilt boxes as the job does:
// a number in the user's own form (a decimal comma, Persian digits) is the
// value the viewer shows, not the digits before its separator or 0, and so is
// the number before a unit typed after it.
TEST_F(RouteWindowTest, ViewPatternReadsTheBoxesInTheUsersNumberForm) {
  network::NetworkState().CoverageSettings.AntennaFile = QString();
  network::PatternViewRequest shown;
  network::NetworkPorts().ShowPatternViewer = [&](QWidget*, const network::PatternViewRequest& r) { shown = r; };
  const QLocale before;
  struct Case {
    QLocale::Language language;
    const char16_t* azimuth;
    const char16_t* tilt;
    float wantAzimuth, wantTilt;
  } cases[] = {
      {QLocale::German, u"45,5", u"-2,5", 45.5f, -2.5f},
      {QLocale::Persian, u"\u06F4\u06F5", u"\u2212\u06F3", 45, -3},
      {QLocale::English, u"\u06F4\u06F5\u00B0", u"\u2212\u06F3 deg", 45, -3},  // a unit after Persian digits
      {QLocale::English, u"400", u"-95", 360, -90},  // clamped as before
  };
  for (const Case& c : cases) {
    QLocale::setDefault(QLocale(c.language));
    frmRoute f;
    f.show();
    f.Text4->setText(QString::fromUtf16(c.azimuth));
    f.Text3->setText(QString::fromUtf16(c.tilt));
    f.Command5->click();
    EXPECT_FLOAT_EQ(shown.Azimuth, c.wantAzimuth) << QLocale(c.language).name().toStdString();
    EXPECT_FLOAT_EQ(shown.Elevation, c.wantTilt) << QLocale(c.language).name().toStdString();
  }
  QLocale::setDefault(before);
  network::NetworkPorts().ShowPatternViewer = nullptr;
}

}  // namespace
}  // namespace route
