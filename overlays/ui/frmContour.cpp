/*
 * Asks for a contour interval, colour, mode and line weight, and draws the contours from within
 * the dialog. The constructor builds the window and Form_Load fills it from the picture and
 * overlay settings. Command1_Click stores the choices, hides the window, draws and accepts, so
 * ShowContours has nothing left to do after exec. The line weight has no field of its own: it
 * lives in the font of Label1.
 */
#include "overlays/ui/frmContour.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/jobsink.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/storednumbers.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "overlays/contours.h"
#include "overlays/overlaysettings.h"
#include "pictures/picturesettings.h"
#include "overlays/ui/effectcontrols.h"
#include "studies/picturechecks.h"

namespace overlays {
namespace {
// Stored texts of the window.
const char kCaption[] =  // limits of selected elevations
    "$!062D062F0648062F0020064506310632064A002006270631062A0641062706390627062A002006450646062A062E0628";
const char kInterval[] =  // distance between zone limits (m)
    "$!0641062706350644064700200645063106320020064606480627062D06CC00200028006D0029";
const char kColour[] = "$!0631064606AF";                                 // colour
const char kAdd[] = "$!06270636062706410647002006A90631062F0646";        // add
const char kMultiply[] = "$!063606310628002006A90631062F0646";           // multiply
const char kDefault[] = "$!067E06CC06340020064106310636";                // default
const char kDraw[] = "$!062A0631063306CC0645";                           // draw

// Works on a copy, since a widget's font can only be changed by setting a whole new one. For
// Label1 the weight set here is also data, read back when drawing.
void SetBold(QWidget* w, bool bold) {
  QFont f = w->font();
  f.setBold(bold);
  w->setFont(f);
}
}  // namespace

frmContour::frmContour(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmContour"));
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* grid = new QGridLayout(this);
  Label1 = new QLabel(QString::fromLatin1(kInterval), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Command4 = new QPushButton(QStringLiteral("B"), this);
  Command4->setObjectName(QStringLiteral("Command4"));
  Command4->setFixedWidth(28);
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFixedSize(24, 24);
  Shape1->setAutoFillBackground(true);
  Command2 = new QPushButton(QString::fromLatin1(kColour), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  // Index 0 is add and 1 is multiply; the stored ContourMod uses the opposite numbers.
  const char* modes[2] = {kAdd, kMultiply};
  for (int i = 0; i < 2; ++i) {
    Option1[size_t(i)] = new QRadioButton(QString::fromLatin1(modes[i]), this);
    Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
  }
  Command3 = new QPushButton(QString::fromLatin1(kDefault), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command1 = new QPushButton(QString::fromLatin1(kDraw), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(Text1, 1, 0);
  grid->addWidget(Command4, 1, 1);
  grid->addWidget(Shape1, 2, 0);
  grid->addWidget(Command2, 2, 1);
  grid->addWidget(Option1[0], 3, 0);
  grid->addWidget(Option1[1], 3, 1);
  grid->addWidget(Command3, 4, 0);
  grid->addWidget(Command1, 4, 1);
  connect(Command4, &QPushButton::clicked, this, &frmContour::Command4_Click);
  connect(Command2, &QPushButton::clicked, this, &frmContour::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmContour::Command3_Click);
  connect(Command1, &QPushButton::clicked, this, &frmContour::Command1_Click);
  OfferHeightConversion(Text1);
  // The fallback mode, set before Form_Load because that method only ever checks the add button,
  // when ContourMod is 1.
  Option1[1]->setChecked(true);
  Form_Load();
}

// Keeps color_, which is stored and drawn, equal to what the swatch shows.
void frmContour::SetColor(int32_t color) {
  color_ = color;
  PaintSwatch(Shape1, color);
}

void frmContour::Form_Load() {
  core::TranslateForm(this);
  // The weight is not stored, so the window opens with thin lines. The button carries the opposite
  // weight of the label, showing what a press would switch to.
  SetBold(Label1, false);
  SetBold(Command4, true);
  // The interval comes from the picture settings, while colour and mode are overlay settings;
  // Command1_Click writes each back to the same place.
  core::SetTextSelectAll(core::UserFormOfStoredNumber(pictures::PictureSetting("Contour").trimmed()), Text1);
  SetColor(OverlayColorSetting("ContourCol", kDefaultContourColor));
  if (core::LeadingNumber(OverlaySetting("ContourMod")) == 1)
    Option1[0]->setChecked(true);
  // Centred on the main window at the size its layout gives it, and kept
  // inside the screen's work area when the main window is partly off it.
  if (parentWidget()) core::CentreDialogOnScreen(this, parentWidget()->window()->geometry().center());
}

// Swaps the two weights. The button must take the label's weight before the label flips: from
// label thin and button bold, one press gives label bold and button thin, and the next restores
// both.
void frmContour::Command4_Click() {
  SetBold(Command4, Label1->font().bold());
  SetBold(Label1, !Label1->font().bold());
}

void frmContour::Command2_Click() { SetColor(int32_t(core::PickColor(this, uint32_t(color_)))); }

// Resets the interval, colour and mode on screen only; the settings change when Draw is pressed,
// and the line weight is left as it is.
void frmContour::Command3_Click() {
  core::SetTextSelectAll(QStringLiteral("50"), Text1);
  SetColor(kDefaultContourColor);
  Option1[1]->setChecked(true);
}

void frmContour::Command1_Click() {
  // The settings keep the point, whatever the user's number form.
  pictures::SavePictureSetting("Contour", core::PlainFormOfBoxNumber(Text1->text().trimmed()));
  SaveOverlaySetting("ContourCol", QString::number(color_));
  // Add is stored as 1 and multiply as 0, the reverse of the button indexes; Form_Load tests for
  // 1.
  SaveOverlaySetting("ContourMod", Option1[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  // Takes the window off the screen before drawing starts. The fields can still be read below,
  // because hiding does not destroy them.
  hide();
  // An interval that is no number leaves the contours undrawn.
  double interval = 0;
  core::JobControlSink sink;
  if (BoxNumber(Text1, interval))
    DrawContours(float(interval), color_, Option1[0]->isChecked(), Label1->font().bold(), sink);
  // Reached with or without a readable interval, so Draw closes the window in both cases.
  accept();
}

// Escape leaves without storing anything. Other keys go on to QDialog, where Enter presses the
// default button, Command1.
void frmContour::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return reject();
  QDialog::keyPressEvent(event);
}

// The picture check comes first, so no window opens when it fails. The result of exec is not
// needed, as Command1_Click has already drawn.
void ShowContours(QWidget* owner) {
  if (!studies::CheckSourcePicture2D()) return;
  frmContour dialog(owner);
  dialog.exec();
}

}  // namespace overlays
