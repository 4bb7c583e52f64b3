// The updater. A placeholder window until its own subsystem lands.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Zavrel"));
  w.resize(500, 350);
  w.show();
  QTimer::singleShot(qEnvironmentVariableIsSet("ZV_QUIT_AFTER_MS") ? qEnvironmentVariableIntValue("ZV_QUIT_AFTER_MS") : 2000,
                     &app, &QApplication::quit);
  return app.exec();
}
