#pragma once
// The radio link window: the profile of the path between two units with a
// movable cursor and its read-out, a transmitter and a receiver panel with
// the budget terms and S-meters, the network and frequency of the link, and
// the Edit and View menus (copy, export, details, range, distribution,
// coordinates, the antenna-pattern overlay options).
#include <QDialog>
#include <QFontMetricsF>
#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

#include "network/networkstate.h"
#include "radiolink/cursorreadout.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace radiolink {

// The profile picture: an image with a horizontal scale in profile units,
// the cursor line Line1, the read-out strip Picture3 and the position label
// Label2 over it.
class LinkPicture : public QWidget {
  Q_OBJECT
 public:
  explicit LinkPicture(QWidget* parent);
  QImage Image;
  int32_t BackColor = 0;           // 0x00BBGGRR
  double ScaleLeft = 0, ScaleWidth = 1;
  bool Line1Visible = false;
  double Line1X = 0;               // in scale units
  // Picture3: the read-out strip (an image at the top) and its visibility.
  QImage Picture3;
  bool Picture3Visible = false;
  QLabel* Label2;
  double ToScale(double pixelX) const;
  double ToPixel(double scaleX) const;
  void Cls();  // fills the image with the back colour
 Q_SIGNALS:
  void MouseDown(int16_t button, int16_t shift, double x, double y);
 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool stripPressed_ = false;  // the left button went down on the read-out strip
};

class frmLink : public QDialog {
  Q_OBJECT
 public:
  explicit frmLink(QWidget* owner = nullptr);
  ~frmLink() override;

  // ---- Controls (index 0 transmitter, 1 receiver) ----
  LinkPicture* Picture1;
  QGroupBox* Frame1;  // network
  QGroupBox* Frame2;  // transmitter
  QGroupBox* Frame3;  // receiver
  QGroupBox* Frame4;  // frequency
  std::array<QLabel*, 2> Picture2{};  // S-meter bars
  std::array<QLabel*, 2> Label1{};    // S-meter captions
  std::array<QComboBox*, 2> Combo1{}; // units
  QComboBox* Combo2;                  // networks
  std::array<QComboBox*, 2> Combo3{}; // systems
  std::array<QLineEdit*, 2> Text1{};  // antenna heights
  std::array<QLineEdit*, 2> Text2{};  // minimum, maximum frequency
  std::array<QPushButton*, 2> Command1{}, Command2{}, Command3{}, Command4{};
  std::array<QLabel*, 18> Label5{};
  QMenuBar* MenuBar;
  std::array<QAction*, 5> menu{};     // 1 edit, 2 view, 3 swap, 4 stop
  std::array<QAction*, 4> menu1{};    // 1 copy, 3 export
  std::array<QAction*, 13> menu2{};   // 1..12
  std::array<QAction*, 14> menu21{};  // 1..13 (perspective views and flights)
  std::array<QAction*, 4> menu22{};   // 0..3 pattern overlay options

  // ---- State ----
  int16_t TxUnit = 0, RxUnit = 0;
  std::vector<int16_t> NetList;
  float RequiredField = 0;  // NaN when the net has no positive frequency
  double TxAntennaAzimuth = 0, RxAntennaAzimuth = 0, TxAntennaTilt = 0, RxAntennaTilt = 0;
  int16_t Refreshing = 0, KeepCursor = 0, CursorBusy = 0;
  float CursorX = 0;
  int16_t PatternDrawn = 0;
  int16_t SelectedSide = 0;
  int16_t AntDrawFlags = 3;
  network::NetUnitTable<float> HeightsAtLoad;
  QString TxFrameCaption, RxFrameCaption;
  bool ShowCoordinates = false;
  int32_t BigWindowCount = 0;
  int16_t lastangle = 0;
  CursorReadout LastReadout;
  // The S-meters at the link's far end, as the last Properties computed them
  // for the chosen pair: what every view other than the profile shows.
  bool LinkSMeterKnown = false;
  std::array<int16_t, 2> LinkSMeter{0, 0};

  // ---- Handlers ----
  void Form_Load();
  void FitRequiredFieldCaption();
  void Combo1_Click(int index);
  void Combo2_Click();
  void Combo3_Click(int index);
  void Command1_Click(int index);
  // The antenna pattern of one end (0 transmitter, 1 receiver) in the viewer.
  void Command2_Click(int index);
  void Command3_Click(int index);
  void Command4_Click(int index);
  void Text1_Change(int index);
  void Text2_Change();
  void Picture1_MouseDown(int16_t button, int16_t shift, double x, double y);
  void Picture3_Click();
  void menu_Click(int index);
  void menu1_Click(int index);
  void menu2_Click(int index);
  void menu21_Click(int index);
  void menu22_Click(int index);
  void smeter(float sg, int index);
  // The read-out's inputs of the current pair and net (the cursor's and the link's level).
  CursorReadoutInputs ReadoutInputs();
  void UpdateLinkControls(int16_t side);
  // Key handling as the window sees keys before its controls; virtual key
  // codes and the shift state (1 Shift, 2 Ctrl, 4 Alt).
  bool Form_KeyDown(int key, int16_t shift);
  // Ties the job lock to the menus: disabled Edit, View and Swap and a shown
  // Stop while a job runs.
  void SetJobLocked(bool locked);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The view submenu's items that carry a shortcut (Ctrl+F1 to Ctrl+F6).
  std::vector<QAction*> ShortcutViewItems() const;
  // The main window's job lock, as last given (SetJobLocked).
  bool jobLocked_ = false;
  void Properties();
  void Details();
  void BigWindow();
  void Range(int i);
  // The panels; linked: the pair's link was computed (its profile drawn).
  void FillPanels(bool linked);
  void DrawPatternOverlays(int16_t sT, int16_t sR);
  void ExportCommand();
  int16_t CurrentNet() const;
  bool loaded_ = false;
  // The net and band last said not valid: a swap or a new pair in the same
  // net (each end chosen in turn) does not say it again.
  QString toldFrequency_;
  // The link and inputs the model last refused, as the view found them
  // (empty: computed), and those last said: the message comes once for them,
  // when the view is done, not again on each redraw of the same link.
  QString refusedLink_, toldRefusal_;
  // A view or flight this window started runs (View > views): a close then
  // stops it; a job started elsewhere is not this window's to stop.
  bool runningOwnView_ = false;
  bool closeAfterRefresh_ = false;  // a close asked while a view was made
  // A height, frequency, system or unit the user changed while a view was made
  // (its redraw lets events through): bit 0 and 1 the height boxes, bit 2
  // the frequency boxes, bits 3 and 4 the system boxes (the entry chosen in
  // systemsAfterRefresh_), bits 5 and 6 the unit boxes. Taken when the view
  // is done, so the link follows what the boxes show.
  int editsAfterRefresh_ = 0;
  std::array<int, 2> systemsAfterRefresh_{0, 0};
  template <class F>
  void RunOwnView(F&& run);
  // The receiver panel's longest caption, widened to its text at load.
  QLabel* requiredFieldCaption_ = nullptr;
};

// Where a piece of a read-out cell shows in the strip over the profile.
struct PlacedReadoutPiece {
  QString text;                      // as shown (the mixed-text rule applied)
  double left = 0;                   // its left edge
  double width = 0;
  Qt::LayoutDirection direction = Qt::LeftToRight;
};
// A cell that begins with a Persian word runs right to left from its right
// edge, each piece read right to left with its numbers and units isolated,
// so a label reads before its value; a Latin cell runs left to right from its
// left edge.
std::vector<PlacedReadoutPiece> PlaceReadoutCell(const ReadoutCell& cell, const QFontMetricsF& metrics, double left,
                                                 double right);

// The one radio link window, created on first use.
frmLink* LinkWindow();
// The main window's job lock: a long job disables the window's menus and
// shows its Stop item, also when the window opens while the job runs.
void SetLinkWindowJobLocked(bool locked);
// Shows it modeless over owner (created and loaded when needed), on the
// study units, and gives it the focus.
frmLink* ShowLinkWindow(QWidget* owner);
// Selects the two units in the open window (entry = unit - 1), as other
// windows do, or opens it on them.
void OpenLinkWindowOn(QWidget* owner, int16_t tx, int16_t rx);
// The one radio link window on the study units, modal over owner until it
// closes, modeless again afterwards (the route window's link window).
void ShowLinkWindowModal(QWidget* owner);

}  // namespace radiolink
