/*
 * Runs the mnuFileNet command against a fake shell and checks that frmNet opens modally and that
 * an edit abandoned through Command3_Click leaves the network state as it was.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "core/settings.h"
#include "editors/ui/commands.h"
#include "editors/ui/frmNet.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "testsupport/fakeshell.h"

namespace editors {
namespace {

TEST(NetCommands, FileNetworkPropertiesShowsTheDialogAndCancelKeepsTheModel) {
  QTemporaryDir dir;
  core::SetSettingsFilePath(dir.filePath(QStringLiteral("zvw.ini")));
  network::ResetNetworkState();
  network::NetworkStateRecord& s = network::NetworkState();
  network::AllocateNetworkArrays(s, 2, 3, 2);
  const QString name = s.Nets[1].Name;
  testsupport::FakeShell shell;
  RegisterNetEditorCommands(shell);
  QString shown;
  // Queued before the command runs because exec() blocks: the zero timer fires inside the dialog's
  // own event loop, edits a field and ends the dialog so that RunCommand can return.
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<frmNet*>(QApplication::activeModalWidget())) {
      shown = d->objectName();
      d->Text1->setText(QStringLiteral("changed"));
      d->Command3_Click();
    }
  });
  ASSERT_TRUE(shell.RunCommand(QStringLiteral("mnuFileNet")));
  EXPECT_EQ(shown, QStringLiteral("frmNet"));
  EXPECT_EQ(s.Nets[1].Name, name);
  EXPECT_EQ(s.NetworkChanged, -1);
  network::ResetNetworkState();
}

}  // namespace
}  // namespace editors
