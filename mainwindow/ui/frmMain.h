#pragma once
// The main window: the multi-document frame with its menu bar, toolbar strip,
// status bar (lamps, progress label and bar, status message) and the 200 ms
// timer. It shows what the job control and the recent-file list ask of it,
// and its close handling refuses during start-up and while a job runs.
#include <QImage>
#include <QCoreApplication>
#include <QMainWindow>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/jobs.h"
#include "core/recentfiles.h"
#include "core/ui/shell.h"
#include "mainwindow/timertick.h"

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;

namespace mainwindow {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kToolbarButtonCount = 64;  // Image1(0) to Image1(63); 63 is Stop
// The toolbar string used when the stored one does not have 64 characters.
inline constexpr char kDefaultToolbarString[] = "1110110010011110101101000001010111110101001100000000010100000111";

// Per toolbar button a flag (0 to 63, 63 the Stop button) and, last, the
// flag of the land-cover switch.
std::array<int16_t, kToolbarButtonCount + 1>& ToolbarVisibility();
// Fills ToolbarVisibility from a toolbar string (the default for a wrong length).
void SetToolbarVisibility(const QString& actBut);
// The toolbar string of ToolbarVisibility: entries 0 to 62 and 64.
QString ToolbarString();

// The saved window place, in twips, and whether it is usable on the main screen.
struct WindowPlace {
  int32_t left = 1000, top = 1000, width = 6500, height = 6500;
};
// Left and top within the screen (the top above its bottom too), a size and
// a height smaller than the screen's. The screen is its rectangle among the
// screens, in twips: a main screen right of another monitor or below it
// does not start at 0, 0.
bool IsUsablePlace(const WindowPlace& place, const QRect& screenTwips);
// The place of the first start (no place stored): centred on the available
// screen area, 85 % of it and at most 1400 x 900 pixels; twips.
WindowPlace FirstStartPlace(int32_t availableLeft, int32_t availableTop, int32_t availableWidth,
                            int32_t availableHeight);

// The user's unit icons: the "*.ico" files of the folder in name order, from
// the icon index `nextIndex` on. A file over 1 MB is not read; one that does
// not load, or whose picture is under 16 or over 32 pixels either way, is
// dropped; files once the index passes 1022 are not loaded.
std::vector<QImage> LoadUserIcons(const QString& folder, int nextIndex);
inline constexpr int kBuiltInUnitIcons = 89;  // ImgIcons(0) to ImgIcons(88)

class frmMain : public QMainWindow, public core::JobUi, public core::RecentFilesUi, public core::Shell {
  Q_OBJECT
 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // The one main window, or null.
  static frmMain* Instance();

  // Window state given to picture windows: 0 normal, 2 maximised.
  int16_t ChildState = 0;
  // Result of the last close attempt: true when it was refused or cancelled.
  bool ExitCancelled = false;
  // Seconds of event processing after the window hides on exit.
  double ExitGraceSeconds = 2;
  // The help file's full path (program folder and the name start-up set).
  QString HelpFilePath;
  // The donation page that Help > donate opens in the browser.
  QString DonationAddress = QStringLiteral("https://zavrel.example/donate");
  // Ends the program at once after the language switch restarted it (tests
  // replace it).
  std::function<void()> EndProgram = [] { QCoreApplication::quit(); };

  QMdiArea* mdiArea;
  std::map<int, QMenu*> menu;  // the top-level menus 1 to 7
  QAction* mnuStop;
  std::array<QAction*, core::kRecentFileCount> mnuFileMRU{};

  QWidget* Picture1;  // toolbar strip
  std::array<QLabel*, kToolbarButtonCount> Image1{};
  std::array<QFrame*, 4> Line2{};  // hover frame of the toolbar
  QFrame* Line1;
  std::vector<QFrame*> Line3;      // separators, created as needed
  QLabel* Label4;                  // land-cover switch
  QLabel* smallzv;                 // the window icon's picture, hidden
  QLabel* DecLat;                  // cursor latitude and longitude as plain numbers, hidden
  QLabel* DecLon;
  // The user's unit icons loaded at start, codes 90 and up (ImgIcons(89) on).
  std::vector<QImage> UserIcons;
  // Language submenu items 1 and up (mnuLanguage(1) is the designed "eng").
  std::vector<QAction*> mnuLanguage;

  QWidget* Picture2;               // status bar
  std::array<QFrame*, 4> Picture3{};  // lamp panel, text panel, message panel, size grip
  std::array<QLabel*, 3> Label3{};    // lamp captions
  std::array<QFrame*, 3> Shape2{};    // lamps
  // A status lamp (0..2) in the colour (0xRRGGBB), shown or hidden with its
  // caption; other lamps are left alone.
  void SetLampColour(int lamp, int32_t colour);
  void ShowLamp(int lamp, bool shown);
  QLabel* Label1;                  // percentage or ready text
  QLabel* Label2;                  // status message
  std::array<QFrame*, 2> Shape1{};    // progress fill and frame
  QTimer* Timer1;
  // What each tick calls (mainwindow/timertick.h). The window fills the
  // splash, the lamps, the job test, the live-position settings and the
  // point readers' idle files; the composition adds the services of the
  // subsystems above (picture labels, network redraw, live positions).
  TimerServices Timer1Services;

  // Home of each button on the strip (pixels), set by the layout for the
  // enabled buttons; the hit test and the pressed frame use them.
  std::array<int32_t, kToolbarButtonCount> ButtonHomeLeft{}, ButtonHomeTop{};
  // The button that has the hover frame (-1 none) and the mouse-button state
  // it was drawn with (0 up, 1 down; -1 after load).
  int16_t HoverButton = -1;
  int16_t HoverButtonState = -1;
  // Where the mouse went down on the size grip, twips.
  float GripPressX = 0, GripPressY = 0;

  // core::Shell. Item: the action named so (menu items are found by their objectName too).
  void RegisterCommand(const QString& controlName, core::CommandHandler handler) override;
  bool HasCommand(const QString& controlName) const override;
  bool RunCommand(const QString& controlName, int index = -1) override;
  QAction* Item(const QString& name) const override;
  QWidget* Window() override { return this; }
  void Relayout() override { MDIForm_Resize(); }
  void AddChild(QWidget* child) override;
  std::vector<QWidget*> Children() const override;
  QWidget* ActiveChild() const override;
  void AddActiveChildListener(std::function<void(QWidget*)> listener) override;
  int16_t ChildWindowState() const override { return ChildState; }
  void SetChildWindowState(int16_t state) override { ChildState = state; }
  QPixmap SizeGripPicture() const override;
  QString ProjectFileName() const override;
  QString StatusLabelText() const override;
  void AddJobLockListener(std::function<void(bool)> listener) override;
  // Nothing while a job runs; otherwise the read-out goes to the status
  // label and every cursor listener hears of the move.
  void SetCursorPosition(float longitude, float latitude, bool scroll) override;
  void AddCursorListener(std::function<void(float, float, bool)> listener) override;

  // Every menu item and toolbar button as control name and array index
  // (-1 for none): what the program must have a command for. Toolbar
  // buttons give the menu command they stand for; the elevation grid and
  // Stop buttons have their own handling and are left out.
  struct Control {
    QString name;
    int index;
  };
  static std::vector<Control> MenuItems();
  static std::vector<Control> ToolbarCommands();

  void MDIForm_Resize();
  // The toolbar's mouse events: a button's (x, y in pixels relative to the
  // button) and the strip's (pixels of the strip). button: 0 none, 1 left,
  // 2 right, 4 middle.
  void Image1_MouseMove(int index, int button, int x, int y);
  void Image1_MouseDown(int index, int button);
  void Image1_MouseUp(int index, int button, int x, int y);
  void Picture1_MouseMove(int button, int x, int y);
  void Picture1_MouseDown(int button, int x, int y);
  void Picture1_MouseUp(int button, int x, int y);
  // Runs button k's command as its release does (after closing the floating tool windows).
  void RunButtonCommand(int k);
  // The toolbar editor, modal; the layout follows.
  void ShowToolbarEditor();
  // The size grip: press and release, coordinates in twips within the grip.
  void Picture3_MouseDown(int index, float x, float y);
  void Picture3_MouseUp(int index, float x, float y);
  void Label3_DblClick(int index);
  // The language submenu from the loaded language names (item i for name
  // i, 1 to n - 1), the entry of the language in use ticked; nothing while
  // the submenu is shown or no language table is loaded (index 0).
  void LoadLanguageMenu(const QStringList& names, int16_t languageIndex);
  // Faces of the previous-map and next-map buttons (Image1(9) and Image1(10))
  // from the state pictures: 0 previous active, 1 next active, 2 previous
  // inactive, 3 next inactive.
  void SetMapHistoryPictures(int16_t previousPicture, int16_t nextPicture);
  // "Options - Internet - SRTM" from the menu captions, for the SRTM folder
  // warning of the map extraction.
  QString SrtmWarningHeading() const;
  // The close handling; returns the cancel flag.
  bool MDIForm_QueryUnload();
  // Offers to save the project's changed files and unloads every child
  // window; true when the user cancelled.
  bool CleanNet();
  // Writes the settings the main window keeps on exit.
  void SaveSettingsOnExit();
  // The system asks the program to end (SIGTERM or SIGHUP: a logout, a
  // shutdown, `kill`): the program ends without asking anybody, its status
  // 128 plus the signal (EndUnasked). A second request is the same end.
  void TerminationRequested();
  // The session manager asks for the program's data before the session ends
  // (a logout). With leave to ask the user, the close box's save offer is
  // shown for a changed project or new pictures; without it nothing is saved
  // unasked. A running job is stopped and nothing is asked, as the close box
  // only stops it. True when the user cancelled the offer: the logout is
  // then cancelled.
  bool CommitSessionData(bool interactionAllowed);
  // The session manager ends the program (its quit event): after a logout
  // CommitSessionData let go on, the program ends unasked with 0 (the save
  // offer was answered) and true is returned; otherwise false, and the quit
  // closes the windows as the close box does.
  bool SessionEnds();
  // Seconds the unwinding of an unasked end may take (a stopped job ending
  // through its own loop, a window's wait left) before the process ends
  // where it stands.
  double UnaskedEndSeconds = 5;

  // core::JobUi
  void PumpEvents() override;
  void OnBeginJob(int16_t kind) override;
  void OnEndJob() override;
  void ShowProgress(float value, float maximum) override;
  void ShowStatusText(const QString& text) override;
  void Sleep(int milliseconds) override;
  void SetProgressLabel(const QString& text) override;
  void LayoutMainWindow() override { MDIForm_Resize(); }
  void ClearPictureOverlays() override;
  int32_t TargetPictureWidth() override;
  int32_t TargetPictureHeight() override;

  // core::RecentFilesUi
  void ShowRecentEntry(int index, const QString& caption, bool visible) override;
  void SetMainTitle(const QString& title) override;

 public Q_SLOTS:
  void menu_Click(int index);
  void mnuStop_Click();
  void mnuFileMRU_Click(int index);
  void mnuFileExit_Click();
  void mnuFitMapUnits_Click();
  void mnuLanguage_Click(int index);
  void mnuHelpContents_Click();
  void mnuHelpSearch_Click();
  void mnuDonate_Click();
  void mnuViewToolbar_Click();
  void mnuViewStatusBar_Click();
  void mnuViewAutoRedraw_Click();
  void mnuMouseCoor_Click();
  void mnuWindowCascade_Click();
  void mnuWindowTileHorizontal_Click();
  void mnuWindowTileVertical_Click();
  void mnuWindowArrangeIcons_Click();
  // A press and release of the left button on button k, at its home.
  void Image1_Click(int index);
  void Label4_Click();
  void mnuTool_Click();
  void Timer1_Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  // A menu item's Ctrl key pressed with a layout of another script alone
  // (a Persian one): the item whose key lies at that key's place runs.
  bool TakeMenuKeyByPlace(QKeyEvent* key);
  // Runs a menu item for its key, the way its menu runs it.
  void RunItemKey(QAction* item);
  void MDIForm_Load();
  // Closes the floating tool windows as opening a menu does (the object
  // editor among them while it takes points); true when the object editor,
  // so asked, stayed open by its answer.
  bool CloseFloatingToolWindows();
  // The clean-up's closing of the floating tool windows and the object
  // editor, whose question is asked once: true when the editor stays open.
  bool ObjectEditorKeptOpen();
  // Moves children that a smaller window area no longer holds back into it.
  void KeepChildrenInReach();
  void FitLamps();
  void FitStatusLabel(QLabel* label);
  void DrawHoverFrame(int k, bool sunken);
  bool Shown(int k) const;
  bool loaded_ = false;
  // Ends the program with `status` and asks nobody: a running job is
  // stopped and ends through its own loop (its temporaries removed), the
  // settings are saved as the close box saves them and every event loop (a
  // window's wait for an answer among them) ends; the process ends where it
  // stands if that takes longer than UnaskedEndSeconds.
  void EndUnasked(int status);
  bool endingUnasked_ = false;
  bool forwardingKey_ = false;  // a minimised child's key on its way to its window
  bool sessionEnding_ = false;  // the session manager's logout goes on
  std::map<QString, QAction*> items_;
  std::map<QString, core::CommandHandler> commands_;
  std::vector<std::function<void(QWidget*)>> activeChildListeners_;
  std::vector<std::function<void(bool)>> jobLockListeners_;
  std::vector<std::function<void(float, float, bool)>> cursorListeners_;
  int mapHistoryListener_ = 0;  // removed with the window
};

}  // namespace mainwindow
