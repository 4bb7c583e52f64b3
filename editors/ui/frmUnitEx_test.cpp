#include "editors/ui/frmUnitEx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextLayout>

#include "core/messages.h"
#include "core/settings.h"
#include "core/ui/dialogs.h"
#include "editors/ui/unitlistexport.h"
#include "editors/unitimport.h"
#include "editors/unitlist.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "testsupport/labeltext.h"

namespace editors {
namespace {

class UnitImportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
    network::ResetNetworkState();
    network::NetworkStateRecord& s = network::NetworkState();
    network::AllocateNetworkArrays(s, 1, 3, 1);
    for (int k = 1; k <= 3; ++k) {
      s.Units[size_t(k)].Name = UnitName20(QStringLiteral("Slot %1").arg(k));
      s.Units[size_t(k)].Latitude = 47, s.Units[size_t(k)].Longitude = 9 + k;
    }
    s.NetworkChanged = 0;
    kml = dir.filePath(QStringLiteral("hills.KML"));  // capitals: still KML
    QFile f(kml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString::fromUtf8("<kml><Placemark><name>کوه یک</name><coordinates>9.6,47.4,900</coordinates></Placemark>"
                              "<Placemark><name>کوه دو</name><coordinates>9.7,47.45,1000</coordinates></Placemark>"
                              "<?xml encoding=\"utf-8\"?></kml>")
                .toUtf8());
    f.close();
    core::SaveSettingValue(QStringLiteral("UnitFile"), kml);
    oldSink = core::SetMessageSink([](const QString&, int32_t) { return int32_t(core::vbOK); });
  }
  void TearDown() override {
    core::SetMessageSink(oldSink);
    core::SetDialogRunner({});
    network::ResetNetworkState();
  }
  QTemporaryDir dir;
  QString kml;
  core::MessageSink oldSink;
};

// A text laid out in one line of the given direction, drawn from its left
// edge, as a button of a window of that direction shows it.
QImage DrawnLine(const QString& text, Qt::LayoutDirection direction, const QFont& font) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1000);
  layout.endLayout();
  QImage image(120, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  layout.draw(&painter, QPointF(4 - line.naturalTextRect().left(), 4));
  return image;
}

// The copy button points from the loaded list (right) to the unit table
// (left) in the right-to-left window too: a plain "<-" would be mirrored and
// reordered there and show "->".
TEST_F(UnitImportDialog, CopyButtonPointsToTheUnitTable) {
  frmUnitEx w;
  const QFont font = w.Command2->font();
  EXPECT_EQ(DrawnLine(w.Command2->text(), Qt::RightToLeft, font),
            DrawnLine(QStringLiteral("<-"), Qt::LeftToRight, font));
  EXPECT_NE(DrawnLine(QStringLiteral("<-"), Qt::RightToLeft, font),
            DrawnLine(QStringLiteral("<-"), Qt::LeftToRight, font));  // what the plain caption shows
}

// The list file's name is shown as given: one that looks like markup keeps
// its tag.
TEST_F(UnitImportDialog, AFileNameThatLooksLikeMarkupIsShownAsGiven) {
  const QString tagged = dir.filePath(QStringLiteral("<i>hills.KML"));
  ASSERT_TRUE(QFile::copy(kml, tagged));
  core::SaveSettingValue(QStringLiteral("UnitFile"), tagged);
  frmUnitEx w;
  EXPECT_TRUE(testsupport::ShownLabelText(w.Label2).startsWith(QStringLiteral("<i>hills.KML ( 2")))
      << w.Label2->text().toStdString();
}

TEST_F(UnitImportDialog, CopySelectedIntoSlotsThenOkWritesOnlyThose) {
  frmUnitEx w;
  ASSERT_EQ(w.List1->count(), 3);
  // The remembered file was read at load. Its names are decoded as code page
  // bytes until the tag that names UTF-8 (after the placemarks here).
  ASSERT_EQ(w.List2->count(), 2);
  EXPECT_TRUE(w.Label2->text().startsWith(QStringLiteral("hills.KML ( 2")));
  EXPECT_TRUE(w.Label3->text().endsWith(QStringLiteral("Slot 1              ")));

  w.List1->setCurrentRow(1);
  w.List2->item(0)->setSelected(true);
  w.List2->item(1)->setSelected(true);
  EXPECT_TRUE(w.Command2->isEnabled());  // exactly two slots left
  w.List1->setCurrentRow(2);
  EXPECT_FALSE(w.Command2->isEnabled());  // one more than fits
  EXPECT_TRUE(w.Label4->text().contains(QStringLiteral("\r\n")));
  w.List1->setCurrentRow(1);
  w.Command2->click();
  EXPECT_EQ(w.List1->item(2)->text(), w.List2->item(1)->text());

  network::NetworkState().Units[1].Latitude = 50;  // moved meanwhile
  w.mnuApply->trigger();
  const network::NetworkStateRecord& s = network::NetworkState();
  EXPECT_EQ(s.Units[1].Latitude, 50);
  EXPECT_EQ(s.Units[2].Longitude, 9.6f);
  EXPECT_EQ(s.Units[3].Elevation, 1000);
  EXPECT_EQ(s.NetworkChanged, -1);
  EXPECT_TRUE(w.Wrote);
}

TEST_F(UnitImportDialog, CancelAndEscapeChangeNothing) {
  for (int way = 0; way < 2; ++way) {
    frmUnitEx w;
    w.List2->item(0)->setSelected(true);
    w.Command2->click();
    if (way == 0) {
      w.mnuCancel->trigger();
    } else {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(&w, &escape);
    }
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(network::NetworkState().Units[1].Name.trimmed(), QStringLiteral("Slot 1"));
    EXPECT_EQ(network::NetworkState().NetworkChanged, 0);
  }
}

// Enter names no button of this dialog: pressed in either list (or anywhere
// else) it must not run the copy, which overwrites units of the table.
TEST_F(UnitImportDialog, EnterInTheListsCopiesNothing) {
  for (int where = 0; where < 3; ++where) {
    frmUnitEx w;
    w.show();
    w.List2->item(0)->setSelected(true);
    ASSERT_TRUE(w.Command2->isEnabled());
    QWidget* target = where == 0 ? static_cast<QWidget*>(w.List2) : where == 1 ? static_cast<QWidget*>(w.List1) : &w;
    target->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      QKeyEvent enter(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(target, &enter);
    }
    EXPECT_EQ(w.List1->item(0)->text().trimmed(), QStringLiteral("Slot 1")) << "focus " << where;
    w.mnuApply->trigger();
    EXPECT_EQ(network::NetworkState().Units[1].Name.trimmed(), QStringLiteral("Slot 1")) << "focus " << where;
  }
}

// Loading another list replaces the entries and with them their selection:
// the count and the copy button follow, so "<-" is not left enabled over a
// list where nothing is selected, nor disabled for a selection gone.
TEST_F(UnitImportDialog, LoadingAnotherListResetsTheCountAndTheButton) {
  for (int before : {1, 2}) {
    frmUnitEx w;
    w.List1->setCurrentRow(2);  // one slot left
    for (int i = 0; i < before; ++i) w.List2->item(i)->setSelected(true);
    ASSERT_EQ(w.Command2->isEnabled(), before == 1);
    ASSERT_TRUE(w.Label4->text().startsWith(QString::number(before)));
    core::SetDialogRunner({[&](QWidget*, const core::FileDialogRequest&) { return kml; }, {}, {}});
    w.mnuLoad->trigger();
    ASSERT_EQ(w.List2->count(), 2);
    EXPECT_TRUE(w.List2->selectedItems().isEmpty());
    EXPECT_EQ(w.Label4->text(), SelectionText(0, true)) << before << " selected before";
    EXPECT_TRUE(w.Command2->isEnabled()) << before << " selected before: nothing selected fits";
  }
}

TEST_F(UnitImportDialog, LoadOffersTheRememberedKindFirst) {
  frmUnitEx w;
  core::FileDialogRequest asked;
  core::SetDialogRunner({[&](QWidget*, const core::FileDialogRequest& r) {
                           asked = r;
                           return QString();  // cancelled
                         },
                         {}, {}});
  w.mnuLoad->trigger();
  EXPECT_TRUE(asked.filter.startsWith(QStringLiteral("\u0641")));  // the KML entry (a Persian description) first
  EXPECT_TRUE(asked.filter.section(QStringLiteral(";;"), 0, 0).endsWith(QStringLiteral("(*.kml)")));
  EXPECT_EQ(asked.defaultExtension, QStringLiteral("kml"));
  EXPECT_EQ(w.List2->count(), 2);  // a cancelled load keeps the list
}

// Units exported and imported back onto their own slots change nothing:
// OK leaves the network unmarked. Imported onto other slots, it is marked.
TEST_F(UnitImportDialog, AListReadBackOntoItsOwnUnitsLeavesTheNetworkUnchanged) {
  for (const QString& name : {QStringLiteral("back.txt"), QStringLiteral("back.kml")}) {
    const QString path = dir.filePath(name);
    core::SetDialogRunner({[&](QWidget*, const core::FileDialogRequest&) { return path; }, {}, {}});
    network::NetworkState().Units[2].Flags = 1;  // a KML entry comes back enabled
    network::NetworkState().NetworkChanged = 0;
    ASSERT_TRUE(ExportSelectedUnits(nullptr, {true, true, true}));
    for (int start : {0, 1}) {
      frmUnitEx w;
      ASSERT_EQ(w.List2->count(), 3) << name.toStdString();
      w.List1->setCurrentRow(start);
      w.List2->item(0)->setSelected(true);
      w.List2->item(1)->setSelected(true);
      w.Command2->click();
      w.mnuApply->trigger();
      EXPECT_EQ(network::NetworkState().NetworkChanged, start == 0 ? 0 : -1) << name.toStdString() << " from " << start;
      network::NetworkState().NetworkChanged = 0;
    }
  }
}

TEST_F(UnitImportDialog, ExportAsksForTheFileAndAddsOrReplaces) {
  const QString txt = dir.filePath(QStringLiteral("out.txt"));
  core::SetDialogRunner({[&](QWidget*, const core::FileDialogRequest&) { return txt; }, {}, {}});
  EXPECT_TRUE(ExportSelectedUnits(nullptr, {true, false, true}));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("UnitFile"), QString()), txt);
  int asked = 0;
  core::SetMessageSink([&](const QString&, int32_t) {
    ++asked;
    return int32_t(core::vbYes);  // add
  });
  EXPECT_TRUE(ExportSelectedUnits(nullptr, {true, false, false}));
  EXPECT_EQ(asked, 1);
  QFile f(txt);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().count("\r\n"), 4);  // header, two units, one added
}

}  // namespace
}  // namespace editors
