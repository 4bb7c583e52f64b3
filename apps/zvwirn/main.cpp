// The planning program: start-up, then the window system's event loop until
// the main window closes.
#include <QApplication>
#include <QByteArray>
#include <QString>

#include "apps/zvwirn/composition.h"
#include "core/paths.h"
#include "core/startup.h"
#include "core/tempfiles.h"
#include "core/version.h"
#include "mainwindow/ui/programstartup.h"
#include "updater/installer.h"

int main(int argc, char** argv) {
  // A TMPDIR naming no folder gives way to the system's temporary folder.
  core::SetAsideTmpdirThatIsNoFolder();
  core::FailWritesPastFileSizeLimit();
  // A job file runs with no window: unless a platform is asked for, the
  // off-screen one, chosen before the application exists, so that a batch
  // runs where there is no display at all.
  if (argc > 1 && qgetenv("QT_QPA_PLATFORM").isEmpty()) {
    QString line;
    for (int i = 1; i < argc; ++i) line += (i > 1 ? QStringLiteral(" ") : QString()) + QString::fromLocal8Bit(argv[i]);
    if (core::ClassifyCommandLine(core::CleanCommandLine(line)) == core::CommandLineKind::BatchFile)
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  mainwindow::ProgramApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zavrel"));
  QApplication::setApplicationVersion(QString::fromLatin1(core::kProgramVersion));
  zvwirn::RegisterProgramSettings();
  // An update killed while it replaced files is undone before any is used,
  // and the program started again when its own file was put back.
  const QString self = QCoreApplication::applicationFilePath();
  if (updater::RecoverInterruptedInstallAtStart(core::ProgramFolder()))
    updater::StartAgainIfProgramFileWasPutBack(self);
  return mainwindow::RunPlanningProgram(QApplication::arguments(), zvwirn::ComposeProgram, zvwirn::ComposeBatch);
}
