/*
 * Builds and runs the path viewer's window, from reading a profile text file to drawing it and
 * moving a cursor along it. A load, a resize, a swap of the ends or an option click leads to
 * Form1::DrawPathProfile, which renders Profile into the image that ProfilePicture paints, fills
 * Drawing with the geometry and lays the text labels over it. MovePathCursor then reads Profile
 * and Drawing together, so the two must describe the same path. The menu marks are the only store
 * of the view options, gathered by Options() for each drawing. RunPathViewer prepares texts and
 * message boxes before it creates the window.
 */
#include "pathviewer/ui/Form1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVersionNumber>

#include <algorithm>
#include <cmath>

#include "core/guard.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/clicks.h"
#include "core/ui/dialogs.h"
#include "core/ui/imagecanvas.h"
#include "core/ui/qttexts.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "pathviewer/profilefile.h"
#include "pathviewer/profilegeometry.h"
#include "pathviewer/profilepicture.h"
#include "platform/ui/clipboard.h"

namespace pathviewer {
namespace {

// Stored texts of the path viewer's window.
const char kFile[] = "$!0641062706CC0644";  // file
const char kLoad[] = "$!06280627063106AF06300627063106CC";  // load
const char kExit[] = "$!0020062E06310648062C";  // exit
const char kEdit[] = "$!0020064806CC0631062706CC0634";  // edit
const char kCopy[] = "$!002006A9067E06CC";  // copy
const char kSwap[] = "$!062C06270628062C062706CC06CC";  // swap
const char kOptions[] = "$!002006AF063206CC06460647";  // options
const char kFresnel[] = "$!064606480627062D06CC00200641063106460644";  // Fresnel zones
const char kClearanceZone[] = "$!064506460637064206470020062206320627062F";  // clearance zone
const char kCurvature[] = "$!06270646062D06460627062100200632064506CC0646";  // earth curvature
const char kOnGround[] = "$!00200632064506CC0646";  // ground
const char kOnRay[] = "$!0020067E0631062A0648";  // ray
const char kVertical[] = "$!00200645064206CC062706330020063906450648062F06CC";  // vertical scale
const char kAutomatic[] = "$!0020062E0648062F06A906270631";  // automatic
const char kHorizontal[] = "$!00200645064206CC06270633002006270641064206CC";  // horizontal scale
const char kColour[] = "$!0631064606AF";  // colour
const char kGround[] = "$!0632064506CC0646";  // ground
const char kSky[] = "$!06220633064506270646";  // sky
const char kLabels[] = "$!06280631068606330628002006470627";  // labels
const char kSystem[] = "$!063306CC0633062A0645";  // system
const char kPropagation[] = "$!06270646062A063406270631";  // propagation
const char kLandCover[] = "$!067E06480634063400200632064506CC0646";  // land cover
const char kHelp[] = "$!063106270647064606450627";  // help
const char kAbout[] = "$!0020062F06310628062706310647";  // about
// From here on the texts carry no "$!" in front: they go through core::ResolveText where they are
// used, while the marked ones above are set as menu captions before TranslateForm is called.
const char kExitFromProgram[] = "062E06310648062C00200627063200200628063106460627064506470020002E002E002E";  // exit from the program ...
const char kAreYouSure[] = "062206CC06270020002006450637064506260646002006470633062A06CC062F061F";  // are you sure?
const char kTextFormat[] = "064106310645062A00200641062706CC064400200645062A064606CC002000280054005800540029";  // text file format (TXT)
const char kOpenRadioPath[] = "062806270632002006A90631062F0646002006CC06A900200645063306CC0631002006310627062F06CC064806CC06CC";  // open a radio path
const char kVersion[] = "06460633062E06470020";  // version

QColor Color(int32_t c) { return core::CanvasColor(c); }

// A QLabel does not fill its background by default, so the palette colour shows only with
// auto-fill switched on.
void SetBackground(QLabel* label, int32_t color) {
  QPalette p = label->palette();
  p.setColor(QPalette::Window, Color(color));
  label->setPalette(p);
  label->setAutoFillBackground(true);
}

QString DefaultOpenFile(QWidget* owner, const QString& initial, const QString& description, const QString& pattern,
                        const QString& title) {
  return core::PickOpenFile(owner, initial, description, pattern, title, QString());
}

int32_t DefaultChooseColor(QWidget* owner, int32_t color) {
  // Fills the dialog's 16 custom slots with a grey ramp, from 15 for k = 1 to 255 for k = 16. This
  // happens at each call, so custom colours set by the user do not last to the next one.
  for (int k = 1; k <= 16; ++k) QColorDialog::setCustomColor(k - 1, QColor(16 * k - 1, 16 * k - 1, 16 * k - 1));
  const QColor chosen = core::AskColor(owner, Color(color));
  // Without a valid choice the old colour comes back, so the caller can store the result
  // unchecked.
  if (!chosen.isValid()) return color;
  return core::Rgb(chosen.red(), chosen.green(), chosen.blue());
}

}  // namespace

// Starts at 10 pixels and shrinks a pixel at a time until the ascent fits in 10 rows. A face with
// an ascent of 10.7 at 10 pixels and 9.6 at 9 ends at 9. At 6 pixels it stops even if the ascent
// is still too large, which keeps the digits readable and the loop finite.
QFont PictureTextFont(const QFont& base) {
  // A number's top stands 10 rows above the picture's bottom and its digits
  // sit on the baseline, an ascent below the top.
  QFont font = base;
  int pixels = 10;
  font.setPixelSize(pixels);
  while (pixels > 6 && QFontMetricsF(font).ascent() > 10) font.setPixelSize(--pixels);
  return font;
}

// Returns the one shared set by reference, so a caller can replace either function and the menu
// handlers use the replacement from then on.
ViewerDialogs& PathViewerDialogs() {
  static ViewerDialogs dialogs{DefaultOpenFile, DefaultChooseColor};
  return dialogs;
}

// ---- The picture ----

ProfilePicture::ProfilePicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Picture1"));
  setLayoutDirection(Qt::LeftToRight);
  // Without focus here, a click on the picture does not take the arrow keys away from the window.
  setFocusPolicy(Qt::NoFocus);
}

// The image is painted at its own size from the top left corner. The grey shows wherever it does
// not reach, such as the whole widget before the first drawing.
void ProfilePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(128, 128, 128));
  p.drawImage(0, 0, Image);
}

// The signal carries a column of the picture itself: 12.7 gives 12, where rounding would give 13.
void ProfilePicture::mousePressEvent(QMouseEvent* event) {
  // The column the pointer is over, also at a screen scale other than 1,
  // where the library hands the place rounded to the next column.
  Q_EMIT MouseDown(int(std::floor(core::ExactPointerPlace(*event).x())));
}

// ---- The window ----

Form1::Form1(const QString& commandLine, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("ZVpath"));
  // The window deletes itself once a close is accepted, so it must be created with new and not
  // used after that.
  setAttribute(Qt::WA_DeleteOnClose);

  // Menus.
  QMenuBar* bar = menuBar();
  // The action arrays are filled from 1, and the index is the number the click handlers receive.
  // Separators take an index too, so the handlers skip those numbers.
  QMenu* file = bar->addMenu(QString::fromLatin1(kFile));
  menu[1] = file->menuAction();
  menu1[1] = file->addAction(QString::fromLatin1(kLoad), this, [this] { menu1_Click(1); });
  menu1[3] = file->addSeparator();
  menu1[4] = file->addAction(QString::fromLatin1(kExit), this, [this] { menu1_Click(4); });
  QMenu* edit = bar->addMenu(QString::fromLatin1(kEdit));
  menu[2] = edit->menuAction();
  menu2[1] = edit->addAction(QString::fromLatin1(kCopy), this, [this] { menu2_Click(1); });
  menu2[2] = edit->addSeparator();
  menu2[3] = edit->addAction(QString::fromLatin1(kSwap), this, [this] { menu2_Click(3); });
  QMenu* options = bar->addMenu(QString::fromLatin1(kOptions));
  menu[3] = options->menuAction();
  // Qt inverts a checkable action's mark before it reports the click, so the handler already sees
  // the new state. Setting a mark from code does not report a click, so handlers may set marks
  // without calling each other.
  auto checkable = [this](QMenu* m, const QString& caption, std::function<void()> click) {
    QAction* a = m->addAction(caption, this, std::move(click));
    a->setCheckable(true);
    return a;
  };
  QMenu* fresnel = options->addMenu(QString::fromLatin1(kFresnel));
  menu3[1] = fresnel->menuAction();
  const QString fresnelNames[5] = {{}, QStringLiteral("&0.6F1"), QStringLiteral("&1F1"), QStringLiteral("&1.41F1"),
                                   QString::fromLatin1(kClearanceZone)};
  // The index is captured by value, because the loop variable is gone by the time the entry is
  // clicked.
  for (int i = 1; i <= 4; ++i) menu31[size_t(i)] = checkable(fresnel, fresnelNames[i], [this, i] { menu31_Click(i); });
  QMenu* curvature = options->addMenu(QString::fromLatin1(kCurvature));
  menu3[2] = curvature->menuAction();
  menu32[1] = checkable(curvature, QString::fromLatin1(kOnGround), [this] { menu32_Click(1); });
  menu32[2] = checkable(curvature, QString::fromLatin1(kOnRay), [this] { menu32_Click(2); });
  QMenu* vertical = options->addMenu(QString::fromLatin1(kVertical));
  menu3[3] = vertical->menuAction();
  const QString verticalNames[7] = {{},
                                    QString::fromLatin1(kAutomatic),
                                    QStringLiteral("&1     1:1"),
                                    QStringLiteral("&2   10:1"),
                                    QStringLiteral("&3   20:1"),
                                    QStringLiteral("&4   50:1"),
                                    QStringLiteral("&5 100:1")};
  for (int i = 1; i <= 6; ++i) menu33[size_t(i)] = checkable(vertical, verticalNames[i], [this, i] { menu33_Click(i); });
  QMenu* horizontal = options->addMenu(QString::fromLatin1(kHorizontal));
  menu3[4] = horizontal->menuAction();
  const QString horizontalNames[5] = {{}, QString::fromLatin1(kAutomatic), QStringLiteral("1km"), QStringLiteral("5km"),
                                      QStringLiteral("10km")};
  for (int i = 1; i <= 4; ++i)
    mnuhorz[size_t(i)] = checkable(horizontal, horizontalNames[i], [this, i] { mnuhorz_Click(i); });
  // The fourth colour and the third label entry carry the vertical scale's caption.
  QMenu* colour = options->addMenu(QString::fromLatin1(kColour));
  menu3[5] = colour->menuAction();
  const QString colourNames[5] = {{}, QString::fromLatin1(kGround), QString::fromLatin1(kGround),
                                  QString::fromLatin1(kSky), QString::fromLatin1(kVertical)};
  for (int i = 1; i <= 4; ++i)
    menu34[size_t(i)] = colour->addAction(colourNames[i], this, [this, i] { menu34_Click(i); });
  QMenu* labels = options->addMenu(QString::fromLatin1(kLabels));
  menu3[6] = labels->menuAction();
  const QString labelNames[4] = {{}, QString::fromLatin1(kSystem), QString::fromLatin1(kPropagation),
                                 QString::fromLatin1(kVertical)};
  for (int i = 1; i <= 3; ++i) menu35[size_t(i)] = checkable(labels, labelNames[i], [this, i] { menu35_Click(i); });
  menu3[7] = options->addSeparator();
  menu3[8] = checkable(options, QString::fromLatin1(kLandCover), [this] { menu3_Click(8); });
  QMenu* help = bar->addMenu(QString::fromLatin1(kHelp));
  menu[4] = help->menuAction();
  menu4[1] = help->addAction(QString::fromLatin1(kAbout), this, [this] { menu4_Click(); });
  // The null test lets the loops below run over whole index ranges: menu1[2], for one, is given no
  // action above.
  auto name = [](QAction* a, const QString& n) {
    if (a) a->setObjectName(n);
  };
  for (int i = 1; i <= 4; ++i) name(menu[size_t(i)], QStringLiteral("menu_%1").arg(i));
  for (int i = 1; i <= 4; ++i) name(menu1[size_t(i)], QStringLiteral("menu1_%1").arg(i));
  for (int i = 1; i <= 3; ++i) name(menu2[size_t(i)], QStringLiteral("menu2_%1").arg(i));
  for (int i = 1; i <= 8; ++i) name(menu3[size_t(i)], QStringLiteral("menu3_%1").arg(i));
  for (int i = 1; i <= 4; ++i) name(menu31[size_t(i)], QStringLiteral("menu31_%1").arg(i));
  for (int i = 1; i <= 2; ++i) name(menu32[size_t(i)], QStringLiteral("menu32_%1").arg(i));
  for (int i = 1; i <= 6; ++i) name(menu33[size_t(i)], QStringLiteral("menu33_%1").arg(i));
  for (int i = 1; i <= 4; ++i) name(mnuhorz[size_t(i)], QStringLiteral("mnuhorz_%1").arg(i));
  for (int i = 1; i <= 4; ++i) name(menu34[size_t(i)], QStringLiteral("menu34_%1").arg(i));
  for (int i = 1; i <= 3; ++i) name(menu35[size_t(i)], QStringLiteral("menu35_%1").arg(i));
  name(menu4[1], QStringLiteral("menu4_1"));

  // The picture area: the picture at its own size, the scroll bars over it.
  Viewport = new QWidget(this);
  Viewport->setObjectName(QStringLiteral("Viewport"));
  setCentralWidget(Viewport);
  // The picture is fitted on the viewport's own resize event, when the space left beside the menu
  // bar is known, rather than on the window's.
  Viewport->installEventFilter(this);
  Picture1 = new ProfilePicture(Viewport);
  // The same 400 x 200 that Form_Resize keeps as the smallest picture.
  Picture1->setGeometry(0, 0, 400, 200);
  connect(Picture1, &ProfilePicture::MouseDown, this, &Form1::Picture1_MouseDown);
  QFont fixed(QStringLiteral("Fixedsys"), 9);
  fixed.setStyleHint(QFont::TypeWriter);
  for (int k = 1; k <= 2; ++k) {
    Label1[size_t(k)] = new QLabel(Picture1);
    Label1[size_t(k)]->setObjectName(QStringLiteral("Label1_%1").arg(k));
    Label1[size_t(k)]->setFont(fixed);
    Label1[size_t(k)]->setTextFormat(Qt::PlainText);  // the site names come from the profile file
    Label1[size_t(k)]->setAlignment(k == 1 ? Qt::AlignLeft : Qt::AlignRight);
  }
  Label2 = new QLabel(Picture1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFont(fixed);
  Label2->setAlignment(Qt::AlignHCenter);
  Label3 = new QLabel(Picture1);
  Label3->setObjectName(QStringLiteral("Label3"));
  // The cursor line is a widget over the picture, not drawn into the image, so moving the cursor
  // needs no new drawing.
  Line1 = new QFrame(Picture1);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::NoFrame);
  Line1->setAutoFillBackground(true);
  {
    QPalette p = Line1->palette();
    p.setColor(QPalette::Window, Qt::black);
    Line1->setPalette(p);
  }
  for (QWidget* w : {static_cast<QWidget*>(Label1[1]), static_cast<QWidget*>(Label1[2]), static_cast<QWidget*>(Label2),
                     static_cast<QWidget*>(Label3), static_cast<QWidget*>(Line1)}) {
    // A press on a label or on the line passes through to the picture, so the cursor can also be
    // placed at the columns they cover.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->hide();
  }
  HScroll1 = new QScrollBar(Qt::Horizontal, Viewport);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  // The bar runs the way the picture is laid out, left to right: mirrored
  // with the window, its right end showed the picture's left part.
  HScroll1->setLayoutDirection(Qt::LeftToRight);
  VScroll1 = new QScrollBar(Qt::Vertical, Viewport);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  // Fills the corner where the two scroll bars meet, and is shown only when both are.
  Picture2 = new QWidget(Viewport);
  Picture2->setObjectName(QStringLiteral("Picture2"));
  Picture2->setAutoFillBackground(true);
  // The bars are reached with Tab, so a window smaller than its picture
  // scrolls from the keyboard too (Up, Down, Page Up, Page Down, Home, End);
  // a click leaves the focus where it was. Left and Right stay the cursor's
  // (the window sees keys before its controls, below).
  for (QScrollBar* bar : {HScroll1, VScroll1}) {
    bar->setFocusPolicy(Qt::TabFocus);
    bar->installEventFilter(this);
    bar->hide();
  }
  Picture2->setFocusPolicy(Qt::NoFocus);
  Picture2->hide();
  // A scroll value of 120 puts the picture's left edge at -120. Each bar changes one coordinate
  // and keeps the other.
  connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { Picture1->move(-v, Picture1->y()); });
  connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { Picture1->move(Picture1->x(), -v); });
  setFocusPolicy(Qt::StrongFocus);

  // Start-up.
  core::TextState().LanguageIndex = core::ReadLanguageIndex();
  core::TranslateForm(this);
  // Set again after the form has been translated, so that the picture stays left to right whatever
  // direction the window has by then.
  Picture1->setLayoutDirection(Qt::LeftToRight);
  // The starting options: 0.6F1 and the clearance zone, curvature on the ground, both scales
  // automatic, all three labels and no land cover. Setting them here draws nothing.
  for (int i : {1, 4}) menu31[size_t(i)]->setChecked(true);
  menu32[1]->setChecked(true);
  menu33[1]->setChecked(true);
  mnuhorz[1]->setChecked(true);
  for (int i = 1; i <= 3; ++i) menu35[size_t(i)]->setChecked(true);
  menu3[8]->setChecked(false);
  resize(600, 400);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centred; on a screen too small for it (1,366 x 768 at a scale of 2 is
    // 683 x 384) no larger than the work area, its title bar on it.
    const QRect s = screen->availableGeometry();
    // With 384 rows available, centring alone gives a top of (384 - 400) / 2 = -8, above the
    // screen's edge, hence the fitting to the work area.
    core::OpenWithinWorkArea(this, QSize(600, 400), QPoint(s.x() + (s.width() - 600) / 2, s.y() + (s.height() - 400) / 2));
  }
  // The colours and the marks above must be in place before a file is loaded, since loading it may
  // draw it at once.
  ViewerColors = DefaultViewerColors();
  if (!commandLine.isEmpty()) LoadPathFile(commandLine);
}

// The vertical scale is the menu index itself (1 automatic, 6 for 100:1), while the horizontal
// choice is one less (0 automatic, 1 to 3 for 1, 5 and 10 km). Reordering those menus would change
// what the drawing receives.
ViewOptions Form1::Options() const {
  ViewOptions o;
  for (int i = 1; i <= 4; ++i) o.Fresnel[size_t(i)] = menu31[size_t(i)]->isChecked();
  o.CurvatureOnGround = menu32[1]->isChecked();
  for (int i = 1; i <= 6; ++i)
    if (menu33[size_t(i)]->isChecked()) o.VerticalScale = i;
  o.HorizontalScaleChoice = 0;
  for (int i = 1; i <= 4; ++i)
    if (mnuhorz[size_t(i)]->isChecked()) o.HorizontalScaleChoice = i - 1;
  for (int i = 1; i <= 3; ++i) o.Labels[size_t(i)] = menu35[size_t(i)]->isChecked();
  o.LandCover = menu3[8]->isChecked();
  return o;
}

void Form1::LoadPathFile(const QString& path) {
  // Every point goes first; the file then fills what it can, and how far it
  // came decides between the message and the drawing. A file refused with
  // the message leaves the profile on show as it was (its sites, points and
  // last drawing), so that the picture, the cursor and the swap still agree.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Copies are needed because the clearing and the reading below work on Profile and Drawing in
  // place.
  const ViewerProfileRecord held = Profile;
  const ProfileDrawingRecord drawn = Drawing;
  ClearProfilePoints(Profile);
  Drawing.Bulge.fill(0);
  Drawing.FresnelRadius.fill(0);
  Drawing.Clearance.fill(0);
  const ProfileReadOutcome outcome = ReadPathProfileFile(path, Profile);
  // The normal pointer is back before a message can open, so the user does not answer it under the
  // wait cursor.
  QApplication::restoreOverrideCursor();
  // A refused file is remembered too, as long as it exists; a path that names no file leaves the
  // former starting place.
  if (QFileInfo(path).isFile()) LastProfilePath = path;  // the open dialog starts there
  if (outcome.ShowsMessage()) {
    // Restored before the message opens, so a redraw while it is on screen finds a whole profile
    // again.
    Profile = held;
    Drawing = drawn;
    core::ShowMessage(ProfileErrorMessage(path, outcome.Error), core::vbExclamation);
    return;
  }
  menu3[8]->setEnabled(outcome.LandCover);
  if (outcome.Draws()) DrawPathProfile();
}

// Draws in a fixed order: hide the old labels and cursor, render into a new image of the picture's
// present size, place the labels the drawing asked for, then set the cursor. Hiding first matters
// because a drawing that stops early may ask for no labels and places no cursor, and the old ones
// would stay over the new picture.
void Form1::DrawPathProfile() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  core::RunGuarded("DrawPathProfile", [this] {
    for (QWidget* w : {static_cast<QWidget*>(Label1[1]), static_cast<QWidget*>(Label1[2]),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3), static_cast<QWidget*>(Line1)})
      w->hide();
    Picture1->Image = QImage(Picture1->size(), QImage::Format_RGB32);
    core::ImageCanvas canvas(Picture1->Image, core::Rgb(128, 128, 128));
    canvas.SetFont(PictureTextFont(Picture1->font()));
    canvas.Hold();
    ProfileLabels labels;
    const bool drawn = pathviewer::DrawPathProfile(canvas, Profile, Options(), ViewerColors, Drawing, labels);
    const int W = Picture1->width();
    // The labels' lines with Persian words read right to left, as the
    // window's words do, each value in its own order; the picture under
    // them is laid out left to right.
    if (labels.SitesShown) {
      for (int k = 1; k <= 2; ++k) {
        QLabel* l = Label1[size_t(k)];
        SetBackground(l, ViewerColors[3]);
        l->setText(core::RightToLeftIsolatedLines(labels.SiteText[size_t(k)]));
        l->adjustSize();
        // The label must have its final size here, because the right one is placed by its width:
        // 100 wide in a picture of 600, it starts at 496 and leaves 4 columns free.
        l->move(k == 1 ? 3 : W - l->width() - 4, 3);
        l->show();
      }
    }
    if (labels.PropagationShown) {
      SetBackground(Label2, ViewerColors[3]);
      Label2->setText(core::RightToLeftIsolatedLines(labels.PropagationText));
      Label2->adjustSize();
      Label2->move((W - Label2->width()) / 2, 3);
      Label2->show();
    }
    Picture1->update();
    // The cursor starts at the point of least clearance. After an incomplete drawing it stays
    // hidden, as Drawing then lacks the geometry it reads.
    if (drawn) MovePathCursor(float(Drawing.MinClearanceDistance), CursorMode::ToDistance);
  });
  // Qt stacks override cursors, so each set needs its own restore. Both stand outside the guarded
  // body to keep the pair together.
  QApplication::restoreOverrideCursor();
}

// The mode says what value means: a distance along the path, a column of the picture or a number
// of points to step. All three are turned into a point index first, and the text, label and line
// follow from that index alone.
void Form1::MovePathCursor(float value, CursorMode mode) {
  core::RunGuarded("MovePathCursor", [&] {
    CursorIndex = int16_t(ChoosePathCursorPoint(Profile, Drawing, CursorIndex, value, mode));
    const CursorReadout r = PathCursorReadout(Profile, Drawing, CursorIndex, menu3[8]->isChecked());
    if (!r.Shown) return;
    Label3->setText(r.Text);
    Label3->adjustSize();
    // The site and propagation labels on show are handed over so that the place chosen can take
    // account of them. The test is isHidden and not isVisible: a file given on the command line is
    // drawn before the window is shown, when no child counts as visible although its label is in
    // use.
    std::vector<QRect> topLabels;
    for (QLabel* l : {Label1[1], Label1[2], Label2})
      if (!l->isHidden()) topLabels.push_back(l->geometry());
    const CursorLabelPlace place = PlaceCursorLabel(r, Label3->width(), Label3->height(), Picture1->width(),
                                                    Picture1->height(), topLabels);
    Label3->setAlignment(place.AlignLeft ? Qt::AlignLeft : Qt::AlignRight);
    Label3->move(place.Left, place.Top);
    Label3->show();
    // Raised above the other labels and the line, so that the readout stays legible where they
    // meet.
    Label3->raise();
    // The line spans the whole picture, scrolled or not.
    Line1->setGeometry(r.X, 0, 1, Picture1->height());
    Line1->show();
  });
}

// Works out which bars are needed, places them and sets their ranges. It relies on the picture
// having its new size already, so it runs after the resize in Form_Resize.
void Form1::SetPathScrollBars() {
  core::RunGuarded("SetPathScrollBars", [this] {
    if (isMinimized()) return;
    if (Picture1->x() > 0) Picture1->move(0, Picture1->y());
    if (Picture1->y() > 0) Picture1->move(Picture1->x(), 0);
    int availableW = Viewport->width(), availableH = Viewport->height();
    int visibleW = Picture1->width(), visibleH = Picture1->height();
    bool needH = false, needV = false;
    const int barH = HScroll1->sizeHint().height(), barW = VScroll1->sizeHint().width();
    // One bar can make the other necessary. With a viewport of 300 x 250, a picture of 400 x 250
    // and bars 16 thick, the horizontal bar leaves 234 rows, so the vertical one is needed too and
    // leaves 284 columns; a second pass lowers visibleW to 284. The flags take each bar's
    // thickness off only once, so the loop ends.
    while (visibleW > availableW || visibleH > availableH) {
      if (visibleW > availableW) {
        visibleW = availableW;
        if (!needH) {
          needH = true;
          availableH -= barH;
        }
      }
      if (visibleH > availableH) {
        visibleH = availableH;
        if (!needV) {
          needV = true;
          availableW -= barW;
        }
      }
    }
    HScroll1->setVisible(needH);
    VScroll1->setVisible(needV);
    HScroll1->setGeometry(0, availableH, availableW, barH);
    VScroll1->setGeometry(availableW, 0, barW, availableH);
    for (QScrollBar* s : {HScroll1, VScroll1}) {
      s->setPageStep(10);
      s->setMinimum(0);
      s->raise();
    }
    // The range is the part of the picture out of sight: in the example above 250 - 234 = 16 rows
    // and 400 - 284 = 116 columns. When the maximum falls below the current value, Qt lowers the
    // value and the picture moves with it.
    VScroll1->setMaximum(std::max(0, Picture1->height() - visibleH));
    HScroll1->setMaximum(std::max(0, Picture1->width() - visibleW));
    if (needH && needV) {
      Picture2->setGeometry(availableW, availableH, barW, barH);
      Picture2->show();
      Picture2->raise();
    } else {
      Picture2->hide();
    }
  });
}

// The picture follows the viewport but stays at least 400 x 200; below that the bars appear. The
// size must be set before the drawing, which makes its image from it.
void Form1::Form_Resize() {
  Picture1->move(0, Picture1->y());
  Picture1->resize(std::max(Viewport->width(), 400), std::max(Viewport->height(), 200));
  DrawPathProfile();
  SetPathScrollBars();
}

// The resize is handled here and still passed on, while Left and Right on a scroll bar are
// consumed: returning true keeps the bar from scrolling as the cursor moves.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Viewport && event->type() == QEvent::Resize) Form_Resize();
  if ((watched == HScroll1 || watched == VScroll1) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// The exit entry calls close(), so it leads to the same question as the window's own close button.
// Ignoring the event keeps the window open; accepting it also ends the event loop that
// RunPathViewer waits in.
void Form1::closeEvent(QCloseEvent* event) {
  const QString text = core::ResolveText(kExitFromProgram) + QLatin1Char('\r') + core::ResolveText(kAreYouSure);
  if (core::ShowMessage(text, core::vbYesNo | core::vbQuestion) == core::vbYes) {
    event->accept();
    QCoreApplication::exit(0);
  } else {
    event->ignore();
  }
}

// Also called from eventFilter for keys pressed on a scroll bar. Other keys must reach the base
// class, or its handling of them is lost.
void Form1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Left) MovePathCursor(-1, CursorMode::ByPoints);
  else if (event->key() == Qt::Key_Right) MovePathCursor(+1, CursorMode::ByPoints);
  else QMainWindow::keyPressEvent(event);
}

// The column is relative to the picture, not the viewport, so a scrolled picture needs no
// correction.
void Form1::Picture1_MouseDown(int x) { MovePathCursor(float(x), CursorMode::ToPosition); }

void Form1::menu1_Click(int index) {
  if (index == 1) {
    const QString path = PathViewerDialogs().OpenFile(this, LastProfilePath, core::ResolveText(kTextFormat),
                                                      QStringLiteral("*.txt"), core::ResolveText(kOpenRadioPath));
    // An empty path means that no file was chosen, and the profile on show stays.
    if (!path.isEmpty()) LoadPathFile(path);
  } else if (index == 4) {
    close();
  }
}

void Form1::menu2_Click(int index) {
  if (index == 1) {
    platform::ClearClipboard();
    // Only the image is copied. The site, propagation and cursor labels and the cursor line are
    // separate widgets and are not part of it.
    platform::SetClipboardPicture(Picture1->Image, QString());
  } else if (index == 3) {
    // The swap changes Profile in place, so the drawing must follow at once: until then Drawing
    // still describes the former direction.
    SwapPathEnds(Profile);
    DrawPathProfile();
  }
}

void Form1::menu3_Click(int index) {
  if (index != 8) return;
  DrawPathProfile();  // the action has inverted its own mark
}

void Form1::menu31_Click(int) { DrawPathProfile(); }

// Both marks are set from the index, because a click on the entry already marked has just cleared
// it. This keeps exactly one of the two marked.
void Form1::menu32_Click(int index) {
  menu32[1]->setChecked(index == 1);
  menu32[2]->setChecked(index != 1);
  DrawPathProfile();
}

// Marks the clicked entry and clears the rest, again also when the click had unmarked it, so that
// Options finds exactly one scale.
void Form1::menu33_Click(int index) {
  for (int i = 1; i <= 6; ++i) menu33[size_t(i)]->setChecked(i == index);
  DrawPathProfile();
}

void Form1::mnuhorz_Click(int index) {
  for (int i = 1; i <= 4; ++i) mnuhorz[size_t(i)]->setChecked(i == index);
  DrawPathProfile();
}

// The menu index is also the slot in ViewerColors. Slot 3 colours the backgrounds of the site and
// propagation labels as well, which the redraw brings up to date.
void Form1::menu34_Click(int index) {
  ViewerColors[size_t(index)] = PathViewerDialogs().ChooseColor(this, ViewerColors[size_t(index)]);
  DrawPathProfile();
}

void Form1::menu35_Click(int) { DrawPathProfile(); }

// Shows only the first two parts of the version: 2.5.1 appears as 2.5, and an empty version as
// 0.0.
void Form1::menu4_Click() {
  const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
  const core::TextStateRecord& t = core::TextState();
  core::ShowMessage(t.ProductDescription + QLatin1Char('\r') + core::ResolveText(kVersion) +
                        QString::number(v.majorVersion()) + QLatin1Char('.') + QString::number(v.minorVersion()) +
                        QLatin1Char('\r') + t.MakerCallSign,
                    core::vbOKOnly);
}

// Must run before a Form1 is created, since the constructor translates the window and may show a
// message about the file it loads.
QTranslator* PreparePathViewerProgram() {
  core::TextState().IsMainProgram = 0;
  QTranslator* texts = core::InstallPersianQtTexts();  // the message boxes' buttons as the planning program shows them
  core::BindMessageBox();
  return texts;
}

int RunPathViewer(const QString& commandLine) {
  PreparePathViewerProgram();
  // Not deleted here: the window removes itself on closing. The value returned below is the exit
  // code that closeEvent passes on, 0.
  auto* window = new Form1(commandLine);
  window->show();
  return QApplication::exec();
}

}  // namespace pathviewer
