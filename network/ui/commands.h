#pragma once
// The network's menu commands: a new project, open a project, save it, save
// it as.
#include <QString>

class QWidget;

namespace core {
class Shell;
}

namespace network {

void RegisterCommands(core::Shell& shell);

// What save network as proposes: the project's path less the extension of
// its file name (case kept; a folder's point is no extension), and whether
// the CSV type comes first (the project is a CSV set).
struct SaveAsProposal {
  QString initialPath;
  bool csvFirst = false;
};
SaveAsProposal ProposeSaveAs(const QString& projectFile);
void SaveProjectAs(QWidget* owner);

// File > new network: after a question and the project's clean-up, the
// new-network dialog sizes the arrays and a new project starts.
void NewNetwork(QWidget* owner);

}  // namespace network
