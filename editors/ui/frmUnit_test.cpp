#include "editors/ui/frmUnit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/programsettings.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/dialogs.h"
#include "editors/ui/frmUnitEx.h"
#include "editors/ui/frmIcon.h"
#include "editors/ui/frmUnitTag.h"
#include "editors/ui/unitports.h"
#include "geodesy/geodesystate.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/unitvalues.h"
#include "terrain/mapfile.h"
#include "terrain/terrainstate.h"
#include "testsupport/shownline.h"

namespace editors {
namespace {

std::vector<QImage> Icons(int n, int size = 16) {
  std::vector<QImage> icons;
  for (int k = 0; k < n; ++k) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(QColor(k, 0, 0));
    icons.push_back(image);
  }
  return icons;
}

class UnitDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    network::ResetNetworkState();
    core::ResetProgramSettings();
    network::NetworkStateRecord& s = network::NetworkState();
    network::AllocateNetworkArrays(s, 1, 4, 1);
    const char* names[] = {"Delta", "alpha", "Charlie", "bravo"};
    for (int k = 1; k <= 4; ++k) s.Units[size_t(k)].Name = network::FixedText(QString::fromLatin1(names[k - 1]), 20);
    s.NetworkChanged = 0;
    UnitDialogPorts().UnitIcons = [] { return Icons(89); };
    oldSink = core::SetMessageSink([this](const QString& text, int32_t) {
      asked << text;
      return int32_t(6);  // Yes
    });
  }
  void TearDown() override {
    core::SetMessageSink(oldSink);
    UnitDialogPorts() = UnitDialogPortSet{};
    network::ResetNetworkState();
    core::ResetProgramSettings();
    terrain::ResetTerrainState();
  }
  // A user's click on one entry.
  static void Choose(frmUnit& w, int entry) { w.List1->setCurrentRow(entry, QItemSelectionModel::ClearAndSelect); }

  QTemporaryDir dir;
  core::MessageSink oldSink;
  QStringList asked;
};

TEST_F(UnitDialog, OpensOnTheCurrentUnitClampedIntoTheTable) {
  struct {
    int16_t current, shown;
  } cases[] = {{3, 3}, {9, 4}, {0, 1}, {-5, 1}};
  for (const auto& c : cases) {
    network::NetworkState().CurrentUnit = c.current;
    frmUnit w;
    EXPECT_EQ(network::NetworkState().CurrentUnit, c.shown);
    EXPECT_EQ(w.List1->currentRow(), c.shown - 1);
    EXPECT_EQ(w.Text1->text(), network::NetworkState().Units[size_t(c.shown)].Name.trimmed());
    EXPECT_FALSE(w.Command7->isEnabled());
    EXPECT_FALSE(w.Frame1->isHidden());
    EXPECT_TRUE(w.Frame5->isHidden());
  }
  EXPECT_EQ(network::NetworkState().NetworkChanged, 0);  // showing changes nothing
}

// A unit name that begins with a digit keeps its order after the style
// frame's Persian caption (plainly it would read "relay 1").
TEST_F(UnitDialog, StyleFrameShowsTheNameInItsOwnOrder) {
  network::NetworkState().Units[2].Name = network::FixedText(QStringLiteral("1 relay"), 20);
  network::NetworkState().CurrentUnit = 1;
  frmUnit w;
  Choose(w, 1);
  const QString shown = w.Frame2->title();
  QString bare = shown;
  bare.remove(QChar(0x200F)).remove(QChar(0x2066)).remove(QChar(0x2069));
  EXPECT_TRUE(bare.endsWith(QStringLiteral(" - 1 relay"))) << bare.toStdString();
  EXPECT_EQ(shown, core::MixedDisplayText(bare));
  EXPECT_NE(shown, bare);
}

TEST_F(UnitDialog, NoLabelStyleShowsItsAlignmentAndHidesTheLabel) {
  network::NetworkState().Units[2].Style = 0x82;
  network::NetworkState().CurrentUnit = 2;
  frmUnit w;
  EXPECT_TRUE(w.Check5->isChecked());
  EXPECT_TRUE(w.Option1[1]->isChecked());
  EXPECT_TRUE(w.Label4->isHidden());
  EXPECT_FALSE(w.Image1->isHidden());
  EXPECT_EQ(network::NetworkState().Units[2].Style, 0x82);
}

TEST_F(UnitDialog, PreviewPlacesLabelAndIconAsTheMapsDo) {
  network::NetworkStateRecord& s = network::NetworkState();
  struct {
    uint8_t style;
    int alignment;  // 0 centre, 1 right, 2 left
  } cases[] = {{0x00, 0}, {0x02, 1}, {0x04, 2}, {0x06, 2}, {0x08, 2}};
  for (const auto& c : cases) {
    s.Units[1].Style = c.style;
    s.CurrentUnit = 1;
    frmUnit w;
    const double x = w.PreviewAnchorX();
    const double width = w.Label4->width();
    const double expected = c.alignment == 0 ? x - width / 2 : c.alignment == 1 ? x : x - width;
    EXPECT_NEAR(w.Label4->x(), expected, 1.0) << int(c.style);
    // Icon code 1 (byte 0): centred on the anchor, 1.2 box heights below the box's top, the label under it.
    EXPECT_NEAR(w.Image1->x() + w.Image1->width() / 2.0, x, 1.0);
    EXPECT_NEAR(w.Image1->y(), w.Check6->y() + 1.2 * w.Check6->height(), 1.0);
    EXPECT_EQ(w.Label4->y(), w.Image1->y() + w.Image1->height());
    EXPECT_TRUE(w.Label6->text().contains(QStringLiteral("16x16")));
  }
  // No icon: the label two box heights below the box's top, the "no icon" text.
  network::SetUnitIcon(s, 1, 0);
  frmUnit w;
  EXPECT_EQ(w.Label4->y(), w.Check6->y() + 2 * w.Check6->height());
  EXPECT_TRUE(w.Label6->text().startsWith(QChar(0x0628)));
  EXPECT_EQ(w.HScroll1->value(), 0);
  // A disabled unit shows neither label nor icon.
  w.Check1->setChecked(false);
  EXPECT_TRUE(w.Label4->isHidden());
  EXPECT_TRUE(w.Image1->isHidden());
  EXPECT_EQ(s.Units[1].Flags & 1, 0);
  // The small-font box switches the label font at once.
  const QFont before = w.Label4->font();
  w.Check6->setChecked(!w.Check6->isChecked());
  EXPECT_NE(w.Label4->font(), before);
}

// The icon text ("icon 32x32 pixel") is shown whole beside the icon scroll
// bar, for the program's icons and larger ones, and for "no icon".
TEST_F(UnitDialog, IconSizeTextIsShownWhole) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentUnit = 1;
  for (const int size : {16, 32, 64}) {
    SCOPED_TRACE(size);
    UnitDialogPorts().UnitIcons = [size] { return Icons(89, size); };
    for (const int code : {1, 0}) {
      network::SetUnitIcon(s, 1, code);
      frmUnit w;
      const int needed = w.Label6->fontMetrics().horizontalAdvance(w.Label6->text());
      EXPECT_LE(needed, w.Label6->contentsRect().width()) << w.Label6->text().toStdString();
      // Beside the scroll bar, not under it, and inside the style frame.
      EXPECT_LE(w.Label6->geometry().right(), w.HScroll1->geometry().left());
      EXPECT_GE(w.Label6->x(), 0);
    }
  }
}

TEST_F(UnitDialog, IconCodeBeyondTheStripLeavesScrollBarAndPictureAsTheyWere) {
  network::NetworkStateRecord& s = network::NetworkState();
  network::SetUnitIcon(s, 1, 3);
  network::SetUnitIcon(s, 2, 200);  // 89 icons loaded
  s.CurrentUnit = 1;
  frmUnit w;
  ASSERT_EQ(w.HScroll1->value(), 3);
  const QPixmap before = w.Image1->pixmap();
  w.List1->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(w.HScroll1->value(), 3);
  EXPECT_EQ(w.Image1->pixmap().cacheKey(), before.cacheKey());
  EXPECT_EQ(network::GetUnitIcon(s, 2), 200);  // showing it changed nothing
  EXPECT_EQ(network::GetUnitIcon(s, 1), 3);
}

// Opening on a unit whose icon lies beyond the strip changes nothing: the
// scroll bar's range is set before the unit is shown, so it is not cut back
// to the last icon (or to none when no icons are loaded).
TEST_F(UnitDialog, OpeningOnAnIconBeyondTheStripKeepsIt) {
  network::NetworkStateRecord& s = network::NetworkState();
  const struct {
    int icons;
    int16_t code;
  } cases[] = {{89, 95}, {89, 99}, {0, 5}};
  for (const auto& c : cases) {
    UnitDialogPorts().UnitIcons = [n = c.icons] { return Icons(n); };
    network::SetUnitIcon(s, 1, c.code);
    s.CurrentUnit = 1;
    s.NetworkChanged = 0;
    frmUnit w;
    EXPECT_EQ(network::GetUnitIcon(s, 1), c.code) << c.icons << " " << c.code;
    EXPECT_EQ(s.NetworkChanged, 0) << c.icons << " " << c.code;
    EXPECT_FALSE(w.Command7->isEnabled()) << c.icons << " " << c.code;
  }
}

TEST_F(UnitDialog, EditsGoIntoTheUnitAndMarkTheNetworkChanged) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentUnit = 2;
  frmUnit w;
  w.Text1->setText(QStringLiteral("  a name longer than twenty characters"));
  EXPECT_EQ(s.Units[2].Name, QStringLiteral("a name longer than t"));
  EXPECT_EQ(w.List1->item(1)->text(), QStringLiteral("a name longer than t"));
  EXPECT_EQ(w.Text1->text(), QStringLiteral("  a name longer than twenty characters"));
  w.Text2->setText(QStringLiteral("12000"));
  EXPECT_EQ(s.Units[2].Elevation, 9999);
  w.Option1[2]->setChecked(true);
  EXPECT_EQ(s.Units[2].Style & 0x06, 0x04);
  w.HScroll1->setValue(5);
  EXPECT_EQ(network::GetUnitIcon(s, 2), 5);
  EXPECT_TRUE(w.Command7->isEnabled());
  EXPECT_EQ(s.NetworkChanged, -1);
}

TEST_F(UnitDialog, UndoKeepsTheCopyOfTheFirstChoiceUntilAnotherUnitIsChosen) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentUnit = 1;
  frmUnit w;
  Choose(w, 1);
  w.Text1->setText(QStringLiteral("renamed"));
  w.Check2->setChecked(true);
  Choose(w, 1);  // the same unit again: its copy stays
  w.Text1->setText(QStringLiteral("renamed twice"));
  ASSERT_TRUE(w.Command7->isEnabled());
  w.Command7->click();
  EXPECT_EQ(s.Units[2].Name.trimmed(), QStringLiteral("alpha"));
  EXPECT_EQ(s.Units[2].Style & 1, 0);
  EXPECT_EQ(w.Text1->text(), QStringLiteral("alpha"));
  EXPECT_FALSE(w.Command7->isEnabled());
  // Another unit and back: a new copy, of the unit as it is then.
  w.Text1->setText(QStringLiteral("kept"));
  Choose(w, 2);
  Choose(w, 1);
  w.Text1->setText(QStringLiteral("changed"));
  w.Command7->click();
  EXPECT_EQ(s.Units[2].Name.trimmed(), QStringLiteral("kept"));
}

// A move goes out to the live-position peers and leaves the network's
// redraw pending; so does its undo, which moves the unit back: a peer kept
// the moved place, and the link lines stayed drawn to it, after the user had
// undone the move. An undo that moves nothing sends nothing.
TEST_F(UnitDialog, TheUndoOfAMoveGoesOutAsTheMoveDid) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[2].Longitude = 9, s.Units[2].Latitude = 47, s.Units[2].Elevation = 321;
  struct Sent {
    int16_t unit;
    float longitude, latitude;
  };
  std::vector<Sent> sent;
  network::NetworkPorts().SendUnitPosition = [&](int16_t unit) {
    sent.push_back({unit, s.Units[size_t(unit)].Longitude, s.Units[size_t(unit)].Latitude});
  };
  const std::shared_ptr<void> unbind(nullptr, [](void*) { network::NetworkPorts().SendUnitPosition = nullptr; });
  UnitDialogPorts().EnterPosition = [](QWidget*, float* lon, float* lat) {
    *lon = 10, *lat = 48;
    return true;
  };
  const QLocale saved;
  QLocale::setDefault(QLocale::c());
  const struct {
    const char* name;
    std::function<void(frmUnit&)> edit;
    bool moved;
  } cases[] = {
      {"placed at the cursor",
       [](frmUnit& w) {
         geodesy::GeodesyState().CursorLongitude = 10, geodesy::GeodesyState().CursorLatitude = 48;
         w.Command5->click();
       },
       true},
      {"coordinates entered", [](frmUnit& w) { w.Command4->click(); }, true},
      {"position pasted",
       [](frmUnit& w) {
         QGuiApplication::clipboard()->setText(QStringLiteral("48\t10\t5"));
         w.Command11->click();
       },
       true},
      {"renamed only", [](frmUnit& w) { w.Text1->setText(QStringLiteral("renamed")); }, false},
  };
  for (const auto& c : cases) {
    s.CurrentUnit = 2;
    frmUnit w;
    sent.clear();
    c.edit(w);
    EXPECT_EQ(sent.size(), c.moved ? 1u : 0u) << c.name << ": the edit";
    s.NetRedrawPending = 0;
    sent.clear();
    ASSERT_TRUE(w.Command7->isEnabled()) << c.name;
    w.Command7->click();
    EXPECT_EQ(s.Units[2].Longitude, 9) << c.name;
    EXPECT_EQ(s.Units[2].Latitude, 47) << c.name;
    EXPECT_EQ(s.Units[2].Elevation, 321) << c.name;
    if (c.moved) {
      EXPECT_EQ(sent.size(), 1u) << c.name << ": the undo goes out";
      if (!sent.empty()) {
        EXPECT_EQ(sent[0].unit, 2) << c.name;
        EXPECT_EQ(sent[0].longitude, 9) << c.name << ": the place given back";
        EXPECT_EQ(sent[0].latitude, 47) << c.name;
      }
      EXPECT_NE(s.NetRedrawPending, 0) << c.name << ": the network redrawn at the next tick";
    } else {
      EXPECT_TRUE(sent.empty()) << c.name;
      EXPECT_EQ(s.NetRedrawPending, 0) << c.name;
    }
  }
  QLocale::setDefault(saved);
}

// A unit overwritten by an import is the unit undo goes back to: an edit
// made after the import and undone gives the imported unit, not the one the
// import replaced (whose copy undo held from before).
TEST_F(UnitDialog, UndoAfterAnImportGoesBackToTheImportedUnit) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[1].Latitude = 47, s.Units[1].Longitude = 9;
  s.CurrentUnit = 1;
  const QString list = dir.filePath(QStringLiteral("list.txt"));
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Unit name\tEnabled\tLat\tLon\tElev\tIcon\tFore\tStyle\tBack\tText\r\n"
          "Echo\t1\t47.5\t9.5\t400\t1\tFFFFFF\t0\t0\t\r\n");
  f.close();
  core::SaveSettingValue(QStringLiteral("UnitFile"), list);
  frmUnit w;
  Choose(w, 0);
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<frmUnitEx*>(QApplication::activeModalWidget())) {
      d->List1->setCurrentRow(0);
      d->List2->item(0)->setSelected(true);
      d->Command2->click();
      d->mnuApply->trigger();
    }
  });
  w.Command13->click();
  ASSERT_EQ(s.Units[1].Name.trimmed(), QStringLiteral("Echo"));
  w.Text1->setText(QStringLiteral("edited"));
  ASSERT_TRUE(w.Command7->isEnabled());
  w.Command7->click();
  EXPECT_EQ(s.Units[1].Name.trimmed(), QStringLiteral("Echo"));
  EXPECT_EQ(s.Units[1].Latitude, 47.5f);
  EXPECT_EQ(s.Units[1].Elevation, 400);
}

// The elevation box is red only while the value it shows lies outside the
// range: a unit shown again (by undo, or chosen in the list) is red exactly
// when its own elevation is out of range, not because of a value typed before.
TEST_F(UnitDialog, ElevationBoxIsRedOnlyForAValueOutOfRange) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[1].Elevation = 200;
  s.Units[3].Elevation = 12000;  // from a file, beyond the box's range
  s.CurrentUnit = 1;
  frmUnit w;
  auto red = [&] { return w.Text2->palette().color(QPalette::Text) == QColor(255, 0, 0); };
  EXPECT_FALSE(red());
  w.Text2->setText(QStringLiteral("12000"));
  ASSERT_TRUE(red());
  w.Command7->click();
  EXPECT_EQ(w.Text2->text(), QStringLiteral("200"));
  EXPECT_FALSE(red()) << "after undo";
  w.Text2->setText(QStringLiteral("-5000"));
  ASSERT_TRUE(red());
  Choose(w, 1);
  EXPECT_FALSE(red()) << "another unit chosen";
  Choose(w, 2);
  EXPECT_TRUE(red()) << "a unit whose elevation is out of range";
  EXPECT_EQ(s.Units[3].Elevation, 12000);  // shown, not written
}

// A description changed in its window is an edit of the unit: undo is
// offered and puts the old description back with the rest of the unit. A
// look closed with OK, or a change cancelled, offers nothing.
TEST_F(UnitDialog, ADescriptionChangedInItsWindowCanBeUndone) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.UnitText[2] = QStringLiteral("old");
  s.CurrentUnit = 2;
  frmUnit w;
  auto describe = [&](const QString& text, bool ok) {
    QTimer::singleShot(0, [text, ok] {
      if (auto* d = qobject_cast<frmUnitTag*>(QApplication::activeModalWidget())) {
        if (!text.isNull()) d->Text1->setPlainText(text);
        (ok ? d->Command1 : d->Command2)->click();
      }
    });
    w.Command19->click();
  };
  describe(QString(), true);
  EXPECT_FALSE(w.Command7->isEnabled()) << "a look";
  describe(QStringLiteral("new"), false);
  EXPECT_FALSE(w.Command7->isEnabled()) << "cancelled";
  describe(QStringLiteral("new"), true);
  ASSERT_EQ(s.UnitText[2], QStringLiteral("new"));
  EXPECT_TRUE(w.Command7->isEnabled());
  EXPECT_EQ(s.NetworkChanged, -1);
  w.Command7->click();
  EXPECT_EQ(s.UnitText[2], QStringLiteral("old"));
  EXPECT_FALSE(w.Command7->isEnabled());
}

// An icon chosen in the picker is an edit of the unit like one chosen with
// the scroll bar: undo is offered and puts the old icon back. The picker
// closed on the icon the unit had offers nothing.
TEST_F(UnitDialog, AnIconChosenInThePickerCanBeUndone) {
  network::NetworkStateRecord& s = network::NetworkState();
  network::SetUnitIcon(s, 2, 3);
  s.CurrentUnit = 2;
  frmUnit w;
  auto pick = [&](int cell) {
    QTimer::singleShot(0, [cell] {
      if (auto* d = qobject_cast<frmIcon*>(QApplication::activeModalWidget())) {
        if (cell >= 0) d->mIcon(cell);
        d->accept();
      }
    });
    w.Command20->click();
  };
  pick(-1);
  EXPECT_FALSE(w.Command7->isEnabled()) << "a look";
  EXPECT_EQ(s.NetworkChanged, 0);
  pick(40);
  ASSERT_EQ(network::GetUnitIcon(s, 2), 40);
  EXPECT_EQ(w.HScroll1->value(), 40);
  EXPECT_TRUE(w.Command7->isEnabled());
  w.Command7->click();
  EXPECT_EQ(network::GetUnitIcon(s, 2), 3);
  EXPECT_EQ(w.HScroll1->value(), 3);
  EXPECT_FALSE(w.Command7->isEnabled());
}

TEST_F(UnitDialog, LockedUnitDisablesPlacingPastingAndTheElevation) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[3].Locked = 255;
  s.CurrentUnit = 3;
  frmUnit w;
  EXPECT_TRUE(w.Check4->isChecked());
  for (QWidget* c : {static_cast<QWidget*>(w.Command4), static_cast<QWidget*>(w.Command5),
                     static_cast<QWidget*>(w.Command11), static_cast<QWidget*>(w.Text2)})
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
  EXPECT_TRUE(w.Command6->isEnabled());
  EXPECT_TRUE(w.Command10->isEnabled());
  // Paste by key changes nothing on a locked unit.
  QGuiApplication::clipboard()->setText(QStringLiteral("35.7,51.4,1200"));
  w.Command11_Click();
  EXPECT_EQ(s.Units[3].Latitude, 0);
  Choose(w, 0);  // an unlocked unit enables them again
  EXPECT_TRUE(w.Command5->isEnabled());
  EXPECT_TRUE(w.Text2->isEnabled());
}

TEST_F(UnitDialog, PlaceAtTheCursorTakesTheMapsElevation) {
  core::QuietJobSink quiet;
  ASSERT_TRUE(terrain::LoadMapFile(QStringLiteral(ZV_TESTDATA_DIR "/../../demo/demo.map"), quiet));
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentUnit = 2;
  frmUnit w;
  w.Text2->setText(QStringLiteral("5"));
  geodesy::GeodesyState().CursorLongitude = 9.5f;
  geodesy::GeodesyState().CursorLatitude = 47.45f;
  w.Command5->click();
  EXPECT_FLOAT_EQ(s.Units[2].Longitude, 9.5f);
  EXPECT_FLOAT_EQ(s.Units[2].Latitude, 47.45f);
  EXPECT_GT(s.Units[2].Elevation, 300);  // the lake lies near 400 m
  EXPECT_NE(s.Units[2].Elevation, 5);
  EXPECT_FLOAT_EQ(float(w.Text2->text().toDouble()), s.Units[2].Elevation);
  EXPECT_FALSE(w.Label2->text().isEmpty());
  EXPECT_TRUE(w.Command7->isEnabled());
}

// The unit's position, shown in the right-to-left dialog with the Persian
// degree and compass words, reads as the map's positions read: each
// coordinate's degrees, minutes and seconds left to right, the latitude on
// the right. Unisolated, the minutes and seconds after the degree word showed
// swapped.
TEST_F(UnitDialog, ThePositionReadsAsTheMapsPositionsRead) {
  core::SetProgramFolderForTests(dir.path());
  core::LoadLanguage();
  const auto words = core::TextState().CompassWords;
  const auto restoreWords = qScopeGuard([words] { core::TextState().CompassWords = words; });
  core::ResolveProgramWords();
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[2].Latitude = 47 + 35 / 60.0f + 12 / 3600.0f;
  s.Units[2].Longitude = 9 + 30 / 60.0f + 48 / 3600.0f;
  s.CurrentUnit = 2;
  // Right to left, as the program's Persian Qt texts make every window.
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
  frmUnit w;
  const QString shown = w.Label2->text();
  ASSERT_TRUE(shown.contains(core::TextState().CompassWords[1])) << shown.toStdString();
  const geodesy::GeodesyStateRecord& g = geodesy::GeodesyState();
  const QString fault = testsupport::PositionOrderFault(shown, w.Label2->font(), w.Label2->layoutDirection(),
                                                        g.LatitudeTenthsText, g.LongitudeTenthsText);
  EXPECT_TRUE(fault.isEmpty()) << fault.toStdString() << "in " << shown.toStdString();
}

TEST_F(UnitDialog, EnterCoordinatesPlacesTheUnitOnlyWhenConfirmed) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[1].Longitude = 9, s.Units[1].Latitude = 47;
  s.CurrentUnit = 1;
  frmUnit w;
  float offered[2] = {};
  bool confirm = false;
  UnitDialogPorts().EnterPosition = [&](QWidget*, float* lon, float* lat) {
    offered[0] = *lon, offered[1] = *lat;
    *lon = 10, *lat = 48;
    return confirm;
  };
  w.Command4->click();
  EXPECT_EQ(offered[0], 9);
  EXPECT_EQ(offered[1], 47);
  EXPECT_EQ(s.Units[1].Longitude, 9);
  confirm = true;
  w.Command4->click();
  EXPECT_EQ(s.Units[1].Longitude, 10);
  EXPECT_EQ(s.Units[1].Latitude, 48);
}

// The coordinate entry confirmed without a change (its OK pressed after a
// look) leaves the unit where and as it was: its elevation is not taken
// again from the map (0 off it), and the network is not marked changed.
TEST_F(UnitDialog, EnterCoordinatesConfirmedUnchangedLeavesTheUnitAsItWas) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[1].Longitude = -9.123457f, s.Units[1].Latitude = -47.98765f;
  s.Units[1].Elevation = 1234.5f;
  s.CurrentUnit = 1;
  frmUnit w;
  s.NetworkChanged = 0;
  UnitDialogPorts().EnterPosition = [](QWidget*, float*, float*) { return true; };
  w.Command4->click();
  EXPECT_EQ(s.Units[1].Longitude, -9.123457f);
  EXPECT_EQ(s.Units[1].Latitude, -47.98765f);
  EXPECT_EQ(s.Units[1].Elevation, 1234.5f);
  EXPECT_EQ(w.Text2->text(), QStringLiteral("1234.5"));
  EXPECT_EQ(s.NetworkChanged, 0);
  EXPECT_FALSE(w.Command7->isEnabled());
}

// A live fix (a GPS, a position datagram or an APRS station) moves the unit
// while the dialog shows it, or while its coordinate entry is open: the entry
// confirmed as it was offered is still a look, and the unit stays where the
// fix put it, where the entry's old position was written back over the fix.
// A position typed into the entry still moves it.
TEST_F(UnitDialog, EnterCoordinatesConfirmedUnchangedKeepsALiveFixThatCameMeanwhile) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[1].Longitude = 9, s.Units[1].Latitude = 47, s.Units[1].Elevation = 500;
  s.CurrentUnit = 1;
  frmUnit w;
  auto fix = [&s](float lon, float lat) {
    s.Units[1].Longitude = lon, s.Units[1].Latitude = lat, s.Units[1].Elevation = 700;
  };
  struct Case {
    const char* when;
    bool fixBeforeTheEntry;
  };
  for (const Case c : {Case{"while the dialog shows the unit", true}, Case{"while the entry is open", false}}) {
    s.Units[1].Longitude = 9, s.Units[1].Latitude = 47, s.Units[1].Elevation = 500;
    Choose(w, 1);
    Choose(w, 0);  // shown afresh at 9, 47
    if (c.fixBeforeTheEntry) fix(9.5f, 47.5f);
    UnitDialogPorts().EnterPosition = [&](QWidget*, float* lon, float* lat) {
      EXPECT_EQ(*lon, 9) << c.when;  // the position shown
      EXPECT_EQ(*lat, 47) << c.when;
      if (!c.fixBeforeTheEntry) fix(9.5f, 47.5f);
      return true;  // OK, nothing typed
    };
    s.NetworkChanged = 0;
    w.Command4->click();
    EXPECT_EQ(s.Units[1].Longitude, 9.5f) << c.when;
    EXPECT_EQ(s.Units[1].Latitude, 47.5f) << c.when;
    EXPECT_EQ(s.Units[1].Elevation, 700) << c.when;
    EXPECT_EQ(s.NetworkChanged, 0) << c.when;
    // The dialog shows the unit where it now stands.
    EXPECT_EQ(terrain::TerrainState().PendingMapRecord.CentreLongitude, 9.5f) << c.when;
  }
  // A position typed moves the unit, from wherever the fix had put it.
  UnitDialogPorts().EnterPosition = [](QWidget*, float* lon, float* lat) {
    *lon = 10, *lat = 48;
    return true;
  };
  w.Command4->click();
  EXPECT_EQ(s.Units[1].Longitude, 10);
  EXPECT_EQ(s.Units[1].Latitude, 48);
}

// The colour dialogs cancelled leave the unit and the network unchanged; a
// colour chosen is stored and marks it.
TEST_F(UnitDialog, ColourDialogsCancelledChangeNothing) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[2].ForeColor = 0x123456, s.Units[2].BackColor = 0x654321;
  s.CurrentUnit = 2;
  frmUnit w;
  s.NetworkChanged = 0;
  bool take = false;
  core::DialogRunner runner;
  runner.color = [&take](QWidget*, uint32_t, uint32_t* chosen) {
    *chosen = 0x00FF00;
    return take;
  };
  const core::DialogRunner before = core::SetDialogRunner(runner);
  w.Command8->click();
  w.Command9->click();
  EXPECT_EQ(s.Units[2].BackColor, 0x654321);
  EXPECT_EQ(s.Units[2].ForeColor, 0x123456);
  EXPECT_EQ(s.NetworkChanged, 0);
  EXPECT_FALSE(w.Command7->isEnabled());
  take = true;
  w.Command9->click();
  EXPECT_EQ(s.Units[2].ForeColor, 0x00FF00);
  EXPECT_EQ(s.NetworkChanged, -1);
  EXPECT_TRUE(w.Command7->isEnabled());
  core::SetDialogRunner(before);
}

// A flight playing keeps its state (1 playing, 2 paused) in the job state,
// as the coordinate entry's OK leaves its answer there. A cancelled entry
// during the playback moved the unit to where it stood, which took the map's
// height for its own (0 off the map) and marked the network changed; the
// playback was then stopped. Now only a taken entry moves the unit, and the
// player's state is given back.
TEST_F(UnitDialog, EnterCoordinatesDuringAFlightPlaybackMovesOnlyWhenConfirmed) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[1].Longitude = 9, s.Units[1].Latitude = 47, s.Units[1].Elevation = 123;
  s.CurrentUnit = 1;
  frmUnit w;
  bool confirm = false;
  UnitDialogPorts().EnterPosition = [&](QWidget*, float* lon, float* lat) {
    if (!confirm) return false;
    core::JobState() = 1;  // as the entry's OK does
    *lon = 10, *lat = 48;
    return true;
  };
  for (const int16_t player : {int16_t(1), int16_t(2)}) {
    core::JobState() = player;
    s.NetworkChanged = 0;
    w.Command4->click();
    EXPECT_EQ(s.Units[1].Elevation, 123) << player;
    EXPECT_EQ(s.NetworkChanged, 0) << player;
    EXPECT_EQ(core::JobState(), player);
  }
  confirm = true;
  w.Command4->click();
  EXPECT_EQ(s.Units[1].Longitude, 10);
  EXPECT_EQ(core::JobState(), 2);
  core::ResetJobControl();
}

// The entry's events may leave another job state (its OK's 1), which is put
// back; a stop asked while it stands (the system's request to end: a logout,
// SIGTERM) survives it, so a study over which the dialog was opened ends.
TEST_F(UnitDialog, AStopAskedWhileTheCoordinateEntryStandsSurvivesIt) {
  network::NetworkState().CurrentUnit = 1;
  frmUnit w;
  struct Case {
    int16_t leftByTheEntry;
    bool taken;
    int16_t after;
  } cases[] = {{0, false, 0}, {1, true, 11}, {11, false, 11}};
  for (const Case& c : cases) {
    UnitDialogPorts().EnterPosition = [&](QWidget*, float*, float*) {
      core::JobState() = c.leftByTheEntry;
      return c.taken;
    };
    core::JobState() = 11;  // a coverage study running
    w.Command4->click();
    EXPECT_EQ(core::JobState(), c.after) << c.leftByTheEntry;
  }
  core::ResetJobControl();
}

TEST_F(UnitDialog, CopyAndPasteThePosition) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[1].Latitude = 35.5f, s.Units[1].Longitude = 51.25f, s.Units[1].Elevation = 900;
  s.CurrentUnit = 1;
  const QLocale saved;
  QLocale::setDefault(QLocale::c());
  frmUnit w;
  w.Command10->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("35.5\t51.25\t900\r\n"));
  Choose(w, 1);
  w.Command11->click();
  EXPECT_EQ(s.Units[2].Latitude, 35.5f);
  EXPECT_EQ(s.Units[2].Longitude, 51.25f);
  EXPECT_EQ(s.Units[2].Elevation, 900);  // no terrain here: the pasted height stays
  // A placemark renames the unit.
  QGuiApplication::clipboard()->setText(
      QStringLiteral("<Placemark><name>Site A</name><coordinates>51,35,1200</coordinates></Placemark>"));
  w.Command11->click();
  EXPECT_EQ(s.Units[2].Name.trimmed(), QStringLiteral("Site A"));
  EXPECT_EQ(s.Units[2].Elevation, 1200);
  EXPECT_EQ(w.List1->item(1)->text().trimmed(), QStringLiteral("Site A"));
  // Off the globe: nothing.
  QGuiApplication::clipboard()->setText(QStringLiteral("500\t51\t7"));
  w.Command11->click();
  EXPECT_EQ(s.Units[2].Latitude, 35);
  EXPECT_EQ(s.Units[2].Elevation, 1200);
  QLocale::setDefault(saved);
}

// A pasted height below sea level reaches the unit under every locale: the
// box gets it in the user's form, which under a Persian or Arabic locale
// carries a direction mark before its minus sign.
TEST_F(UnitDialog, PastedHeightBelowSeaLevelKeepsItsSignUnderEveryLocale) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentUnit = 1;
  const QLocale saved;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::Persian, QLocale::Iran), QLocale(QLocale::Arabic, QLocale::Egypt)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    frmUnit w;
    for (const char* text : {"<Placemark><name>Shore</name><coordinates>49.5,37.4,-26.5</coordinates></Placemark>",
                             "37.4,49.5,-26.5"}) {
      w.Text2->setText(QStringLiteral("900"));
      QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
      w.Command11->click();
      EXPECT_FLOAT_EQ(s.Units[1].Latitude, 37.4f) << text;
      EXPECT_FLOAT_EQ(s.Units[1].Elevation, -26.5f) << text << " box " << w.Text2->text().toStdString();
    }
  }
  QLocale::setDefault(saved);
}

// A pasted position sets the unit's ground elevation from the map (0 off
// it); the pasted height then stands, also when its text is the one the
// box already showed (setting a box to its own text changes nothing).
TEST_F(UnitDialog, PastedHeightStandsAlsoWhenTheBoxAlreadyShowedIt) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentUnit = 1;
  frmUnit w;
  for (const char* text : {"<Placemark><name>Hill</name><coordinates>49.5,37.4,12</coordinates></Placemark>",
                           "37.4,49.5,12"}) {
    s.Units[1].Elevation = 12;
    w.Text2->setText(QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
    w.Command11->click();
    EXPECT_FLOAT_EQ(s.Units[1].Latitude, 37.4f) << text;
    EXPECT_FLOAT_EQ(s.Units[1].Elevation, 12.0f) << text << " box " << w.Text2->text().toStdString();
  }
}

// The elevation box shows as many digits as bring the unit's elevation back
// when it is read (an edit of another digit keeps the rest): in 7 digits,
// 1234.5678 typed came back as 1234.568.
TEST_F(UnitDialog, TheElevationBoxShowsTheElevationAsItReadsBack) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentUnit = 1;
  const QLocale saved;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    for (const float elevation : {1234.5678f, -26.5f, 8848.86f}) {
      s.Units[1].Elevation = elevation;
      frmUnit w;
      double shown = 0;
      ASSERT_TRUE(core::ReadNumberText(w.Text2->text(), shown)) << w.Text2->text().toStdString();
      EXPECT_EQ(float(shown), elevation) << w.Text2->text().toStdString();
      EXPECT_LE(w.Text2->text().size(), 10);
    }
  }
  QLocale::setDefault(saved);
}

TEST_F(UnitDialog, SortAndMoveRenumberAndKeepTheCurrentUnit) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.CurrentUnit = 1;  // Delta
  frmUnit w;
  w.Command15->click();
  ASSERT_EQ(asked.size(), 1);
  QStringList shown;
  for (int e = 0; e < w.List1->count(); ++e) shown << w.List1->item(e)->text();
  EXPECT_EQ(shown, (QStringList{"alpha", "bravo", "Charlie", "Delta"}));
  EXPECT_EQ(s.CurrentUnit, 4);
  EXPECT_EQ(w.List1->selectedItems().size(), 1);
  EXPECT_EQ(w.List1->currentRow(), 3);
  EXPECT_EQ(w.Text1->text(), QStringLiteral("Delta"));
  w.Command18->click();  // up
  w.Command18->click();
  EXPECT_EQ(s.CurrentUnit, 2);
  EXPECT_EQ(s.Units[2].Name.trimmed(), QStringLiteral("Delta"));
  // The undo copy went with its unit.
  w.Text1->setText(QStringLiteral("D2"));
  w.Command7->click();
  EXPECT_EQ(s.Units[2].Name.trimmed(), QStringLiteral("Delta"));
  EXPECT_EQ(s.NetworkChanged, -1);
}

TEST_F(UnitDialog, FindSelectsMatchesInTheFindLayout) {
  frmUnit w;
  w.ShowFind();
  EXPECT_TRUE(w.Frame1->isHidden());
  EXPECT_FALSE(w.Frame5->isHidden());
  w.Text3->setText(QStringLiteral("A"));
  w.Command1->click();
  std::vector<bool> expected{true, true, true, true};  // every name holds an "a"
  EXPECT_EQ(w.Selection(), expected);
  w.Text3->setText(QStringLiteral("ar"));
  w.Command1->click();
  expected = {false, false, true, false};
  EXPECT_EQ(w.Selection(), expected);
  EXPECT_TRUE(w.Command12->isEnabled());
}

// A find over a national project's 2,000 units changes the list's selection
// once: entry by entry, each change passed over every range selected so far
// and repainted its row (a find matching every other name, after one that
// matched all, held the window 3 s).
TEST_F(UnitDialog, FindOverTwoThousandUnitsChangesTheSelectionOnce) {
  network::NetworkStateRecord& s = network::NetworkState();
  network::AllocateNetworkArrays(s, 1, 2000, 1);
  for (int k = 1; k <= 2000; ++k)
    s.Units[size_t(k)].Name = network::FixedText(QStringLiteral("%1 %2").arg(k % 2 ? "Ridge" : "Valley").arg(k), 20);
  frmUnit w;
  w.ShowFind();
  int changes = 0;
  QObject::connect(w.List1->selectionModel(), &QItemSelectionModel::selectionChanged, [&changes] { ++changes; });
  struct Case {
    const char* text;
    int firstHit, step;  // entries firstHit, firstHit + step, ...; step 0: none
  };
  for (const Case& c : {Case{"e", 0, 1}, Case{"valley", 1, 2}, Case{"ridge", 0, 2}, Case{"none", 0, 0}, Case{"1999", 1998, 0}}) {
    changes = 0;
    w.Text3->setText(QString::fromLatin1(c.text));
    w.Command1->click();
    std::vector<bool> expected(2000, false);
    if (c.step > 0)
      for (int e = c.firstHit; e < 2000; e += c.step) expected[size_t(e)] = true;
    else if (std::string(c.text) != "none")
      expected[size_t(c.firstHit)] = true;
    EXPECT_EQ(w.Selection(), expected) << c.text;
    EXPECT_LE(changes, 1) << c.text;
  }
}

TEST_F(UnitDialog, ApplyStyleAndClearAskFirst) {
  network::NetworkStateRecord& s = network::NetworkState();
  s.Units[1].Style = 0x05;
  s.CurrentUnit = 1;
  frmUnit w;
  w.Command16->click();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(QStringLiteral("Delta")));
  for (int k = 2; k <= 4; ++k) EXPECT_EQ(s.Units[size_t(k)].Style, 0x05);
  s.Units[3].Latitude = 47;
  w.List1->setCurrentRow(2, QItemSelectionModel::ClearAndSelect);
  w.Command12->click();
  EXPECT_TRUE(asked.last().endsWith(QStringLiteral("\r\nCharlie\t")));
  EXPECT_EQ(s.Units[3].Latitude, 0);
  EXPECT_EQ(s.Units[3].Name, QString(20, QLatin1Char(' ')));
}

TEST_F(UnitDialog, OnlyOkStoresTheMembersBox) {
  {
    frmUnit w;
    w.Check3->setChecked(true);
    w.reject();  // Escape or the close box
  }
  EXPECT_EQ(core::ProgramSettings().ShowOnlyMemberUnits, 0);
  frmUnit w;
  w.Check3->setChecked(true);
  w.Command2->click();
  EXPECT_EQ(core::ProgramSettings().ShowOnlyMemberUnits, 1);
}

}  // namespace
}  // namespace editors
