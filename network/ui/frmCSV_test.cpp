#include "network/ui/frmCSV.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "core/settings.h"

namespace network {
namespace {

class FrmCsvTest : public ::testing::Test {
 protected:
  void SetUp() override { core::SetSettingsFilePath(dir_.filePath(QStringLiteral("zv.ini"))); }
  void TearDown() override { core::SetSettingsFilePath(QString()); }
  QTemporaryDir dir_;
};

TEST_F(FrmCsvTest, OkKeepsTheChoiceCancelEmptiesIt) {
  frmCSV first;
  EXPECT_TRUE(first.Option1[0]->isChecked());
  EXPECT_EQ(first.Option1[0]->text(), QStringLiteral(","));
  EXPECT_EQ(first.Command1->text(), QString::fromUtf8("تایید"));
  EXPECT_EQ(first.Command2->text(), QString::fromUtf8("لغو"));
  first.Option1[1]->setChecked(true);
  first.Command1_Click();
  EXPECT_EQ(first.CsvSaveSeparator, QStringLiteral(";"));
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("NetSaveType"), QString()), QStringLiteral(";"));

  frmCSV second;
  EXPECT_TRUE(second.Option1[1]->isChecked());
  EXPECT_EQ(second.CsvSaveSeparator, QStringLiteral(";"));  // the close box keeps this
  second.Command2_Click();
  EXPECT_TRUE(second.CsvSaveSeparator.isEmpty());
  EXPECT_EQ(core::GetSettingValue(QStringLiteral("NetSaveType"), QString()), QStringLiteral(";"));
}

// Escape in the separator question is its cancel: the save that asked writes
// no CSV set. It had closed the dialog as the close box does, and the set was
// written with the separator loaded.
TEST_F(FrmCsvTest, EscapeIsTheCancelOfTheSave) {
  core::SaveSettingValue(QStringLiteral("NetSaveType"), QStringLiteral(";"));
  QTimer::singleShot(0, [] {
    QWidget* shown = QApplication::activeModalWidget();
    ASSERT_NE(qobject_cast<frmCSV*>(shown), nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(shown, &escape);
  });
  EXPECT_TRUE(AskCsvSeparator(nullptr).isEmpty());
}

}  // namespace
}  // namespace network
