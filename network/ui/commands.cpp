#include "network/ui/commands.h"

#include "core/messages.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/shell.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/networkmodel.h"
#include "network/project.h"
#include "network/ui/frmManager.h"
#include "network/ui/frmNewNet.h"
#include "network/ui/frmSaveNet.h"

namespace network {
namespace {

// Stored texts of the project file dialogs.
const char kNetworkFiles[] = "0641062706CC064400200634062806A90647";             // network file
const char kOpenTitle[] = "062806270632002006A90631062F064600200634062806A90647";  // open network
const char kSaveTitle[] = "0630062E06CC0631064700200634062806A90647";          // save network
const char kPattern[] = "*.net;*.csv";
// clear all data of the network from memory
const char kClearQuestion[] =
    "067E062706A9002006A90631062F06460020062A0645062706450020062F0627062F06470020062706320020062D062706410638064700200634"
    "062806A906470020";
const char kQuestionMark[] = "061F";  // Persian question mark


void OpenProject(core::Shell& shell) {
  const QString path = core::PickOpenFile(shell.Window(), NetworkState().ProjectFileName, core::ResolveText(kNetworkFiles),
                                          QString::fromLatin1(kPattern), core::ResolveText(kOpenTitle), QStringLiteral("net"));
  if (path.isEmpty()) return;
  if (NetworkPorts().CleanNet()) return;
  OpenNetworkFile(path);
}

void SaveProjectAs(core::Shell& shell) {
  const QString path = core::PickSaveFile(shell.Window(), NetworkState().ProjectFileName, core::ResolveText(kNetworkFiles),
                                          QString::fromLatin1(kPattern), core::ResolveText(kSaveTitle), QStringLiteral("net"));
  if (!path.isEmpty()) SaveNetworkFile(path);
}

}  // namespace

void NewNetwork(QWidget* owner) {
  const QString question = core::ResolveText(kClearQuestion) + QStringLiteral("\r\n") + NetworkState().ProjectFileName +
                           core::ResolveText(kQuestionMark);
  if (core::ShowMessage(question, core::vbYesNo | core::vbQuestion) != core::vbYes) return;
  if (NetworkPorts().CleanNet()) return;
  {
    frmNewNet dialog(owner);
    dialog.exec();
  }
  CreateNewNetwork(-1);
}

void RegisterCommands(core::Shell& shell) {
  core::Shell* s = &shell;
  shell.RegisterCommand(QStringLiteral("mnuFileNewNet"), [s](int) { NewNetwork(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuFileOpenNet"), [s](int) { OpenProject(*s); });
  shell.RegisterCommand(QStringLiteral("mnuFileSaveNet"), [s](int) { SaveProjectAs(*s); });
  shell.RegisterCommand(QStringLiteral("mnuManager"), [s](int) { ShowManager(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuFileSaveAll"), [s](int) { ShowSaveNet(s->Window()); });
}

}  // namespace network
