#pragma once
// The rotation window: angle (clockwise, degrees) and stretch factor. Draw
// turns the active picture into a new picture window.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace overlays {

class frmRotate : public QDialog {
  Q_OBJECT
 public:
  explicit frmRotate(QWidget* owner = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Text2 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;

  void Form_Load();

 public Q_SLOTS:
  void Command1_Click();
  void Command2_Click();
};

// mnuRot: the window only over a picture window.
void ShowRotate(QWidget* owner);

}  // namespace overlays
