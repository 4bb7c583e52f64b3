#include "network/ui/commands.h"

#include "core/messages.h"
#include "core/paths.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/shell.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/networkmodel.h"
#include "network/project.h"
#include "network/savefiles.h"
#include "network/ui/frmManager.h"
#include "network/ui/frmNewNet.h"
#include "network/ui/frmSaveNet.h"

namespace network {
namespace {

// Stored texts of the project file dialogs.
const char kNetworkFiles[] = "0641062706CC064400200634062806A9064700200028004E004500540029";  // network file (NET)
const char kOpenTitle[] = "06280627063206A90631062F064600200634062806A90647";              // open network
const char kSaveTitle[] = "0630062E06CC0631064700200634062806A90647";                      // save network
// clear all data of the network from memory
const char kClearQuestion[] =
    "067E062706A9002006A90631062F06460020062A0645062706450020062F0627062F06470020062706320020062D062706410638064700200634"
    "062806A906470020";
const char kQuestionMark[] = "061F";  // Persian question mark

// File > open network: one file type for both forms, "(NET CSV)".
void OpenProject(core::Shell& shell) {
  QString type = core::ResolveText(kNetworkFiles);
  type = type.left(type.size() - 1) + QStringLiteral(" CSV)");
  const QString path = core::PickOpenFile(shell.Window(), QString(), type, QStringLiteral("*.net;*.csv"),
                                          core::ResolveText(kOpenTitle), QStringLiteral("net"));
  if (path.isEmpty()) return;
  // The open project is offered for saving and closed only after a complete read.
  OpenNetworkFile(path, true);
}

}  // namespace

SaveAsProposal ProposeSaveAs(const QString& projectFile) {
  SaveAsProposal p;
  const QString name = core::GetFileNamePart(projectFile);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  p.initialPath = WithoutExtension(projectFile);
  p.csvFirst = dot >= 0 && name.mid(dot + 1).compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
  return p;
}

// File > save network as: the project's path less its extension, the NET
// and CSV types with the project's own first.
void SaveProjectAs(QWidget* owner) {
  const SaveAsProposal p = ProposeSaveAs(NetworkState().ProjectFileName);
  const QString net = core::ResolveText(kNetworkFiles);
  const QString csv = net.left(net.size() - 4) + QStringLiteral("CSV)");
  core::FileFilters types = {{net, QStringLiteral("*.net")}, {csv, QStringLiteral("*.csv")}};
  if (p.csvFirst) std::swap(types[0], types[1]);
  // The dialog makes the chosen file's folder current, and the map and
  // picture names held follow it (core::CorePorts().CurrentFolderMoved), so
  // the project is saved naming them and they are found from there after.
  const QString path = core::PickSaveFile(owner, p.initialPath, types, core::ResolveText(kSaveTitle),
                                          p.csvFirst ? QStringLiteral("csv") : QStringLiteral("net"));
  if (path.isEmpty()) return;
  SaveNetworkFile(path);
}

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
  shell.RegisterCommand(QStringLiteral("mnuFileSaveNet"), [s](int) { SaveProjectAs(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuManager"), [s](int) { ShowManager(s->Window()); });
  shell.RegisterCommand(QStringLiteral("mnuFileSaveAll"), [s](int) { ShowSaveNet(s->Window()); });
}

}  // namespace network
