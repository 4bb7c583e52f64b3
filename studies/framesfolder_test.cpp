/*
 * Checks, in real temporary directories, how frames folders are numbered, reused, refused and
 * removed, and how a unit's name becomes a file-name part. The fixture swaps in its own message
 * sink for each test, which records each prompt in questions and replies with answer. A test
 * therefore lays out the folder, sets answer if Yes will not do, makes the call, then reads both
 * the disk and the prompts. The name cases touch neither disk nor sink and stand outside the
 * fixture.
 */
#include "studies/framesfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "core/messages.h"
#include "testsupport/together.h"

namespace studies {
namespace {

// The file's folder must exist already. A failed assertion here marks the test failed but returns
// only from this helper, so the calling test runs on.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class FramesFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink reads answer when it is called, so a test can change its reply between two calls.
    previous = core::SetMessageSink([this](const QString& prompt, int32_t) {
      questions.push_back(prompt);
      return answer;
    });
  }
  // The sink holds a pointer to this fixture, so it must be taken out before the fixture is
  // destroyed.
  void TearDown() override { core::SetMessageSink(previous); }
  // The tests never create this file; only the folder in its path matters.
  QString Setup() const { return dir.filePath(QStringLiteral("net.cov")); }
  QTemporaryDir dir;
  core::MessageSink previous;
  std::vector<QString> questions;
  int32_t answer = core::vbYes;
};

TEST_F(FramesFolderTest, TheNextFreeNumberBesideTheSetupFile) {
  Touch(dir.filePath(QStringLiteral("frames001")));          // a file holds the name
  QDir(dir.path()).mkdir(QStringLiteral("FRAMES002"));      // another case holds it too
  const QString folder = PrepareFramesFolder(Setup(), QStringLiteral("bmp"));
  EXPECT_EQ(folder, dir.filePath(QStringLiteral("frames003/")));
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_TRUE(questions.empty());
  // The folder made above is still empty, yet it counts as taken, so the number moves on from 003
  // to 004.
  EXPECT_EQ(PrepareFramesFolder(Setup(), QStringLiteral("bmp")), dir.filePath(QStringLiteral("frames004/")));
}

TEST_F(FramesFolderTest, AllTakenAsksBeforeReusingFrames999) {
  // Padded to three digits with zeros: 7 gives frames007.
  for (int n = 1; n <= 999; ++n) QDir(dir.path()).mkdir(QStringLiteral("frames%1").arg(n, 3, 10, QLatin1Char('0')));
  const QString last = dir.filePath(QStringLiteral("frames999/"));
  Touch(last + QStringLiteral("cov0001_A.bmp"));
  Touch(last + QStringLiteral("Combined.bmp"));
  // No comes first, to show that refusing leaves the files alone before Yes deletes one.
  answer = core::vbNo;
  EXPECT_TRUE(PrepareFramesFolder(Setup(), QStringLiteral("png")).isEmpty());
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("PNG")));
  EXPECT_TRUE(questions[0].contains(QStringLiteral("frames999")));
  EXPECT_TRUE(QFile::exists(last + QStringLiteral("cov0001_A.bmp")));
  answer = core::vbYes;
  EXPECT_EQ(PrepareFramesFolder(Setup(), QStringLiteral("png")), last);
  // The bmp file goes although png was asked for: the deletion goes by the cov name, not by the
  // extension.
  EXPECT_FALSE(QFile::exists(last + QStringLiteral("cov0001_A.bmp")));
  EXPECT_TRUE(QFile::exists(last + QStringLiteral("Combined.bmp")));  // only the cov files go
}

TEST_F(FramesFolderTest, AFolderThatCannotBeMadeIsNamed) {
  Touch(dir.filePath(QStringLiteral("blocked")));  // a file where the base folder should be
  EXPECT_TRUE(PrepareFramesFolder(dir.filePath(QStringLiteral("blocked/net.cov")), QStringLiteral("bmp")).isEmpty());
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("frames001")));
  // and why, in the system's words (a project on a folder it cannot write)
  EXPECT_TRUE(questions[0].contains(QString::fromLocal8Bit(std::strerror(ENOTDIR)))) << questions[0].toStdString();
}

// Every number taken and the last one a file: named with why it is no folder.
TEST_F(FramesFolderTest, ALastNumberHeldByAFileIsNamedWithTheReason) {
  // Stops at 998 so that a file can hold the last number.
  for (int n = 1; n <= 998; ++n) QDir(dir.path()).mkdir(QStringLiteral("frames%1").arg(n, 3, 10, QLatin1Char('0')));
  Touch(dir.filePath(QStringLiteral("frames999")));
  EXPECT_TRUE(PrepareFramesFolder(Setup(), QStringLiteral("bmp")).isEmpty());
  // The one prompt is the failure message; no overwrite question comes before it.
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("frames999")));
  EXPECT_TRUE(questions[0].contains(QString::fromLocal8Bit(std::strerror(ENOTDIR)))) << questions[0].toStdString();
}

TEST_F(FramesFolderTest, AnEmptyFolderIsRemovedAFullOneKept) {
  const QString a = PrepareFramesFolder(Setup(), QStringLiteral("bmp"));
  const QString b = PrepareFramesFolder(Setup(), QStringLiteral("bmp"));
  Touch(b + QStringLiteral("cov0001_A.bmp"));
  RemoveEmptyFramesFolder(a);
  RemoveEmptyFramesFolder(b);
  EXPECT_FALSE(QDir(a).exists());
  EXPECT_TRUE(QDir(b).exists());
}

TEST_F(FramesFolderTest, CopiesStartingTogetherEachGetTheirOwnFolder) {
  // Copies of the program starting their studies at once, beside one
  // set-up file: each must get a folder no other copy got.
  constexpr int kCopies = 8;
  // Each round starts in a fresh folder, so all eight copies compete for frames001 again;
  // repeating gives a rare clash more chances to show.
  for (int round = 0; round < 20; ++round) {
    QTemporaryDir base;
    const QString setup = base.filePath(QStringLiteral("net.cov"));
    std::vector<QString> got(kCopies);
    // Each copy writes only its own slot of a vector sized beforehand, so the results need no
    // lock.
    testsupport::RunTogether(kCopies, [&](int i) { got[size_t(i)] = PrepareFramesFolder(setup, QStringLiteral("bmp")); });
    const std::set<QString> distinct(got.begin(), got.end());
    ASSERT_EQ(distinct.size(), size_t(kCopies)) << "round " << round;
    // Seven folders and one empty result would also make eight distinct values, so a failed copy
    // has to be ruled out separately.
    EXPECT_EQ(distinct.count(QString()), 0u);
  }
}

TEST(FileNamePartTest, BlanksAndPunctuationBecomeOneUnderscore) {
  struct Case {
    const char16_t* name;
    const char16_t* part;
  };
  // In " - " all three characters lie below "0" and shrink to one "_", while ":" lies above the
  // digits and stays. Trimming takes blanks only, so "__Pfänder" keeps one leading "_".
  for (const Case c : {Case{u"  Hoher Kasten ", u"Hoher_Kasten"}, Case{u"Säntis - Ost/West", u"Säntis_Ost_West"},
                       Case{u"__Pfänder", u"_Pfänder"}, Case{u"A.B", u"A_B"}, Case{u"کوه 12", u"کوه_12"},
                       Case{u"R2:D2", u"R2:D2"}}) {
    EXPECT_EQ(FileNamePart(QString::fromUtf16(c.name)), QString::fromUtf16(c.part));
  }
}

}  // namespace
}  // namespace studies
