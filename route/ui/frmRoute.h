#pragma once
// The route window: its options frame (the central and mobile units, their
// common net, the route file and step, the link direction, the central
// antenna and the drawing options) and, after a job, its result view: the
// status strip of the inspected point, the level strip with its cursor line,
// the radio path profile of that point and the scroll bar. Draw and Save data
// run the route job (route/routejob.h) inside the handler; the view is drawn
// from the job's table (route/routestrip.h, route/routemap.h) and inspected
// with the rules of route/routeview.h.
#include <QDialog>
#include <QFont>
#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

#include "network/keptsettings.h"
#include "route/routejob.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace pictures {
class OverlayWindow;
}

namespace route {

// One cell of the status strip's 4 x 2 read-out as shown: a right-to-left
// line with the value after the label's "=" isolated left to right, in a
// font whose
// line fits the row (the window's, made smaller down to 8 pixels while the
// text is wider than the cell, then cut short), and its top in the row.
struct StatusCellText {
  QString text;
  QFont font;
  double top = 0;
};
constexpr int kSmallestStatusPixels = 8;
StatusCellText FitStatusCell(const QFont& windowFont, const QString& text, double width, double height);

// A picture box: shows its image, reports mouse presses in pixels.
class RouteImageBox : public QWidget {
  Q_OBJECT
 public:
  explicit RouteImageBox(QWidget* parent);
  QImage Image;
 Q_SIGNALS:
  void MouseDown(int16_t button, int16_t shift, double x, double y);
 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

// The result strip: the visible part of a strip StripWidth pixels wide,
// painted from the route table, scrolled by Scroll pixels, with the cursor
// line Line1 at a point; mouse presses reported in strip units.
class RouteStripBox : public QWidget {
  Q_OBJECT
 public:
  explicit RouteStripBox(QWidget* parent);
  const RoutePointTable* Table = nullptr;
  bool ShowElevation = false;
  int32_t StripWidth = 0;
  int32_t Scroll = 0;
  double Line1X = 0;  // strip units: the inspected point
  // The strip's user scale now (x of the left and right edges).
  double ScaleLeft() const;
  double ScaleRight() const;
  // The whole strip, or its part from `from` pixels `width` wide, as an image.
  QImage Render(int32_t from, int32_t width) const;
 Q_SIGNALS:
  void MouseDown(int16_t button, int16_t shift, double x, double y);
 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class frmRoute : public QDialog {
  Q_OBJECT
 public:
  explicit frmRoute(QWidget* owner = nullptr);
  ~frmRoute() override;

  // ---- Menus ----
  QMenu* mnuEdit = nullptr;
  QAction* mnuEditAction = nullptr;
  QAction* mnuCopy = nullptr;
  QAction* mnuSave = nullptr;
  QAction* mnuOptions = nullptr;
  QAction* mnuSwap = nullptr;
  QAction* mnuLink = nullptr;
  QAction* mnuStop = nullptr;

  // ---- Options frame ----
  QGroupBox* Frame1 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  std::array<QComboBox*, 2> Combo2{};  // central and mobile unit
  QComboBox* Combo3 = nullptr;         // common nets
  QGroupBox* Frame6 = nullptr;
  std::array<QRadioButton*, 3> Option2{};  // link direction
  QGroupBox* Frame2 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Text1 = nullptr;      // route file
  QPushButton* Command2 = nullptr; // browse
  QLabel* Label3 = nullptr;
  QLineEdit* Text2 = nullptr;      // step (m)
  QCheckBox* Check1 = nullptr;     // the file's altitude
  QCheckBox* Check2 = nullptr;     // black surroundings
  QCheckBox* Check3 = nullptr;     // waypoints
  QCheckBox* Check5 = nullptr;     // elevation curve
  QCheckBox* Check6 = nullptr;     // completion sound
  QGroupBox* Frame4 = nullptr;
  QCheckBox* Check8 = nullptr;     // network antenna settings
  QLabel* Label10 = nullptr;
  QComboBox* Combo1 = nullptr;     // pattern file
  QLabel* Label1 = nullptr;
  QLineEdit* Text4 = nullptr;      // azimuth
  QLabel* Label7 = nullptr;
  QLineEdit* Text3 = nullptr;      // tilt
  QPushButton* Command5 = nullptr; // view pattern
  QCheckBox* Check4 = nullptr;     // draw pattern
  QPushButton* Command1 = nullptr; // draw
  QPushButton* Command3 = nullptr; // cancel

  // ---- Result view ----
  RouteImageBox* Picture2 = nullptr;  // status strip
  RouteStripBox* Picture1 = nullptr;  // level strip with Line1
  RouteImageBox* Picture3 = nullptr;  // radio path profile
  QScrollBar* HScroll1 = nullptr;

  // ---- Window members ----
  QString RouteFileName;
  float RouteStepMetres = 100;
  QString RouteDataFileName;
  int16_t UseFileElevation = 0;
  int16_t CentralUnit = 0, MobileUnit = 0;
  std::vector<int16_t> CommonNetIndex;  // net number of each Combo3 entry; 0: no net
  int16_t BlackBackground = 1, ShowWaypoints = 0, ShowElevation = 0;
  int16_t FormState = 0;  // 0 ready, 1 inspecting, 2 closing
  int16_t ScrollFocused = 0;
  RoutePointTable RoutePoints;  // the last job's table
  // The table the result strip was last drawn from (a job with a result),
  // when a later job's table has taken RoutePoints' place: a later job that
  // is stopped leaves the strip, and what Copy takes of it, as it was drawn.
  // Empty while the strip draws from RoutePoints itself.
  RoutePointTable StripPoints;
  // The window's background picture, drawn at the top left of its client
  // area: the land-cover icon when the LandCoverIcon switch is on (null off).
  QImage BackgroundPicture;
  bool HasResult() const { return hasResult_; }
  // The inner size of the window (below the menu bar), in pixels.
  int32_t InnerWidth() const;

  void Form_Load();
  void LoadCentralAntenna();
  // The job: an empty file computes and draws only.
  void ProcessJob(const QString& outputFile);
  void drawRoute();
  void DrawP();

 public Q_SLOTS:
  void Combo2_Click(int index);
  void Combo3_Click();
  void Check6_Click();
  void Check8_Click();
  void Combo1_Click();
  void Text2_Change();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command5_Click();
  void mnuSave_Click();
  void mnuCopy_Click();
  void mnuLink_Click();
  void mnuSwap_Click();
  void mnuOptions_Click();
  void mnuStop_Click();
  void Picture1_MouseDown(int16_t button, int16_t shift, double x, double y);
  void Picture2_MouseDown(int16_t button, int16_t shift, double x, double y);
  void HScroll1_Change(int value);
  void Form_KeyDown(int key, int16_t shift);

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // the close box, Escape and Cancel: QueryUnload
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The window's key preview: true when the key was taken (Escape, or an
  // arrow while the result is shown and the scroll bar has no focus).
  bool PreviewKey(QKeyEvent* key);
  void LayOutResultView();
  void ShowResultView(bool visible);
  void DrawStatusStrip(int32_t k);
  void SaveSettings();
  bool loaded_ = false;
  // The project's study settings as the load left them.
  network::KeptSettingsWatch keptSettings_;
  bool hasResult_ = false;
  QWidget* client_ = nullptr;
};

// The route command (F6): over the active map picture (type 1 or 2), the
// window modal; afterwards the keep question over the route drawing.
void ShowRouteWindow(QWidget* owner);

}  // namespace route
