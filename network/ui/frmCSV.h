#pragma once
// The separator dialog of the network CSV set: "," or ";" for the fields of
// all five files, OK and cancel (also Escape).
#include <QDialog>
#include <QString>

#include <array>

class QKeyEvent;
class QPushButton;
class QRadioButton;

namespace network {

class frmCSV : public QDialog {
  Q_OBJECT
 public:
  explicit frmCSV(QWidget* owner = nullptr);

  std::array<QRadioButton*, 2> Option1{};
  QPushButton* Command1;
  QPushButton* Command2;

  // The separator chosen: ",", ";", or empty after cancel or Escape. Closing
  // the window by its close box keeps the value loaded from NetSaveType.
  QString CsvSaveSeparator;

 public Q_SLOTS:
  void Command1_Click();
  void Command2_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  bool loaded_ = false;
};

// Shows frmCSV modally, owned by the given window; returns CsvSaveSeparator.
QString AskCsvSeparator(QWidget* owner);

}  // namespace network
