/*
 * Lets the user edit three fields of the shared program settings record. Form_Load copies the
 * record into the controls on the first show, and after that each control's slot writes its own
 * field straight back. The dialog keeps no copy of the old values, so however it closes, the edits
 * made stay in the record.
 */
#include "pictures/ui/frmPng.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/programsettings.h"
#include "core/rounding.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"

namespace pictures {
namespace {
// Stored texts of the dialog.
const char kCaption[] = "$!0630062E06CC063106470020062A0635064806CC06310020002D002006AF063206CC0646064706470627";  // save picture - options
const char kWhiteTransparent[] = "$!0633064106CC062F00200634064106270641002006270633062A";  // white is transparent
const char kOptimisePalette[] =  // optimise the colour palette
    "$!0628064706CC06460647002006330627063206CC0020067E06270644062A00200631064606AF0020";
const char kOpacity[] = "$!062A06CC063106AF06CC";  // opacity
const char kOk[] = "$!062A062706CC06CC062F";       // OK
}  // namespace

frmPng::frmPng(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmPng"));
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* grid = new QGridLayout(this);
  Check1 = new QCheckBox(QString::fromLatin1(kWhiteTransparent), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check2 = new QCheckBox(QString::fromLatin1(kOptimisePalette), this);
  Check2->setObjectName(QStringLiteral("Check2"));
  Label1 = new QLabel(QString::fromLatin1(kOpacity), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Command1 = new QPushButton(QString::fromLatin1(kOk), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  grid->addWidget(Check1, 0, 0, 1, 2);
  grid->addWidget(Check2, 1, 0, 1, 2);
  grid->addWidget(Label1, 2, 0);
  grid->addWidget(Text1, 2, 1);
  grid->addWidget(Command1, 3, 0, 1, 2, Qt::AlignHCenter);
  // clicked and textEdited report user input only, unlike toggled and textChanged, so filling the
  // controls in Form_Load does not write back to the settings.
  connect(Check1, &QCheckBox::clicked, this, &frmPng::Check1_Click);
  connect(Check2, &QCheckBox::clicked, this, &frmPng::Check2_Click);
  connect(Text1, &QLineEdit::textEdited, this, &frmPng::Text1_Change);
  connect(Command1, &QPushButton::clicked, this, &frmPng::Command1_Click);
}

// Loads before the base class handles the event and only once: a later show event of the same
// dialog must not refill controls the user has edited.
void frmPng::showEvent(QShowEvent* event) {
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  QDialog::showEvent(event);
}

void frmPng::Form_Load() {
  core::TranslateForm(this);
  const core::ProgramSettingsRecord& s = core::ProgramSettings();
  core::SetTextSelectAll(int(s.PngTransparency), Text1);
  Check1->setChecked(s.PngWhiteTrans != 0);
  Check2->setChecked(s.PngOptPallette != 0);
  // Centred on the main window at the size its layout gives it, and kept
  // inside the screen's work area when the main window is partly off it.
  if (parentWidget()) core::CentreDialogOnScreen(this, parentWidget()->window()->geometry().center());
}

// Stores -1 for ticked; Form_Load takes any nonzero value as ticked.
void frmPng::Check1_Click() { core::ProgramSettings().PngWhiteTrans = Check1->isChecked() ? -1 : 0; }

void frmPng::Check2_Click() { core::ProgramSettings().PngOptPallette = Check2->isChecked() ? -1 : 0; }

// The range matters because the field is a uint8_t: 256 would be stored as 0. Rounding comes
// before the narrowing, which alone would cut off the fraction.
void frmPng::Text1_Change() {
  const double v = core::ReadTextBoxInRange(0, 255, Text1);
  core::ProgramSettings().PngTransparency = uint8_t(core::RoundHalfEven(v));
}

void frmPng::Command1_Click() { accept(); }

// The result of exec is not needed, as the slots have already stored the edits.
void ShowImageOptionsDialog(QWidget* owner) {
  frmPng dialog(owner);
  dialog.exec();
}

}  // namespace pictures
