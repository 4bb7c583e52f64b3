/*
 * Lets the user choose a coordinate grid and draws it on the active picture. Command1_Click
 * reduces method and spacing to one step index: 0 to 5 for the longitude and latitude steps, 6 for
 * the QRA system and 8 to 11 for UTM. That index is stored as GRDindex, split again by
 * GridChoiceFromIndex when Form_Load restores the dialog, and used by ShowGridLines to pick the
 * drawing routine. Colour, label choices and custom spacing share their settings with the
 * range-ring dialog.
 */
#include "overlays/ui/frmDrawGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/jobsink.h"
#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/settings.h"
#include "core/ui/bidi.h"
#include "core/ui/dialogs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "overlays/annotation.h"
#include "overlays/coordgrid.h"
#include "overlays/overlaysettings.h"
#include "overlays/utmgrid.h"
#include "pictures/pictureoverlay.h"

namespace overlays {
namespace {
// Stored texts of the dialog.
const char kCaption[] = "$!0631063306450020062E06370648063700200634062806430647";  // draw grid lines
const char kMethod[] = "$!063106480634";                                           // method
// The position is the method number that Option1_Click and Command1_Click test, so the order
// cannot change on its own.
const char* const kMethods[] = {
    "$!063306CC0633062A064500200645062E062A06350627062A0020063706480644002006480020063906310636",  // lon/lat system
    "$!063306CC0633062A064500200645062E062A06350627062A0020005100520041",  // QRA system
    "$!063306CC0633062A064500200645062E062A06350627062A002000550054004D",  // UTM system
};
const char kSpacing[] = "$!06410627063506440647";  // spacing
// The two dashes are placeholders; Form_Load replaces them with captions built from the 1-degree
// one.
const char* const kSteps[] = {"10 degrees", "1 degree", "15 minutes", "1 minute", "-", "-"};
const char* const kUtmSteps[] = {"100 m", "1 km", "10 km", "$!062F06CC06AF06310028004D0029"};  // .. other (m)
const char kLabels[] = "$!06460645062706CC0634002006280631068606330628002006470627";  // show labels
const char kTransparent[] = "$!0634064106270641";  // transparent
const char kColour[] = "$!0631064606AF";           // colour
const char kDraw[] = "$!062A0631063306CC0645";     // draw
const char kCancel[] = "$!0644063A0648";           // cancel


}  // namespace

// The handlers are connected and the default choices made before Form_Load, which then lays the
// stored state over them.
frmDrawGrid::frmDrawGrid(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmDrawGrid"));
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* grid = new QGridLayout(this);
  Frame1 = new QGroupBox(QString::fromLatin1(kMethod), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* methods = new QVBoxLayout(Frame1);
  auto* methodGroup = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    Option1[size_t(i)] = new QRadioButton(QString::fromLatin1(kMethods[i]), Frame1);
    Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    methodGroup->addButton(Option1[size_t(i)], i);
    methods->addWidget(Option1[size_t(i)]);
  }
  Frame2 = new QGroupBox(QString::fromLatin1(kSpacing), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* steps = new QVBoxLayout(Frame2);
  for (int i = 0; i < 6; ++i) {
    Option2[size_t(i)] = new QRadioButton(QString::fromLatin1(kSteps[i]), Frame2);
    Option2[size_t(i)]->setObjectName(QStringLiteral("Option2_%1").arg(i));
    steps->addWidget(Option2[size_t(i)]);
  }
  Frame3 = new QGroupBox(QString::fromLatin1(kSpacing), this);
  Frame3->setObjectName(QStringLiteral("Frame3"));
  auto* utm = new QVBoxLayout(Frame3);
  auto* utmGroup = new QButtonGroup(this);
  // The ids are the step indexes themselves, so 8 must be taken off to reach the caption. Only
  // slots 8 to 11 get a button, which is why Form_Load tests for null when it walks the array.
  for (int i = 8; i <= 11; ++i) {
    Option3[size_t(i)] = new QRadioButton(QString::fromLatin1(kUtmSteps[i - 8]), Frame3);
    Option3[size_t(i)]->setObjectName(QStringLiteral("Option3_%1").arg(i));
    utmGroup->addButton(Option3[size_t(i)], i);
    utm->addWidget(Option3[size_t(i)]);
  }
  Text1 = new QLineEdit(Frame3);
  Text1->setObjectName(QStringLiteral("Text1"));
  utm->addWidget(Text1);
  Check1 = new QCheckBox(QString::fromLatin1(kLabels), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check2 = new QCheckBox(QString::fromLatin1(kTransparent), this);
  Check2->setObjectName(QStringLiteral("Check2"));
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFixedSize(24, 24);
  Shape1->setAutoFillBackground(true);
  Command1 = new QPushButton(QString::fromLatin1(kDraw), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command2 = new QPushButton(QString::fromLatin1(kCancel), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command3 = new QPushButton(QString::fromLatin1(kColour), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  grid->addWidget(Frame1, 0, 0);
  grid->addWidget(Frame2, 0, 1);
  // Shares the cell with Frame2; Option1_Click shows at most one of the two.
  grid->addWidget(Frame3, 0, 1);
  auto* side = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Check1, Check2, Shape1, Command3, Command1, Command2})
    side->addWidget(w);
  grid->addLayout(side, 0, 2);
  Frame2->hide();
  Frame3->hide();
  Text1->hide();
  Check2->hide();
  // Both spacing groups start with a choice, since Form_Load restores only the group of the stored
  // method. A user who switches method then still has a checked button for Command1_Click to find.
  Option2[0]->setChecked(true);
  Option3[9]->setChecked(true);

  connect(methodGroup, &QButtonGroup::idClicked, this, &frmDrawGrid::Option1_Click);
  connect(utmGroup, &QButtonGroup::idClicked, this, &frmDrawGrid::Option3_Click);
  connect(Check1, &QCheckBox::clicked, this, &frmDrawGrid::Check1_Click);
  connect(Command1, &QPushButton::clicked, this, &frmDrawGrid::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmDrawGrid::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmDrawGrid::Command3_Click);
  Form_Load();
}

// Keeps color_, the value stored and drawn, equal to the colour on show.
void frmDrawGrid::SetSwatchColor(int32_t color) {
  color_ = color;
  QPalette p = Shape1->palette();
  p.setColor(QPalette::Window, core::FromRgbValue(uint32_t(color)));
  Shape1->setPalette(p);
}

void frmDrawGrid::Form_Load() {
  core::TranslateForm(this);
  SetSwatchColor(OverlayColorSetting("ContourCol", kDefaultOverlayLineColor));
  const int g = OverlayWholeSetting("GRDindex");
  Check1->setChecked(core::LeadingNumber(OverlaySetting("CircleLabel")) != 0);
  Check2->setChecked(core::LeadingNumber(OverlaySetting("CircleTrans")) != 0);
  Check1_Click();
  // The option is an index into Option2 or Option3 depending on the method, so it must not be used
  // without testing the method first.
  const GridDialogChoice choice = GridChoiceFromIndex(g);
  Option1[size_t(choice.method)]->setChecked(true);
  if (choice.method == 0) Option2[size_t(choice.option)]->setChecked(true);
  if (choice.method == 2) {
    Option3[size_t(choice.option)]->setChecked(true);
    // setChecked does not raise idClicked, so the handler is called by hand to show or hide the
    // custom spacing box.
    Option3_Click(choice.option);
  }
  // Called after Check1 has its stored state, because the visibility of Check2 depends on it. This
  // also overrides what Check1_Click did just above, hiding Check2 again for UTM.
  Option1_Click(choice.method);
  Text1->setText(core::UserFormOfPlainNumber(OverlaySetting("CircleOther")));  // kept with a point
  // The two decimal steps read "0." and "0.0" before the caption of the 1-degree step.
  Option2[4]->setText(QStringLiteral("0.") + Option2[1]->text());
  // Built after TranslateForm, so the translated caption is used, and before the loop below wraps
  // the texts for display. From "1 degree" come "0.1 degree" and "0.01 degree".
  Option2[5]->setText(QStringLiteral("0.0") + Option2[1]->text());
  // "10 degrees" and "100 m" read left to right in the right-to-left dialog
  // (they showed as "degrees 10").
  for (QRadioButton* step : Option2) step->setText(core::ItemDisplayText(step->text()));
  for (QRadioButton* step : Option3)
    if (step) step->setText(core::ItemDisplayText(step->text()));
  // Centred on the main window at the size its layout gives it, and kept
  // inside the screen's work area when the main window is partly off it.
  if (parentWidget()) core::CentreDialogOnScreen(this, parentWidget()->window()->geometry().center());
}

// The QRA method has no spacing, so neither frame shows for it. The label boxes go away for UTM,
// whose drawing call takes no label flags.
void frmDrawGrid::Option1_Click(int index) {
  Frame2->setVisible(index == 0);
  Frame3->setVisible(index == 2);
  Check1->setVisible(index != 2);
  Check2->setVisible(Check1->isChecked() && index != 2);
}

void frmDrawGrid::Option3_Click(int index) { Text1->setVisible(index == 11); }

// Needs no test of the method, because the box can be clicked only while Option1_Click has it on
// show.
void frmDrawGrid::Check1_Click() { Check2->setVisible(Check1->isChecked()); }

void frmDrawGrid::Command1_Click() {
  SaveOverlaySetting("ContourCol", QString::number(color_));
  int method = 0;
  // Counting down lets the lowest checked index win, and method stays 0 if none is checked.
  for (int i = 2; i >= 0; --i)
    if (Option1[size_t(i)]->isChecked()) method = i;
  // Stays 0 unless the custom UTM spacing is chosen, so a value from an earlier press cannot
  // linger.
  other_ = 0;
  if (method == 0) {
    for (int i = 0; i < 6; ++i)
      if (Option2[size_t(i)]->isChecked()) stepIndex_ = i;
  } else if (method == 1) {
    // The QRA system has this one index. No choice yields 7, which leaves a gap below the UTM
    // range.
    stepIndex_ = 6;
  } else {
    for (int i = 8; i <= 11; ++i)
      if (Option3[size_t(i)]->isChecked()) stepIndex_ = i;
    if (stepIndex_ == 11) {
      double v = 0;
      if (!core::ReadNumberText(Text1->text().trimmed(), v)) v = 0;
      other_ = float(v);
      // Seven significant digits: the whole single, as the range-ring dialog stores it.
      SaveOverlaySetting("CircleOther", QString::number(double(other_), 'g', 7));
    }
  }
  SaveOverlaySetting("GRDindex", QString::number(stepIndex_));
  // Labels are bit 1 and transparency bit 2, so both ticked give 3. The ticks count even while the
  // boxes are hidden.
  labelFlags_ = int16_t((Check1->isChecked() ? 1 : 0) + 2 * (Check2->isChecked() ? 1 : 0));
  // A hidden box keeps its stored value: UTM does not touch the label setting, and transparency is
  // left alone while labels are off. isHidden is used because it looks at the box itself, whereas
  // isVisible would also be false whenever the dialog is not on screen.
  if (!Check1->isHidden()) SaveOverlaySetting("CircleLabel", QString::number(Check1->isChecked() ? 1 : 0));
  if (!Check2->isHidden()) SaveOverlaySetting("CircleTrans", QString::number(Check2->isChecked() ? 1 : 0));
  accept();
}

// Nothing is stored on this path; colour and choices go with the dialog.
void frmDrawGrid::Command2_Click() { reject(); }

void frmDrawGrid::Command3_Click() { SetSwatchColor(int32_t(core::PickColor(this, uint32_t(color_)))); }

// Handles Escape like the cancel button and leaves the other keys to QDialog.
void frmDrawGrid::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return Command2_Click();
  QDialog::keyPressEvent(event);
}

void ShowGridLines(QWidget* owner) {
  frmDrawGrid dialog(owner);
  if (dialog.exec() != QDialog::Accepted) return;
  // Asked for only once the dialog is accepted. It can be null, in which case the drawing routine
  // receives a null pointer and Show is skipped.
  const auto picture = PaintOnActivePicture();
  core::JobControlSink sink;
  // Indexes 8 to 11 become UTM steps 0 to 3, so 9, the 1 km choice, is passed as 1. Lower indexes
  // go unchanged, as a float, to the routine that also takes the label flags.
  if (dialog.StepIndex() > 7)
    DrawUtmGridLines(picture.get(), int16_t(dialog.StepIndex() - 8), dialog.GridColor(), dialog.OtherSpacing(), sink);
  else
    DrawGridLines(picture.get(), float(dialog.StepIndex()), dialog.GridColor(), dialog.LabelFlags(), sink);
  if (picture) picture->Show();
}

}  // namespace overlays
