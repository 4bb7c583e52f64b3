#pragma once
// The custom picture georeference window: gives a plain picture (or one
// already georeferenced as a quadrilateral) its geographic frame, either by
// the latitude and longitude of its four corners or by its centre and
// north-south size, and offers to save the frame beside the picture file.
#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

#include "geodesy/georeference.h"
#include "geodesy/transforms.h"
#include "pictures/picturegeoreference.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;

namespace pictures {

class frmCustom : public QDialog {
  Q_OBJECT
 public:
  // targetWindow: the picture window (its lifetime decides whether the
  // target still exists); target: its georeference members.
  frmCustom(QWidget* owner, QObject* targetWindow, PictureGeoreference* target);
  // Opens the window modeless over the picture window, owning the target;
  // both go when the window is closed.
  static frmCustom* Open(QWidget* owner, QObject* targetWindow, std::unique_ptr<PictureGeoreference> target);

  std::array<QPushButton*, 2> Command7{};  // page buttons: four corners, centre and size
  QPushButton* Command4 = nullptr;         // cancel
  QPushButton* Command8 = nullptr;         // OK
  std::array<QGroupBox*, 2> Frame1{};      // the two pages
  std::array<QLineEdit*, 5> lat{};         // corners 0..3 (top left, top right, bottom right, bottom left), 4 centre
  std::array<QLineEdit*, 5> lon{};
  std::array<QPushButton*, 5> Command6{};  // edit with the coordinate entry window
  std::array<QPushButton*, 5> Command3{};  // take the cursor position
  std::array<QLabel*, 4> CornerLabel{};    // corner headings
  QLineEdit* SizeKm = nullptr;             // north-south size, km
  QLabel* Label4 = nullptr;                // source
  QLineEdit* Text1 = nullptr;              // source text
  QLabel* Label5 = nullptr;                // rectangle test and picture size

  int16_t Page() const { return page_; }

 public Q_SLOTS:
  void Command7_Click(int index);
  void Command3_Click(int index);
  void Command6_Click(int index);
  void Command4_Click();
  void Command8_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  bool TargetAlive() const { return target_ != nullptr && !targetWindow_.isNull(); }
  bool loaded_ = false;
  int16_t page_ = 0;
  // The frame the window opened on and the texts its boxes showed for it:
  // a box still showing its text stands for the exact value, so OK after a
  // look keeps the corners (the boxes round them, and the centre-and-size
  // page would work the longitudes out again).
  geodesy::PictureFrame shownFrame_{};
  std::array<QString, 5> shownLon_, shownLat_;
  QString shownSize_;
  QPointer<QObject> targetWindow_;
  PictureGeoreference* target_ = nullptr;
  std::unique_ptr<PictureGeoreference> owned_;
};

}  // namespace pictures
