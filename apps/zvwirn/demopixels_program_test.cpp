// The map drawing, the radio link window's profile and the combined,
// interference and visual coverages on the demo project are held to their
// pixels (the polar coverage is held in polar_program_test.cpp). Each digest
// is what the program drew with this demo project and the shipped antenna
// patterns (first taken before pictures became data of a picture set, taken
// again when the demo was remade with each cell at its own place on the
// tile: the same pictures over ground moved half a cell); moving the drawing
// between windows, pictures and engines must not change a pixel. Neither
// drawing has text, so the digests do not depend on the fonts installed (the
// studies run with no legend).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/jobsink.h"
#include "core/makerlib.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "mainwindow/ui/frmMain.h"
#include "network/networkstate.h"
#include "network/networkfile.h"
#include "network/project.h"
#include "pictures/ui/frmKeep.h"
#include "pictures/ui/frmPic.h"
#include "pictures/ui/mapdrawing.h"
#include "pictures/ui/picturebox.h"
#include "radiolink/ui/frmLink.h"
#include "studies/ui/frmCombine.h"
#include "studies/ui/frmInterference.h"
#include "studies/ui/frmVisual.h"
#include "terrain/terrainstate.h"
#include "testsupport/mainwindowtest.h"
#include "testsupport/testsupport.h"
#include "view3d/perspective.h"
#include "view3d/stereo.h"
#include "view3d/ui/unitviews.h"
#include "view3d/view3dparams.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::CopyDemoProject;
using zvwirn::testing::OnModalDialog;
using zvwirn::testing::OpenMainWindow;
using zvwirn::testing::PixelDigest;
using zvwirn::testing::UnitNamed;

// The demo project open in the main window.
struct DemoProject {
  DemoProject() {
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    m.w.setEnabled(true);
    m.w.resize(1100, 800);
    network::OpenNetworkFile(CopyDemoProject(folder.path()));
  }
  QTemporaryDir folder;
  OpenMainWindow m;
};

// The map redrawn into the demo's picture window in every look of the
// library, and with contour lines; no objects, city names or legend.
TEST_F(MainWindowTest, MapDrawingOfTheDemoKeepsItsPixels) {
  DemoProject demo;
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* window = pictures::PictureWindows().front();
  core::ProgramSettings().DrawObject = 0;
  core::ProgramSettings().StratLegend = 0;
  terrain::TerrainStateRecord& t = terrain::TerrainState();
  t.MapCorners.city = 0;
  struct Case {
    int16_t mode, c1;
    const char* digest;
  };
  const Case cases[] = {
      {0, 0, "751ce06212f7632d"}, {1, 0, "728eb7d91389459d"}, {2, 0, "dee75360b13488b7"},
      {3, 0, "a5d8b34a8e3f3ee7"}, {4, 0, "f6663cdd501a3ed6"}, {5, 0, "302fcd382240bf7d"},
      {6, 0, "54ee1f04ed30288d"}, {1, 3, "29c97b1ca9842bc0"},  // 10 m and 100 m contours
  };
  const terrain::MapRecord map = t.MapRecord;
  for (const Case& c : cases) {
    t.MapRecord = map;
    t.MapRecord.Mapmode = c.mode;
    t.MapRecord.c1 = c.c1;
    ASSERT_TRUE(pictures::DrawMapPicture(window)) << c.mode;
    const QImage& image = window->Picture1->Image();
    EXPECT_EQ(PixelDigest(image).toStdString(), c.digest)
        << "mode " << c.mode << " contours " << c.c1 << ", " << image.width() << " x " << image.height();
  }
}

// The profile of a line-of-sight link (the Saentis to a lake-shore unit) and
// of one beyond the line of sight (St. Gallen to Bregenz, with its horizon
// rays), as the radio link window draws them.
TEST_F(MainWindowTest, LinkProfileOfTheDemoKeepsItsPixels) {
  DemoProject demo;
  demo.m.w.Item(QStringLiteral("mnuRadioLink"))->trigger();
  radiolink::frmLink* w = radiolink::LinkWindow();
  ASSERT_NE(w, nullptr);
  struct Case {
    const char *a, *b, *digest;
  };
  const Case cases[] = {
      {"Saentis", "Romanshorn", "480efcacd978462c"},
      {"St. Gallen", "Bregenz", "dc00fbbdf4e42766"},
  };
  for (const Case& c : cases) {
    const int a = UnitNamed(QString::fromLatin1(c.a)), b = UnitNamed(QString::fromLatin1(c.b));
    ASSERT_GT(a, 0) << c.a;
    ASSERT_GT(b, 0) << c.b;
    w->Combo1[0]->setCurrentIndex(a - 1);
    w->Combo1_Click(0);
    w->Combo1[1]->setCurrentIndex(b - 1);
    w->Combo1_Click(1);
    const QImage& image = w->Picture1->Image;
    EXPECT_EQ(PixelDigest(image).toStdString(), c.digest)
        << c.a << " to " << c.b << ", " << image.width() << " x " << image.height();
  }
}

// A study run from its dialog on the demo's map picture, the drawing kept
// in the picture: no legend, no grey background question, the map in the
// colours its file holds.
template <typename Dialog>
QString StudyDigest(DemoProject& demo, const char* menu, std::function<void(Dialog&)> fill) {
  core::ProgramSettings().StratLegendCov = 0;
  core::ProgramSettings().RainbowNbCol = 12;
  core::ProgramSettings().SignalColors = core::DefaultSignalColors();
  core::SaveSettingValue(QStringLiteral("NotAskGray"), QStringLiteral("1"));
  pictures::SetKeepQuestionForTests([](const QString&) { return int16_t(0); });  // keep in the picture
  EXPECT_FALSE(pictures::PictureWindows().empty());
  if (pictures::PictureWindows().empty()) return {};
  const QString map = PixelDigest(pictures::PictureWindows().front()->Picture1->Image());
  bool shown = false;
  OnModalDialog<Dialog>([&](Dialog& d) {
    shown = true;
    fill(d);
  });
  demo.m.w.Item(QString::fromLatin1(menu))->trigger();
  pictures::SetKeepQuestionForTests({});
  EXPECT_TRUE(shown) << menu;
  if (pictures::PictureWindows().empty()) return {};
  const QString drawn = PixelDigest(pictures::PictureWindows().front()->Picture1->Image());
  EXPECT_NE(drawn, map) << menu << ": nothing drawn";
  return drawn;
}

int IndexOfText(QComboBox* box, const char* text) {
  for (int k = 0; k < box->count(); ++k)
    if (box->itemText(k).trimmed() == QString::fromLatin1(text)) return k;
  return -1;
}

// The combined coverage of the 450 MHz net, Bregenz the mobile unit, every
// unit ticked, colour table, cells of 5 pixels.
TEST_F(MainWindowTest, CombinedCoverageOfTheDemoKeepsItsPixels) {
  DemoProject demo;
  core::ProgramSettings().StudyOptions = 0;
  core::ProgramSettings().CombSize = 5;
  const QString digest = StudyDigest<studies::frmCombine>(demo, "mnuCov(1)", [](studies::frmCombine& d) {
    d.Combo2->setCurrentIndex(IndexOfText(d.Combo2, "450 MHz star"));
    d.Combo1->setCurrentIndex(UnitNamed(QStringLiteral("Bregenz")) - 1);
    for (int k = 0; k < d.List1->count(); ++k) d.List1->item(k)->setCheckState(Qt::Checked);
    d.Check1->setChecked(true);
    EXPECT_TRUE(d.Command2->isEnabled());
    d.Command2_Click();
  });
  EXPECT_EQ(digest.toStdString(), "46cb82043200e553");
}

// The interference coverage: the Pfaender wanted, Lindau interfering,
// Bregenz the mobile unit, in their first common net.
TEST_F(MainWindowTest, InterferenceCoverageOfTheDemoKeepsItsPixels) {
  DemoProject demo;
  const QString digest = StudyDigest<studies::frmInterference>(demo, "mnuCov(2)", [](studies::frmInterference& d) {
    d.Combo1[0]->setCurrentIndex(UnitNamed(QStringLiteral("Pfaender")) - 1);
    d.Combo1[1]->setCurrentIndex(UnitNamed(QStringLiteral("Lindau")) - 1);
    d.Combo1[2]->setCurrentIndex(UnitNamed(QStringLiteral("Bregenz")) - 1);
    d.Combo1_Click();
    EXPECT_GT(d.Combo6->count(), 0);
    if (d.Combo6->count() == 0) return d.reject();
    d.Check3->setChecked(false);
    d.Command2->click();
  });
  EXPECT_EQ(digest.toStdString(), "45a095a95f315b6d");
}

// The visual coverage from the Saentis, 2 m over 2 m, 1 degree steps out to
// 40 km, filled with a contour.
TEST_F(MainWindowTest, VisualCoverageOfTheDemoKeepsItsPixels) {
  DemoProject demo;
  const QString digest = StudyDigest<studies::frmVisual>(demo, "mnuVisualCoverage", [](studies::frmVisual& d) {
    d.Combo1->setCurrentIndex(UnitNamed(QStringLiteral("Saentis")) - 1);
    d.Text1->setText(QStringLiteral("2"));
    d.Text2->setText(QStringLiteral("2"));
    d.Text3->setText(QStringLiteral("0"));
    d.Text4->setText(QStringLiteral("360"));
    d.Text5->setText(QStringLiteral("1"));
    d.Text6->setText(QStringLiteral("0.1"));
    d.Text7->setText(QStringLiteral("40"));
    d.Option2[0]->setChecked(true);
    d.Check1[1]->setChecked(true);
    d.Check1[2]->setChecked(true);
    d.Check1[3]->setChecked(false);
    d.Apply->click();
  });
  EXPECT_EQ(digest.toStdString(), "fa879179e72dbfbe");
}

// The demo's network as its file holds it.
bool ReadDemoNetwork(network::NetworkFileContents& c) {
  QString error;
  const bool read = network::ReadNetworkFile(QStringLiteral(ZV_TESTDATA_DIR "/../../demo/demo.net"), &c, &error) ==
                    network::NetworkReadStatus::kOk;
  EXPECT_TRUE(read) << error.toStdString();
  return read;
}

// Best-unit maps paint each served cell in its unit's colour: the demo's
// placed units have colours of their own, none of them black.
TEST(DemoProjectTest, EveryPlacedUnitHasAColourOfItsOwn) {
  network::NetworkFileContents c;
  ASSERT_TRUE(ReadDemoNetwork(c));
  std::set<int32_t> colours;
  int placed = 0;
  for (size_t u = 1; u < c.model.Units.size(); ++u) {
    const network::UnitRecord& r = c.model.Units[u];
    if (r.Latitude == 0 && r.Longitude == 0) continue;
    ++placed;
    EXPECT_NE(r.BackColor & 0xFFFFFF, 0) << r.Name.toStdString();
    colours.insert(r.BackColor & 0xFFFFFF);
  }
  EXPECT_GE(placed, 9);
  EXPECT_EQ(int(colours.size()), placed);
}

// A height a placed unit's description gives ("Summit station, 2450 m") is
// the one the unit stands at on the map, which its read-out shows: the
// surveyed summit heights (2502 and 1794 m) are above the map's cells.
TEST(DemoProjectTest, HeightsInTheUnitsDescriptionsAreTheirsOnTheMap) {
  network::NetworkFileContents c;
  ASSERT_TRUE(ReadDemoNetwork(c));
  const QRegularExpression height(QStringLiteral("(\\d+) m\\b"));
  int heights = 0;
  for (size_t u = 1; u < c.model.Units.size(); ++u) {
    const QRegularExpressionMatch said = height.match(c.model.UnitText[u]);
    if (!said.hasMatch()) continue;
    ++heights;
    EXPECT_EQ(said.captured(1).toLong(), std::lround(c.model.Units[u].Elevation)) << c.model.UnitText[u].toStdString();
  }
  EXPECT_GE(heights, 2);
}

}  // namespace

// ---- The 3-D views ----
// The perspective picture, the red/cyan stereo picture and a unit view into
// a new picture window, each from the demo's map picture, and the frames of a
// flight along a link as the files hold them. The digests are those of the
// 3-D views drawing on the picture set (and a flight written on its
// workers), on the demo remade with each cell at its own place on the tile;
// a later move of this code must not change a pixel.
namespace {

// FNV-1a (64 bits) over the bytes of the files, in order.
QString FileDigest(const QDir& folder, const QStringList& names) {
  uint64_t h = 14695981039346656037ull;
  for (const QString& name : names) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("unreadable ") + name;
    for (const char c : file.readAll()) {
      h ^= uint8_t(c);
      h *= 1099511628211ull;
    }
  }
  return QStringLiteral("%1").arg(h, 16, 16, QChar('0'));
}

// The newest picture window and its image.
const QImage& NewestPictureImage() {
  return pictures::PictureWindows().back()->Picture1->Image();
}

TEST_F(MainWindowTest, ThreeDPicturesOfTheDemoKeepTheirPixels) {
  DemoProject demo;
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* map = pictures::PictureWindows().front();
  pictures::Pictures().SetCurrent(&map->Pic());
  answer = core::vbYes;

  // The perspective picture in the default view, into a new window.
  view3d::New3DPicture() = true;
  view3d::SetView3DParams(false);
  core::JobControlSink sink;
  view3d::Draw3DPicture(sink);
  ASSERT_GE(pictures::PictureWindows().size(), 2u);
  EXPECT_EQ(PixelDigest(NewestPictureImage()).toStdString(), "718c68f1066c53b1")
      << NewestPictureImage().width() << " x " << NewestPictureImage().height();
  // The new window shows its picture at its size (as far as the window area
  // allows), not in a child of the first size showing one corner.
  const pictures::frmPic* view = pictures::PictureWindows().back();
  EXPECT_GE(view->width(), std::min(NewestPictureImage().width(), 600));
  EXPECT_GE(view->height(), std::min(NewestPictureImage().height(), 400));
  EXPECT_TRUE(view->Picture1->isVisibleTo(view)) << "the drawing is shown";

  // The stereo picture of the map.
  pictures::Pictures().SetCurrent(&map->Pic());
  const size_t before = pictures::PictureWindows().size();
  view3d::DrawAnaglyph(sink);
  ASSERT_EQ(pictures::PictureWindows().size(), before + 1);
  EXPECT_EQ(PixelDigest(NewestPictureImage()).toStdString(), "7a7769ebba9bc141");

  // The Saentis seen from St. Gallen, into a new picture window.
  const int saentis = UnitNamed(QStringLiteral("Saentis")), stGallen = UnitNamed(QStringLiteral("St. Gallen"));
  ASSERT_GT(saentis, 0);
  ASSERT_GT(stGallen, 0);
  pictures::Pictures().SetCurrent(&map->Pic());
  view3d::DrawUnitViewInto(nullptr, {}, 1, int16_t(stGallen), int16_t(saentis), 40, false, 0);
  ASSERT_EQ(pictures::PictureWindows().size(), before + 2);
  EXPECT_EQ(PixelDigest(NewestPictureImage()).toStdString(), "54bdd7383e936e7b")
      << NewestPictureImage().width() << " x " << NewestPictureImage().height();
  // Both eyes of the stereo view.
  pictures::Pictures().SetCurrent(&map->Pic());
  view3d::DrawUnitViewInto(nullptr, {}, 1, int16_t(stGallen), int16_t(saentis), 40, true, 0);
  ASSERT_EQ(pictures::PictureWindows().size(), before + 3);
  EXPECT_EQ(PixelDigest(NewestPictureImage()).toStdString(), "138ad53aba133694");
}

TEST_F(MainWindowTest, AFlightOfTheDemoKeepsItsFrameFiles) {
  DemoProject demo;
  const int saentis = UnitNamed(QStringLiteral("Saentis")), stGallen = UnitNamed(QStringLiteral("St. Gallen"));
  ASSERT_GT(saentis, 0);
  ASSERT_GT(stGallen, 0);
  demo.m.w.Item(QStringLiteral("mnuRadioLink"))->trigger();
  radiolink::frmLink* w = radiolink::LinkWindow();
  ASSERT_NE(w, nullptr);
  w->Combo1[0]->setCurrentIndex(saentis - 1);
  w->Combo1_Click(0);
  w->Combo1[1]->setCurrentIndex(stGallen - 1);
  w->Combo1_Click(1);
  answer = core::vbYes;
  w->menu21_Click(9);
  const QDir frames(QDir(dir.path()).filePath(QStringLiteral("frames")));
  const QStringList written = frames.entryList({QStringLiteral("flig*.bmp")}, QDir::Files, QDir::Name);
  ASSERT_GT(written.size(), 60);
  EXPECT_EQ(FileDigest(frames, written).toStdString(), "2370e7f6bbccd4fd") << written.size() << " frames";
}

}  // namespace
