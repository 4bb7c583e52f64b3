/*
 * Shows an antenna pattern as a polar cut or a 3-D view, with a cursor that reads out the gain in
 * one direction. Controls write into State, PlotInputs gathers State and the controls into one
 * record, and the render functions paint that into the image of Picture1. Each finished plot is
 * also kept in SavedPlot, from which the picture is restored before a cursor is drawn again.
 * State.Busy holds back drawing while the window is being filled or the 3-D view is made. The
 * colours are read at opening and saved at closing.
 */
#include "editors/ui/frmAntenna.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/clicks.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "editors/editorsettings.h"
#include "editors/ui/patternrender.h"
#include "editors/ui/plotbox.h"
#include "editors/ui/showpatternviewer.h"
#include "geodesy/conversion.h"
#include "geodesy/geodesystate.h"
#include "network/antenna.h"
#include "platform/ui/clipboard.h"

namespace editors {
namespace {

// Stored texts of the window.
const char kCaption[] = "0627064406AF064806CC002006220646062A0646";                // antenna pattern
const char kAntenna[] = "06220646062A0646";                                        // antenna
const char kAzimuth[] = "063106270633062A0627";                                    // azimuth
const char kElevation[] = "06270631062A064106270639002E002006320627064806CC0647";  // elevation angle
const char kGain[] = "0628064706310647";                                           // gain
const char kScale[] = "0645064206CC0627063300200028006400420029";                  // scale (dB)
const char kGridLines[] = "062E06370648063700200634062806A90647";                  // grid lines
const char kLabels[] = "06280631068606330628002006470627";                         // labels
const char kVertical[] = "063906450648062F06CC";                                   // vertical
const char k3D[] = "06330647002006280639062F06CC";                                 // 3-D (the 2-D plot is shown)
const char k2D[] = "062F064806280639062F06CC";                                     // 2-D (the 3-D view is shown)
const char kCopy[] = "06A9067E06CC";                                               // copy
const char kPlotColor[] = "0631064606AF00200627064406AF0648";                      // pattern colour
const char kGridColor[] = "0631064606AF00200634062806A90647";                      // grid colour
const char kBackColor[] = "0631064606AF00200632064506CC06460647";                  // background colour

constexpr int32_t kPlotSize = 480;  // the square plot, pixels

// The editor settings are saved as text, so a colour is written as a plain decimal number.
QString ColorText(uint32_t c) { return QString::number(c); }

}  // namespace

// Builds the controls at fixed places, then lets Form_Load fill them and draw the first plot. The
// request is copied, because Form_Load overwrites parts of it.
frmAntenna::frmAntenna(QWidget* owner, const PatternViewRequest& request) : QDialog(owner), Request(request) {
  setObjectName(QStringLiteral("frmAntenna"));
  setWindowTitle(core::StoredCaption(kCaption));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setModal(true);
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
  };

  Picture1 = new PlotBox(this);
  named(Picture1, "Picture1");
  Picture1->SetDrawingSize(kPlotSize, kPlotSize);
  Picture1->move(8, 8);
  // With a plot of 480 pixels the controls start at 496, and the window comes out 724 wide and 496
  // high.
  const int32_t x0 = kPlotSize + 16, w = 220;
  Combo1 = new QComboBox(this);
  named(Combo1, "Combo1");
  Combo1->setGeometry(x0, 8, w, 26);
  Frame1 = new QGroupBox(core::StoredCaption(kAntenna), this);
  named(Frame1, "Frame1");
  Frame1->setGeometry(x0, 42, w, 160);
  // Takes the pointers by reference, so one call creates a label and its box and also sets the two
  // members. The places are relative to Frame1.
  auto row = [&](QLabel*& label, QLineEdit*& box, const char* labelName, const char* boxName, const char* text,
                 int32_t y) {
    label = new QLabel(core::StoredCaption(text), Frame1);
    named(label, labelName);
    label->setGeometry(8, y, 120, 24);
    box = new QLineEdit(Frame1);
    named(box, boxName);
    box->setGeometry(132, y, 80, 24);
  };
  row(Label2, Text1, "Label2", "Text1", kAzimuth, 22);
  row(Label5, Text4, "Label5", "Text4", kElevation, 54);
  row(Label3, Text2, "Label3", "Text2", kGain, 86);
  row(Label4, Text3, "Label4", "Text3", kScale, 118);
  // The row helper puts its widgets into Frame1, but the scale belongs to the plot and not to the
  // antenna. setParent moves a widget to the corner of its new parent, so the geometry has to be
  // set afterwards, now in window coordinates.
  Label4->setParent(this);
  Text3->setParent(this);
  Label4->setGeometry(x0 + 8, 210, 120, 24);
  Text3->setGeometry(x0 + 132, 210, 80, 24);
  auto check = [&](const char* name, const char* text, int32_t y, bool ticked) {
    auto* c = new QCheckBox(core::StoredCaption(text), this);
    named(c, name);
    c->setGeometry(x0, y, w, 24);
    c->setChecked(ticked);
    return c;
  };
  Check1 = check("Check1", kGridLines, 242, true);
  Check2 = check("Check2", kLabels, 268, true);
  Check3 = check("Check3", kVertical, 294, false);
  auto button = [&](const char* name, const char* text, int32_t y) {
    auto* b = new QPushButton(core::StoredCaption(text), this);
    named(b, name);
    b->setGeometry(x0, y, w, 28);
    // Buttons in a dialog are auto-default otherwise, and Enter in a text box would press one of
    // them.
    b->setAutoDefault(false);
    return b;
  };
  Command1 = button("Command1", k3D, 326);
  Command2 = button("Command2", kCopy, 360);
  Command3 = button("Command3", kPlotColor, 394);
  Command4 = button("Command4", kGridColor, 428);
  Command5 = button("Command5", kBackColor, 462);
  resize(x0 + w + 8, kPlotSize + 16);
  // The plot and the controls stand at fixed places: the window is made no
  // smaller than they need, so none is cut off out of reach.
  setMinimumSize(size());

  // The window sees keys before its controls; the plot and the pointing
  // boxes report their mouse.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

  // Runs before the connections below, so filling the pattern list and choosing its entry do not
  // start a plot for each change.
  Form_Load();

  // These changes lead to the polar plot, also when the 3-D view is showing.
  connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { DrawPolarPattern(); });
  for (QCheckBox* c : {Check1, Check2, Check3}) connect(c, &QCheckBox::toggled, this, [this] { DrawPolarPattern(); });
  connect(Command1, &QPushButton::clicked, this, &frmAntenna::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmAntenna::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmAntenna::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &frmAntenna::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &frmAntenna::Command5_Click);
}

// Every widget has the window or Frame1 as its parent, and Qt deletes them with it.
frmAntenna::~frmAntenna() = default;

// The enabled state of Combo1 doubles as the flag for a freely chosen antenna. Form_Load sets it,
// and the mouse and arrow keys move the cursor only while it holds, so disabling the list for
// another reason would stop them too.
bool frmAntenna::Free() const { return Combo1->isEnabled(); }
bool frmAntenna::Vertical() const { return Check3->isChecked(); }

QFont frmAntenna::WindowFont9() const {
  QFont f = font();
  f.setPointSize(9);
  return f;
}

// Fills the window in a fixed order: translation, pattern list, opening values, colours, boxes,
// then a single plot. A failed translation is ignored and the window opens with the captions it
// has.
void frmAntenna::Form_Load() {
  try {
    core::TranslateForm(this);
  } catch (...) {
  }
  // Each box written below runs Text_Change, which asks for a plot; while Busy is set those
  // requests return at once.
  State.Busy = true;
  const QStringList patterns = network::AntennaFileList();
  Combo1->addItems(patterns);
  const PatternViewerOpening o = OpenPatternViewer(Request, patterns);
  Combo1->setCurrentIndex(o.Entry);

  State.GridColor = ParseColorSetting(EditorSetting("AntGridColor"),
                                      kDefaultGridColor);
  State.PlotColor = ParseColorSetting(EditorSetting("AntPlotColor"),
                                      kDefaultPlotColor);
  BackColor = ParseColorSetting(EditorSetting("AntBackColor"),
                                kDefaultBackColor);

  // Text3 is not in this list: the plot's scale can be changed even when the antenna and its
  // pointing are given.
  for (QWidget* c : std::initializer_list<QWidget*>{Combo1, Text1, Text4, Text2}) c->setEnabled(o.Free);
  // From here on Request holds the values decided for this opening, and the plot and its first
  // cursor read them from there.
  Request.Mode = o.Mode;
  Request.CursorElevation = o.CursorElevation;
  // Text1 and Text4 are written further down, and when their text changes these two are replaced
  // by what is read back from the boxes.
  State.PointingAzimuth = o.PointingAzimuth;
  State.PointingElevation = o.PointingElevation;

  // Writing the boxes runs their change handlers, which store the values.
  for (QLineEdit* box : {Text1, Text4, Text2, Text3})
    connect(box, &QLineEdit::textChanged, this, [this, box] { Text_Change(box); });
  core::SetTextSelectAll(o.AzimuthText, Text1);
  core::SetTextSelectAll(o.ElevationText, Text4);
  core::SetTextSelectAll(o.GainText, Text2);
  core::SetTextSelectAll(o.ScaleText, Text3);

  // The units are added after the translation, which therefore gets the labels without them.
  const QString degree = core::TextState().DegreeSign;
  Label2->setText(Label2->text() + QStringLiteral(" (") + degree + QLatin1Char(')'));
  Label5->setText(Label5->text() + QStringLiteral(" (") + degree + QLatin1Char(')'));
  Label3->setText(Label3->text() + QStringLiteral(" (dBi)"));

  State.Busy = false;
  DrawPolarPattern();
}

// One handler serves the four boxes, and only the value of the box that changed is read again. It
// runs at every change of text, so the plot follows the typing.
void frmAntenna::Text_Change(QLineEdit* box) {
  if (box == Text1) State.PointingAzimuth = float(core::ReadTextBoxInRange(kAzimuthRange.Min, kAzimuthRange.Max, box));
  if (box == Text4)
    State.PointingElevation = float(core::ReadTextBoxInRange(kElevationRange.Min, kElevationRange.Max, box));
  if (box == Text2) State.Gain = float(core::ReadTextBoxInRange(kGainRange.Min, kGainRange.Max, box));
  if (box == Text3) State.ScaleDb = PatternScaleFromBox(core::ReadTextBoxInRange(kScaleRange.Min, kScaleRange.Max, box));
  DrawPolarPattern();
}

// Both views draw from this one record, so a new plot option has to be added here to reach them.
PatternPlotInputs frmAntenna::PlotInputs() const {
  const core::TextStateRecord& t = core::TextState();
  PatternPlotInputs in;
  in.GridColor = State.GridColor;
  in.PlotColor = State.PlotColor;
  in.BackColor = BackColor;
  in.Gain = State.Gain;
  in.ScaleDb = State.ScaleDb;
  in.PointingAzimuth = State.PointingAzimuth;
  in.PointingElevation = State.PointingElevation;
  in.Mode = Request.Mode;
  in.CursorElevation = Request.CursorElevation;
  in.Grid = Check1->isChecked();
  in.Labels = Check2->isChecked();
  in.Vertical = Vertical();
  in.Title = Combo1->currentText();
  in.DegreeWord = t.DegreeSign;
  in.LabelFont = QFont(t.SmallFontName.isEmpty() ? QStringLiteral("Sans Serif") : t.SmallFontName);
  // QFont accepts only point sizes above zero, so an unset size becomes 7.
  in.LabelFont.setPointSize(t.SmallFontSize > 0 ? t.SmallFontSize : 7);
  in.TitleFont = WindowFont9();
  // The compass words are kept south, north, east, west; the 3-D view names them north, east, south, west.
  in.CompassWords = {t.CompassWords[1], t.CompassWords[2], t.CompassWords[0], t.CompassWords[3]};
  return in;
}

// Draws the cut, saves it, and only then adds the opening cursor. Exceptions end here, since Qt
// does not support them passing through its event handling.
void frmAntenna::DrawPolarPattern() {
  if (State.Busy) return;
  try {
    QString caption = core::StoredCaption(k3D);
    // The caption names the view that a click leads to, and Command1_Click reads it to tell which
    // one is showing.
    core::SetControlCaption(Command1, caption);
    const PatternPlotInputs in = PlotInputs();
    lastPlotLeftTitleFont_ = in.Labels && !in.Vertical;
    const int16_t slot = network::LoadAntennaPattern(Combo1->currentText());
    // The renderer receives the pattern as a function from direction and pointing to gain, so it
    // needs to know nothing of slots.
    DrawPolarPatternImage(Picture1->Image(), in, [slot](float az, float el, float aAz, float tilt) {
      return network::ComputeAntennaGain(az, el, aAz, tilt, slot);
    });
    // The copy is taken before the cursor is drawn; otherwise restoring it would bring back an old
    // cursor line.
    SavedPlot = Picture1->Image().copy();
    // Mode serves as the cursor's azimuth as well: a value of 0 or more is the direction to mark,
    // and a negative one means no cursor at opening.
    if (Request.Mode >= 0) {
      opaqueCursorText_ = true;  // the text background is still opaque at the end of the plot
      ShowPatternCursor(Request.Mode, Request.CursorElevation);
      opaqueCursorText_ = false;
    }
    Picture1->update();
  } catch (...) {
    // An exception may have skipped the reset above, and later cursors must not inherit the opaque
    // text.
    opaqueCursorText_ = false;
  }
}

// Leaves State.Busy set on return; the caller, Command1_Click, clears it. Without that, later
// plots and cursors would be refused.
void frmAntenna::Draw3D() {
  State.Busy = true;
  QString caption = core::StoredCaption(k2D);
  core::SetControlCaption(Command1, caption);
  // Qt keeps override cursors on a stack, so this one needs exactly one restore. The catch below
  // makes sure that the restore is reached after a failure too.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    PatternPlotInputs in = PlotInputs();
    // The direction labels take the font the last polar plot left: the
    // title's after a horizontal cut with labels, the labels' otherwise.
    if (lastPlotLeftTitleFont_) in.LabelFont = in.TitleFont;
    const int16_t slot = network::LoadAntennaPattern(Combo1->currentText());
    DrawPattern3DImage(Picture1->Image(), in, [slot](float az, float el, float aAz, float tilt) {
      return network::ComputeAntennaGain(az, el, aAz, tilt, slot);
    });
    SavedPlot = Picture1->Image().copy();
    Picture1->update();
  } catch (...) {
  }
  QApplication::restoreOverrideCursor();
}

// Paints the line and the readout straight into the picture and does not remove an earlier cursor.
// Callers first restore the saved plot or, as DrawPolarPattern does, draw a fresh one.
void frmAntenna::ShowPatternCursor(float azimuth, float elevation) {
  if (State.Busy) return;
  try {
    const CursorLine line = PatternCursorLine(azimuth, elevation, Vertical());
    // The angle is remembered so that the arrow keys go on from the cursor last shown, whether it
    // came from a click or from the opening.
    State.CursorAngle = line.Angle;
    const int16_t slot = network::LoadAntennaPattern(Combo1->currentText());
    // The pattern's value is relative to the gain in Text2: with 12 dBi there and -3 dB from the
    // pattern, the readout gets 9.
    const double total =
        double(State.Gain) +
        network::ComputeAntennaGain(azimuth, elevation, State.PointingAzimuth, State.PointingElevation, slot);
    const QStringList readout = PatternCursorReadout(azimuth, elevation, total, core::TextState().DegreeSign);
    DrawPatternCursorImage(Picture1->Image(), line.LineAngle, readout, BackColor, WindowFont9(), opaqueCursorText_);
    Picture1->update();
  } catch (...) {
  }
}

void frmAntenna::RestoreSavedPlot() {
  // SavedPlot is null before the first plot and after closing, and the picture then stays as it
  // is. Nothing is repainted here; that is left to the callers.
  if (!SavedPlot.isNull()) Picture1->Image() = SavedPlot.copy();
}

// Turns the clicked pixel into plot coordinates, those into a whole angle, and the angle into the
// direction whose gain is shown.
void frmAntenna::Picture1_MouseDown(const QPoint& pixel) {
  if (State.Busy || !Free()) return;
  try {
    RestoreSavedPlot();
    bool invertible = false;
    // The plot is drawn through this transform, so its inverse leads from the pixel back to plot
    // coordinates. For a transform without an inverse Qt returns the identity, and the point would
    // mean nothing, hence the check below.
    const QPointF at = PatternPlotTransform(Picture1->ScaleWidth(), Picture1->ScaleHeight())
                           .inverted(&invertible)
                           .map(QPointF(pixel));
    // The old cursor is already gone from the image, so the box must be repainted even if the
    // click gives no new one.
    Picture1->update();
    if (!invertible) return;
    const std::optional<int32_t> angle = PatternClickAngle(at.x(), at.y(), Vertical());
    if (!angle) return;
    const CursorDirection d = PatternCursorFromAngle(*angle, Vertical());
    ShowPatternCursor(d.Azimuth, d.Elevation);
  } catch (...) {
  }
}

// The result tells whether the key was used. Without Shift, Ctrl or Alt it is false, so a plain
// arrow still moves the caret in a text box or the choice in the list.
bool frmAntenna::StepCursor(int32_t step, Qt::KeyboardModifiers modifiers) {
  if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) || !Free()) return false;
  try {
    RestoreSavedPlot();
    // The step is made on the stored angle, and ShowPatternCursor then stores the angle that
    // belongs to the new direction.
    State.CursorAngle = StepPatternCursor(State.CursorAngle, step, Vertical());
    const CursorDirection d = PatternCursorFromAngle(State.CursorAngle, Vertical());
    ShowPatternCursor(d.Azimuth, d.Elevation);
  } catch (...) {
  }
  return true;
}

// Sees the events of the child widgets before they do; returning true keeps an event from the
// child. This is how Escape closes the window and a modified arrow moves the cursor whichever
// control has the focus.
bool frmAntenna::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
    if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)
      return StepCursor(key->key() == Qt::Key_Left ? -1 : 1, key->modifiers());
  }
  if (watched == Picture1 && event->type() == QEvent::MouseButtonPress) {
    // The pixel the pointer is over, also at a screen scale other than 1,
    // where the library hands the place rounded to the next pixel.
    const QPointF at = core::ExactPointerPlace(*static_cast<QMouseEvent*>(event));
    // Rounding down keeps the pointer in its own pixel: 10.6 lies in pixel 10, while rounding to
    // the nearest would give 11.
    Picture1_MouseDown(QPoint(int(std::floor(at.x())), int(std::floor(at.y()))));
    return true;
  }
  // Shift and a click on an angle box opens the conversion tool for that box. The modifiers must
  // be Shift alone, and the release is still passed on to the box.
  if ((watched == Text1 || watched == Text4) && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier) {
    geodesy::GeodesyState().ConversionKind = geodesy::kConversionAngle;
    core::ShowConversionTool(static_cast<QLineEdit*>(watched));
  }
  return QDialog::eventFilter(watched, event);
}

// Handles keys that arrive at the window itself, which the filter on the children does not see.
void frmAntenna::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
      StepCursor(event->key() == Qt::Key_Left ? -1 : 1, event->modifiers()))
    return;
  QDialog::keyPressEvent(event);
}

void frmAntenna::Command1_Click() {
  if (State.Busy) return;
  // The button's text is the only record of which view is showing, so it is compared with the
  // resolved form of the text that DrawPolarPattern sets.
  if (core::GetControlCaption(Command1) == core::ResolveText(k3D)) Draw3D();
  else DrawPolarPattern();
  State.Busy = false;
}

// The cursor is painted into the image, so a visible cursor and its readout are copied along with
// the plot.
void frmAntenna::Command2_Click() {
  platform::ClearClipboard();
  platform::SetClipboardPicture(Picture1->Image(), QString());
}

// The new colour goes into State at once but is saved only when the window closes. As with the
// other two colours, the redraw gives the polar plot.
void frmAntenna::Command3_Click() {
  State.PlotColor = core::PickColor(this, State.PlotColor);
  DrawPolarPattern();
}

void frmAntenna::Command4_Click() {
  State.GridColor = core::PickColor(this, State.GridColor);
  DrawPolarPattern();
}

void frmAntenna::Command5_Click() {
  // The background colour is also passed to the cursor drawing, so it is kept for later cursors as
  // well as for the plot.
  BackColor = core::PickColor(this, BackColor);
  DrawPolarPattern();
}

// The close (Escape or the close box): the colours are kept for the next
// opening, the snapshot is released.
void frmAntenna::done(int result) {
  // The flag makes a repeated call skip the saving and only pass the result on.
  if (!closed_) {
    closed_ = true;
    SaveEditorSetting("AntGridColor", ColorText(State.GridColor));
    SaveEditorSetting("AntPlotColor", ColorText(State.PlotColor));
    SaveEditorSetting("AntBackColor", ColorText(BackColor));
    // A null image makes RestoreSavedPlot do nothing from now on.
    SavedPlot = QImage();
  }
  QDialog::done(result);
}

}  // namespace editors
