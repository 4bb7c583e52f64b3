// The planning program. Until the application shell lands this shows the main
// window's frame and checks the maker's library.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>
#include <cstdio>

#include "core/makerlib.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int32_t version = core::MakerLibrary::Instance().Version();
  std::printf("zvwirn: maker's library version %d\n", version);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Zavrel"));
  w.setCentralWidget(new QMdiArea);
  w.resize(1024, 700);
  w.show();
  if (qEnvironmentVariableIsSet("ZV_QUIT_AFTER_MS"))
    QTimer::singleShot(qEnvironmentVariableIntValue("ZV_QUIT_AFTER_MS"), &app, &QApplication::quit);
  return app.exec();
}
