/*
 * Checks the recent-file list through its public calls: paths go in with AddRecentFile, and the
 * tests read back the list plus the captions and title that a recording window received. The list
 * and the window pointer are shared by the whole program, so the fixture empties the one and sets
 * the other before each test.
 */
#include "core/recentfiles.h"

#include <gtest/gtest.h>

#include <map>

#include "core/programsettings.h"
#include "core/texts.h"

namespace {

class RecordingUi : public core::RecentFilesUi {
 public:
  std::map<int, std::pair<QString, bool>> entries;
  QString title;
  void ShowRecentEntry(int i, const QString& caption, bool visible) override { entries[i] = {caption, visible}; }
  void SetMainTitle(const QString& t) override { title = t; }
};

class RecentFilesTest : public ::testing::Test {
 protected:
  RecordingUi ui;
  void SetUp() override {
    core::RecentFiles() = {};
    core::SetRecentFilesUi(&ui);
  }
  // The recorder dies with the fixture, so the pointer to it must be taken back first.
  void TearDown() override { core::SetRecentFilesUi(nullptr); }
  static void Add(const char* p) {
    // AddRecentFile writes the trimmed path back into its argument, so it needs a modifiable
    // string.
    QString s = QString::fromUtf8(p);
    core::AddRecentFile(s);
  }
  static QString At(int i) { return core::RecentFiles()[size_t(i)]; }
};

TEST_F(RecentFilesTest, FirstEntryTrimmedWithItsMenuCaption) {
  QString path = QStringLiteral(" /Data/Nets/MyNet.NET ");
  core::AddRecentFile(path);
  EXPECT_EQ(path, QStringLiteral("/Data/Nets/MyNet.NET"));  // the caller's string is trimmed
  EXPECT_EQ(At(0), path);
  EXPECT_EQ(ui.entries[0], std::make_pair(QStringLiteral("&1 MyNet.NET"), true));
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(ui.entries[i].second) << i;
}

// A menu caption reads '&' as the mark of its access key: a file name's own
// '&' is doubled so that the menu shows the name as it is.
TEST_F(RecentFilesTest, CaptionShowsAnAmpersandOfTheFileName) {
  // Index 1 gives the digit 2. The mark before it stays single, and the '&' in the folder "/a & b"
  // drops out with the folder.
  const std::pair<const char*, const char*> cases[] = {
      {"/a & b/R&D.net", "&2 R&&D.net"},
      {"/x/&&.net", "&2 &&&&.net"},
      {"/x/plain.net", "&2 plain.net"},
  };
  for (const auto& [path, caption] : cases)
    EXPECT_EQ(core::RecentFileCaption(1, QString::fromUtf8(path)), QString::fromUtf8(caption)) << path;
}

TEST_F(RecentFilesTest, SameFileNameMovesToTopAndNinthFallsOff) {
  for (const char* p : {"/a/f7.net", "/a/f6.net", "/a/f5.net", "/a/f4.net", "/a/f3.net", "/a/f2.net", "/a/f1.net",
                        "/a/f0.net"})
    Add(p);
  ASSERT_EQ(At(3), QStringLiteral("/a/f3.net"));
  // With fN at index N, moving index 3 to the top shifts f0 to f2 down by one and leaves f4 to f7
  // in place.
  Add("/other/F3.net");  // same file name (letter case aside), other folder
  EXPECT_EQ(At(0), QStringLiteral("/other/F3.net"));
  EXPECT_EQ(At(1), QStringLiteral("/a/f0.net"));
  EXPECT_EQ(At(3), QStringLiteral("/a/f2.net"));
  EXPECT_EQ(At(4), QStringLiteral("/a/f4.net"));
  EXPECT_EQ(At(7), QStringLiteral("/a/f7.net"));
  Add("/a/new.net");  // a ninth different file: the last entry falls off
  EXPECT_EQ(At(0), QStringLiteral("/a/new.net"));
  EXPECT_EQ(At(7), QStringLiteral("/a/f6.net"));
  EXPECT_EQ(ui.entries[7].first, QStringLiteral("&8 f6.net"));
}

TEST_F(RecentFilesTest, ReaddingTheTopEntryOnlyReplacesItsText) {
  Add("/a/one.net");
  Add("/a/two.net");
  // The same file name is already at index 0, so nothing shifts and index 2 stays empty.
  Add("/b/two.net");
  EXPECT_EQ(At(0), QStringLiteral("/b/two.net"));
  EXPECT_EQ(At(1), QStringLiteral("/a/one.net"));
  EXPECT_TRUE(At(2).isEmpty());
}

TEST_F(RecentFilesTest, TitleNamesTheCurrentProject) {
  // The title follows LastProject, not the x.net added below.
  core::ProgramSettings().LastProject = QStringLiteral("/home/u/default.net");
  core::TextState().ProgramTitle = QStringLiteral("Zavrel");
  Add("/a/x.net");
  EXPECT_EQ(ui.title, QStringLiteral("../default.net - Zavrel"));
  // A backslash ends the folder part too.
  EXPECT_EQ(core::ProjectWindowTitle(QStringLiteral("C:\\nets\\b.net"), QStringLiteral("Zavrel")),
            QStringLiteral("../b.net - Zavrel"));
}

}  // namespace
