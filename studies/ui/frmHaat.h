#pragma once
// The height above average terrain window: the centre (a unit or the
// cursor), the antenna height and the sampling pattern (with the American and
// European defaults). Compute saves the pattern, closes the window and
// writes the report.
#include <QDialog>

#include <cstdint>

#include "studies/haat.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace studies {

class frmHaat : public QDialog {
  Q_OBJECT
 public:
  explicit frmHaat(QWidget* owner = nullptr);

  QLabel* Label1 = nullptr;
  QComboBox* Combo1 = nullptr;  // centre
  QLabel* Label3 = nullptr;
  QLineEdit* Text1 = nullptr;   // antenna height
  QLabel* Label2 = nullptr;
  QLineEdit* Text2 = nullptr;   // azimuth step
  QLabel* Label4 = nullptr;
  QLineEdit* Text3 = nullptr;   // distance step
  QLabel* Label5 = nullptr;
  QLineEdit* Text4 = nullptr;   // points per radial
  QLabel* Label6 = nullptr;
  QLineEdit* Text5 = nullptr;   // start distance
  QPushButton* Command3 = nullptr;  // American default
  QPushButton* Command4 = nullptr;  // European default
  QPushButton* Command1 = nullptr;  // compute
  QPushButton* Command2 = nullptr;  // cancel

  // The request Compute made (valid once ComputeRequested()).
  const HaatRequest& Request() const { return request_; }
  bool ComputeRequested() const { return compute_; }

 public Q_SLOTS:
  void Form_Load();
  void Text_Change();
  void Command3_Click();
  void Command4_Click();
  void Command1_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void tselect();
  bool loaded_ = false;
  bool compute_ = false;
  HaatRequest request_;
  float antennaHeight_ = 0;
};

// Tools > height above average terrain: the window, then the report.
void ShowHaat(QWidget* owner);
// Opens the written report in the desktop's editor; where no editor starts,
// a message names the report's file.
void OpenHaatReport();

}  // namespace studies
