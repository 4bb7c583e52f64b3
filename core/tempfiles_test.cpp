#include "core/tempfiles.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MakeTempFileName, NamesAreFormedAndCreatedExclusively) {
  QTemporaryDir dir;
  core::KeepTempFolder(dir.path());
  const QString a = core::MakeTempFileName("txt");
  const QString b = core::MakeTempFileName("txt");
  EXPECT_NE(a, b);
  for (const QString& n : {a, b}) {
    EXPECT_TRUE(n.startsWith(dir.path() + "/zvtmp")) << n.toStdString();
    EXPECT_TRUE(n.endsWith(".txt"));
    EXPECT_TRUE(QFileInfo::exists(n));  // created, so no other call can take it
    const QString hex = n.mid(dir.path().size() + 6).chopped(4);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(hex).hasMatch()) << hex.toStdString();
  }
  core::KeepTempFolder(QString());
}

}  // namespace
