#include "core/tempfiles.h"

#include <QFile>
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

// What a save of "x.net" removes beside it: only a temporary file that a
// killed save could have left (six random letters of both cases after the
// name, as the saving file's generator makes them), never a file a person
// named, such as a kept copy.
TEST(WriteFileAtomically, RemovesLeftoversOfAKilledSaveButNotTheUsersCopies) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("x.net"));
  const struct {
    const char* suffix;
    bool removed;
  } cases[] = {
      {"qWeRtY", true},  {"AbCdEf", true},  {"zzzZzz", true},
      {"backup", false}, {"BACKUP", false}, {"Backup", false}, {"before", false},
      {"old123", false}, {"a1B2c3", false}, {"bak", false},    {"backups", false},
  };
  for (const auto& c : cases) {
    QFile f(target + QLatin1Char('.') + QLatin1String(c.suffix));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept copy");
  }
  QString error;
  ASSERT_TRUE(core::WriteFileAtomically(target, "new", &error)) << error.toStdString();
  for (const auto& c : cases)
    EXPECT_EQ(QFileInfo::exists(target + QLatin1Char('.') + QLatin1String(c.suffix)), !c.removed) << c.suffix;
}

}  // namespace
