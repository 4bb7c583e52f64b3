/*
 * Runs the system helpers on the real machine, so serial number and memory are checked by form and
 * bounds instead of fixed values. The Wine and sound tests set up process-wide state first, since
 * settings, probe, program folder and player outlive a single test.
 */
#include "core/system.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

#include "core/paths.h"
#include "core/tempfiles.h"
#include "core/programsettings.h"
#include "testsupport/testsupport.h"

namespace {

bool Matches(const char* pattern, const QString& text) {
  return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

TEST(SystemHelpers, NativeProgramIsNotUnderWine) {
  // Drops a cached answer, so that IsWine runs its test again and would set the flag in the
  // freshly reset settings.
  core::SetWineProbeForTests(nullptr);
  core::ResetProgramSettings();
  EXPECT_EQ(core::IsWine(), 0);
  EXPECT_EQ(core::ProgramSettings().ConnectionFlags, 0);
}

TEST(SystemHelpers, VolumeSerialTempFolderAndMemory) {
  EXPECT_TRUE(Matches("^[0-9A-F]{1,8}$", core::VolumeSerialHex())) << core::VolumeSerialHex().toStdString();
  const QString temp = core::TempFolder();
  EXPECT_TRUE(temp.endsWith('/'));
  EXPECT_TRUE(QFileInfo(temp).isDir());
  const QString memory = core::MemoryStatusText();
  ASSERT_TRUE(Matches("^\\d+/\\d+ MB$", memory)) << memory.toStdString();
  // Without its last three characters, " MB", the text splits into available and total.
  const QStringList parts = memory.chopped(3).split('/');
  EXPECT_LE(parts[0].toLongLong(), parts[1].toLongLong());
  EXPECT_GT(parts[1].toLongLong(), 0);
}

TEST(SystemHelpers, SystemErrorTexts) {
  const QString text = core::GetSystemErrorText(ENOENT);
  EXPECT_FALSE(text.isEmpty());
  EXPECT_TRUE(text.endsWith("\r\n"));
  // A number with no system error behind it must give no text, not even the line break.
  EXPECT_EQ(core::GetSystemErrorText(987654), QString());
}

TEST(SystemHelpers, CompletionSoundNeedsTheFileAndTheOptionBit) {
  QTemporaryDir dir;
  core::SetProgramFolderForTests(dir.path());
  core::ResetProgramSettings();
  QStringList played;
  core::SetSoundPlayer([&](const QString& wav) { played << wav; });

  core::ProgramSettings().StudyOptions = 0x100;
  EXPECT_FALSE(core::PlayCompletionSound());  // no file
  testsupport::WriteWholeFile(dir.filePath("Complete.WAV"), "RIFF");
  core::ProgramSettings().StudyOptions = 0x20;
  EXPECT_FALSE(core::PlayCompletionSound());  // option bit clear
  // 0x120 is 0x100 with 0x20 beside it: the bit is tested, not the whole value.
  core::ProgramSettings().StudyOptions = 0x120;
  EXPECT_TRUE(core::PlayCompletionSound());
  EXPECT_EQ(played, QStringList{dir.filePath("Complete.WAV")});

  // The player holds a reference to the local list, so it must be unbound before the test returns.
  core::SetSoundPlayer(nullptr);
  core::SetProgramFolderForTests(QString());
  core::ResetProgramSettings();
}

}  // namespace
