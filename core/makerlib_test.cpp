/*
 * Runs the loader and the start-up check against a real library, one answering 36, a file that is
 * no library and missing files. The loader is a single instance that outlives each test, so every
 * test first picks its file with Use, which also makes the loader forget its last outcome.
 * Messages go to a recording sink, and two tests run jobs to follow the progress callback from
 * BeginJob into the library and back.
 */
#include "core/makerlib.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/jobs.h"
#include "core/messages.h"
#include "testsupport/testsupport.h"
#include "zvwdlx32/model.h"
#include "zvwdlx32/tiles.h"

namespace {

// The first line of the message: the library's name and "this file is not available".
const QString kFirstLine = QStringLiteral("ZVWDLX32.DLL") + QString::fromUtf8("این فایل در دسترس نمیباشد ");

class MakerLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers OK at once and keeps prompt and style, so a failing VerifyMakerLibrary can be
    // checked without anyone pressing a button.
    old_ = core::SetMessageSink([this](const QString& prompt, int32_t style) {
      messages_.push_back({prompt, style});
      return int32_t(core::vbOK);
    });
  }
  void TearDown() override {
    // The recording sink captures this fixture, so the former one must be back before the fixture
    // is destroyed.
    core::SetMessageSink(old_);
    core::MakerLibrary::Instance().SetLibraryPathForTests(QString());
    core::ResetJobControl();
  }
  void Use(const QString& path) { core::MakerLibrary::Instance().SetLibraryPathForTests(path); }

  std::vector<std::pair<QString, int32_t>> messages_;
  core::MessageSink old_;
};

TEST_F(MakerLibraryTest, TheRealLibraryPasses) {
  Use(QStringLiteral(ZV_MAKER_LIBRARY));
  const core::MakerLibraryCheck check = core::CheckMakerLibraryVersion();
  EXPECT_TRUE(check.ok);
  EXPECT_EQ(check.version, 37);
  EXPECT_TRUE(check.message.isEmpty());
  EXPECT_TRUE(core::VerifyMakerLibrary());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MakerLibraryTest, WrongOrMissingLibraryGivesTheTwoLineMessage) {
  QTemporaryDir dir;
  const QString garbage = dir.filePath("libzvwdlx32.so");
  testsupport::WriteWholeFile(garbage, "not a library");
  // The three cases fail at different steps: the first loads and answers 36, the second stops at
  // the file check and the third at dlopen. The last two never reach the entry point, hence
  // version 0.
  struct Case { QString path; int32_t version; const char* secondLine; } cases[] = {
      {QStringLiteral(ZV_STANDIN36_LIBRARY), 36, "v36 <> v37"},
      {dir.filePath("missing/libzvwdlx32.so"), 0, "v0 <> v37"},
      {garbage, 0, "v0 <> v37"},
  };
  for (const auto& c : cases) {
    Use(c.path);
    // Emptied for each case, so the size of 1 below counts this case's message alone;
    // CheckMakerLibraryVersion itself shows none.
    messages_.clear();
    const core::MakerLibraryCheck check = core::CheckMakerLibraryVersion();
    EXPECT_FALSE(check.ok) << c.path.toStdString();
    EXPECT_EQ(check.version, c.version);
    EXPECT_EQ(check.message, kFirstLine + "\r\n" + c.secondLine);
    EXPECT_FALSE(core::VerifyMakerLibrary());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, check.message);
    EXPECT_EQ(messages_[0].second, int32_t(core::vbExclamation));
  }
}

TEST_F(MakerLibraryTest, BeginJobRegistersTheProgressCallback) {
  Use(QStringLiteral(ZV_MAKER_LIBRARY));
  const auto current = ZV_MAKER_ENTRY(ZvCurrentProgressCallback);
  // An assertion that ends the test, since current is called below and must not be null.
  ASSERT_NE(current, nullptr);
  core::BeginJob(0);
  core::EndJob();
  // Read after EndJob: the registration outlasts the job that made it.
  ZvProgressCallback cb = current();
  ASSERT_EQ(cb, &core::ReportJobProgress);
  // The library's calls reach the job control: 0 once no job runs.
  EXPECT_EQ(cb(8), 0);
  // With a job running the state is not 0, so the same pointer now answers 1.
  core::BeginJob(19);
  EXPECT_EQ(cb(8), 1);
  core::EndJob();
}

TEST_F(MakerLibraryTest, LibraryExportsTheEntryPointsTheProgramsCallAndNoInnerStep) {
  Use(QStringLiteral(ZV_MAKER_LIBRARY));
  EXPECT_NE(ZV_MAKER_ENTRY(getdted), nullptr);
  EXPECT_NE(ZV_MAKER_ENTRY(gettopo30), nullptr);
  EXPECT_NE(ZV_MAKER_ENTRY(getmapstat), nullptr);
  EXPECT_NE(ZV_MAKER_ENTRY(LRnew), nullptr);
  EXPECT_NE(ZV_MAKER_ENTRY(drawpic3D), nullptr);
  EXPECT_NE(ZV_MAKER_ENTRY(drawpic3Dp), nullptr);
  EXPECT_NE(ZV_MAKER_ENTRY(top3d), nullptr);
  EXPECT_NE(ZV_MAKER_ENTRY(getadrg), nullptr);
  // The model's C++ steps stay inside the library.
  EXPECT_EQ(core::MakerLibrary::Instance().Resolve("_ZN5zvitm26InverseComplementaryNormalEd"), nullptr);
}

TEST_F(MakerLibraryTest, NoLibraryMeansNoRegistrationAndNoCrash) {
  // The first use fails at the file check; Resolve and Version then answer from that remembered
  // failure without trying again.
  Use(QStringLiteral("/nonexistent/libzvwdlx32.so"));
  core::BeginJob(3);
  core::EndJob();
  EXPECT_EQ(core::MakerLibrary::Instance().Resolve("getmapstat"), nullptr);
  EXPECT_EQ(core::MakerLibrary::Instance().Version(), -1);
}

}  // namespace
