/*
 * Builds the combined coverage dialog, keeps it in step with the shared network and study records,
 * and runs the study that its Draw button asks for. Many handlers write straight into those
 * records as the user edits, while the ticks of the unit list and the choices of the two upper
 * combos reach them when a command stores them. Draw packs the choices into a CombinedRequest and
 * closes the dialog. ShowCombinedCoverage takes that request out and passes it to
 * RunCombinedFromDialog, which supplies the study with hooks for frames, grids, logging and the
 * data file. Loading a data file closes the dialog too, but ends in a plot of that file.
 */
#include "studies/ui/frmCombine.h"

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/jobs.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/paths.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/tempfiles.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/keypreview.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "geodesy/conversion.h"
#include "geodesy/geodesystate.h"
#include "network/antenna.h"
#include "network/keptsettings.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/unitdrawing.h"
#include "network/unitvalues.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureoverlay.h"
#include "pictures/pictureset.h"
#include "pictures/sigfile.h"
#include "pictures/windowacts.h"
#include "radiolink/linkstate.h"
#include "studies/combinedcoverage.h"
#include "studies/studysettings.h"
#include "studies/combinedialog.h"
#include "studies/coveragelog.h"
#include "studies/coveragesetup.h"
#include "studies/framesfolder.h"
#include "network/netfrequency.h"
#include "studies/ports.h"
#include "studies/picturechecks.h"
#include "studies/signalplot.h"
#include "studies/ui/signalplotrun.h"
#include "studies/studystate.h"
#include "studies/studytarget.h"
#include "studies/ui/studyrun.h"
#include "terrain/choicesettings.h"
#include "terrain/sampling.h"
#include "terrain/terrainstate.h"

namespace studies {

namespace {

// Stored texts of the dialog.
const char kCaption[] = "$!067E064806340634002006310627062F06CC064806CC06CC0020062A063106A906CC062806CC002006A906270631062A063206CC0646";  // combined cartesian radio coverage
const char kMobileUnit[] = "$!06480627062D062F0020063306CC06270631";  // mobile unit
const char kInNetwork[] = "$!062F063100200634062806A90647";  // in network
const char kFixedUnits[] = "$!06480627062D062F0647062706CC0020062B06270628062A0020";  // fixed units
const char kAntennaPattern[] = "$!0627064406AF064806CC002006220646062A0646";  // antenna pattern
const char kAzimuth[] = "$!063106270633062A0627";  // azimuth
const char kElevationAngle[] = "$!06320627064806CC0647002006270631062A064106270639";  // elevation angle
const char kDrawPattern[] = "$!06310633064500200627064406AF0648";  // draw pattern
const char kViewPattern[] = "$!0645063406270647062F064700200627064406AF0648";  // view pattern
const char kAntennaHeight[] = "$!06270631062A064106270639002006220646062A064600200028004D0029";  // antenna height (M)
const char kBackColour[] = "$!0631064606AF0020067E063300200632064506CC06460647";  // background colour
const char kDrawBackground[] = "$!0631063306450020067E063300200632064506CC06460647";  // draw background
const char kSmall[] = "$!06A90648068606A9";  // small
const char kPreview[] = "$!067E06CC0634002006460645062706CC0634";  // preview
const char kNetworkAntennas[] = "$!06270633062A06410627062F06470020062706320020062A0646063806CC06450627062A002006220646062A064600200634062806A906470020";  // use network antenna settings
const char kSaveRaster[] = "$!0630062E06CC063106470020062F0627062F0647002000520061007300740065007200200634062806A906470020062F063100200641062706CC0644";  // save network raster data in a file
const char kSaveUnselected[] = "$!0630062E06CC06310647002006480627062D062F0647062706CC06CC002006A90647002006270646062A062E06270628002006460634062F0647002006270646062F";  // save units that are not selected
const char kSavePictures[] = "$!0630062E06CC063106470020062A0635064806CC06310020067E0648063406340020062F0631002006340627062E06470020";  // save coverage picture in a folder
const char kMaxRange[] = "$!062D062F062706A9062B0631002006280631062F00200028006B006D0029";  // maximum range (km)
const char kLinkDirection[] = "$!063106270633062A062706CC0020067E06CC06480646062F";  // link direction
const char kMobileReceiver[] = "$!06AF06CC06310646062F064700200645062A062D063106A9";  // mobile receiver
const char kMobileTransmitter[] = "$!064106310633062A0646062F064700200645062A062D063106A9";  // mobile transmitter
const char kMethod[] = "$!063106480634";  // method
const char kWholePicture[] = "$!062A0645062706450020062A0635064806CC0631";  // whole picture
const char kSelection[] = "$!06270646062A062E06270628";  // selection
const char kSignalRange[] = "$!062F06270645064606470020063306CC06AF0646062706440020062C0647062A0020063106330645";  // signal range to draw
const char kFrom[] = "$!0627063200200028003E0020003D0029";  // from (>=)
const char kTo[] = "$!062806470028003C0029";  // to (<)
const char kBestUnit[] = "$!06280647062A063106CC0646002006480627062D062F";  // best unit
const char kLeastSI[] = "$!06A90645062A063106CC0646002006450642062F06270631002000530020002F0020004900200028006400420029";  // least S/I (dB)
const char kNetworkModelText[] = "$!0645062F064400200634062806A90647";  // network model
const char kColour[] = "$!0631064606AF";  // colour
const char kRainbow[] = "$!0631064606AF06CC0646002006A9064506270646";  // rainbow
const char kUniform[] = "$!06CC06A9067E0627063106860647";  // uniform
const char kCellSize[] = "$!06270646062F0627063206470020062A0631063306CC0645002000280070006900780065006C0029";  // drawing size (pixel)
const char kDraw[] = "$!062A0631063306CC0645";  // draw
const char kCancel[] = "$!0644063A0648";  // cancel
const char kLoadSettings[] = "$!06280627063106AF06300627063106CC0020062A0646063806CC06450627062A";  // load settings
const char kSaveSettings[] = "$!0630062E06CC063106470020062A0646063806CC06450627062A";  // save settings
// Texts without the leading "$!" go through core::ResolveText at the moment they are used, in file
// dialogs and messages. Those with it are set on the controls as they stand, before Form_Load has
// the whole form translated.
const char kCoverageData[] = "062F0627062F06470020067E064806340634";  // coverage data
const char kTextFile[] = "0641062706CC064400200645062A064606CC002000280054005800540029";  // text file (TXT)
const char kLoadCoverageData[] =  // load coverage data
    "06280627063106AF06300627063106CC0020062F0627062F064700200020067E064806340634";
const char kLoadData[] = "$!06280627063106AF06300627063106CC0020062706370644062706390627062A";  // load data
const char kCoverageFile[] = "0641062706CC06440020067E064806340634002000280043004F00560029";  // coverage file (COV)
const char kSaveCoverageFile[] = "0630062E06CC06310647002006CC06A900200641062706CC064400200020067E064806340634";  // save a coverage file
const char kOpenCoverageFile[] = "06280627063206A90631062F064600200641062706CC06440020067E064806340634";  // open coverage file
const char kCombinedCoverage[] = "067E0648063406340020062A063106A906CC062806CC";  // combined coverage
const char kNotMembers[] =
    "06480627062D062F0647062706CC0020063206CC063100200639063606480020062706CC064600200634062806A906470020064606CC0633"
    "062A0646062F002006480020062F063100200645062D062706330628064700200634063106A9062A00200646064506CC200C06A906460646"
    "062F003A0020";  // these units are not members of this net and take no part:
const char kOffTheMap[] =  // these units lie off the map and take no part:
    "06480627062D062F0647062706CC0020063206CC06310020062806CC06310648064600200627063200200646064206340647002006470633"
    "062A0646062F002006480020062F063100200645062D062706330628064700200634063106A9062A00200646064506CC200C06A906460646"
    "062F003A0020";
const char kWriteFailed[] = "062E063706270020062F06310020064606480634062A064600200641062706CC0644";  // error writing the file

// Returns the coded text unchanged. The constructor puts it on the controls in this form, and
// core::TranslateForm runs over them afterwards, so a text set this way after Form_Load would not
// get that pass.
QString Stored(const char* hex) { return QString::fromLatin1(hex); }

// Reads a box without holding the number to a range. Draw and the pattern viewer clamp the result
// themselves; BuildColourScale passes it on as typed.
double Val(const QLineEdit* box) { return core::TypedBoxNumber(box->text()); }

// Gives the control its object name and returns it, so that creating, naming and storing it is one
// expression. Ownership stays with the Qt parent passed to the constructor of the control.
template <typename T>
T* Named(T* control, const QString& name) {
  control->setObjectName(name);
  return control;
}
template <typename T>
T* Named(T* control, const char* name) {
  return Named(control, QString::fromLatin1(name));
}

// Splits a stored colour number into red, green and blue through FromColorValue and paints the
// label with a style sheet. It changes the sample alone; callers store the colour themselves.
void ShowColour(QLabel* sample, int32_t colour) {
  const core::RgbColor c = FromColorValue(colour);
  sample->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3); border: 1px solid black;")
                            .arg(c.red)
                            .arg(c.green)
                            .arg(c.blue));
}

}  // namespace

// Creates the controls, then connects the signals, then installs the event filter, and calls
// Form_Load last. The order matters: Form_Load clicks check boxes to restore their state, and the
// handlers this sets off show, hide and enable controls from several groups, so these must exist
// and be connected by then.
frmCombine::frmCombine(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmCombine"));
  setWindowTitle(Stored(kCaption));
  auto* top = new QGridLayout(this);
  // The layout holds the dialog at its size hint, so showing or hiding a frame resizes the window
  // without further code.
  top->setSizeConstraint(QLayout::SetFixedSize);

  // Mobile unit and net.
  auto* head = new QGridLayout;
  Label2 = Named(new QLabel(Stored(kMobileUnit), this), "Label2");
  Combo1 = Named(new QComboBox(this), "Combo1");
  Label3 = Named(new QLabel(Stored(kInNetwork), this), "Label3");
  Combo2 = Named(new QComboBox(this), "Combo2");
  head->addWidget(Label2, 0, 0);
  head->addWidget(Combo1, 1, 0);
  head->addWidget(Label3, 0, 1);
  head->addWidget(Combo2, 1, 1);
  top->addLayout(head, 0, 0, 1, 2);

  // Fixed units and the current unit's antenna.
  Frame2 = Named(new QGroupBox(Stored(kFixedUnits), this), "Frame2");
  auto* units = new QGridLayout(Frame2);
  List1 = Named(new QListWidget(Frame2), "List1");
  List1->setMinimumHeight(160);
  units->addWidget(List1, 0, 0, 2, 1);
  // Created without a title: List1_Click puts the name of the shown unit there.
  Frame4 = Named(new QGroupBox(Frame2), "Frame4");
  auto* antenna = new QGridLayout(Frame4);
  Label10 = Named(new QLabel(Stored(kAntennaPattern), Frame4), "Label10");
  Combo3 = Named(new QComboBox(Frame4), "Combo3");
  Label1 = Named(new QLabel(Stored(kAzimuth), Frame4), "Label1");
  Text3 = Named(new QLineEdit(Frame4), "Text3");
  Label4 = Named(new QLabel(Stored(kElevationAngle), Frame4), "Label4");
  Text6 = Named(new QLineEdit(Frame4), "Text6");
  Check3 = Named(new QCheckBox(Stored(kDrawPattern), Frame4), "Check3");
  Command6 = Named(new QPushButton(Stored(kViewPattern), Frame4), "Command6");
  Label7 = Named(new QLabel(Stored(kAntennaHeight), Frame4), "Label7");
  Text4 = Named(new QLineEdit(Frame4), "Text4");
  Command9 = Named(new QPushButton(Stored(kBackColour), Frame4), "Command9");
  Shape2 = Named(new QLabel(Frame4), "Shape2");
  Shape2->setFixedSize(24, 16);
  antenna->addWidget(Label10, 0, 0, 1, 2);
  antenna->addWidget(Combo3, 1, 0, 1, 2);
  antenna->addWidget(Label1, 2, 0);
  antenna->addWidget(Label4, 2, 1);
  antenna->addWidget(Text3, 3, 0);
  antenna->addWidget(Text6, 3, 1);
  antenna->addWidget(Check3, 4, 0);
  antenna->addWidget(Command6, 4, 1);
  antenna->addWidget(Label7, 5, 0, 1, 2);
  antenna->addWidget(Text4, 6, 0);
  auto* back = new QHBoxLayout;
  back->addWidget(Command9);
  back->addWidget(Shape2);
  antenna->addLayout(back, 6, 1);
  units->addWidget(Frame4, 0, 1);
  Frame5 = Named(new QGroupBox(Stored(kAntennaPattern), Frame2), "Frame5");
  auto* pattern = new QHBoxLayout(Frame5);
  Check6 = Named(new QCheckBox(Stored(kDrawBackground), Frame5), "Check6");
  Check7 = Named(new QCheckBox(Stored(kSmall), Frame5), "Check7");
  Command8 = Named(new QPushButton(Stored(kPreview), Frame5), "Command8");
  pattern->addWidget(Check6);
  pattern->addWidget(Check7);
  pattern->addWidget(Command8);
  units->addWidget(Frame5, 1, 1);
  // Hidden (no unit chosen, or one that takes no part), the antenna frame
  // keeps its room, so the controls below it stay where they are.
  QSizePolicy antennaPolicy = Frame4->sizePolicy();
  antennaPolicy.setRetainSizeWhenHidden(true);
  Frame4->setSizePolicy(antennaPolicy);
  // Unlike Frame4, this frame gives up its room when hidden, so the dialog grows when it appears.
  // That is why Check3_Click checks the position on the screen afterwards.
  Frame5->hide();
  top->addWidget(Frame2, 1, 0, 1, 2);

  // Options.
  auto* options = new QVBoxLayout;
  Check8 = Named(new QCheckBox(Stored(kNetworkAntennas), this), "Check8");
  Check2 = Named(new QCheckBox(Stored(kSaveRaster), this), "Check2");
  // The caption comes in Form_Load, built from the translated text of Check2.
  Check15 = Named(new QCheckBox(this), "Check15");
  Check5 = Named(new QCheckBox(Stored(kSaveUnselected), this), "Check5");
  Check11 = Named(new QCheckBox(QStringLiteral("Complete.wav"), this), "Check11");
  Check4 = Named(new QCheckBox(Stored(kSavePictures), this), "Check4");
  Check17 = Named(new QCheckBox(QStringLiteral("PNG"), this), "Check17");
  Check17->hide();
  Check9 = Named(new QCheckBox(Stored(kMaxRange), this), "Check9");
  Text5 = Named(new QLineEdit(this), "Text5");
  // Stays off until Check9_Click sees the range limit ticked.
  Text5->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(Check8), static_cast<QWidget*>(Check2), static_cast<QWidget*>(Check15),
                     static_cast<QWidget*>(Check5), static_cast<QWidget*>(Check11)})
    options->addWidget(w);
  auto* pictures = new QHBoxLayout;
  pictures->addWidget(Check4);
  pictures->addWidget(Check17);
  options->addLayout(pictures);
  auto* range = new QHBoxLayout;
  range->addWidget(Check9);
  range->addWidget(Text5);
  options->addLayout(range);
  Frame6 = Named(new QGroupBox(Stored(kLinkDirection), this), "Frame6");
  auto* direction = new QVBoxLayout(Frame6);
  Option2[0] = Named(new QRadioButton(Stored(kMobileReceiver), Frame6), "Option2_0");
  Option2[1] = Named(new QRadioButton(Stored(kMobileTransmitter), Frame6), "Option2_1");
  direction->addWidget(Option2[0]);
  direction->addWidget(Option2[1]);
  Frame3 = Named(new QGroupBox(Stored(kMethod), this), "Frame3");
  auto* method = new QVBoxLayout(Frame3);
  Option3[0] = Named(new QRadioButton(Stored(kWholePicture), Frame3), "Option3_0");
  Option3[1] = Named(new QRadioButton(Stored(kSelection), Frame3), "Option3_1");
  Option3[0]->setChecked(true);
  // Form_Load enables this choice when the map holds a selection to work in.
  Option3[1]->setEnabled(false);
  method->addWidget(Option3[0]);
  method->addWidget(Option3[1]);
  // Direction and method side by side: the dialog fits a small screen with
  // a unit's antenna shown.
  auto* choices = new QHBoxLayout;
  choices->addWidget(Frame6);
  choices->addWidget(Frame3);
  options->addLayout(choices);
  options->addStretch(1);
  top->addLayout(options, 2, 0);

  // The signal range and its colours.
  Frame1 = Named(new QGroupBox(Stored(kSignalRange), this), "Frame1");
  auto* signal = new QGridLayout(Frame1);
  Option1[0] = Named(new QRadioButton(QStringLiteral("S-Unit"), Frame1), "Option1_0");
  Option1[1] = Named(new QRadioButton(QStringLiteral("dBm"), Frame1), "Option1_1");
  // The captions of this button and the next depend on the microvolt text of the program's
  // settings, so Form_Load sets them.
  Option1[2] = Named(new QRadioButton(Frame1), "Option1_2");
  Option1[3] = Named(new QRadioButton(Frame1), "Option1_3");
  for (int k = 0; k < 4; ++k) signal->addWidget(Option1[size_t(k)], 0, k);
  Label11 = Named(new QLabel(Stored(kFrom), Frame1), "Label11");
  Label5 = Named(new QLabel(Stored(kTo), Frame1), "Label5");
  Text1[0] = Named(new QLineEdit(Frame1), "Text1_0");
  Text1[1] = Named(new QLineEdit(Frame1), "Text1_1");
  // The upper limit opens when either Check1 or Check13 is ticked; both handlers work out the same
  // condition, so the order of the clicks does not matter.
  Text1[1]->setEnabled(false);
  Check13 = Named(new QCheckBox(Frame1), "Check13");
  signal->addWidget(Label11, 1, 0);
  signal->addWidget(Label5, 1, 1);
  signal->addWidget(Text1[0], 2, 0);
  signal->addWidget(Text1[1], 2, 1);
  signal->addWidget(Check13, 2, 2);
  Check12 = Named(new QCheckBox(Stored(kBestUnit), Frame1), "Check12");
  Label8 = Named(new QLabel(Stored(kLeastSI), Frame1), "Label8");
  Text7 = Named(new QLineEdit(Frame1), "Text7");
  Label8->hide();
  Text7->hide();
  signal->addWidget(Check12, 3, 0);
  signal->addWidget(Label8, 3, 1);
  signal->addWidget(Text7, 3, 2);
  Check14 = Named(new QCheckBox(QStringLiteral("\u03A3"), Frame1), "Check14");
  Check16 = Named(new QCheckBox(Stored(kNetworkModelText), Frame1), "Check16");
  signal->addWidget(Check14, 4, 0);
  signal->addWidget(Check16, 4, 1);
  Command1 = Named(new QPushButton(Stored(kColour), Frame1), "Command1");
  Shape1 = Named(new QLabel(Frame1), "Shape1");
  Shape1->setFixedSize(24, 16);
  Check1 = Named(new QCheckBox(Stored(kRainbow), Frame1), "Check1");
  Check10 = Named(new QCheckBox(Stored(kUniform), Frame1), "Check10");
  signal->addWidget(Command1, 5, 0);
  signal->addWidget(Shape1, 5, 1);
  signal->addWidget(Check1, 5, 2);
  signal->addWidget(Check10, 5, 3);
  Label6 = Named(new QLabel(Stored(kCellSize), Frame1), "Label6");
  Text2 = Named(new QLineEdit(Frame1), "Text2");
  signal->addWidget(Label6, 6, 0, 1, 2);
  signal->addWidget(Text2, 6, 2);
  top->addWidget(Frame1, 2, 1);

  // Buttons.
  auto* buttons = new QHBoxLayout;
  Command2 = Named(new QPushButton(Stored(kDraw), this), "Command2");
  Command3 = Named(new QPushButton(Stored(kCancel), this), "Command3");
  Command4 = Named(new QPushButton(Stored(kLoadSettings), this), "Command4");
  Command5 = Named(new QPushButton(Stored(kSaveSettings), this), "Command5");
  Command7 = Named(new QPushButton(Stored(kLoadData), this), "Command7");
  Command2->setDefault(true);
  // List1_Click turns this on once a net is chosen.
  Command5->setEnabled(false);
  for (QPushButton* b : {Command2, Command3, Command4, Command5, Command7}) buttons->addWidget(b);
  top->addLayout(buttons, 3, 0, 1, 2);

  // Handlers.
  auto option = [this](QCheckBox* box, int16_t bit, bool setWhenCleared, void (frmCombine::*extra)()) {
    connect(box, &QCheckBox::clicked, this, [this, box, bit, setWhenCleared, extra] {
      OptionCheck_Click(box, bit, setWhenCleared);
      if (extra) (this->*extra)();
    });
  };
  option(Check2, StudyOptionBits::SaveData, false, nullptr);
  option(Check4, StudyOptionBits::SavePictures, false, &frmCombine::Check4_Click);
  option(Check5, StudyOptionBits::SaveUnselected, false, nullptr);
  // The one inverted box: its bit means no background, so ticking the box clears the bit and
  // clearing the box sets it.
  option(Check6, StudyOptionBits::NoPatternBackground, true, nullptr);
  option(Check7, StudyOptionBits::SmallPattern, false, nullptr);
  option(Check8, StudyOptionBits::UseNetworkAntennas, false, &frmCombine::Check8_Click);
  option(Check9, StudyOptionBits::LimitRange, false, &frmCombine::Check9_Click);
  option(Check10, StudyOptionBits::Uniform, false, nullptr);
  option(Check11, StudyOptionBits::CompletionSound, false, nullptr);
  option(Check12, StudyOptionBits::BestUnit, false, &frmCombine::Check12_Click);
  option(Check13, StudyOptionBits::ThresholdRule, false, &frmCombine::Check13_Click);
  option(Check14, StudyOptionBits::PowerSum, false, nullptr);
  option(Check15, StudyOptionBits::KeepSignalGrid, false, nullptr);
  option(Check16, StudyOptionBits::NetworkModelColors, false, &frmCombine::Check16_Click);
  option(Check17, StudyOptionBits::SavePng, false, nullptr);
  // Check1 and Check3 have no option bit. The first ends up in the colour mode and CombineRainbow,
  // the second in a flag of the unit shown.
  connect(Check1, &QCheckBox::clicked, this, &frmCombine::Check1_Click);
  connect(Check3, &QCheckBox::clicked, this, &frmCombine::Check3_Click);
  // The activated signal comes from a choice by the user and not from setCurrentIndex. Code that
  // sets a combo itself therefore has to call the matching handler, as FillCombineLists and
  // List1_Click do.
  connect(Combo1, &QComboBox::activated, this, &frmCombine::Combo1_Click);
  connect(Combo2, &QComboBox::activated, this, &frmCombine::Combo2_Click);
  connect(Combo3, &QComboBox::activated, this, &frmCombine::Combo3_Click);
  // Two signals lead to the same handler: moving to another row, and ticking or clearing a unit.
  // The second is needed because a unit's antenna is shown only while the unit is ticked.
  connect(List1, &QListWidget::currentRowChanged, this, &frmCombine::List1_Click);
  connect(List1, &QListWidget::itemChanged, this, &frmCombine::List1_Click);
  for (int k = 0; k < 4; ++k)
    connect(Option1[size_t(k)], &QRadioButton::clicked, this, [this, k] { Option1_Click(k); });
  for (int k = 0; k < 2; ++k) {
    connect(Option2[size_t(k)], &QRadioButton::clicked, this, [this, k] { Option2_Click(k); });
    connect(Option3[size_t(k)], &QRadioButton::clicked, this, [this, k] { Option3_Click(k); });
    // Unlike the clicked signals above, textChanged also fires when code fills the box. Where
    // filling must not write back into the records, the filling code blocks the signal or, for
    // Text4, disables the box first.
    connect(Text1[size_t(k)], &QLineEdit::textChanged, this, [this, k] { Text1_Change(k); });
  }
  connect(Text2, &QLineEdit::textChanged, this, &frmCombine::Text2_Change);
  connect(Text3, &QLineEdit::textChanged, this, &frmCombine::Text3_Change);
  connect(Text4, &QLineEdit::textChanged, this, &frmCombine::Text4_Change);
  connect(Text5, &QLineEdit::textChanged, this, &frmCombine::Text5_Change);
  connect(Text6, &QLineEdit::textChanged, this, &frmCombine::Text6_Change);
  connect(Text7, &QLineEdit::textChanged, this, &frmCombine::Text7_Change);
  connect(Command1, &QPushButton::clicked, this, &frmCombine::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmCombine::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
  connect(Command4, &QPushButton::clicked, this, &frmCombine::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &frmCombine::Command5_Click);
  connect(Command7, &QPushButton::clicked, this, &frmCombine::Command7_Click);
  connect(Command6, &QPushButton::clicked, this, &frmCombine::Command6_Click);
  connect(Command8, &QPushButton::clicked, this, &frmCombine::Command8_Click);
  connect(Command9, &QPushButton::clicked, this, &frmCombine::Command9_Click);

  // Ctrl+A reaches the dialog before its controls: the unit list and the
  // text boxes would otherwise take it as their own select-all.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  Form_Load();
}

// Brings the controls into line with the stored settings: captions first, then the option boxes,
// then the lists. Checking boxes by click() lets the ordinary handlers set the dependent controls,
// so there is no second copy of those rules here.
void frmCombine::Form_Load() {
  // While this is set, Check8_Click does not go on to Combo2_Click, because the net and unit lists
  // are still empty. FillCombineLists makes that call later, with the lists filled.
  loading_ = true;
  core::TranslateForm(this);
  // The suffixes are added to the translated captions, so this follows TranslateForm. Check15
  // copies the text of Check2 before that one gets its own suffix; the other way round it would
  // end in "(TXT) (SIG)".
  Check15->setText(Check2->text() + QStringLiteral(" (SIG)"));
  Check2->setText(Check2->text() + QStringLiteral(" (TXT)"));
  const core::TextStateRecord& texts = core::TextState();
  // An empty degree text falls back to the character 0xB0, so the angle labels still end in a
  // degree sign in brackets.
  const QString degree = QStringLiteral(" (") + (texts.DegreeSign.isEmpty() ? QString(QChar(0xB0)) : texts.DegreeSign) +
                         QStringLiteral(")");
  Label1->setText(Label1->text() + degree);
  Label4->setText(Label4->text() + degree);
  const QString uv = texts.MicrovoltUnit.isEmpty() ? QString(QChar(0xB5)) + QChar('V') : texts.MicrovoltUnit;
  Option1[2]->setText(uv);
  Option1[3]->setText(QStringLiteral("dB") + uv + QStringLiteral("/m"));
  StudyStateRecord& s = StudyState();
  double si = 10;
  // Without a readable stored number the least S/I is 10, whatever the failed read may have left
  // in the variable.
  if (!core::ReadNumberText(StudySetting("IntfSI"), si)) si = 10;
  s.StudyMinSI = static_cast<float>(si);
  core::SetTextSelectAll(s.StudyMinSI, Text7);
  const SelectionBox selection = CurrentSelection();
  // With a selection on the map, working inside it is the preset method. setChecked emits no
  // clicked signal, so Option3_Click is called by hand to put the choice in the study state.
  // Without a selection the state is reset, or a choice from an earlier opening would remain.
  if (selection.Shown) {
    Option3[1]->setEnabled(true);
    Option3[1]->setChecked(true);
    Option3_Click(1);
  } else {
    s.StudyInSelection = 0;
  }
  // Must be filled before FillCombineLists, whose call of List1_Click looks up the unit's antenna
  // file among these entries.
  Combo3->addItems(network::AntennaFileList());
  // The mode set here is what FillCombineLists tests at its end when it decides whether to tick
  // Check1.
  if (s.CombineRainbow) SignalColorMode() = kColorTable;
  // The options are read once, before the first click. Each click writes its bit back through
  // OptionCheck_Click with the value it already had.
  const int16_t word = StudyOptions();
  // Ticks an unticked box when its bit calls for it. With whenClear the test is reversed: Check6
  // is clicked when its bit is 0, and stays clear when the bit is 1.
  auto check = [&](QCheckBox* box, int16_t bit, bool whenClear) {
    const bool on = whenClear ? !(word & bit) : (word & bit) != 0;
    if (on) box->click();
  };
  check(Check2, StudyOptionBits::SaveData, false);
  check(Check4, StudyOptionBits::SavePictures, false);
  check(Check5, StudyOptionBits::SaveUnselected, false);
  check(Check6, StudyOptionBits::NoPatternBackground, true);
  check(Check7, StudyOptionBits::SmallPattern, false);
  check(Check8, StudyOptionBits::UseNetworkAntennas, false);
  check(Check9, StudyOptionBits::LimitRange, false);
  check(Check10, StudyOptionBits::Uniform, false);
  check(Check11, StudyOptionBits::CompletionSound, false);
  check(Check12, StudyOptionBits::BestUnit, false);
  check(Check13, StudyOptionBits::ThresholdRule, false);
  check(Check14, StudyOptionBits::PowerSum, false);
  check(Check15, StudyOptionBits::KeepSignalGrid, false);
  check(Check16, StudyOptionBits::NetworkModelColors, false);
  check(Check17, StudyOptionBits::SavePng, false);
  core::SetTextSelectAll(network::NetworkState().CoverageSettings.MaxRange, Text5);
  loading_ = false;
  FillCombineLists();
  // Taken last, so that whatever loading wrote into the settings belongs to the starting point,
  // and done() compares with that.
  keptSettings_.Take();
}

// Accepting, cancelling and closing the window all end here. The check is made for a cancelled
// dialog too, because the handlers write edits into the shared records at once and Cancel does not
// take them back.
void frmCombine::done(int result) {
  // Settings the project file keeps, written by this dialog.
  keptSettings_.MarkIfChanged();
  QDialog::done(result);
}

// Fills the lists, thresholds, direction and cell size from the records, at opening and again
// after a coverage file is read. Ticks that exist only in the list are lost here, so a caller that
// wants to keep them calls StoreSelection first.
void frmCombine::FillCombineLists() {
  const network::NetworkStateRecord& net = network::NetworkState();
  StudyStateRecord& s = StudyState();
  {
    // Adding items and setting their check state would run List1_Click on half-filled lists. The
    // blockers end with this block, and the handlers are then called by hand.
    const QSignalBlocker b1(Combo1), b2(Combo2), b3(List1);
    Combo1->clear();
    Combo2->clear();
    List1->clear();
    // Units and nets are numbered from 1 and added in that order, so row or index k stands for
    // number k + 1. The whole dialog converts this way; sorting a list or leaving out an entry
    // would make it edit the wrong unit.
    for (int16_t u = 1; u <= net.UnitCount; ++u) {
      const QString name = net.Units[size_t(u)].Name.trimmed();
      Combo1->addItem(name);
      auto* item = new QListWidgetItem(name, List1);
      // Bit 1 of the unit's flags is its tick. A unit past the end of the flag table counts as not
      // selected.
      const bool selected = size_t(u) < net.StudyUnitFlags.size() && (net.StudyUnitFlags[size_t(u)] & 1);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
    }
    for (int16_t n = 1; n <= net.NetCount; ++n) Combo2->addItem(net.Nets[size_t(n)].Name.trimmed());
    // A stored number of 0 gives index -1, which leaves the combo with nothing chosen.
    Combo1->setCurrentIndex(s.CombineMobileUnit - 1);
    Combo2->setCurrentIndex(s.CombineNet - 1);
  }
  Combo1_Click();
  Combo2_Click();
  // The stored unit indexes an array of four buttons, so it is first held to 0 to 3.
  const int16_t unit = std::clamp<int16_t>(s.CombineThresholdUnit, 0, 3);
  Option1[size_t(unit)]->setChecked(true);
  Option2[size_t(std::clamp<int16_t>(s.CombineLinkDirection, 0, 1))]->setChecked(true);
  core::SetTextSelectAll(StudyCellSize(), Text2);
  {
    // Blocked so that choosing the first row does not run List1_Click in addition to the call that
    // follows.
    const QSignalBlocker b(List1);
    List1->setCurrentRow(0);
  }
  List1_Click();
  // setChecked above emitted no clicked signal, so the threshold boxes are filled by this call.
  Option1_Click(unit);
  // click() is used so that Check1_Click runs as well. It has no effect on a disabled box, which
  // Check1 is while Check16 is ticked.
  if (SignalColorMode() == kColorTable && !Check1->isChecked()) Check1->click();
}

// Turns the list row into a unit number. With no current row, -1 becomes 0, which is below the
// first unit number; callers test the result with IsUnit before using it as an index.
int16_t frmCombine::CurrentListUnit() const { return static_cast<int16_t>(List1->currentRow() + 1); }

// Writes the state of the box into its option bit, reversed when setWhenCleared is true. Ticking
// Check6, for example, stores false for its bit.
void frmCombine::OptionCheck_Click(QCheckBox* box, int16_t bit, bool setWhenCleared) {
  SetOption(bit, setWhenCleared ? !box->isChecked() : box->isChecked());
}

// The colour sample belongs to single-colour drawing, so it disappears when either the rainbow or
// the network model colours the picture.
void frmCombine::Check1_Click() {
  Shape1->setVisible(!Check1->isChecked() && !Check16->isChecked());
  Text1[1]->setEnabled(Check1->isChecked() || Check13->isChecked());
}

// Keeps the tick in bit 2 of the unit's flags and leaves bit 1, the selection, as it was: flags of
// 1 become 3 when ticked and go back to 1 when cleared.
void frmCombine::Check3_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t u = CurrentListUnit();
  if (net.IsUnit(u) && size_t(u) < net.StudyUnitFlags.size()) {
    int16_t& f = net.StudyUnitFlags[size_t(u)];
    f = static_cast<int16_t>(Check3->isChecked() ? (f | 2) : (f & ~2));
  }
  Frame5->setVisible(Check3->isChecked());
  // The pattern's group makes the dialog taller: it stays on the screen with Draw.
  core::KeepShownDialogOnScreen(this);
}

// Hiding Check17 leaves its option bit alone. The run looks at that bit only together with
// SavePictures, so a hidden tick has no effect.
void frmCombine::Check4_Click() { Check17->setVisible(Check4->isChecked()); }

// While the net's antenna settings are in use, the unit's own file and angles cannot be edited.
// Combo2_Click then loads the net's antennas if the box is ticked; if it was cleared, it just
// shows the current unit again.
void frmCombine::Check8_Click() {
  const bool own = !Check8->isChecked();
  Combo3->setEnabled(own);
  Text3->setEnabled(own);
  Text6->setEnabled(own);
  if (!loading_) Combo2_Click();
}

void frmCombine::Check9_Click() { Text5->setEnabled(Check9->isChecked()); }

void frmCombine::Check12_Click() {
  Text7->setVisible(Check12->isChecked());
  Label8->setVisible(Check12->isChecked());
}

void frmCombine::Check13_Click() { Text1[1]->setEnabled(Check13->isChecked() || Check1->isChecked()); }

// Network model colours replace the range limits, so their boxes and labels are hidden. Check1 is
// disabled but keeps its tick, and the sample comes back afterwards only if Check1 is clear.
void frmCombine::Check16_Click() {
  const bool model = Check16->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(Text1[0]), static_cast<QWidget*>(Text1[1]), static_cast<QWidget*>(Label11),
                     static_cast<QWidget*>(Label5), static_cast<QWidget*>(Check13)})
    w->setVisible(!model);
  Check1->setEnabled(!model);
  Shape1->setVisible(!model && !Check1->isChecked());
}

void frmCombine::Combo1_Click() { UpdateCombineButtons(); }

// The net's antennas must be loaded before List1_Click, which shows the file and angles held for
// the current unit. The unit's membership is also judged anew there, against the net just chosen.
void frmCombine::Combo2_Click() {
  if (Check8->isChecked())
    LoadNetworkAntennas(network::NetworkState(), static_cast<int16_t>(Combo2->currentIndex() + 1));
  List1_Click();
}

// Stores the chosen antenna file for the current unit and adapts the frame to it. It runs for a
// choice by the user and also from List1_Click each time a unit is shown.
void frmCombine::Combo3_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t u = CurrentListUnit();
  const QString text = Combo3->currentText();
  if (net.IsUnit(u) && size_t(u) < net.StudyAntennaFile.size() && net.StudyAntennaFile[size_t(u)] != text)
    net.StudyAntennaFile[size_t(u)] = text;
  // An omni.ant pattern has no direction to set, so the azimuth and elevation boxes are hidden.
  // Their values stay stored for the unit.
  const bool directional = text != QStringLiteral("omni.ant");
  for (QWidget* w : {static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text6), static_cast<QWidget*>(Label1),
                     static_cast<QWidget*>(Label4)})
    w->setVisible(directional);
  UpdateCombineButtons();
}

// Shows the antenna of the current unit, or hides the frames when the unit is not ticked or not a
// member of the chosen net. Row changes, ticks, a change of net, Ctrl+A and a refill of the lists
// all come through here, so it must work in every state of the lists.
void frmCombine::List1_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t u = CurrentListUnit(), n = static_cast<int16_t>(Combo2->currentIndex() + 1);
  // Without a net there is no membership to judge and nothing to save, so it stops before the
  // lookups by net.
  if (n < 1) {
    Command5->setEnabled(false);
    Frame4->hide();
    Frame5->hide();
    UpdateCombineButtons();
    return;
  }
  QListWidgetItem* item = List1->currentItem();
  // The unit and net numbers are tested before IsMember uses them, and the flag lookups further
  // down rely on this test as well.
  if (net.IsUnit(u) && net.IsNet(n) && net.IsMember(n, u) && item && item->checkState() == Qt::Checked) {
    const int16_t system = net.UnitSystemIndex.Get(n, u);
    // The gain goes to the link state and is also kept in viewGain_ for the pattern viewer. If the
    // unit has no valid system in this net, both keep their earlier values.
    if (net.IsSystem(system)) viewGain_ = radiolink::LinkState().LinkGainA = net.Systems[size_t(system)].AntennaGain;
    // The study file chosen in the list (omni.ant when it is not there).
    Combo3->setCurrentIndex(0);
    // File names are compared in lower case, so a file stored with other capitals is still found
    // in the list.
    const QString file = size_t(u) < net.StudyAntennaFile.size() ? net.StudyAntennaFile[size_t(u)].toLower() : QString();
    for (int k = 0; k < Combo3->count(); ++k)
      if (Combo3->itemText(k).toLower() == file) Combo3->setCurrentIndex(k);
    // setCurrentIndex does not emit activated, hence the direct call. It also stores the entry now
    // shown, so a unit whose file is not in the list takes over the first entry as soon as it is
    // shown.
    Combo3_Click();
    Frame4->setTitle(item->text());
    {
      // Without the blockers Text3_Change and Text6_Change would read the displayed text back into
      // the unit, and a stored angle could change just by being looked at.
      const QSignalBlocker b3(Text3), b6(Text6);
      core::SetTextSelectAll(net.StudyAntennaAzimuth[size_t(u)], Text3);
      core::SetTextSelectAll(net.StudyAntennaElevation[size_t(u)], Text6);
    }
    {
      const QSignalBlocker b(Check3);
      Check3->setChecked((net.StudyUnitFlags[size_t(u)] & 2) != 0);
    }
    // The disabled state serves as a flag: Text4_Change returns at once while it is set. Otherwise
    // showing a unit would store its height as an override and mark the network changed.
    Text4->setEnabled(false);
    // QString::number writes a plain decimal point, so the text is turned into the user's number
    // form before it goes into the box.
    Text4->setText(core::UserFormOfPlainNumber(QString::number(network::GetUnitAntennaHeight(net, n, u))));
    Text4->setEnabled(true);
    Frame4->show();
    // Check3 was set with its signals blocked, so Check3_Click did not run and the frame has to be
    // shown or hidden here.
    Frame5->setVisible(Check3->isChecked());
    ShowColour(Shape2, net.Units[size_t(u)].BackColor);
  } else {
    Frame4->hide();
    Frame5->hide();
  }
  Command5->setEnabled(true);
  UpdateCombineButtons();
}

// Decides from the lists as they stand, not from the stored flags, because ticks are stored only
// when a command calls StoreSelection.
void frmCombine::UpdateCombineButtons() {
  const network::NetworkStateRecord& net = network::NetworkState();
  // One element more than there are units, so that a unit number is its own index: three units
  // give four elements, with element 0 left false.
  std::vector<bool> selected(static_cast<size_t>(std::max<int16_t>(0, net.UnitCount)) + 1, false);
  for (int k = 0; k < List1->count() && size_t(k + 1) < selected.size(); ++k)
    selected[size_t(k + 1)] = List1->item(k)->checkState() == Qt::Checked;
  Command2->setEnabled(CombineDrawEnabled(net, static_cast<int16_t>(Combo1->currentIndex() + 1),
                                          static_cast<int16_t>(Combo2->currentIndex() + 1), selected));
}

// Switches the threshold unit and shows the pair of limits kept for it, so changing the unit
// brings back that unit's limits instead of converting the numbers on display.
void frmCombine::Option1_Click(int index) {
  StudyStateRecord& s = StudyState();
  // Set before the boxes are filled, because Text1_Change files what it reads under this unit. In
  // the other order the new limits would overwrite those of the unit being left.
  s.CombineThresholdUnit = static_cast<int16_t>(index);
  const auto& pair = s.CombineThresholds[size_t(std::clamp(index, 0, 3))];
  // Both limits are copied first: filling the first box can run Text1_Change, which writes into
  // the very pair that the reference points to.
  const float lower = pair[0], upper = pair[1];
  core::SetTextSelectAll(lower, Text1[0]);
  core::SetTextSelectAll(upper, Text1[1]);
  ShowColour(Shape1, s.CombineColor);
}

void frmCombine::Option2_Click(int index) { StudyState().CombineLinkDirection = static_cast<int16_t>(index); }

void frmCombine::Option3_Click(int index) { StudyState().StudyInSelection = index == 1 ? 1 : 0; }

// Index 0 is the lower limit and 1 the upper. The permitted range depends on the threshold unit,
// and the value goes into that unit's own pair, so the limits of the other units are not touched.
void frmCombine::Text1_Change(int index) {
  StudyStateRecord& s = StudyState();
  const int16_t unit = std::clamp<int16_t>(s.CombineThresholdUnit, 0, 3);
  const auto [lo, hi] = CombineThresholdRange(unit);
  s.CombineThresholds[size_t(unit)][size_t(index)] =
      static_cast<float>(core::ReadTextBoxInRange(lo, hi, Text1[size_t(index)]));
}

void frmCombine::Text2_Change() {
  // The size is held to 1 to 50 pixels and rounded half to even: 2.5 becomes 2 and 3.5 becomes 4.
  // It is a program setting and not part of the study state.
  core::ProgramSettings().CombSize = static_cast<int16_t>(core::RoundHalfEven(core::ReadTextBoxInRange(1, 50, Text2)));
}

// Stores the azimuth, read with limits of 0 and 359.999 degrees, for the unit shown. The text is
// read before the unit is checked, so with no valid unit the box still gets its range check but
// nothing is stored.
void frmCombine::Text3_Change() {
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t u = CurrentListUnit();
  const double v = core::ReadTextBoxInRange(0, 359.999, Text3);
  if (net.IsUnit(u) && size_t(u) < net.StudyAntennaAzimuth.size()) net.StudyAntennaAzimuth[size_t(u)] = float(v);
}

// Unlike the file and angles, which are study settings of the unit, the height is written into the
// network as an override for this unit in this net. It therefore marks the network as changed.
void frmCombine::Text4_Change() {
  if (!Text4->isEnabled()) return;
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t u = CurrentListUnit(), n = static_cast<int16_t>(Combo2->currentIndex() + 1);
  const double v = core::ReadTextBoxInRange(0.5, 99999, Text4);
  if (net.IsUnit(u) && net.IsNet(n)) {
    net.AntennaHeightOverride(n, u) = static_cast<float>(v);
    net.NetworkChanged = -1;  // the network itself was edited
  }
}

// The result is dropped on purpose of order: typing is only checked against the range, and the
// limit is stored when Draw is pressed.
void frmCombine::Text5_Change() { core::ReadTextBoxInRange(0.001, 1000, Text5); }

void frmCombine::Text6_Change() {
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t u = CurrentListUnit();
  const double v = core::ReadTextBoxInRange(-90, 90, Text6);
  if (net.IsUnit(u) && size_t(u) < net.StudyAntennaElevation.size()) net.StudyAntennaElevation[size_t(u)] = float(v);
}

// Updates the study state at once, but the stored IntfSI setting is written only by Draw.
void frmCombine::Text7_Change() { StudyState().StudyMinSI = static_cast<float>(core::ReadTextBoxInRange(-500, 500, Text7)); }

// Replaces the legend values with a scale made from the current threshold unit and the text of
// both limit boxes. Whoever draws with the colour table, or opens the window that edits it, calls
// this first so that the values match the boxes.
void frmCombine::BuildColourScale() {
  SignalLegendValues() = CombinedColourScale(StudyState().CombineThresholdUnit, Val(Text1[0]), Val(Text1[1]));
}

// Opens the colour window for the rainbow or the network model, with the model taking precedence,
// and otherwise a plain colour picker. Draw sets the colour mode again from Check1, so a mode set
// here lasts until then.
void frmCombine::Command1_Click() {
  if (Check16->isChecked() || Check1->isChecked()) {
    BuildColourScale();
    SignalColorMode() = Check16->isChecked() ? kNetworkModel : kColorTable;
    StudyPorts().ShowSignalColorsWindow(Check16->isChecked() ? Check16->text() : QString());
  } else {
    StudyStateRecord& s = StudyState();
    s.CombineColor = static_cast<int32_t>(core::PickColor(this, static_cast<uint32_t>(s.CombineColor)));
    ShowColour(Shape1, s.CombineColor);
  }
}

// Copies the ticks into bit 1 of the unit flags and leaves bit 2, the antenna pattern choice,
// alone: flags of 3 become 2 when the unit is no longer ticked. Commands that hand the selection
// to other code call this before doing so.
void frmCombine::StoreSelection() {
  network::NetworkStateRecord& net = network::NetworkState();
  for (int k = 0; k < List1->count() && size_t(k + 1) < net.StudyUnitFlags.size(); ++k) {
    int16_t& f = net.StudyUnitFlags[size_t(k + 1)];
    f = static_cast<int16_t>(List1->item(k)->checkState() == Qt::Checked ? (f | 1) : (f & ~1));
  }
}

void frmCombine::Command4_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  const QString path = core::PickOpenFile(this, net.CoverageSetupFileName, core::ResolveText(kCoverageFile),
                                          QStringLiteral("*.cov"), core::ResolveText(kOpenCoverageFile),
                                          QStringLiteral("cov"));
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.exists()) return;
  // Remembered before the file is read, so the next file dialog starts from this name even if
  // reading fails.
  net.CoverageSetupFileName = path;
  QByteArray bytes;
  CoverageSetup setup;
  QString error;
  // Only a regular file (a pipe would hold the dialog in its open), read and
  // checked whole before anything is applied. At most one byte over the
  // bound is read, so a file too large is refused by the decoder, saying so.
  const bool opened = core::OpenRegularFile(file, path, &error);
  if (opened) bytes = file.read(kMaxCoverageSetupBytes + 1);
  if (!opened || !DecodeCoverageSetup(bytes, path, &setup, &error)) {
    // The file's own error text with the path stands in when neither the opening nor the decoding
    // supplied a message.
    core::ShowMessage(error.isEmpty() ? file.errorString() + QStringLiteral(": ") + path : error, core::vbExclamation);
    return;
  }
  // Reading adds to the selection: the units ticked in the list so far are
  // taken first, since the list is filled again from the study state.
  StoreSelection();
  // The file's contents go into the records first and the dialog is then filled from them, so what
  // is shown is what was stored.
  ApplyCoverageSetup(setup, net, StudyState());
  FillCombineLists();
}

// Load data: a coverage data file, plotted once the dialog has closed.
void frmCombine::Command7_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  // Supplies a name to start from when no data file has been chosen yet in this project.
  if (net.StudyDataFileName.isEmpty()) net.StudyDataFileName = core::ResolveText(kCoverageData);
  const QString path = core::PickOpenFile(this, net.StudyDataFileName, core::ResolveText(kTextFile),
                                          QStringLiteral("*.txt"), core::ResolveText(kLoadCoverageData),
                                          QStringLiteral("txt"));
  if (path.isEmpty()) return;
  net.StudyDataFileName = path;
  SignalColorMode() = Check1->isChecked() ? kColorTable : kSingleColor;
  StudyState().CombineRainbow = SignalColorMode() == kColorTable ? 1 : 0;
  // The path is the sign to plot: ShowCombinedCoverage reads it after the dialog has closed and,
  // when no draw was requested, plots that file.
  plotPath_ = path;
  accept();
}

void frmCombine::Command5_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  bool anySelected = false;
  for (int k = 0; k < List1->count(); ++k) anySelected = anySelected || List1->item(k)->checkState() == Qt::Checked;
  // A coverage file needs a mobile unit, a net and at least one ticked unit; lacking one of these,
  // the command returns without asking for a name.
  if (Combo1->currentIndex() < 0 || Combo2->currentIndex() < 0 || !anySelected) return;
  const QString path = core::PickSaveFile(this, net.CoverageSetupFileName, core::ResolveText(kCoverageFile),
                                          QStringLiteral("*.cov"), core::ResolveText(kSaveCoverageFile),
                                          QStringLiteral("cov"));
  if (path.isEmpty()) return;
  net.CoverageSetupFileName = path;
  StudyStateRecord& s = StudyState();
  // Combo1 and Combo2 do not write to the study state when the user picks from them. Their numbers
  // and the ticks have to be stored before EncodeCoverageSetup, which reads the records and not
  // the controls.
  s.CombineMobileUnit = static_cast<int16_t>(Combo1->currentIndex() + 1);
  s.CombineNet = static_cast<int16_t>(Combo2->currentIndex() + 1);
  StoreSelection();
  QString error;
  if (!core::WriteFileAtomically(path, EncodeCoverageSetup(net, s, StudyCellSize()), &error))
    core::ShowMessage(core::ResolveText(kWriteFailed) + QStringLiteral("\r\n") + error, core::vbExclamation);
}

// Checks the thresholds, stores what the controls still hold, tells the user which ticked units
// take no part, and fills the request. It does not start the study: that happens in
// ShowCombinedCoverage once the dialog is gone.
void frmCombine::Command2_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  // Thresholds that leave no level to draw would run the whole study for an
  // empty picture and offer to keep it: Draw is refused naming both boxes,
  // and the dialog stays open on the upper one.
  {
    const StudyStateRecord& st = StudyState();
    const auto& pair = st.CombineThresholds[size_t(std::clamp<int>(st.CombineThresholdUnit, 0, 3))];
    if (CombineThresholdsLeaveNothing(StudyOptions(), Check1->isChecked(), pair[0], pair[1])) {
      SayThresholdsLeaveNothing(Label11->text(), Text1[0]->text(), Label5->text(), Text1[1]->text());
      Text1[1]->setFocus();
      return;
    }
  }
  StoreSelection();
  if (Check1->isChecked()) {
    // The scale is needed for colour-table drawing alone; a single-colour run uses CombineColor
    // instead.
    BuildColourScale();
    SignalColorMode() = kColorTable;
  } else {
    SignalColorMode() = kSingleColor;
  }
  StudyStateRecord& s = StudyState();
  s.CombineRainbow = SignalColorMode() == kColorTable ? 1 : 0;
  s.CombineMobileUnit = static_cast<int16_t>(Combo1->currentIndex() + 1);
  s.CombineNet = static_cast<int16_t>(Combo2->currentIndex() + 1);
  // Stored whether or not Check9 is ticked, since an option bit says if the limit applies. The box
  // text is clamped here, so 0.005 is kept as 0.01 km and 2000 as 1000 km.
  net.CoverageSettings.MaxRange = static_cast<float>(std::clamp(Val(Text5), 0.01, 1000.0));
  // A single in seven significant digits, as the interference dialog writes it.
  SaveStudySetting("IntfSI", QString::number(static_cast<double>(s.StudyMinSI), 'g', 7));
  // Ticked units that are not members of the chosen net, or members that lie
  // off the map's elevation grid, take no part: the user is told which, a
  // line each, instead of their being dropped unsaid.
  QStringList dropped, offTheMap;
  // With no elevation grid loaded its width is 0, and then no unit is reported as off the map.
  const bool mapHeld = terrain::TerrainState().ElevationGrid.width() > 0;
  for (int k = 0; k < List1->count(); ++k) {
    const int16_t u = static_cast<int16_t>(k + 1);
    // The mobile unit is passed over even when ticked, since it is the other end of the links and
    // not one of the fixed units.
    if (List1->item(k)->checkState() != Qt::Checked || u == s.CombineMobileUnit || !net.IsUnit(u)) continue;
    // Membership is tested first, so a unit that is both outside the net and off the map is named
    // once, in the first message.
    if (!net.IsMember(s.CombineNet, u))
      dropped << net.Units[size_t(u)].Name.trimmed();
    else if (mapHeld && !UnitOnElevationGrid(net.Units[size_t(u)]))
      offTheMap << net.Units[size_t(u)].Name.trimmed();
  }
  // The first names, and how many more, so that the box fits the screen
  // when every unit of a large project is ticked.
  auto say = [](const char* text, QStringList names) {
    constexpr qsizetype kNamedAtMost = 20;
    if (names.isEmpty()) return;
    if (names.size() > kNamedAtMost) {
      // Counted before the list is cut. With 23 names the message shows the first 20 and then "...
      // (+3)".
      const qsizetype more = names.size() - kNamedAtMost;
      names = names.mid(0, kNamedAtMost);
      names << QStringLiteral("... (+%1)").arg(more);
    }
    core::ShowMessage(core::ResolveText(text) + names.join(QStringLiteral(", ")), core::vbInformation);
  };
  // Both messages are for information: the run goes ahead with the remaining units.
  say(kNotMembers, dropped);
  say(kOffTheMap, offTheMap);
  // The run's request: the choices on the dialog's controls, and the values
  // its boxes keep in the study state as the user edits them.
  CombinedRequest& r = request_;
  // Starts from a fresh request, so that nothing set by an earlier use remains in a field not
  // assigned below.
  r = CombinedRequest{};
  r.net = s.CombineNet;
  r.mobileUnit = s.CombineMobileUnit;
  r.thresholdUnit = s.CombineThresholdUnit;
  // The clamp protects the index into the threshold pairs; the request carries the unit number as
  // stored.
  const size_t kind = static_cast<size_t>(std::clamp<int>(r.thresholdUnit, 0, 3));
  r.lower = s.CombineThresholds[kind][0];
  r.upper = s.CombineThresholds[kind][1];
  r.linkDirection = Option2[1]->isChecked() ? 1 : 0;
  r.cellSize = StudyCellSize();
  // Just the choice of method is recorded here. RunCombinedFromDialog passes a pointer to the
  // request's selection on to the study window run when this is set.
  r.inSelection = Option3[1]->isChecked();
  r.minSI = s.StudyMinSI;
  r.options = StudyOptions();
  r.maxRangeKm = net.CoverageSettings.MaxRange;
  r.colorMode = SignalColorMode();
  r.colorTable = SignalColorTable();
  r.colorCount = SignalColorCount();
  r.legendPosition = CoverageLegendPosition();
  r.combineColor = s.CombineColor;
  // Tells ShowCombinedCoverage that the dialog was accepted for drawing, because loading a data
  // file also ends in accept().
  drawRequested_ = true;
  accept();
}

// The viewer is handed the unit's azimuth; the polar coverage's azimuth,
// which the project keeps, is not this unit's and stays as it was.
void frmCombine::Command6_Click() {
  network::PatternViewRequest request;
  request.AntennaFile = Combo3->currentText().toLower();
  // viewGain_ is empty until a unit with a valid system has been shown; until then the gain of the
  // link state is used.
  request.Gain = viewGain_.value_or(radiolink::LinkState().LinkGainA);
  // Val sets no limits, so both angles are clamped here. The boxes keep their text while hidden
  // for omni.ant, and that text is still what is read.
  request.Azimuth = static_cast<float>(std::clamp(Val(Text3), 0.0, 360.0));
  request.Elevation = static_cast<float>(std::clamp(Val(Text6), -90.0, 90.0));
  request.Mode = -2;
  network::NetworkPorts().ShowPatternViewer(this, request);
}

// Draws the patterns on the current map while the dialog stays open. Ticks, net and mobile unit
// are stored first, because the drawing is given the two numbers from the study state.
void frmCombine::Command8_Click() {
  StoreSelection();
  StudyStateRecord& s = StudyState();
  s.CombineMobileUnit = static_cast<int16_t>(Combo1->currentIndex() + 1);
  s.CombineNet = static_cast<int16_t>(Combo2->currentIndex() + 1);
  pictures::PictureSet& set = pictures::Pictures();
  if (pictures::Picture* picture = set.Current()) pictures::WindowActs().BringToFront(*picture);
  pictures::ClearPictureOverlays();
  setCursor(Qt::WaitCursor);
  // The current picture is asked for again rather than held across the calls that raise its window
  // and clear the overlays. The overlay object lives only in this block, so it is gone before the
  // cursor is restored.
  if (pictures::Picture* picture = set.Current()) {
    pictures::PictureOverlay overlay(*picture, set);
    network::DrawNetAntennaPatterns(overlay, s.CombineNet, s.CombineMobileUnit);
  }
  unsetCursor();
}

// Edits the background colour of the unit in the list. It belongs to the unit's record in the
// network, not to the study settings, so the sample and the changed mark are updated here as well.
void frmCombine::Command9_Click() {
  network::NetworkStateRecord& net = network::NetworkState();
  const int16_t u = CurrentListUnit();
  if (!net.IsUnit(u)) return;
  int32_t& colour = net.Units[size_t(u)].BackColor;
  // A cancelled colour dialog gives the colour back: nothing changed.
  const int32_t chosen = static_cast<int32_t>(core::PickColor(this, static_cast<uint32_t>(colour)));
  if (chosen == colour) return;
  colour = chosen;
  ShowColour(Shape2, colour);
  net.NetworkChanged = -1;  // the unit's colours are saved with the project
}

// Sees events of the child controls before they do, since the constructor installed it on them.
// Returning true consumes the event; whatever is not handled goes on to QDialog.
bool frmCombine::eventFilter(QObject* watched, QEvent* event) {
  // Shift alone with a mouse release over the azimuth, elevation angle,
  // antenna height or range box opens the conversion tool on it for its
  // quantity, as over the other studies' number boxes.
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->modifiers() == Qt::ShiftModifier) {
    // Stays -1 for a control that has no quantity to convert. A value of 0 or more also proves
    // that the watched object is one of the four line edits, which the cast below depends on.
    int16_t kind = -1;
    if (watched == Text3 || watched == Text6) kind = geodesy::kConversionAngle;
    else if (watched == Text4) kind = geodesy::kConversionHeight;
    else if (watched == Text5) kind = geodesy::kConversionDistance;
    if (kind >= 0) {
      geodesy::GeodesyState().ConversionKind = kind;
      core::ShowConversionTool(static_cast<QLineEdit*>(watched));
      return true;
    }
  }
  // Ctrl+A is handed to keyPressEvent, so the key does the same whether a child control or the
  // dialog itself has the focus.
  if (core::TakeKeyBeforeControls(event, Qt::Key_A, Qt::ControlModifier,
                                  [this](QKeyEvent* key) { keyPressEvent(key); }))
    return true;
  return QDialog::eventFilter(watched, event);
}

// Ctrl+A ticks the whole list, or clears it if it was fully ticked. With three of five units
// ticked, the first press ticks all five and the second clears them.
void frmCombine::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
    const int current = List1->currentRow();
    // Starts as false for an empty list, which the loop could not decide.
    bool all = List1->count() > 0;
    for (int k = 0; k < List1->count(); ++k) all = all && List1->item(k)->checkState() == Qt::Checked;
    {
      // Without the blocker List1_Click would run once for every item that changes; the single
      // call after the block does the work for the final state.
      const QSignalBlocker b(List1);
      for (int k = 0; k < List1->count(); ++k) List1->item(k)->setCheckState(all ? Qt::Unchecked : Qt::Checked);
      List1->setCurrentRow(current);
    }
    List1_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Checks for terrain and a map picture before opening the dialog, then acts on how the dialog
// ended. Draw leads to the study and a chosen data file to a plot; after Cancel nothing further
// happens.
void ShowCombinedCoverage(QWidget* owner) {
  if (RefuseStudyOverNoTerrain(false)) return;
  if (!TakeActiveMapPicture()) {
    // No map picture to draw on (none open, or the active one has no map
    // frame): said in one line instead of doing nothing.
    SayNoMapPicture();
    return;
  }
  bool draw = false;
  QString plot;
  CombinedRequest request;
  {
    // The dialog lives in this inner block and its results are taken out at the end, so it is
    // destroyed before a study that may run long begins.
    frmCombine dialog(owner);
    // Kept inside the screen: on a screen lower than the dialog (1024 x 600)
    // its controls scroll, so Draw and Cancel stay in reach.
    core::CentreDialogOverOwner(&dialog, owner);
    dialog.exec();
    draw = dialog.DrawRequested();
    plot = dialog.PlotRequested();
    request = dialog.Request();
  }
  if (draw) RunCombinedFromDialog(request);
  else if (!plot.isEmpty()) PlotSignalFile(plot);
}

namespace {

// The fixed units chosen for the run when none of them lies on the
// elevation grid: named in the off-the-map box, true. None of them would
// take part, and the run drew nothing, asked to keep it and said
// "completed.". False when one of them lies on the grid (the others take no
// part, as the study has it) or none is chosen.
bool SayIfEveryFixedUnitIsOffTheMap(const CombinedRequest& request) {
  const network::NetworkStateRecord& net = network::NetworkState();
  QStringList off;
  for (int16_t u = 1; u <= net.UnitCount; ++u) {
    // Units outside the net and the mobile unit are not counted. If only such units are ticked,
    // the list stays empty and the function returns false.
    if (u == request.mobileUnit || !net.IsMember(request.net, u)) continue;
    // Uses the stored flags, which Draw updated from the list through StoreSelection. The size
    // test keeps a unit beyond the flag table from being read.
    if (static_cast<size_t>(u) >= net.StudyUnitFlags.size() || !(net.StudyUnitFlags[static_cast<size_t>(u)] & 1))
      continue;
    const network::UnitRecord& r = net.Units[static_cast<size_t>(u)];
    float x = 0, y = 0, e = 0;
    uint8_t c = 0;
    // Only the return value matters here, and the converted cell values are ignored. A result of
    // -1 means the unit lies on the grid, and one such unit is enough to let the run go ahead.
    if (terrain::ConvertGeoToGridCell(r.Longitude, r.Latitude, x, y, e, 1, c) == -1) return false;
    off << r.Name.trimmed();
  }
  if (off.isEmpty()) return false;
  SayOffTheMap(off.join(QStringLiteral(", ")));
  return true;
}

}  // namespace

// Checks the request, prepares the hooks and runs the study on the current picture. The request is
// taken by value because the run may fill in its selection. The lambdas refer to local variables
// of this function, so they must not outlive it.
CombinedRunResult RunCombinedFromDialog(CombinedRequest request) {
  // Either check failing ends the call with a default result, before a job has started or a folder
  // has been made.
  if (!network::CheckStudyNetFrequency(request.net)) return CombinedRunResult{};
  if (SayIfEveryFixedUnitIsOffTheMap(request)) return CombinedRunResult{};
  Ports& ports = StudyPorts();
  network::NetworkStateRecord& net = network::NetworkState();
  const bool savePictures = (request.options & StudyOptionBits::SavePictures) != 0;
  const bool keepGrid = (request.options & StudyOptionBits::KeepSignalGrid) != 0;
  // The hooks hold this by reference, so the change to png made in how.ready shows in the file
  // names they build later.
  QString extension = terrain::TerrainChoiceSetting("PicExt");
  QString folder;
  CombinedHooks hooks;
  // The frames folder once the job is on: its overwrite question's No ends
  // the job before anything is computed.
  hooks.afterBegin = [&] {
    if (savePictures) folder = PrepareFramesFolder(net.CoverageSetupFileName, extension);
    // Without picture saving the job simply continues. With it, an empty folder name means there
    // is nowhere to write, and returning false stops the job.
    return !savePictures || !folder.isEmpty();
  };
  if (savePictures) {
    // Each unit's picture as it shows when the unit is done, with its grid.
    hooks.unitDone = [&](int32_t number, const CombinedUnitPlan& unit, const pictures::SignalGrid& grid) {
      // The number is padded to four digits, so that files sort in the order of the run: unit
      // number 7 of the run gives a stem starting with "cov0007_", followed by the unit's name
      // made fit for a file name.
      const QString stem = folder + QStringLiteral("cov%1_").arg(number, 4, 10, QLatin1Char('0')) +
                           FileNamePart(net.Units[static_cast<size_t>(unit.unit)].Name);
      SaveCurrentPicture(stem + QLatin1Char('.') + extension);
      // The unit's own grid, or no signal file at all (an old one goes).
      const QString sig = stem + QStringLiteral(".sig");
      if (keepGrid) {
        // The plan is passed as const, so the header is copied before it goes to SaveSigFile.
        pictures::SignalLayerHeader header = unit.header;
        QString error;
        if (!pictures::SaveSigFile(sig, header, grid, &error) && !error.isEmpty())
          core::ShowMessage(error, core::vbExclamation);
      } else {
        // A signal file left from an earlier run with the same stem would otherwise sit beside a
        // new picture that it does not describe.
        QFile::remove(sig);
      }
    };
  }
  // The plan the run made, for the data file written after the keep question.
  std::unique_ptr<CombinedPlan> ran;
  if (request.options & StudyOptionBits::SaveData)
    hooks.beforeEnd = [&](const CombinedPlan& plan, const CombinedRunResult&) {
      // The hook receives the plan by reference, and the data file is written later, in afterKeep.
      // The copy keeps the plan available until then; with SaveData off the pointer stays null and
      // no data file is written.
      ran = std::make_unique<CombinedPlan>(plan);
    };

  CombinedRunResult result;
  StudyWindowRun how;
  how.keepWhat = core::ResolveText(kCombinedCoverage);
  how.askGrey = false;
  how.completionSound = true;
  // Points into this function's own copy of the request, so a selection stored through it is what
  // the checks and the study below see.
  if (request.inSelection) how.selection = &request.selection;
  how.ready = [&](pictures::Picture& picture) {
    // Refuses the picture before the PNG options are shown, so the user is not asked about images
    // for a run that will not take place.
    if (!CombinedCoverageApplies(request, picture)) return false;
    if (savePictures && (request.options & StudyOptionBits::SavePng)) {
      extension = QStringLiteral("png");
      ports.ShowImageOptions();
    }
    return true;
  };
  // The keep question's answer, the job still on: the combined grid as the
  // signal layer of the picture kept, the combined picture saved, the log,
  // the data file.
  how.afterKeep = [&](int16_t kept) {
    // The combined grid is attached only if the result was kept, in the same picture or in a new
    // window. The current picture is looked up again because the answer may have changed which one
    // that is.
    if (kept == kKeptInPicture || kept == kMovedToNewWindow) {
      pictures::Picture* picture = pictures::Pictures().Current();
      if (keepGrid && picture) picture->signal.SetSig(result.combined);
    }
    // Saved whatever the answer to the keep question was, next to the pictures of the single
    // units.
    if (savePictures) SaveCurrentPicture(folder + QStringLiteral("Combined.") + extension);
    // A run that covered no area leaves neither a log entry nor a data file.
    if (result.areaKm2 > 0) {
      AppendCoverageLog(CombinedCoverageLogText(result.areaKm2, CurrentPictureCaption()));
      if (ran) {
        core::JobControlSink sink;  // the data file is a job of the program's own
        WriteCombinedDataFile(*ran, request, result.combined, result.bestUnit, core::JobStatusText(11), sink);
      }
    }
    if (pictures::Picture* picture = pictures::Pictures().Current()) picture->PicIsNew = true;
  };
  // The legend of a colour-table plot takes the run's threshold unit into
  // the project's study settings, after the dialog has closed: the network is
  // marked changed when that unit is another, so exit offers to save it.
  network::KeptSettingsWatch keptSettings;
  keptSettings.Take();
  RunStudyOnCurrentPicture(how, [&](pictures::Picture& picture, core::JobSink& sink) {
    // Stored in the outer variable because afterKeep, the last-cell record and the outcome message
    // all read it after this lambda has returned.
    result = RunCombinedCoverage(request, picture, sink, pictures::Pictures(), hooks);
    // A picture closed during the run counts as failure here even if the calculation finished,
    // since there is nothing left to keep the result in.
    return result.ok && !picture.Closed();
  });
  keptSettings.MarkIfChanged();
  KeepLastCombinedCell(result);
  // After a failed run the folder made for the frames is passed on for removal if it is empty;
  // pictures already saved are left in place.
  if (!result.ok && savePictures && !folder.isEmpty()) RemoveEmptyFramesFolder(folder);
  // The area on the status line once the job has ended, so the end of the
  // job (its ready text) does not write over it; after it, how many cells
  // the model refused, which read as not covered without a word.
  if (result.ok) ShowStudyOutcome(result.areaKm2, result.cellsRefused);
  return result;
}

}  // namespace studies
