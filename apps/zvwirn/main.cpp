// The planning program: start-up, then the window system's event loop until
// the main window closes.
#include <QApplication>

#include "apps/zvwirn/composition.h"
#include "core/paths.h"
#include "core/version.h"
#include "mainwindow/ui/programstartup.h"
#include "updater/installer.h"

int main(int argc, char** argv) {
  mainwindow::ProgramApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zavrel"));
  QApplication::setApplicationVersion(QString::fromLatin1(core::kProgramVersion));
  zvwirn::RegisterProgramSettings();
  // An update killed while it replaced files is undone before any is used.
  updater::RecoverInterruptedInstallAtStart(core::ProgramFolder());
  return mainwindow::RunPlanningProgram(QApplication::arguments(), zvwirn::ComposeProgram);
}
