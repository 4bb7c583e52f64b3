#include "network/ui/commands.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/ui/dialogs.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "testsupport/fakeshell.h"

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

}  // namespace
}  // namespace network
