#include "network/ui/commands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QTemporaryDir>
#include <QtEndian>

#include "core/messages.h"
#include "core/ports.h"
#include "core/ui/bidi.h"
#include "core/ui/dialogs.h"
#include "network/networkmodel.h"
#include "network/networkfile.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/project.h"
#include "pictures/pictureset.h"
#include "terrain/terrainstate.h"
#include "testsupport/fakeshell.h"
#include "testsupport/shownline.h"
#include "testsupport/testsupport.h"

namespace network {
namespace {

TEST(ProposeSaveAs, SplitsAtTheFileNamesExtensionKeepingCase) {
  const struct {
    const char* project;
    const char* initial;
    bool csvFirst;
  } cases[] = {
      {"/a.b/net.net", "/a.b/net", false},
      {"C:\\Proj\\Net1.CSV", "C:\\Proj\\Net1", true},
      {"/proj/plain", "/proj/plain", false},
      {"net2.csv", "net2", true},
      {"/x/y.z/archive.tar.net", "/x/y.z/archive.tar", false},
  };
  for (const auto& c : cases) {
    const SaveAsProposal p = ProposeSaveAs(QString::fromLatin1(c.project));
    EXPECT_EQ(p.initialPath, QString::fromLatin1(c.initial)) << c.project;
    EXPECT_EQ(p.csvFirst, c.csvFirst) << c.project;
  }
}

// Save as into another folder: the dialog makes that folder current before
// the project is written. The map and pictures held relative to the folder
// that was current (a picture with a folder part too) are named in the saved
// project relative to its own folder, and the names held still find them
// from the new current folder; a name that finds no file stays as it was.
TEST(NetworkFileCommands, SaveAsIntoAnotherFolderKeepsTheMapAndPicturesFound) {
  QTemporaryDir dir;
  const QString cwd = QDir::currentPath();
  const QDir root(dir.path());
  ASSERT_TRUE(root.mkpath(QStringLiteral("demo/sub")) && root.mkpath(QStringLiteral("mine")));
  for (const char* name : {"demo/demo.map", "demo/sub/p.jpg", "demo/heights.dat"})
    ASSERT_TRUE(testsupport::WriteWholeFile(root.filePath(QString::fromLatin1(name)), "x"));
  ResetNetworkState();
  AllocateNetworkArrays(2, 3, 2);
  NetworkState().ProjectFileName = root.filePath(QStringLiteral("demo/demo.net"));
  NetworkState().MapFileName = QStringLiteral("demo.map");
  pictures::Pictures().CloseAll();
  pictures::Pictures().Add().filename = QStringLiteral("sub/p.jpg");
  pictures::Pictures().Add().filename = QStringLiteral("gone.png");
  terrain::TerrainState().LandHeightFile = QStringLiteral("heights.dat");
  ASSERT_TRUE(QDir::setCurrent(root.filePath(QStringLiteral("demo"))));
  const QString target = root.filePath(QStringLiteral("mine/copy.net"));
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest&) { return target; };
  const core::DialogRunner old = core::SetDialogRunner(runner);
  const auto oldMoved = core::CorePorts().CurrentFolderMoved;
  core::CorePorts().CurrentFolderMoved = RebaseHeldNames;  // as the program binds it
  testsupport::FakeShell shell;
  RegisterCommands(shell);
  shell.RunCommand(QStringLiteral("mnuFileSaveNet"));
  core::CorePorts().CurrentFolderMoved = oldMoved;

  EXPECT_EQ(QDir::currentPath(), QDir(root.filePath(QStringLiteral("mine"))).absolutePath());
  NetworkFileContents saved;
  QString error;
  ASSERT_EQ(ReadNetworkFile(target, &saved, &error), NetworkReadStatus::kOk) << error.toStdString();
  EXPECT_EQ(saved.MapFileName, QStringLiteral("../demo/demo.map"));
  EXPECT_EQ(saved.Pictures, (QStringList{QStringLiteral("../demo/sub/p.jpg"), QStringLiteral("gone.png")}));
  EXPECT_TRUE(QFileInfo(NetworkState().MapFileName).isFile()) << NetworkState().MapFileName.toStdString();
  EXPECT_TRUE(QFileInfo(pictures::Pictures().All().front()->filename).isFile());
  EXPECT_EQ(pictures::Pictures().All().back()->filename, QStringLiteral("gone.png"));
  // So is the land-height file named relative to the project's folder.
  EXPECT_EQ(saved.LandHeightFileName, QStringLiteral("../demo/heights.dat"));
  EXPECT_TRUE(QFileInfo(terrain::TerrainState().LandHeightFile).isFile())
      << terrain::TerrainState().LandHeightFile.toStdString();
  terrain::ResetTerrainState();

  core::SetDialogRunner(old);
  pictures::Pictures().CloseAll();
  ResetNetworkState();
  QDir::setCurrent(cwd);
}

// The dialogs of open and save as: their types, titles and proposals; a
// chosen name is written in the form its extension names.
TEST(NetworkFileCommands, OpenAndSaveAsOfferTheTypesOfTheProject) {
  QTemporaryDir dir;
  ResetNetworkState();
  AllocateNetworkArrays(2, 3, 2);
  NetworkState().ProjectFileName = dir.filePath(QStringLiteral("Net1.CSV"));
  std::vector<core::FileDialogRequest> requests;
  QString answer;
  core::DialogRunner runner;
  runner.file = [&](QWidget*, const core::FileDialogRequest& r) {
    requests.push_back(r);
    return answer;
  };
  const core::DialogRunner old = core::SetDialogRunner(runner);
  testsupport::FakeShell shell;
  RegisterCommands(shell);
  int cleans = 0;
  NetworkPorts().CleanNet = [&] {
    ++cleans;
    return true;
  };
  shell.RunCommand(QStringLiteral("mnuFileOpenNet"));  // cancelled: no clean-up
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].filter, QString::fromUtf8("فایل شبکه (NET CSV) (*.net *.csv)"));
  EXPECT_EQ(requests[0].title, QString::fromUtf8("بازکردن شبکه"));
  EXPECT_EQ(cleans, 0);

  answer = dir.filePath(QStringLiteral("copy.net"));
  shell.RunCommand(QStringLiteral("mnuFileSaveNet"));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].kind, core::FileDialogRequest::Save);
  EXPECT_TRUE(requests[1].filter.startsWith(QString::fromUtf8("فایل شبکه (CSV) (*.csv);;فایل شبکه (NET)")))
      << requests[1].filter.toStdString();
  EXPECT_EQ(requests[1].defaultExtension, QStringLiteral("csv"));
  EXPECT_TRUE(QFileInfo::exists(answer));
  NetworkPorts().CleanNet = nullptr;
  core::SetDialogRunner(old);
  ResetNetworkState();
}

// A network file cut short after its counts, opened: the message box reads
// right to left, the path in its own order in the first line, and the
// reader's detail in the program's words with its figures in reading order.
TEST(NetworkFileMessages, ATruncatedFileIsToldInReadingOrder) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("cut.net"));
  QByteArray bytes(10, '\0');
  qToLittleEndian<float>(4000.0f, bytes.data());
  qToLittleEndian<int16_t>(3, bytes.data() + 4);   // nets
  qToLittleEndian<int16_t>(12, bytes.data() + 6);  // units
  qToLittleEndian<int16_t>(5, bytes.data() + 8);   // systems
  ASSERT_TRUE(testsupport::WriteWholeFile(path, bytes));
  QStringList messages;
  const core::MessageSink old = core::SetMessageSink([&](const QString& text, int32_t) {
    messages << text;
    return core::vbOK;
  });
  OpenNetworkFile(path, false);
  core::SetMessageSink(old);
  ASSERT_EQ(messages.size(), 1);
  const QStringList lines = core::BoxDisplayText(messages[0]).split(u'\n');
  ASSERT_EQ(lines.size(), 2) << messages[0].toStdString();
  const QString word = QString::fromUtf8("فایل");

  // The pieces of a line, left to right as shown in a right-to-left box.
  const auto leftOf = [](const testsupport::ShownLine& shown, const QString& text, const QStringList& pieces) {
    std::vector<qreal> x;
    qsizetype from = 0;
    for (const QString& piece : pieces) {
      const qsizetype at = text.indexOf(piece, from);
      EXPECT_GE(at, 0) << piece.toStdString() << " in " << text.toStdString();
      if (at < 0) return x;
      x.push_back(shown.Left(at, piece.size()));
      from = at + piece.size();
    }
    return x;
  };
  QFont font;
  // Line 1: the word "file" on the right, the path left of it reading left to
  // right (its first "/" leftmost), the rest of the sentence further left.
  const testsupport::ShownLine first(lines[0], font, Qt::RightToLeft);
  const std::vector<qreal> a = leftOf(first, lines[0], {word, QStringLiteral("/"), QStringLiteral("cut.net"), word});
  ASSERT_EQ(a.size(), 4u);
  EXPECT_GT(a[0], a[2]);  // "file" right of the path's end
  EXPECT_LT(a[1], a[2]);  // the path in its own order
  EXPECT_LT(a[3], a[1]);  // the sentence goes on left of the path
  // Line 2: 3 nets, 12 units, 5 systems, then the 1178 bytes their tables
  // need, right to left.
  const testsupport::ShownLine second(lines[1], font, Qt::RightToLeft);
  const std::vector<qreal> b =
      leftOf(second, lines[1], {QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("5"), QStringLiteral("1178")});
  ASSERT_EQ(b.size(), 4u);
  EXPECT_TRUE(b[0] > b[1] && b[1] > b[2] && b[2] > b[3]) << lines[1].toStdString();
}

}  // namespace
}  // namespace network
