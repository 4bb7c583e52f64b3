#pragma once
// The network report window: a control strip (the net, direct paths or with
// relays, print, file) and below it the report of the chosen net, drawn
// into an image that the window keeps and shows in a scrolling area, so a
// report longer or wider than the window (a net of many members, a small
// screen) can be read to its end.
#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace radiolink {

class LinkStatusCubeRecord;

class frmReport : public QDialog {
  Q_OBJECT
 public:
  explicit frmReport(QWidget* owner = nullptr);

  QFrame* Frame1;
  QLabel* Label1;
  QComboBox* Combo1;
  std::array<QRadioButton*, 2> Option1{};
  QPushButton* Command1;  // print
  QPushButton* Command2;  // file
  // The area below the strip that shows the drawing, and the widget in it
  // that paints the drawn part (Picture1's size is the report's extent).
  QScrollArea* Scroll1;
  QWidget* Picture1;

  // 0 direct paths only, 1 with relays.
  int16_t ReportVariant = 1;
  // The persistent drawing and its horizontal scale origin (0 until the
  // first report lines the margin up with the strip).
  QImage Drawing;
  double ScaleLeft = 0;
  // The part of the drawing the report took (from the drawing's top left),
  // and the row of the drawing where the report starts: the picture shows
  // the drawing from that row down to the report's end.
  QSize DrawnExtent;
  int DrawingTop = 0;
  // Sizes the picture to the drawn part and repaints it.
  void ShowDrawing(const QSize& extent, int top);
  // The link status the report shows: the table computed for it, held apart
  // from the program's, which a periodic redraw of the network (live
  // positions) computes again for the visible nets and then lets go while
  // this window is open. Null: the program's table.
  const LinkStatusCubeRecord* Cube = nullptr;

 public Q_SLOTS:
  void Combo1_Click();
  void Option1_Click(int index);
  void Command1_Click();
  void Command2_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  bool loaded_ = false;
  bool placed_ = false;
};

// The report window's caption, resolved (the file dialog's title uses it).
QString ReportWindowCaption();

}  // namespace radiolink
