#pragma once
// The picture properties dialog: how a map picture is drawn (shading mode,
// ends of the colour scale, contrast, brightness, light direction, contour
// lines, city labels, vector objects). It edits a copy of the map record;
// Draw copies it back into the terrain model and leaves JobState at 1, and
// the command that opened it draws.
#include <QDialog>
#include <QPointer>

#include <array>

#include "terrain/terrainstate.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pictures {

class frmPic;

class frmPicPro : public QDialog {
  Q_OBJECT
 public:
  explicit frmPicPro(QWidget* owner = nullptr, QWidget* activeWindow = nullptr);

  QGroupBox* Frame2 = nullptr;               // "drawing method"
  std::array<QRadioButton*, 7> Option1{};    // map modes 0..6
  QGroupBox* Frame1 = nullptr;               // elevations, contrast, brightness, light, contours
  QLineEdit* Text1 = nullptr;                // minx
  QLineEdit* Text2 = nullptr;                // maxx
  QLineEdit* Text3 = nullptr;                // contrast
  QLineEdit* Text4 = nullptr;                // brightness
  QLineEdit* Text5 = nullptr;                // light
  std::array<QLabel*, 5> TextLabel{};        // captions of Text1..Text5
  std::array<QCheckBox*, 4> Check1{};        // contours 10, 100, 500, other
  QLineEdit* Text8 = nullptr;                // the other contour interval
  QCheckBox* Check3 = nullptr;               // show cities
  QCheckBox* Check5 = nullptr;               // transparent
  QCheckBox* Check6 = nullptr;               // draw objects
  QPushButton* Command4 = nullptr;           // font
  QPushButton* Command7 = nullptr;           // colour ...
  QPushButton* Command2 = nullptr;           // draw
  QPushButton* Command5 = nullptr;           // cancel
  QPushButton* Command3 = nullptr;           // 3-D picture
  QPushButton* Command6 = nullptr;           // stereo
  QLabel* Label8 = nullptr;                  // "view drive / path"
  QLineEdit* Text7 = nullptr;                // objects folder
  QPushButton* Command10 = nullptr;          // browse
  QLabel* Label1 = nullptr;                  // five-line description

  // The working copy.
  terrain::MapRecord Pending;
  terrain::MapCorners PendingCorners;

  void Form_Load();
  void updatefields();

 public Q_SLOTS:
  void Option1_Click(int index);
  void Text_Change(int box);
  void Check3_Click();
  void Check5_Click();
  void Check6_Click();
  void Command4_Click();
  void Command7_Click();
  void Command10_Click();
  void Command2_Click();
  void Command5_Click();
  void Command3_Click();
  void Command6_Click();

 protected:
  // Shift with a click in a height box opens the unit conversion tool on it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyModeRules();
  void EnableFontAndTransparent();
  void TakeChecks();
  QPointer<QWidget> target_;  // the active child window when the dialog opened
  bool filling_ = false;
};

// Whether a picture window matches the map in memory: a map picture of the
// same corners (within 0.0001 degree), not a stereo picture or the world
// map, of the grid's size within 2 pixels.
bool PictureMatchesMap(const frmPic& picture, const terrain::MapCorners& corners,
                       const terrain::ElevationGrid& grid, const QString& worldMapTitle);

// File > picture properties: the properties window that fits the active
// picture's type; after Draw the active map picture is redrawn.
void mnuFilePic_Click(QWidget* activeWindow);

}  // namespace pictures
