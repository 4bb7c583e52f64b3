#pragma once
// The path viewer's window: the profile picture with its labels and cursor
// line, scroll bars when the picture is larger than the window, and the
// file, edit, options and help menus. The options menu's check marks are the
// view options' only store; every change ends with a complete redraw.
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

#include "pathviewer/profilecursor.h"
#include "pathviewer/viewerstate.h"

class QAction;
class QFrame;
class QLabel;
class QScrollBar;

class QTranslator;

namespace pathviewer {

// The picture: an image the drawing fills, shown at its own size; a press
// reports its x.
class ProfilePicture : public QWidget {
  Q_OBJECT
 public:
  explicit ProfilePicture(QWidget* parent);
  QImage Image;
 Q_SIGNALS:
  void MouseDown(int x);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

// The dialogs the window asks, replaceable by tests.
struct ViewerDialogs {
  // (owner, initial path, filter description, pattern, title) -> path or "".
  std::function<QString(QWidget*, const QString&, const QString&, const QString&, const QString&)> OpenFile;
  // (owner, colour 0x00BBGGRR) -> the chosen colour, or the given one when cancelled.
  std::function<int32_t(QWidget*, int32_t)> ChooseColor;
};
ViewerDialogs& PathViewerDialogs();

class Form1 : public QMainWindow {
  Q_OBJECT
 public:
  // commandLine: the path of a profile file, or empty.
  explicit Form1(const QString& commandLine = QString(), QWidget* parent = nullptr);

  // ---- Controls ----
  QWidget* Viewport;
  ProfilePicture* Picture1;
  std::array<QLabel*, 3> Label1{};  // [1] site 1, [2] site 2
  QLabel* Label2;                   // propagation
  QLabel* Label3;                   // cursor read-out
  QFrame* Line1;                    // cursor line
  QScrollBar* HScroll1;
  QScrollBar* VScroll1;
  QWidget* Picture2;                // corner square
  std::array<QAction*, 5> menu{};
  std::array<QAction*, 5> menu1{};
  std::array<QAction*, 4> menu2{};
  std::array<QAction*, 9> menu3{};
  std::array<QAction*, 5> menu31{};
  std::array<QAction*, 3> menu32{};
  std::array<QAction*, 7> menu33{};
  std::array<QAction*, 5> mnuhorz{};
  std::array<QAction*, 5> menu34{};
  std::array<QAction*, 4> menu35{};
  std::array<QAction*, 2> menu4{};

  // ---- State ----
  ViewerProfileRecord Profile;
  ProfileDrawingRecord Drawing;
  ViewerColorSlots ViewerColors;
  int16_t CursorIndex = 0;
  QString LastProfilePath;

  // Reads the file over the held profile (its points cleared first; names,
  // heights, frequency and k as the file gives them) and draws what it read;
  // a file refused with "error in file!" leaves the held profile and picture
  // as they were.
  void LoadPathFile(const QString& path);
  void DrawPathProfile();
  void MovePathCursor(float value, CursorMode mode);
  void SetPathScrollBars();
  // The view options as the options menu's check marks give them now.
  ViewOptions Options() const;

  void menu1_Click(int index);
  void menu2_Click(int index);
  void menu3_Click(int index);
  void menu31_Click(int index);
  void menu32_Click(int index);
  void menu33_Click(int index);
  void mnuhorz_Click(int index);
  void menu34_Click(int index);
  void menu35_Click(int index);
  void menu4_Click();
  void Form_Resize();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Picture1_MouseDown(int x);
};

// The font of the picture's texts: the base font at the largest size up to
// 10 pixels whose ascent fits the ten rows under the distance band's ticks,
// where the distance numbers stand, so that their digits are whole.
QFont PictureTextFont(const QFont& base);

// The program-wide set-up before the window: not the main program, Qt's
// texts in Persian (the returned translator, null when not installed), the
// message box bound.
QTranslator* PreparePathViewerProgram();

// The program: start-up from the command line, then the event loop.
int RunPathViewer(const QString& commandLine);

}  // namespace pathviewer
