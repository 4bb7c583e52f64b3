#pragma once
// The description window of the current unit: a multi-line box with the
// unit's free text; OK stores it, Cancel or Escape leave it as it was.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace editors {

class frmUnitTag : public QDialog {
  Q_OBJECT
 public:
  explicit frmUnitTag(QWidget* owner = nullptr);

  QPlainTextEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;  // OK
  QPushButton* Command2 = nullptr;  // Cancel

  void Command1_Click();
  void Command2_Click();

 private:
  QString shown_;  // the text the box showed when the window opened
};

// The description as the box shows it (line breaks "\n") and as it is
// stored (CR LF).
QString DescriptionForBox(const QString& stored);
QString DescriptionForStore(const QString& boxText);

}  // namespace editors
