/*
 * Builds the visual coverage dialog, turns its controls into a VisualRequest and runs that request
 * on the current picture. The constructor makes the widgets and connections, and Form_Load fills
 * them from the network and study state, which must happen before the user sees them. Draw goes
 * through Apply_Click, which builds the request, writes the same values back to the shared state
 * and accepts. ShowVisualCoverage copies the request out of the dialog, lets the dialog go and
 * hands the copy to RunVisualFromDialog, so the study runs with no dialog open.
 */
#include "studies/ui/frmVisual.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "network/keptsettings.h"
#include "network/networkstate.h"
#include "studies/observer.h"
#include "studies/picturechecks.h"
#include "studies/studystate.h"
#include "studies/ui/dialogparts.h"
#include "studies/ui/studyrun.h"
#include "studies/visualcoverage.h"

namespace studies {

namespace {

using namespace dialogparts;

// Stored texts of the dialog.
const char kCaption[] = "064506460638063106470020067E064806340634";                        // visual coverage
const char kObserver[] = "0645063406270647062F0647002006A906460646062F0647";               // observer
const char kCoverage[] = "067E064806340634";  // coverage
const char kCursor[] = "064506A9062706460020064606450627";                                 // cursor
const char kNearGround[] = "062F0631002006460632062F06CC06A9002006330637062D00200632064506CC0646";  // near the ground surface
const char kFixedHeight[] = "06270631062A0641062706390020062B06270628062A";               // fixed height
const char kTarget[] = "0647062F0641";                                                    // target
const char kAzimuthRange[] = "0645062D062F0648062F06470020063106270633062A0627";          // azimuth range
// kMinimum and kMaximum serve both the azimuth and the elevation angle frames. Form_Load adds the
// degree sign to them, while the range captions below carry their unit in the text.
const char kMinimum[] = "062D062F0020062706420644";                                        // minimum
const char kMaximum[] = "062D062F062706A9062B0631";                                        // maximum
const char kStep[] = "06AF06270645";                                                       // step
const char kRadialRange[] = "0645062D062F0648062F06470020063406390627063906CC";           // radial range
const char kMinimumKm[] = "062D062F06270642064400200028006B006D0029";                      // minimum (km)
const char kMaximumKm[] = "062D062F062706A9062B063100200028006B006D0029";                  // maximum (km)
const char kAngleRange[] = "0645062D062F0648062F0647002006320627064806CC0647002006270631062A064106270639";  // elevation angle range
const char kPlot[] = "06370631062D";                                                       // plot
const char kContour[] = "06450646062D064606CC0020062A063106270632";                        // contour
const char kFillArea[] = "067E0631002006A90631062F0646002006450646063706420647";            // fill area
const char kUniform[] = "06CC06A9067E0627063106860647";                                    // uniform
const char kColour[] = "0631064606AF";                                                     // colour
const char kDraw[] = "062A0631063306CC0645";                                               // draw
const char kCancel[] = "0644063A0648";                                                     // cancel
const char kTargetAboveSea[] =
    "06270631062A06410627063900200647062F064100200628062706440627062A0631002006270632002006330637062D0020062F063106CC"
    "062700200028006D0029";  // target height above sea level (m)
const char kTargetAboveGround[] =
    "06270631062A06410627063900200647062F0641002006270632002006330637062D00200632064506CC064600200028006D0029";  // target height above the ground (m)
const char kSensorAboveGround[] =
    "06270631062A064106270639002006330646063306480631002006270632002006330637062D00200632064506CC064600200028006D0029";  // sensor height above the ground (m)

// The colour a check box keeps as its text colour.
// A box's colour: kept as its property and shown as a swatch beside its
// text, which keeps the dialog's text colour (a light colour as the text's
// own could not be read on the dialog's grey).
void SetTextColor(QCheckBox* box, int32_t color) {
  // The property is where the colour lives until Draw; the icon is only its picture.
  box->setProperty("color", color);
  // Red is in the low byte, then green, then blue: 0x00FF8000 gives r 0, g 128, b 255.
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  QPixmap swatch(14, 14);
  swatch.fill(QColor(r, g, b));
  QPainter frame(&swatch);
  frame.setPen(QColor(64, 64, 64));
  // A one-pixel pen draws the far edges at offset 13, so the frame lies on the outermost pixels of
  // the 14 by 14 swatch.
  frame.drawRect(0, 0, 13, 13);
  frame.end();
  box->setIcon(QIcon(swatch));
}
// A box that never had a colour set gives 0, which is black.
int32_t TextColor(const QCheckBox* box) { return box->property("color").toInt(); }

}  // namespace

// Creates and connects the controls without reading any setting; values come later, in Form_Load.
frmVisual::frmVisual(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmVisual"));
  setWindowTitle(Stored(kCaption));
  auto* top = new QGridLayout(this);
  // The window follows the layout's size hint, so it resizes itself when Option2_Click changes a
  // caption's length.
  top->setSizeConstraint(QLayout::SetFixedSize);
  // The boxes and labels start as children of the dialog; adding them to a frame's layout
  // reparents them to that frame.
  auto box = [this](const char* name) { return Named(new QLineEdit(this), QString::fromLatin1(name)); };
  auto label = [this](const char* hex, const char* name) {
    return Named(new QLabel(hex ? Stored(hex) : QString(), this), QString::fromLatin1(name));
  };

  Frame1 = Named(new QGroupBox(Stored(kObserver), this), QStringLiteral("Frame1"));
  auto* f1 = new QGridLayout(Frame1);
  Combo1 = Named(new QComboBox(Frame1), QStringLiteral("Combo1"));
  Label3 = label(kSensorAboveGround, "Label3");
  Text1 = box("Text1");
  f1->addWidget(Combo1, 0, 0, 1, 2);
  f1->addWidget(Label3, 1, 0);
  f1->addWidget(Text1, 1, 1);
  top->addWidget(Frame1, 0, 0);

  Frame2 = Named(new QGroupBox(Stored(kTarget), this), QStringLiteral("Frame2"));
  auto* f2 = new QGridLayout(Frame2);
  Option2[0] = Named(new QRadioButton(Stored(kNearGround), Frame2), QStringLiteral("Option2_0"));
  Option2[1] = Named(new QRadioButton(Stored(kFixedHeight), Frame2), QStringLiteral("Option2_1"));
  Label1 = label(kTargetAboveGround, "Label1");
  Text2 = box("Text2");
  f2->addWidget(Option2[0], 0, 0);
  f2->addWidget(Option2[1], 0, 1);
  f2->addWidget(Label1, 1, 0);
  f2->addWidget(Text2, 1, 1);
  top->addWidget(Frame2, 0, 1);

  Frame3 = Named(new QGroupBox(Stored(kAzimuthRange), this), QStringLiteral("Frame3"));
  auto* f3 = new QGridLayout(Frame3);
  Label7 = label(kMinimum, "Label7");
  Label8 = label(kMaximum, "Label8");
  Label9 = label(kStep, "Label9");
  Text3 = box("Text3");
  Text4 = box("Text4");
  Text5 = box("Text5");
  f3->addWidget(Label7, 0, 0);
  f3->addWidget(Text3, 0, 1);
  f3->addWidget(Label8, 1, 0);
  f3->addWidget(Text4, 1, 1);
  f3->addWidget(Label9, 2, 0);
  f3->addWidget(Text5, 2, 1);
  top->addWidget(Frame3, 1, 0);

  Frame4 = Named(new QGroupBox(Stored(kRadialRange), this), QStringLiteral("Frame4"));
  auto* f4 = new QGridLayout(Frame4);
  Label2 = label(kMinimumKm, "Label2");
  Label5 = label(kMaximumKm, "Label5");
  Text6 = box("Text6");
  Text7 = box("Text7");
  f4->addWidget(Label2, 0, 0);
  f4->addWidget(Text6, 0, 1);
  f4->addWidget(Label5, 1, 0);
  f4->addWidget(Text7, 1, 1);
  top->addWidget(Frame4, 1, 1);

  Frame5 = Named(new QGroupBox(Stored(kAngleRange), this), QStringLiteral("Frame5"));
  auto* f5 = new QGridLayout(Frame5);
  Label6 = label(kMinimum, "Label6");
  Label4 = label(kMaximum, "Label4");
  Text8 = box("Text8");
  Text9 = box("Text9");
  f5->addWidget(Label6, 0, 0);
  f5->addWidget(Text8, 0, 1);
  f5->addWidget(Label4, 1, 0);
  f5->addWidget(Text9, 1, 1);
  top->addWidget(Frame5, 2, 0);

  Frame6 = Named(new QGroupBox(Stored(kPlot), this), QStringLiteral("Frame6"));
  auto* f6 = new QGridLayout(Frame6);
  // Slot 0 is a filler, so that the indices match Check1, whose element 0 stays null and must not
  // be used.
  const char* checks[4] = {nullptr, kContour, kFillArea, kUniform};
  for (int i = 1; i <= 3; ++i) {
    Check1[size_t(i)] = Named(new QCheckBox(Stored(checks[i]), Frame6), QStringLiteral("Check1_%1").arg(i));
    f6->addWidget(Check1[size_t(i)], i - 1, 0);
  }
  for (int i = 1; i <= 2; ++i) {
    Command2[size_t(i)] = Named(new QPushButton(Stored(kColour), Frame6), QStringLiteral("Command2_%1").arg(i));
    // Disabled until Check1_Click finds the check box of the same index ticked.
    Command2[size_t(i)]->setEnabled(false);
    f6->addWidget(Command2[size_t(i)], i - 1, 1);
  }
  Command4 = Named(new QPushButton(QStringLiteral("B"), Frame6), QStringLiteral("Command4"));
  Command4->setFixedWidth(28);
  {
    QFont f = Command4->font();
    // Bold at the start because bold_ starts false; Command4_Click keeps the two opposite.
    f.setBold(true);
    Command4->setFont(f);
  }
  Command4->setVisible(false);
  f6->addWidget(Command4, 0, 2);
  top->addWidget(Frame6, 2, 1);

  auto* buttons = new QHBoxLayout;
  Apply = Named(new QPushButton(Stored(kDraw), this), QStringLiteral("Apply_0"));
  Apply->setDefault(true);
  Cancel = Named(new QPushButton(Stored(kCancel), this), QStringLiteral("Cancel"));
  buttons->addWidget(Apply);
  buttons->addWidget(Cancel);
  top->addLayout(buttons, 3, 0, 1, 2);

  for (int i = 0; i < 2; ++i)
    connect(Option2[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      // A change of choice toggles both radio buttons; reacting to the one switched on runs the
      // handler once.
      if (on) Option2_Click(i);
    });
  for (int i = 1; i <= 3; ++i) connect(Check1[size_t(i)], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
  for (int i = 1; i <= 2; ++i) connect(Command2[size_t(i)], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
  connect(Command4, &QPushButton::clicked, this, &frmVisual::Command4_Click);
  connect(Apply, &QPushButton::clicked, this, &frmVisual::Apply_Click);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Sorts the boxes into three kinds for the filter: 1 for the two heights, 0 for the two ranges
  // and 2 for the azimuth and elevation angle boxes.
  auto* conversion = new ConversionFilter(this, [this](QLineEdit* b) -> int16_t {
    if (b == Text1 || b == Text2) return 1;
    if (b == Text6 || b == Text7) return 0;
    return 2;
  });
  for (QLineEdit* b : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9}) b->installEventFilter(conversion);
}

// ShowVisualCoverage loads the form before showing it, so the flag keeps this from loading twice.
// A second load would call Command4_Click again for a bold contour and turn bold_ back off.
void frmVisual::showEvent(QShowEvent* event) {
  if (!loaded_) Form_Load();
  QDialog::showEvent(event);
}

// Fills the controls from the project and study state. It has no guard of its own against a second
// call; showEvent tests loaded_ for that.
void frmVisual::Form_Load() {
  loaded_ = true;
  network::NetworkStateRecord& net = network::NetworkState();
  const network::CoverageSettingsRecord& cs = net.CoverageSettings;
  StudyStateRecord& study = StudyState();
  core::TranslateForm(this);
  // Added after TranslateForm, since the sign is appended to whatever text the labels hold at that
  // point.
  const QString degree = QStringLiteral(" (") + core::TextState().DegreeSign + QStringLiteral(")");
  for (QLabel* l : {Label7, Label8, Label9}) l->setText(l->text() + degree);
  // The angle labels copy the finished azimuth captions, degree sign included.
  Label6->setText(Label7->text());
  Label4->setText(Label8->text());
  Combo1->clear();
  // Units count from 1 and combo rows from 0, so unit u sits in row u - 1 and the cursor entry
  // follows the last unit. With 3 units the cursor is row 3, which is observer number 4.
  for (int u = 1; u <= net.UnitCount; ++u) Combo1->addItem(net.Units[static_cast<size_t>(u)].Name.trimmed());
  Combo1->addItem(core::ResolveText(kCursor));
  // A current unit that is no real unit becomes the cursor's number, UnitCount + 1, so the row
  // chosen next always exists.
  if (!net.IsUnit(net.CurrentUnit)) net.CurrentUnit = static_cast<int16_t>(net.UnitCount + 1);
  Combo1->setCurrentIndex(net.CurrentUnit - 1);
  core::SetTextSelectAll(cs.SensorHeight, Text1);
  core::SetTextSelectAll(cs.TargetHeight, Text2);
  core::SetTextSelectAll(cs.AzimuthMin, Text3);
  core::SetTextSelectAll(cs.AzimuthMax, Text4);
  core::SetTextSelectAll(cs.AzimuthStep, Text5);
  core::SetTextSelectAll(cs.MinRange, Text6);
  core::SetTextSelectAll(cs.MaxRange, Text7);
  core::SetTextSelectAll(study.VisualAngleMin, Text8);
  core::SetTextSelectAll(study.VisualAngleMax, Text9);
  const bool aboveGround = study.TargetAboveGround != 0;
  Option2[aboveGround ? 0 : 1]->setChecked(true);
  // Called directly as well, because setChecked emits toggled only when the state changes. It sets
  // the captions and stores the flag as -1 or 0.
  Option2_Click(aboveGround ? 0 : 1);
  SetTextColor(Check1[1], cs.ContourColor);
  SetTextColor(Check1[2], cs.VisualColor);
  Check1[1]->setChecked(cs.Contour > 0);
  // Contour is 0 for none, 1 for plain and 2 for bold. bold_ is still false here, so one click
  // turns it on.
  if (cs.Contour > 1) Command4_Click();
  // Bit 0 of AreaStyle is the fill and bit 1 the uniform option, so 3 ticks both boxes.
  Check1[2]->setChecked((cs.AreaStyle & 1) != 0);
  Check1[3]->setChecked((cs.AreaStyle & 2) != 0);
  // Boxes left unticked emitted no signal, so the buttons that depend on them are brought into
  // line here.
  for (int i = 1; i <= 3; ++i) Check1_Click(i);
  // Taken last, after the load's own writes to the current unit and the target flag, so that done
  // compares with the settings as loaded.
  keptSettings_.Take();
}

// Accept, reject and the window's close button all end here, so the check for changed settings
// runs however the dialog is closed.
void frmVisual::done(int result) {
  // Settings the project file keeps, written by this dialog.
  keptSettings_.MarkIfChanged();
  QDialog::done(result);
}

// The index picks the caption, while the stored flag is read from the first radio button. The flag
// goes to the study state at once; Apply_Click reads the button again for the request.
void frmVisual::Option2_Click(int index) {
  Label1->setText(core::ResolveText(index == 1 ? kTargetAboveSea : kTargetAboveGround));
  Label3->setText(core::ResolveText(kSensorAboveGround));
  StudyState().TargetAboveGround = Option2[0]->isChecked() ? -1 : 0;
}

void frmVisual::Check1_Click(int index) {
  // Only the contour and the fill have a colour button; index 3, uniform, has none.
  if (index < 3) Command2[size_t(index)]->setEnabled(Check1[size_t(index)]->isChecked());
  // The bold button is shown while the contour is ticked, which the state of the contour's colour
  // button tells.
  Command4->setVisible(Command2[1]->isEnabled());
}

// The picker starts from the box's present colour, and its result stays on the box until
// Apply_Click copies it to the project.
void frmVisual::Command2_Click(int index) {
  QCheckBox* box = Check1[size_t(index)];
  SetTextColor(box, static_cast<int32_t>(core::PickColor(this, static_cast<uint32_t>(TextColor(box)))));
}

void frmVisual::Command4_Click() {
  // The caption is bold exactly while the flag is off.
  bold_ = !bold_;
  QFont f = Command4->font();
  f.setBold(!bold_);
  Command4->setFont(f);
}

void frmVisual::Apply_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  network::CoverageSettingsRecord& cs = net.CoverageSettings;
  StudyStateRecord& study = StudyState();
  // The lower bound is applied last, so it wins if the bounds ever cross. A sensor height of 0
  // becomes 0.5.
  auto clamped = [](double v, double lo, double hi) { return static_cast<float>(std::max(lo, std::min(hi, v))); };
  // The run's request from the controls; a box that holds no number leaves
  // the project's value.
  VisualRequest& r = request_;
  r = VisualRequest{};
  // Turns the combo row back into the observer number used by Form_Load, where UnitCount + 1 is
  // the cursor.
  const int16_t observer = static_cast<int16_t>(Combo1->currentIndex() + 1);
  const StudyObserver place = StudyObserverOf(observer);
  r.longitude = place.longitude;
  r.latitude = place.latitude;
  r.groundElevation = place.groundElevation;
  // For the two heights the project's value is clamped as well; the angles and ranges below take
  // the project's value as it stands.
  r.sensorHeight = clamped(static_cast<float>(Number(Text1).value_or(cs.SensorHeight)), 0.5, 99999);
  r.targetHeight = clamped(static_cast<float>(Number(Text2).value_or(cs.TargetHeight)), 0.5, 99999);
  r.targetAboveGround = Option2[0]->isChecked();
  const auto azimuthMin = Number(Text3), azimuthMax = Number(Text4), step = Number(Text5);
  // Each bound is clamped on its own: a typed 370 becomes 360.
  r.azimuthMin = azimuthMin ? clamped(*azimuthMin, 0, 360) : cs.AzimuthMin;
  r.azimuthMax = azimuthMax ? clamped(*azimuthMax, 0, 360) : cs.AzimuthMax;
  r.azimuthStep = step ? clamped(*step, 0.01, 45) : cs.AzimuthStep;
  const auto minRange = Number(Text6), maxRange = Number(Text7);
  // The maximum is settled before the minimum because it is the minimum's upper limit: with a
  // maximum of 20 km, a typed minimum of 50 becomes 20.
  r.maxRangeKm = maxRange ? clamped(*maxRange, 0.01, 1000) : cs.MaxRange;
  r.minRangeKm = minRange ? clamped(*minRange, 0.001, std::max<double>(0.001, r.maxRangeKm)) : cs.MinRange;
  const auto angleMin = Number(Text8), angleMax = Number(Text9);
  r.angleMinDeg = angleMin ? clamped(*angleMin, -89, 89) : study.VisualAngleMin;
  // A typed maximum cannot fall below the minimum: with a minimum of 10, a typed 5 becomes 10. The
  // inner max keeps the upper limit from dropping under a stored minimum above 89.
  r.angleMaxDeg = angleMax ? clamped(*angleMax, r.angleMinDeg, std::max<double>(r.angleMinDeg, 89)) : study.VisualAngleMax;
  r.contour = static_cast<int16_t>(!Check1[1]->isChecked() ? 0 : (bold_ ? 2 : 1));
  // Bits above the lowest two belong to no control here and are carried over: 6 with fill ticked
  // and uniform unticked gives 4 + 1 = 5.
  r.areaStyle =
      static_cast<int16_t>((cs.AreaStyle & ~3) | (Check1[2]->isChecked() ? 1 : 0) | (Check1[3]->isChecked() ? 2 : 0));
  // Colours are taken even from unticked boxes, so a chosen colour is kept while its option is
  // off.
  r.contourColor = TextColor(Check1[1]);
  r.color = TextColor(Check1[2]);
  // What the project keeps of it.
  net.CurrentUnit = observer;
  // Written only once the request is complete, since the fallbacks above read these same fields.
  // The clamped values are stored, so the next load shows what was run.
  cs.SensorHeight = r.sensorHeight;
  cs.TargetHeight = r.targetHeight;
  cs.AzimuthMin = r.azimuthMin;
  cs.AzimuthMax = r.azimuthMax;
  cs.AzimuthStep = r.azimuthStep;
  cs.MaxRange = r.maxRangeKm;
  cs.MinRange = r.minRangeKm;
  cs.Contour = r.contour;
  cs.AreaStyle = r.areaStyle;
  cs.ContourColor = r.contourColor;
  cs.VisualColor = r.color;
  // The angle limits are kept in the study state, not in the coverage settings.
  study.VisualAngleMin = r.angleMinDeg;
  study.VisualAngleMax = r.angleMaxDeg;
  // Set before accept, and nowhere else, so the caller can tell Draw from a cancelled dialog.
  draw_ = true;
  accept();
}

void ShowVisualCoverage(QWidget* owner) {
  if (RefuseStudyOverNoTerrain(false)) return;
  if (!CheckSourcePicture2D()) return;
  // These outlive the block below; the dialog's own request and combo are gone when it ends.
  bool draw = false;
  VisualRequest request;
  QString observer;
  {
    frmVisual dialog(owner);
    // Loaded before it is shown: centred over its owner at its real size.
    dialog.Form_Load();
    // Blocks until the dialog is closed; showEvent finds loaded_ set and leaves the form as it is.
    dialog.exec();
    draw = dialog.DrawRequested();
    request = dialog.Request();
    observer = dialog.Combo1->currentText();
  }
  if (draw) RunVisualFromDialog(request, observer);
}

// An observer outside the map is reported by name and nothing is drawn. Otherwise
// RunStudyOnCurrentPicture does the window work.
bool RunVisualFromDialog(const VisualRequest& request, const QString& observerName) {
  if (SayIfOffTheMap(observerName, request.longitude, request.latitude)) return false;
  StudyWindowRun how;
  how.keepWhat = core::ResolveText(kCoverage);
  // Asked before the picture is brought forward or cleared, so a request that does not apply
  // leaves it untouched. The lambdas hold request by reference and are called before
  // RunStudyOnCurrentPicture returns.
  how.ready = [&](pictures::Picture& picture) { return VisualCoverageApplies(request, picture); };
  return RunStudyOnCurrentPicture(how, [&](pictures::Picture& picture, core::JobSink& sink) {
    // An unfinished run gives false, which also skips the keep question.
    return RunVisualCoverage(request, picture, sink).finished;
  });
}

}  // namespace studies
