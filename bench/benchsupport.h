#pragma once
// What the benchmark programs share: the application started off screen and
// the maker's library as the build lays it out.
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "core/makerlib.h"

namespace bench {

// The program's application, started off screen on the first call. Never
// destroyed: torn down at exit after the window library's per-thread
// storage, it would end the program in a crash.
inline QApplication& OffscreenApplication(const char* name) {
  static QApplication* app = [name] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static QByteArray program(name);
    static char* argv[] = {program.data(), nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The maker's library the build puts beside the programs (the benchmarks
// lie in bench/, the programs in program/).
inline void UseBuiltMakerLibrary() {
  core::MakerLibrary::Instance().SetLibraryPathForTests(QCoreApplication::applicationDirPath() +
                                                        QStringLiteral("/../program/libzvwdlx32.so"));
}

}  // namespace bench
