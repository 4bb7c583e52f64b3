#include "network/ui/frmSaveNet.h"

#include <gtest/gtest.h>

#include "testsupport/fakepicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "terrain/terrainstate.h"
#include "testsupport/labeltext.h"

namespace network {
namespace {

using testsupport::FakePicture;

// A small project in a temporary folder: net1.net written before, its map
// net1.map on disk and unchanged, one picture saved before.
class FrmSaveNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetSettingsFilePath(dir_.filePath(QStringLiteral("zv.ini")));
    core::TextState().WorldMapName = QStringLiteral("World map");
    ResetNetworkState();
    terrain::ResetTerrainState();
    core::JobState() = 0;
    AllocateNetworkArrays(2, 3, 2);
    NetworkState().ProjectFileName = P("net1.net");
    NetworkState().MapFileName = QStringLiteral("net1.map");
    terrain::TerrainState().ElevationGrid.Resize(4, 3);
    for (const char* name : {"net1.net", "net1.map", "old.bmp"}) Touch(name);
    oldSink_ = core::SetMessageSink([this](const QString& p, int32_t) {
      messages << p;
      return int32_t(core::vbOK);
    });
    core::DialogRunner runner;
    runner.file = [this](QWidget*, const core::FileDialogRequest& r) {
      asked << r.title + QLatin1Char('|') + r.name + QLatin1Char('|') + r.filter;
      return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    oldRunner_ = core::SetDialogRunner(runner);
    NetworkPorts().SavePicMain = [this](const QString& proposed) {
      log << QStringLiteral("name ") + QFileInfo(proposed).fileName();
      return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    NetworkPorts().SavePicGo = [this](pictures::Picture&, const QString& path) {
      log << QStringLiteral("picture ") + QFileInfo(path).fileName();
      return true;
    };
  }
  void TearDown() override {
    NetworkPorts().SavePicMain = nullptr;
    NetworkPorts().SavePicGo = nullptr;
    pictures::Pictures().CloseAll();
    core::TextState().WorldMapName.clear();
    core::SetDialogRunner(oldRunner_);
    core::SetMessageSink(oldSink_);
    core::SetSettingsFilePath(QString());
    ResetNetworkState();
    terrain::ResetTerrainState();
    core::JobState() = 0;
  }
  QString P(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  void Touch(const char* name) {
    QFile f(P(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  static std::vector<bool> Ticks(const frmSaveNet& d) {
    std::vector<bool> t;
    for (int i = 0; i < d.List1->count(); ++i) t.push_back(d.List1->item(i)->checkState() == Qt::Checked);
    return t;
  }
  static qint64 Size(const QString& path) { return QFileInfo(path).size(); }

  QTemporaryDir dir_;
  QStringList messages, asked, answers, log;
  core::MessageSink oldSink_;
  core::DialogRunner oldRunner_;
};

TEST_F(FrmSaveNetTest, LoadListsTheProjectTheMapAndThePicturesButTheWorldMap) {
  FakePicture saved(P("old.bmp"), false), fresh(P("Untitled1.bmp"), true), world(QString(), true, true);
  struct Case {
    int16_t mapModified;
    std::vector<bool> ticks;
  } cases[] = {{0, {true, false, false, true}}, {-1, {true, true, false, true}}};
  for (const Case& c : cases) {
    terrain::TerrainState().MapModified = c.mapModified;
    frmSaveNet dialog(nullptr, {&saved, &world, &fresh});
    ASSERT_EQ(dialog.List1->count(), 4);
    EXPECT_EQ(dialog.List1->item(0)->text(), QStringLiteral("net1.net"));
    EXPECT_EQ(dialog.List1->item(1)->text(), QStringLiteral("net1.map"));
    EXPECT_EQ(dialog.List1->item(3)->text(), QStringLiteral("Untitled1.bmp"));
    EXPECT_EQ(Ticks(dialog), c.ticks) << c.mapModified;
    EXPECT_EQ(dialog.Label1->text(), QString::fromUtf8("ذخیره فایل های زیر مربوط به net1.net"));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("ذخیره شبکه"));
  }
}

// The project's file name is shown as given: one that looks like markup keeps
// its tag (read as markup, "<i>net1.net" lost it and turned the text italic).
TEST_F(FrmSaveNetTest, AProjectNameThatLooksLikeMarkupIsShownAsGiven) {
  NetworkState().ProjectFileName = P("<i>net1.net");
  frmSaveNet dialog(nullptr, {});
  EXPECT_TRUE(testsupport::ShownLabelText(dialog.Label1).endsWith(QStringLiteral(" <i>net1.net")))
      << dialog.Label1->text().toStdString();
}

// A long project file name (the system allows 255 characters) is wrapped
// into the window's width, and the long names of the list scroll in it: the
// caption's one line made the window 1,817 pixels wide for a name of 204
// characters, wider than a 1366 x 768 screen, so Yes and the title bar's
// buttons lay off it. A short name still shows whole on one line.
TEST_F(FrmSaveNetTest, ALongProjectNameKeepsTheWindowWithinTheScreen) {
  const QString longName = QString(200, QLatin1Char('n')) + QStringLiteral(".net");
  NetworkState().MapFileName = QString(200, QChar(0x0645)) + QStringLiteral(".map");
  for (const QString& name : {QStringLiteral("net1.net"), longName}) {
    SCOPED_TRACE(name.size());
    NetworkState().ProjectFileName = dir_.filePath(name);
    frmSaveNet dialog(nullptr, {});
    dialog.show();
    QApplication::processEvents();
    EXPECT_LE(dialog.frameGeometry().width(), 1366 / 2);
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.Label1, dialog.List1, dialog.Command1, dialog.Command3})
      EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();
    EXPECT_TRUE(testsupport::ShownLabelText(dialog.Label1).endsWith(QLatin1Char(' ') + name));
    if (name.size() < 10) {
      EXPECT_EQ(dialog.Label1->height(), dialog.Label1->fontMetrics().height());
    }
  }
}

// Opening, the list brings a minimised main window back to the state it had
// before it was minimised: a maximised window came back unmaximised (it was
// shown normal). A window that is not minimised keeps its state.
TEST_F(FrmSaveNetTest, LoadBringsAMinimisedOwnerBackAsItWas) {
  struct Case {
    Qt::WindowStates before;
    bool minimise;
  } cases[] = {{Qt::WindowMaximized, true}, {Qt::WindowNoState, true}, {Qt::WindowMaximized, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.before) * 10 + int(c.minimise));
    QWidget owner;
    owner.setWindowState(c.before);
    owner.show();
    QApplication::processEvents();
    if (c.minimise) owner.setWindowState(owner.windowState() | Qt::WindowMinimized);
    ASSERT_EQ(owner.isMinimized(), c.minimise);
    frmSaveNet dialog(&owner, {});
    EXPECT_FALSE(owner.isMinimized());
    EXPECT_EQ(owner.windowState(), c.before);
  }
}

// Yes writes the ticked files and the network file last; existing files are
// written over without a dialog, a new picture is named first.
TEST_F(FrmSaveNetTest, YesSavesTheTickedFilesAndTheNetworkLast) {
  FakePicture saved(P("old.bmp"), false), fresh(P("Untitled1.bmp"), true);
  terrain::TerrainState().MapModified = -1;
  const qint64 before = Size(P("net1.map"));
  answers = QStringList{P("fresh.bmp")};
  frmSaveNet dialog(nullptr, {&saved, &fresh});
  dialog.Command1->click();
  EXPECT_TRUE(asked.isEmpty());  // the map and the network exist
  EXPECT_EQ(log, (QStringList{QStringLiteral("name Untitled1.bmp"), QStringLiteral("picture fresh.bmp")}));
  EXPECT_GT(Size(P("net1.map")), before);
  EXPECT_GT(Size(P("net1.net")), 0);
  EXPECT_EQ(terrain::TerrainState().MapModified, 0);
  EXPECT_FALSE(dialog.Cancelled());
  EXPECT_FALSE(dialog.isVisible());
}

// A project never written is named in its folder with the NET filter first;
// cancelling the map's dialog saves nothing after it, not even the network.
TEST_F(FrmSaveNetTest, NamesAskedForAndCancelAtTheMapStopsEverything) {
  QFile::remove(P("net1.net"));
  QFile::remove(P("net1.map"));
  NetworkState().ProjectFileName = P("net1.net");
  FakePicture fresh(P("Untitled1.bmp"), true);
  answers = QStringList{P("chosen.net")};  // then the map's dialog is cancelled
  frmSaveNet dialog(nullptr, {&fresh});
  EXPECT_EQ(Ticks(dialog), (std::vector<bool>{true, true, true}));
  dialog.Command1->click();
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked[0].startsWith(QString::fromUtf8("ذخیره شبکه|") + P("net1") + QLatin1Char('|')));
  EXPECT_TRUE(asked[0].contains(QString::fromUtf8("فایل شبکه (NET) (*.net);;فایل شبکه (CSV) (*.csv)")));
  EXPECT_TRUE(asked[1].startsWith(QString::fromUtf8("ذخیره نقشه|") + P("net1.map")));
  EXPECT_TRUE(log.isEmpty());  // the picture is not reached
  EXPECT_FALSE(QFile::exists(P("chosen.net")));
  EXPECT_FALSE(QFile::exists(P("net1.map")));
  EXPECT_TRUE(dialog.Cancelled());

  // Named all the way: the map is saved, the project names it, and the
  // network file comes last under its new name.
  asked.clear();
  answers = QStringList{P("chosen.net"), P("chosen.map"), P("fresh.bmp")};
  frmSaveNet again(nullptr, {&fresh});
  again.Command1->click();
  EXPECT_TRUE(QFile::exists(P("chosen.map")));
  EXPECT_TRUE(QFile::exists(P("chosen.net")));
  EXPECT_EQ(NetworkState().MapFileName, P("chosen.map"));
  EXPECT_FALSE(again.Cancelled());
}

// A picture saved under a new name changes a name the project file keeps:
// when the saving then stops (a later picture's name not given, the network
// file not written) the network stays marked changed, so exit still offers
// it; when the network file is written the mark is gone.
TEST_F(FrmSaveNetTest, APictureRenamedAndTheNetworkNotWrittenLeavesTheNetworkChanged) {
  NetworkPorts().SavePicGo = [this](pictures::Picture& p, const QString& path) {
    log << QStringLiteral("picture ") + QFileInfo(path).fileName();
    p.filename = path;  // as an attended save names the picture
    p.PicIsNew = false;
    return true;
  };
  struct Case {
    const char* what;
    QStringList answers;
    bool secondPicture;
    bool networkWritten;
  } cases[] = {
      {"a later picture's name not given", {P("fresh.bmp")}, true, false},
      {"the network file not written", {P("no-folder/net1.net"), P("fresh.bmp")}, false, false},
      {"all written", {P("fresh.bmp")}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetworkState().NetworkChanged = 0;
    NetworkState().ProjectFileName = P("net1.net");
    // The network file exists unless its name, asked for first, is to fail.
    QFile::remove(P("net1.net"));
    if (c.networkWritten || c.secondPicture) Touch("net1.net");
    messages.clear();
    log.clear();
    answers = c.answers;
    FakePicture fresh(P("Untitled1.bmp"), true), other(P("Untitled2.bmp"), true);
    std::vector<pictures::Picture*> open{&fresh};
    if (c.secondPicture) open.push_back(&other);
    frmSaveNet dialog(nullptr, open);
    dialog.Command1->click();
    EXPECT_EQ(fresh.filename, P("fresh.bmp"));
    EXPECT_EQ(dialog.Cancelled(), !c.networkWritten);
    EXPECT_EQ(NetworkState().NetworkChanged != 0, !c.networkWritten);
  }
}

// The close box of the offer is its cancel too: the exit or the opening of
// another project that showed it stops, and nothing unsaved is lost (as No,
// it had let the program close over an unsaved project).
TEST_F(FrmSaveNetTest, CancelEscapeAndTheCloseBoxAreTheCallersCancelNoIsNot) {
  for (int way = 0; way < 4; ++way) {
    frmSaveNet dialog(nullptr, {});
    dialog.show();
    if (way == 0) dialog.Command2->click();
    else if (way == 1) dialog.close();
    else if (way == 2) dialog.Command3->click();
    else {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&dialog, &escape);
    }
    EXPECT_FALSE(dialog.isVisible()) << way;
    EXPECT_EQ(dialog.Cancelled(), way >= 1) << way;
    EXPECT_EQ(core::JobState(), 0) << way;  // the program's job control is not touched
  }
  EXPECT_FALSE(QFileInfo(P("net1.net")).size() > 0);  // nothing written
}

// The clean-up's offer: nothing changed and no new picture (a new world map
// alone included) shows nothing; a new picture marks the project changed and
// shows the dialog.
TEST_F(FrmSaveNetTest, OfferShowsTheDialogOnlyForAChangeOrANewPicture) {
  // The offer looks at the program's open pictures.
  auto open = [](const QString& file, bool isNew, bool worldMap = false) -> pictures::Picture& {
    pictures::Picture& p = pictures::Pictures().Add();
    p.filename = file;
    p.PicIsNew = isNew;
    if (worldMap) p.caption = core::TextState().WorldMapName;
    return p;
  };
  open(QString(), true, true);
  open(P("old.bmp"), false);
  int shown = 0;
  std::function<void()> answer;
  auto arm = [&] {
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmSaveNet*>(w); d && d->isVisible()) {
          ++shown;
          d->Command3->click();
        }
    });
  };
  arm();
  EXPECT_FALSE(OfferProjectSave(nullptr));
  QApplication::processEvents();
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(NetworkState().NetworkChanged, 0);

  pictures::Picture& fresh = open(P("Untitled1.bmp"), true);
  arm();
  EXPECT_TRUE(OfferProjectSave(nullptr));  // cancelled
  EXPECT_EQ(shown, 1);
  EXPECT_NE(NetworkState().NetworkChanged, 0);

  pictures::Pictures().Close(&fresh);
  NetworkState().NetworkChanged = 0;
  terrain::TerrainState().MapModified = -1;
  arm();
  EXPECT_TRUE(OfferProjectSave(nullptr));
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace network
