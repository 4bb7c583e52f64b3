#include "platform/starter.h"

#include <QProcess>

#include <utility>

namespace platform {
namespace {

ProgramStarter& Starter() {
  static ProgramStarter starter;
  return starter;
}

}  // namespace

bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  if (program.isEmpty()) return false;
  if (Starter()) return Starter()(program, arguments, workingFolder);
  return QProcess::startDetached(program, arguments, workingFolder);
}

bool OpenWithDesktop(const QString& pathOrAddress) {
  if (pathOrAddress.isEmpty()) return false;
  return StartProgram(QStringLiteral("xdg-open"), {pathOrAddress});
}

ProgramStarter SetProgramStarter(ProgramStarter starter) { return std::exchange(Starter(), std::move(starter)); }

}  // namespace platform
