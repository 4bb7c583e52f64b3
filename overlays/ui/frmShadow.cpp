#include "overlays/ui/frmShadow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "core/jobsink.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "core/storednumbers.h"
#include "overlays/overlaysettings.h"
#include "overlays/shading.h"
#include "overlays/ui/effectcontrols.h"

namespace overlays {
namespace {
// Stored texts of the window.
const char kCaption[] = "$!0633062706CC0647";  // shadow
const char kElevation[] = "$!06320627064806CC0647002006270631062A0641062706390020064606480631";  // light elevation angle
const char kReduction[] =  // light reduction factor (%)
    "$!0641062706A9062A064806310020062A0636063906CC064100200646064806310028066A0029";
const char kDraw[] = "$!062A0631063306CC0645";  // draw
const char kCancel[] = "$!0644063A0648";        // cancel

// A stored value clamped into lo..hi as the box shows it; empty when it is no number.
QString ClampedSetting(const char* key, double lo, double hi) {
  double v = 0;
  if (!core::ReadNumberText(OverlaySetting(key).trimmed(), v)) return QString();
  return core::ShortestDecimalText(std::clamp(v, lo, hi), 6);
}
}  // namespace

frmShadow::frmShadow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmShadow"));
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* grid = new QGridLayout(this);
  Label1 = new QLabel(QString::fromLatin1(kElevation), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Label2 = new QLabel(QString::fromLatin1(kReduction), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Text2 = new QLineEdit(this);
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
  connect(Command1, &QPushButton::clicked, this, &frmShadow::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmShadow::Command2_Click);
  Form_Load();
}

void frmShadow::Form_Load() {
  core::TranslateForm(this);
  Label1->setText(Label1->text() + QStringLiteral(" (") + core::TextState().DegreeSign + QStringLiteral(")"));
  core::SetTextSelectAll(ClampedSetting("LightElevation", 0, 80), Text1);
  core::SetTextSelectAll(ClampedSetting("LightReduction", 0, 100), Text2);
  // Centred on the main window at the size its layout gives it, and kept
  // inside the screen's work area when the main window is partly off it.
  if (parentWidget()) core::CentreDialogOnScreen(this, parentWidget()->window()->geometry().center());
}

void frmShadow::Command1_Click() {
  // Both boxes must hold numbers; otherwise the window says which and stays.
  double elevation = 0, reduction = 0;
  if (!BoxNumber(Text1, elevation)) return ComplainNoNumber(Label1, Text1);
  if (!BoxNumber(Text2, reduction)) return ComplainNoNumber(Label2, Text2);
  hide();
  // The settings keep the point, whatever the user's number form.
  SaveOverlaySetting("LightElevation", core::PlainFormOfBoxNumber(Text1->text()));
  SaveOverlaySetting("LightReduction", core::PlainFormOfBoxNumber(Text2->text()));
  core::JobControlSink sink;
  ShadePicture(elevation, reduction, sink);
  accept();
}

void frmShadow::Command2_Click() { reject(); }

void ShowShadow(QWidget* owner) {
  frmShadow dialog(owner);
  dialog.exec();
}

}  // namespace overlays
