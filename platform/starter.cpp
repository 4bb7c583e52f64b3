#include "platform/starter.h"

#include <QDir>
#include <QProcess>

#include <utility>

#include "core/messages.h"

namespace platform {
namespace {

// How long the desktop's handler finder is given to start, and then to say
// that nothing opens the document.
constexpr int kOpenerWaitMs = 2000;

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
  const QString opener = QStringLiteral("xdg-open");
  if (Starter()) return Starter()(opener, {pathOrAddress}, QString());
  // The handler finder ends at once with a status of its own when nothing
  // can open the type (no desktop, no program for it): that is no viewer,
  // and the caller must hear so. One still running after a moment runs the
  // viewer itself and is left to run; it is never ended from here.
  auto* process = new QProcess;
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start(opener, {pathOrAddress});
  if (!process->waitForStarted(kOpenerWaitMs)) {
    delete process;
    return false;
  }
  if (process->waitForFinished(kOpenerWaitMs)) {
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
  }
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  return true;
}

ProgramStarter SetProgramStarter(ProgramStarter starter) { return std::exchange(Starter(), std::move(starter)); }

void OpenWithDesktopOrSayWhere(const QString& path, const QString& where) {
  if (!OpenWithDesktop(path)) core::ShowMessage(where + QDir::toNativeSeparators(path), core::vbInformation);
}

}  // namespace platform
