#pragma once
// The elevation grid window: the elevations of the 5 x 5 grid cells around
// the geographic cursor, the cursor's position as text and, on request, a
// three-times magnified view of the picture under the cursor. The arrow keys
// and the cells move the cursor cell by cell.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace terrain {

// The window moves the geographic cursor through the shell (core/ui/shell.h)
// and asks the map pictures through terrain's ports. Tests replace its clock
// (seconds since midnight); null restores the real one.
void SetGridWindowClockForTests(std::function<double()> clock);

// Program-wide state kept for the window while the program runs.
struct GridWindowStateRecord {
  int16_t SidePicture = 0;      // 16-bit boolean
  int32_t Left = 0, Top = 0;    // last position, 0 = none yet
  double RedrawAfter = 0;       // the magnified view is not redrawn before this time
  // The cursor as the cursor procedure last reported it.
  float CursorLongitude = 0, CursorLatitude = 0;
  int32_t CursorGridX = 0, CursorGridY = 0;
};
GridWindowStateRecord& GridWindowState();

// The window's first place (its frame's top left) on a screen: low on the
// right, above the main window's status line, on that screen wherever it
// lies among the screens.
QPoint GridWindowFirstPlace(const QRect& screen, const QSize& frame);

class frmGrid : public QWidget {
  Q_OBJECT
 public:
  explicit frmGrid(QWidget* owner = nullptr);

  QFrame* Frame1 = nullptr;
  std::array<QLabel*, 25> Label1{};  // Label1(5 r + c): row r from the north, column c from the west
  QLabel* Label2 = nullptr;          // latitude and longitude
  QLabel* Label4 = nullptr;          // map reference
  QPushButton* Command1 = nullptr;   // show or hide the side picture
  QPushButton* Command2 = nullptr;   // cursor to the map centre
  QLabel* Picture1 = nullptr;        // the magnified view
  QFrame* Line1 = nullptr;
  QFrame* Line2 = nullptr;

  // What the cursor procedure does with the window on every cursor move:
  // fills the cells and texts, redraws the magnified view when due and shows
  // the window (created when needed). Returns the window.
  static frmGrid* ShowCursor(QWidget* owner, float longitude, float latitude, int32_t gridX, int32_t gridY);
  // The open window, if any.
  static frmGrid* Instance();

  void Form_Load();

 public Q_SLOTS:
  void Label1_Click(int index);
  void Command1_Click();
  void Command2_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(float longitude, float latitude, int32_t gx, int32_t gy);
  void MoveCursorTo(int32_t x, int32_t y, bool keepLatitude, bool keepLongitude);
  void SetWidthForPicture(bool shown);
  bool unloadingByCode_ = false;
};

}  // namespace terrain
