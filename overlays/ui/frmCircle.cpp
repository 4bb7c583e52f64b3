/*
 * Runs the modal dialog that asks how range rings are to be drawn, then draws them. The
 * constructor builds the widgets and ends in Form_Load, which fills them from the overlay settings
 * and the shared network state; the click handlers then keep the visible fields and the colour
 * swatch in step with the choices. Command1_Click checks the input, fills request_, stores the
 * settings and accepts, and ShowRangeRings reads the request only after that. The centre travels
 * outside request_, as unit ticks and as CurrentUnit in the network state.
 */
#include "overlays/ui/frmCircle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/jobsink.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/windowplace.h"
#include "core/ui/dialogs.h"
#include "core/ui/translate.h"
#include "network/networkstate.h"
#include "overlays/annotation.h"
#include "overlays/overlaysettings.h"
#include "pictures/pictureoverlay.h"

namespace overlays {
namespace {
// Stored texts of the dialog.
const char kCaption[] = "$!062A0631063306CC064500200645062D062F0648062F06470020062F062706CC0631064806CC";  // draw circular range
const char kCentre[] = "$!0645063106A90632";                                                          // centre
const char kUnitFrame[] = "$!06480627062D062F002006270646062F062706320647002006AF06CC063106CC";       // unit of measurement
const char kStepFrame[] = "$!06AF0627064500200645062D062F0648062F0647";                                // range step
const char kCursor[] = "$!064506480642063906CC062A0020064506A9062706460020064606450627";               // cursor position
const char kUnitPosition[] = "$!064506480642063906CC062A002006480627062D062F";                          // unit position
// The order is part of the stored data: entry i - 1 captions Option1[i], and i is the number kept
// under CircleUnit. Reordering the texts would change what saved settings mean.
const char* const kUnits[] = {
    "$!0645062A0631",                                // metre
    "$!06A906CC064406480645062A0631",                // kilometre
    "$!0645062706CC06440020062F063106CC062706CC06CC",  // nautical mile
    "$!06410648062A",                                // foot
    "$!0645062706CC0644",                            // mile
};
const char kOther[] = "$!062F06CC06AF0631";                  // other
const char kMaximum[] = "$!062D062F062706A9062B0631002006280631062F";  // maximum range
const char kRings[] = "$!0020062D06440642064706470627";       // rings
const char kRadials[] = "$!00200634063906270639002006470627";  // radials
const char kLabels[] = "$!06460645062706CC0634002006280631068606330628002006470627";  // show labels
const char kTransparent[] = "$!0634064106270641";  // transparent
const char kColour[] = "$!0631064606AF";           // colour
const char kDraw[] = "$!062A0631063306CC0645";     // draw
const char kCancel[] = "$!0644063A0648";           // cancel

}  // namespace

// Form_Load has to come last, because it calls handlers that show, hide and recolour widgets
// created above it. The widgets get a parent here or through the layout, so Qt deletes them with
// the dialog.
frmCircle::frmCircle(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmCircle"));
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* grid = new QGridLayout(this);

  auto* centre = new QGroupBox(QString::fromLatin1(kCentre), this);
  auto* centreLayout = new QVBoxLayout(centre);
  // The group ids 1 and 2 are what Option3_Click receives. Slot 0 of the array stays null, so code
  // that walks these buttons must start at 1.
  auto* centreGroup = new QButtonGroup(this);
  for (int i = 1; i <= 2; ++i) {
    Option3[size_t(i)] = new QRadioButton(QString::fromLatin1(i == 1 ? kCursor : kUnitPosition), centre);
    Option3[size_t(i)]->setObjectName(QStringLiteral("Option3_%1").arg(i));
    centreGroup->addButton(Option3[size_t(i)], i);
    centreLayout->addWidget(Option3[size_t(i)]);
  }
  List1 = new QListWidget(centre);
  List1->setObjectName(QStringLiteral("List1"));
  centreLayout->addWidget(List1);

  auto* units = new QGroupBox(QString::fromLatin1(kUnitFrame), this);
  auto* unitLayout = new QVBoxLayout(units);
  // These buttons need no group or handler: sharing the parent box makes them exclude one another,
  // and the choice is read only when Draw is pressed.
  for (int i = 1; i <= 5; ++i) {
    Option1[size_t(i)] = new QRadioButton(QString::fromLatin1(kUnits[i - 1]), units);
    Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    unitLayout->addWidget(Option1[size_t(i)]);
  }

  auto* steps = new QGroupBox(QString::fromLatin1(kStepFrame), this);
  auto* stepLayout = new QGridLayout(steps);
  auto* stepGroup = new QButtonGroup(this);
  // The first three captions must agree with the steps Command1_Click assigns to choices 1 to 3;
  // choice 4 takes its step from Text1.
  const char* stepCaptions[] = {"1", "10", "100", kOther};
  for (int i = 1; i <= 4; ++i) {
    Option2[size_t(i)] = new QRadioButton(QString::fromLatin1(stepCaptions[i - 1]), steps);
    Option2[size_t(i)]->setObjectName(QStringLiteral("Option2_%1").arg(i));
    stepGroup->addButton(Option2[size_t(i)], i);
    stepLayout->addWidget(Option2[size_t(i)], i - 1, 0);
  }
  Text1 = new QLineEdit(steps);
  Text1->setObjectName(QStringLiteral("Text1"));
  Label1 = new QLabel(QString::fromLatin1(kMaximum), steps);
  Label1->setObjectName(QStringLiteral("Label1"));
  Text2 = new QLineEdit(steps);
  Text2->setObjectName(QStringLiteral("Text2"));
  stepLayout->addWidget(Text1, 3, 1);
  stepLayout->addWidget(Label1, 4, 0);
  stepLayout->addWidget(Text2, 4, 1);

  Check3 = new QCheckBox(QString::fromLatin1(kRings), this);
  Check3->setObjectName(QStringLiteral("Check3"));
  Check4 = new QCheckBox(QString::fromLatin1(kRadials), this);
  Check4->setObjectName(QStringLiteral("Check4"));
  Check1 = new QCheckBox(QString::fromLatin1(kLabels), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check2 = new QCheckBox(QString::fromLatin1(kTransparent), this);
  Check2->setObjectName(QStringLiteral("Check2"));
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFixedSize(24, 24);
  // Without this the frame would not paint the palette's Window colour, and SetSwatchColor would
  // have no visible effect.
  Shape1->setAutoFillBackground(true);
  Command3 = new QPushButton(QString::fromLatin1(kColour), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command1 = new QPushButton(QString::fromLatin1(kDraw), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command2 = new QPushButton(QString::fromLatin1(kCancel), this);
  Command2->setObjectName(QStringLiteral("Command2"));

  grid->addWidget(centre, 0, 0, 4, 1);
  grid->addWidget(units, 0, 1, 2, 1);
  grid->addWidget(steps, 2, 1, 2, 1);
  auto* side = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Check3, Check4, Check1, Check2, Shape1, Command3, Command1, Command2})
    side->addWidget(w);
  grid->addLayout(side, 0, 2, 4, 1);
  SetSwatchColor(0x8080FF);

  // idClicked answers clicks, not setChecked, which is why Form_Load calls the option handlers
  // itself after checking a button.
  connect(centreGroup, &QButtonGroup::idClicked, this, &frmCircle::Option3_Click);
  connect(stepGroup, &QButtonGroup::idClicked, this, &frmCircle::Option2_Click);
  // Unlike the click signals, this one also fires when code moves the row, as Form_Load does with
  // setCurrentRow.
  connect(List1, &QListWidget::currentRowChanged, this, [this] { UpdateColor(); });
  connect(Check1, &QCheckBox::clicked, this, &frmCircle::Check1_Click);
  connect(Command1, &QPushButton::clicked, this, &frmCircle::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmCircle::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmCircle::Command3_Click);
  Form_Load();
}

int32_t frmCircle::SwatchColor() const { return swatch_; }

// Changes the number and the painted frame together. swatch_ is the value Draw stores and passes
// on; the palette is only its picture.
void frmCircle::SetSwatchColor(int32_t color) {
  swatch_ = color;
  QPalette p = Shape1->palette();
  p.setColor(QPalette::Window, core::FromRgbValue(uint32_t(color)));
  Shape1->setPalette(p);
}

// Runs once, from the constructor: unit rows are appended to List1 without clearing it first.
void frmCircle::Form_Load() {
  core::TranslateForm(this);
  Check1->setChecked(OverlayWholeSetting("CircleLabel") != 0);
  Check2->setChecked(OverlayWholeSetting("CircleTrans") != 0);
  Check3->setChecked(OverlayWholeSetting("CircleShow") != 0);
  Check4->setChecked(OverlayWholeSetting("CircleRadial") != 0);
  const int unit = OverlayWholeSetting("CircleUnit"), step = OverlayWholeSetting("CircleStep");
  // The range test guards the array index and also covers 0, which Command1_Click stores when no
  // unit button is checked; the group then opens with nothing chosen.
  if (unit >= 1 && unit <= 5) Option1[size_t(unit)]->setChecked(true);
  if (step >= 1 && step <= 4) {
    Option2[size_t(step)]->setChecked(true);
    Option2_Click(step);
  }
  // Kept with a point; shown in the user's number form, as the boxes read them.
  Text1->setText(core::UserFormOfPlainNumber(OverlaySetting("CircleOther")));
  Text2->setText(core::UserFormOfPlainNumber(OverlaySetting("CircleMax")));
  const network::NetworkStateRecord& net = network::NetworkState();
  // Units count from 1 and rows from 0, so unit 3 sits in row 2. The other methods turn a row back
  // into a unit by adding 1, which holds only while no unit is skipped or sorted here.
  for (int k = 1; k <= net.UnitCount && size_t(k) < net.Units.size(); ++k) {
    auto* row = new QListWidgetItem(net.Units[size_t(k)].Name.trimmed(), List1);
    // Only the lowest bit of the flags is the tick; a unit without a flag entry is shown unticked.
    const bool ticked = size_t(k) < net.StudyUnitFlags.size() && (net.StudyUnitFlags[size_t(k)] & 1) != 0;
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  // A CurrentUnit that is neither a unit nor -1 opens the dialog on the cursor centre. With -1 it
  // opens on the unit list with no row selected, and with 3 on the list at row 2.
  if (!net.IsUnit(net.CurrentUnit) && net.CurrentUnit != -1) {
    Option3[1]->setChecked(true);
    Option3_Click(1);
    network::NetworkState().CurrentUnit = 0;
  } else {
    // The row is set before Option3_Click(2), whose UpdateColor takes the colour from the current
    // row.
    if (net.CurrentUnit > 0) List1->setCurrentRow(net.CurrentUnit - 1);
    Option3[2]->setChecked(true);
    Option3_Click(2);
  }
  // Laid out at its size and kept inside the screen's work area (centred
  // before its layout, it reached past the bottom of a 768-pixel screen).
  if (parentWidget()) core::CentreDialogOnScreen(this, parentWidget()->window()->geometry().center());
}

// Shows the colour that belongs to the chosen centre: the stored line colour for the cursor, the
// unit's own BackColor for a unit. A row that gives no valid unit leaves the swatch as it was.
void frmCircle::UpdateColor() {
  if (Option3[1]->isChecked()) {
    SetSwatchColor(OverlayColorSetting("ContourCol", kDefaultOverlayLineColor));
    return;
  }
  const network::NetworkStateRecord& net = network::NetworkState();
  const int unit = List1->currentRow() + 1;
  if (net.IsUnit(unit) && size_t(unit) < net.Units.size()) SetSwatchColor(net.Units[size_t(unit)].BackColor);
}

void frmCircle::Option3_Click(int index) {
  List1->setVisible(index == 2);
  UpdateColor();
}

// The custom step and the maximum belong to choice 4 alone, in line with Command1_Click, which
// sends a maximum of 0 for the fixed steps.
void frmCircle::Option2_Click(int index) {
  const bool other = index == 4;
  Text1->setVisible(other);
  Text2->setVisible(other);
  Label1->setVisible(other);
}

// Hiding the box does not clear it: Command1_Click still reads and stores its tick.
void frmCircle::Check1_Click() { Check2->setVisible(Check1->isChecked()); }

// The custom step is checked before anything is written, so a refused step leaves the settings,
// the ticks and request_ untouched and the dialog open.
void frmCircle::Command1_Click() {
  int stepChoice = 0;
  for (int i = 1; i <= 4; ++i)
    if (Option2[size_t(i)]->isChecked()) stepChoice = i;
  double other = 0;
  // A custom step of 0 or one that is not a number would never end the rings.
  if (stepChoice == 4 && (!core::ReadNumberText(Text1->text().trimmed(), other) || float(other) == 0)) {
    core::ShowMessage(InvalidRingStepMessage(), core::vbExclamation);
    Text1->setFocus();
    return;
  }
  std::vector<bool> ticked;
  // Entry r of the vector stands for unit r + 1, following the row order Form_Load made. The ticks
  // are applied whichever centre is chosen.
  for (int r = 0; r < List1->count(); ++r) ticked.push_back(List1->item(r)->checkState() == Qt::Checked);
  ApplyRingCentreTicks(ticked, false);
  request_.unit = 0;
  for (int i = 1; i <= 5; ++i)
    if (Option1[size_t(i)]->isChecked()) request_.unit = int16_t(i);
  // One bit for each box: labels 1, transparent 2, radials 4, rings 8. Labels and rings alone give
  // 1 + 8 = 9.
  request_.options = int16_t((Check1->isChecked() ? 1 : 0) + (Check2->isChecked() ? 2 : 0) +
                             (Check4->isChecked() ? 4 : 0) + (Check3->isChecked() ? 8 : 0));
  request_.color = SwatchColor();
  double maximum = 0;
  // A maximum that cannot be read counts as 0 and does not stop the drawing, unlike a bad custom
  // step.
  if (!core::ReadNumberText(Text2->text().trimmed(), maximum)) maximum = 0;
  request_.maximum = float(maximum);
  SaveOverlaySetting("CircleUnit", QString::number(request_.unit));
  SaveOverlaySetting("CircleStep", QString::number(stepChoice));
  SaveOverlaySetting("CircleLabel", QString::number(Check1->isChecked() ? 1 : 0));
  SaveOverlaySetting("CircleTrans", QString::number(Check2->isChecked() ? 1 : 0));
  SaveOverlaySetting("CircleShow", QString::number(Check3->isChecked() ? 1 : 0));
  SaveOverlaySetting("CircleRadial", QString::number(Check4->isChecked() ? 1 : 0));
  // Stored for both kinds of centre, so drawing round units also changes this colour, which the
  // contour and grid dialogs load too.
  SaveOverlaySetting("ContourCol", QString::number(request_.color));
  // Singles in seven significant digits, the whole of what they hold (six
  // turned 12.34567 into 12.3457 and 1234567 into 1.23457e+06 in the box).
  SaveOverlaySetting("CircleMax", QString::number(double(request_.maximum), 'g', 7));
  // Tells the cursor centre through the shared state, with the same 0 that Form_Load sets for it.
  // For the unit centre CurrentUnit is left alone.
  if (Option3[1]->isChecked()) network::NetworkState().CurrentUnit = 0;
  request_.step = 1;
  if (stepChoice == 2) request_.step = 10;
  if (stepChoice == 3) request_.step = 100;
  if (stepChoice == 4) {
    request_.step = float(other);
    // Written only for the custom choice, so using a fixed step keeps the last custom one. The
    // grid dialog reads and writes the same key.
    SaveOverlaySetting("CircleOther", QString::number(double(request_.step), 'g', 7));
  } else {
    // Comes after CircleMax was stored: the box's maximum is kept for the next dialog although
    // this drawing does not use it.
    request_.maximum = 0;
  }
  accept();
}

// Stores no settings, but a unit colour already changed through Command3_Click stays changed.
void frmCircle::Command2_Click() { reject(); }

// For the cursor centre the picked colour stays in the swatch until Draw stores it. For a unit it
// goes into the network state at once, whether or not the dialog is accepted later.
void frmCircle::Command3_Click() {
  if (Option3[1]->isChecked()) {
    SetSwatchColor(int32_t(core::PickColor(this, uint32_t(SwatchColor()))));
    return;
  }
  network::NetworkStateRecord& net = network::NetworkState();
  const int unit = List1->currentRow() + 1;
  // Tested before the picker opens, so the user is not asked for a colour that has no unit to go
  // to.
  if (!net.IsUnit(unit) || size_t(unit) >= net.Units.size()) return;
  const int32_t chosen = int32_t(core::PickColor(this, uint32_t(SwatchColor())));
  // Picking the colour the unit already has must not mark the project as changed.
  if (chosen != net.Units[size_t(unit)].BackColor) {
    net.Units[size_t(unit)].BackColor = chosen;
    net.NetworkChanged = -1;  // the unit's colours are saved with the project
  }
  UpdateColor();
}

// The picture is asked for only after the dialog was accepted. It may be null: the drawing call is
// still made with the null pointer, and only Show is skipped. The dialog must outlive that call,
// since Request returns a reference into it.
void ShowRangeRings(QWidget* owner) {
  frmCircle dialog(owner);
  if (dialog.exec() != QDialog::Accepted) return;
  const auto picture = PaintOnActivePicture();
  core::JobControlSink sink;
  DrawRangeRings(picture.get(), dialog.Request(), sink);
  if (picture) picture->Show();
}

}  // namespace overlays
