/*
 * Builds the flood dialog and carries its choices from the saved overlay settings to the flood
 * call. The constructor creates the widgets and ends in Form_Load, which fills them from
 * FloodHeight, FloodCol and FloodMod. The click handlers then keep color_ and mode_ current, while
 * the height stays in Text1 until it is needed. Command2_Click writes all three settings back,
 * hides the window and runs the flood before the dialog is accepted.
 */
#include "overlays/ui/frmFlood.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/jobsink.h"
#include "core/numbertext.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "core/storednumbers.h"
#include "overlays/flood.h"
#include "overlays/overlaysettings.h"
#include "overlays/ui/effectcontrols.h"

namespace overlays {
namespace {
// Stored texts of the window.
const char kCaption[] = "$!062A0635064806CC063100200627063406280627063900200634062F0647";  // saturated picture
const char kHeight[] = "$!06270631062A06410627063900200028006D0029";                       // height (m)
const char kFlat[] = "$!064506330637062D0020062F06310020064506A9062706460020064606450627";   // flat at cursor
const char kColour[] = "$!0631064606AF";                                                   // colour
const char kOperations[] = "$!06390645064406CC0627062A0020";                               // operations
// The row number is the mode number: it indexes Mode, goes to Mode_Click and is saved as FloodMod,
// so reordering the rows changes what a saved setting means. Each row holds at most 47 characters
// and the terminating null.
const char kModes[3][48] = {
    "$!06A9067E06CC",                                  // copy
    "$!06270636062706410647002006A90631062F0646",      // add
    "$!063606310628002006A90631062F0646",              // multiply
};
const char kDraw[] = "$!062A0631063306CC0645";  // draw
}  // namespace

frmFlood::frmFlood(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmFlood"));
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* grid = new QGridLayout(this);
  Label1 = new QLabel(QString::fromLatin1(kHeight), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Check1 = new QCheckBox(QString::fromLatin1(kFlat), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFixedSize(24, 24);
  Shape1->setAutoFillBackground(true);
  Command1 = new QPushButton(QString::fromLatin1(kColour), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Frame1 = new QGroupBox(QString::fromLatin1(kOperations), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* modes = new QVBoxLayout(Frame1);
  for (int i = 0; i < 3; ++i) {
    Mode[size_t(i)] = new QRadioButton(QString::fromLatin1(kModes[i]), Frame1);
    Mode[size_t(i)]->setObjectName(QStringLiteral("Mode_%1").arg(i));
    modes->addWidget(Mode[size_t(i)]);
    // The clicked signal comes from the user only, not from setChecked, so Form_Load has to call
    // Mode_Click itself.
    connect(Mode[size_t(i)], &QRadioButton::clicked, this, [this, i] { Mode_Click(i); });
  }
  Command2 = new QPushButton(QString::fromLatin1(kDraw), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setDefault(true);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Text1, 0, 1);
  grid->addWidget(Check1, 1, 0, 1, 2);
  grid->addWidget(Shape1, 2, 0);
  grid->addWidget(Command1, 2, 1);
  grid->addWidget(Frame1, 3, 0, 1, 2);
  grid->addWidget(Command2, 4, 0, 1, 2);
  connect(Check1, &QCheckBox::clicked, this, &frmFlood::Check1_Click);
  connect(Command1, &QPushButton::clicked, this, &frmFlood::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmFlood::Command2_Click);
  OfferHeightConversion(Text1);
  // Must stay last: it translates and fills the widgets created above.
  Form_Load();
}

void frmFlood::Form_Load() {
  core::TranslateForm(this);
  core::SetTextSelectAll(core::UserFormOfStoredNumber(OverlaySetting("FloodHeight").trimmed()), Text1);
  double height = 0;
  // A stored height that is no number, or is negative such as -1, opens the window with the box
  // ticked. The text has to be set before this reads it.
  Check1->setChecked(!BoxNumber(Text1, height) || height < 0);
  Check1_Click();
  color_ = OverlayColorSetting("FloodCol", kDefaultFloodColor);
  PaintSwatch(Shape1, color_);
  const double stored = core::LeadingNumber(OverlaySetting("FloodMod"));
  // Clamping first keeps the index inside Mode: a stored 7 gives 2, -3 gives 0, and 1.5 rounds to
  // the even 2.
  const int index = core::RoundHalfEven(std::clamp(stored, 0.0, 2.0));
  Mode[size_t(index)]->setChecked(true);
  Mode_Click(index);
  // Centred on the main window at the size its layout gives it, and kept
  // inside the screen's work area when the main window is partly off it.
  if (parentWidget()) core::CentreDialogOnScreen(this, parentWidget()->window()->geometry().center());
}

// A disabled Text1 keeps its text, so unticking brings the typed height back.
void frmFlood::Check1_Click() { Text1->setEnabled(!Check1->isChecked()); }

// The colour reaches the settings only when Draw is pressed.
void frmFlood::Command1_Click() {
  color_ = int32_t(core::PickColor(this, uint32_t(color_)));
  PaintSwatch(Shape1, color_);
}

void frmFlood::Mode_Click(int index) { mode_ = int16_t(index); }

void frmFlood::Command2_Click() {
  // The settings keep the point, whatever the user's number form.
  SaveOverlaySetting("FloodHeight", core::PlainFormOfBoxNumber(Text1->text()));
  SaveOverlaySetting("FloodCol", QString::number(color_));
  SaveOverlaySetting("FloodMod", QString::number(mode_));
  // Done after saving, so FloodHeight keeps the typed height and only the flood call gets -1.
  if (Check1->isChecked()) Text1->setText(QStringLiteral("-1"));
  hide();
  // A height that is no number leaves the flood undone.
  double height = 0;
  core::JobControlSink sink;
  if (BoxNumber(Text1, height)) FloodPicture(color_, float(height), mode_, sink);
  accept();
}

// Escape closes without saving, as the settings are written only in Command2_Click.
void frmFlood::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return reject();
  QDialog::keyPressEvent(event);
}

// Returns once the dialog is closed; a flood started by Draw has run by then, inside
// Command2_Click.
void ShowFlood(QWidget* owner) {
  frmFlood dialog(owner);
  dialog.exec();
}

}  // namespace overlays
