#pragma once
// The icon picker: every unit icon in a grid of 33-pixel cells (cell 0 "no
// icon"), a red frame on the selected cell; each choice by click or arrow
// key is written into the current unit at once. Enter, Escape or a double
// click close it.
#include <QDialog>
#include <QImage>

#include <cstdint>
#include <vector>

class QFrame;
class QLabel;
class QScrollBar;

namespace editors {

class frmIcon : public QDialog {
  Q_OBJECT
 public:
  explicit frmIcon(QWidget* owner = nullptr);

  QLabel* Picture1 = nullptr;      // the grid box
  QScrollBar* VScroll1 = nullptr;
  QFrame* Shape1 = nullptr;        // the selection frame

  std::vector<int16_t> IconCellX;
  std::vector<int16_t> IconCellY;
  int16_t IconColumns = 1;
  int16_t SelectedIcon = 0;

  // The number of icons (cells 1..n).
  int IconCount() const { return int(icons_.size()); }
  void LayoutIconGrid();
  void mIcon(int i);
  void Picture1_MouseDown(double x, double y);
  void VScroll1_Change();
  // The window opened maximised because no grid fitted the screen.
  bool OpenedMaximised() const { return maximised_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<QImage> icons_;
  bool maximised_ = false;
  bool laidOut_ = false;
};

}  // namespace editors
