#pragma once
// The antenna pattern viewer: one pattern file as a horizontal or vertical
// polar cut or a shaded three-dimensional surface, for an antenna pointed
// and with a gain as the caller asked, with a cursor that reads out the
// total gain in one direction. Free (from the Tools menu) the user chooses
// file, pointing and gain and moves the cursor with the mouse or the
// Shift/Ctrl/Alt arrow keys; fixed (from a window that owns the antenna)
// they stand as the caller set them.
#include <QDialog>

#include <QImage>

#include "editors/patternviewer.h"
#include "editors/ui/patternrender.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace editors {

class PlotBox;

class frmAntenna : public QDialog {
  Q_OBJECT
 public:
  frmAntenna(QWidget* owner, const PatternViewRequest& request);
  ~frmAntenna() override;

  QComboBox* Combo1 = nullptr;  // pattern file
  QGroupBox* Frame1 = nullptr;  // the antenna
  QLabel* Label2 = nullptr;     // azimuth
  QLineEdit* Text1 = nullptr;
  QLabel* Label5 = nullptr;     // elevation angle
  QLineEdit* Text4 = nullptr;
  QLabel* Label3 = nullptr;     // gain
  QLineEdit* Text2 = nullptr;
  QLabel* Label4 = nullptr;     // scale in dB
  QLineEdit* Text3 = nullptr;
  QCheckBox* Check1 = nullptr;  // grid lines
  QCheckBox* Check2 = nullptr;  // labels
  QCheckBox* Check3 = nullptr;  // vertical cut
  QPushButton* Command1 = nullptr;  // 2-D / 3-D toggle
  QPushButton* Command2 = nullptr;  // copy to the clipboard
  QPushButton* Command3 = nullptr;  // pattern colour
  QPushButton* Command4 = nullptr;  // grid colour
  QPushButton* Command5 = nullptr;  // background colour
  PlotBox* Picture1 = nullptr;

  PatternViewerState State;
  PatternViewRequest Request;     // the viewer's own copy of the caller's request
  uint32_t BackColor = kDefaultBackColor;  // the plot's back colour (red low)
  QImage SavedPlot;               // the finished plot; each cursor is drawn over a copy of it (null: none)

  // Redraws the polar cut, then the cursor at the request's direction.
  void DrawPolarPattern();
  // Draws the cursor line and read-out over the plot.
  void ShowPatternCursor(float azimuth, float elevation);
  // A press on the plot at a pixel of Picture1.
  void Picture1_MouseDown(const QPoint& pixel);
  // Left (-1) or right (+1) with Shift, Ctrl or Alt: true when it was taken.
  bool StepCursor(int32_t step, Qt::KeyboardModifiers modifiers);

  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  void Text_Change(QLineEdit* box);
  void Draw3D();
  void RestoreSavedPlot();
  bool Free() const;
  bool Vertical() const;
  QFont WindowFont9() const;
  PatternPlotInputs PlotInputs() const;
  bool opaqueCursorText_ = false;
  bool lastPlotLeftTitleFont_ = false;
  bool closed_ = false;
};

}  // namespace editors
