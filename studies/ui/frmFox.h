#pragma once
// The bearings window: six rows, each a receiving unit, the bearing it
// measured, the wedge width and the maximum distance, in the row's colour.
// Draw paints the active rows' wedges over the current picture; the rows stay
// in the study state until the program ends.
#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace studies {

class frmFox : public QDialog {
  Q_OBJECT
 public:
  explicit frmFox(QWidget* owner = nullptr);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label3 = nullptr;
  std::array<QComboBox*, 7> Combo1{};  // rows 1..6
  std::array<QLineEdit*, 7> Text1{};   // bearing
  std::array<QLineEdit*, 7> Text2{};   // width
  std::array<QLineEdit*, 7> Text3{};   // maximum distance
  std::array<QCheckBox*, 7> Check1{};  // active
  QPushButton* Command1 = nullptr;     // draw
  QPushButton* Command2 = nullptr;     // cancel

  int16_t BearingsDrawn() const { return drawn_; }

 public Q_SLOTS:
  void Form_Load();
  void Combo1_Click(int row);
  void Text_Change(int row);
  void Command1_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  bool loaded_ = false;
  int16_t drawn_ = 0;
};

// Tools > bearings: on a georeferenced active picture, the window, then the
// keep question when something was drawn.
void ShowBearings(QWidget* owner);

}  // namespace studies
