#pragma once
// Stand-ins for program-wide values whose owners have not landed yet: the
// program title of the text helpers and the current project path of the
// network model. Each is replaced by its owner's accessor when that lands.
#include <QString>

namespace core {

struct PendingShellValues {
  QString ProgramTitle = QStringLiteral("Zavrel");  // set by the text helpers' one-time set-up
  QString LastProject;                              // path of the current network file
};

inline PendingShellValues& PendingShell() {
  static PendingShellValues values;
  return values;
}

}  // namespace core
