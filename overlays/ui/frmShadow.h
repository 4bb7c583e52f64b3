#pragma once
// The relief-shading window: light elevation and light reduction. Draw
// stores both and shades the map picture.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace overlays {

class frmShadow : public QDialog {
  Q_OBJECT
 public:
  explicit frmShadow(QWidget* owner = nullptr);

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

// mnuShadow: the window without a check; the shading checks its picture.
void ShowShadow(QWidget* owner);

}  // namespace overlays
