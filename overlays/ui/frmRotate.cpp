#include "overlays/ui/frmRotate.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/rounding.h"
#include "core/usernumberform.h"
#include "core/texts.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "overlays/reframe.h"
#include "overlays/ui/effectcontrols.h"
#include "pictures/pictureset.h"

namespace overlays {
namespace {
// Stored texts of the window.
const char kCaption[] =  // rotate / stretch (to a new picture)
    "$!06860631062E06340020002F002006A90634063400200028062806470020062A0635064806CC06310020062C062F06CC062F0029";
const char kAngle[] =  // rotation (clockwise)
    "$!06860631062E063400200028062C0647062A00200639064206310628064700200647062706CC0020063306270639062A0029";
const char kFactor[] = "$!0641062706A9062A06480631002006A906340634";  // stretch factor
const char kDraw[] = "$!062A0631063306CC0645";                          // draw
const char kCancel[] = "$!0644063A0648";                                // cancel
}  // namespace

frmRotate::frmRotate(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmRotate"));
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* grid = new QGridLayout(this);
  Label1 = new QLabel(QString::fromLatin1(kAngle), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  // The numbers in the user's number form, as the boxes read them.
  Text1 = new QLineEdit(core::UserFormOfPlainNumber(QStringLiteral("0")), this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Label2 = new QLabel(QString::fromLatin1(kFactor), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Text2 = new QLineEdit(core::UserFormOfPlainNumber(QStringLiteral("1")), this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Command1 = new QPushButton(QString::fromLatin1(kDraw), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command2 = new QPushButton(QString::fromLatin1(kCancel), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Text1, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Text2, 1, 1);
  grid->addWidget(Command1, 2, 0);
  grid->addWidget(Command2, 2, 1);
  connect(Command1, &QPushButton::clicked, this, &frmRotate::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmRotate::Command2_Click);
  Form_Load();
}

void frmRotate::Form_Load() {
  core::TranslateForm(this);
  Label1->setText(Label1->text() + QStringLiteral("(") + core::TextState().DegreeSign + QStringLiteral(")"));
  // Centred on the main window at the size its layout gives it, and kept
  // inside the screen's work area when the main window is partly off it.
  if (parentWidget()) core::CentreDialogOnScreen(this, parentWidget()->window()->geometry().center());
}

void frmRotate::Command1_Click() {
  // Both boxes must hold numbers; otherwise the window says which and stays.
  double angle = 0, factor = 0;
  if (!BoxNumber(Text1, angle)) return ComplainNoNumber(Label1, Text1);
  if (!BoxNumber(Text2, factor)) return ComplainNoNumber(Label2, Text2);
  const float a = core::MinValue(core::MaxValue(float(angle), -360.0f), 360.0f);
  const float f = core::MaxValue(core::MinValue(float(factor), 20.0f), 0.05f);
  accept();
  if (f != 1 || a != 0) RotatePicture(a, f);
}

void frmRotate::Command2_Click() { reject(); }

void ShowRotate(QWidget* owner) {
  if (!pictures::Pictures().Active()) return;
  frmRotate dialog(owner);
  dialog.exec();
}

}  // namespace overlays
