/*
 * Runs a modal window that takes a lowest and a highest height, a colour and a uniform flag, and
 * colours the elevation band between the heights. Opening fills the controls from the overlay
 * settings and the network's coverage style. The heights and the colour are stored only on Draw,
 * which then hands them to the band drawing, while the flag goes straight into the shared coverage
 * style at each click. Accepting and rejecting both end in done(), which deals with a changed
 * flag.
 */
#include "overlays/ui/frmStrat.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/jobsink.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "core/storednumbers.h"
#include "network/networkstate.h"
#include "overlays/elevationband.h"
#include "overlays/overlaysettings.h"
#include "overlays/ui/effectcontrols.h"
#include "studies/picturechecks.h"

namespace overlays {
namespace {
// Stored texts of the window.
const char kCaption[] = "$!0644062706CC064706280646062F06CC0020062A0635064806CC0631";  // picture layering
const char kLowest[] = "$!062D062F062706420644002006270631062A06410627063900200028006D0029";   // minimum elevation (m)
const char kHighest[] = "$!062D062F062706A9062B0631002006270631062A06410627063900200028006D0029";  // maximum elevation (m)
const char kColour[] = "$!0631064606AF";          // colour
const char kUniform[] = "$!06CC06A9067E0627063106860647";  // uniform
const char kDraw[] = "$!062A0631063306CC0645";    // draw

}  // namespace

// Form_Load comes last because it fills widgets that must already exist. The box is wired to
// clicked, which setChecked does not emit, so loading the flag does not run Check1_Click.
frmStrat::frmStrat(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmStrat"));
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* grid = new QGridLayout(this);
  Label1 = new QLabel(QString::fromLatin1(kLowest), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Label2 = new QLabel(QString::fromLatin1(kHighest), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFixedSize(24, 24);
  Shape1->setAutoFillBackground(true);
  Command1 = new QPushButton(QString::fromLatin1(kColour), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Check1 = new QCheckBox(QString::fromLatin1(kUniform), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Command2 = new QPushButton(QString::fromLatin1(kDraw), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setDefault(true);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Text1, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Text2, 1, 1);
  grid->addWidget(Shape1, 2, 0);
  grid->addWidget(Command1, 2, 1);
  grid->addWidget(Check1, 3, 0, 1, 2);
  grid->addWidget(Command2, 4, 0, 1, 2);
  connect(Command1, &QPushButton::clicked, this, &frmStrat::Command1_Click);
  connect(Check1, &QCheckBox::clicked, this, &frmStrat::Check1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmStrat::Command2_Click);
  OfferHeightConversion(Text1);
  OfferHeightConversion(Text2);
  Form_Load();
}

// Keeps the swatch and color_ in step; color_ is the value that Draw stores and paints with.
void frmStrat::SetSwatchColor(int32_t color) {
  color_ = color;
  PaintSwatch(Shape1, color);
}

void frmStrat::Form_Load() {
  core::TranslateForm(this);
  core::SetTextSelectAll(core::UserFormOfStoredNumber(OverlaySetting("Strath1").trimmed()), Text1);
  core::SetTextSelectAll(core::UserFormOfStoredNumber(OverlaySetting("Strath2").trimmed()), Text2);
  SetSwatchColor(OverlayColorSetting("Stratcol", kDefaultBandColor));
  // The flag is the bit of value 2 in AreaStyle: a style of 3 ticks the box, a style of 1 leaves
  // it clear.
  Check1->setChecked((network::NetworkState().CoverageSettings.AreaStyle & 2) != 0);
  // Taken before the user can click, so the state at opening is what done() has to go by.
  keptSettings_.Take();
  // Centred on the main window at the size its layout gives it, and kept
  // inside the screen's work area when the main window is partly off it.
  if (parentWidget()) core::CentreDialogOnScreen(this, parentWidget()->window()->geometry().center());
}

// Reached from accept() and reject() alike, so a flag clicked before Escape is handled too;
// rejecting does not undo it.
void frmStrat::done(int result) {
  // The uniform flag is the project's, written at each click of its box.
  keptSettings_.MarkIfChanged();
  QDialog::done(result);
}

// The pick lives only in color_ until Draw, so leaving otherwise drops it.
void frmStrat::Command1_Click() { SetSwatchColor(int32_t(core::PickColor(this, uint32_t(color_)))); }

// Changes one bit and leaves the others: ticking turns 1 into 3, clearing turns 3 back into 1.
void frmStrat::Check1_Click() {
  int16_t& style = network::NetworkState().CoverageSettings.AreaStyle;
  style = Check1->isChecked() ? int16_t(style | 2) : int16_t(style & ~2);
}

void frmStrat::Command2_Click() {
  // The settings keep the point, whatever the user's number form.
  SaveOverlaySetting("Strath1", core::PlainFormOfBoxNumber(Text1->text()));
  SaveOverlaySetting("Strath2", core::PlainFormOfBoxNumber(Text2->text()));
  SaveOverlaySetting("Stratcol", QString::number(color_));
  // Hiding does not destroy the dialog, so the boxes can still be read below.
  hide();
  // A height that is no number leaves the band undrawn.
  double lowest = 0, highest = 0;
  core::JobControlSink sink;
  if (BoxNumber(Text1, lowest) && BoxNumber(Text2, highest)) ColourElevationBand(float(lowest), float(highest), color_, sink);
  accept();
}

// Other keys go on to QDialog, where Enter presses the default button, Draw.
void frmStrat::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return reject();
  QDialog::keyPressEvent(event);
}

// The picture check comes first; when it fails, no window opens.
void ShowElevationBand(QWidget* owner) {
  if (!studies::CheckSourcePicture2D()) return;
  frmStrat dialog(owner);
  dialog.exec();
}

}  // namespace overlays
