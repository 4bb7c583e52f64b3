/*
 * Shows two number boxes tied by one factor and converts between them when an arrow is pressed.
 * The kind of unit comes from the shared GeodesyState().ConversionKind, which must be set before
 * the window is shown, because the first show event loads texts, factor and starting values. The
 * modal window for a text box and the modeless one from the menu register in the same pointer, so
 * opening either closes the other.
 */
#include "geodesy/ui/frmConversion.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/numbertext.h"
#include "core/ports.h"
#include "core/texts.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "geodesy/conversion.h"
#include "geodesy/geodesystate.h"

namespace geodesy {
namespace {

// Stored texts of the conversion tool.
const char kCaption[] = "$!062706280632062706310020062A0628062F06CC0644";  // conversion tool
const char kUnits[] = "$!06480627062D062F06470627";                        // units
const char kOk[] = "$!062A062706CC06CC062F";                               // OK
const char kCancel[] = "$!0644063A0648";                                   // cancel

// Frame caption, left unit and right unit of each kind.
struct KindTexts {
  const char* frame;
  const char* left;
  const char* right;
};
// Indexed by ConversionKind, so the rows must follow the kind numbers 0 to 3. These codes lack the
// "$!" of the captions above and go through core::ResolveText; a null unit makes LoadKind use its
// dB literal.
const KindTexts kKindTexts[4] = {
    {"06410627063506440647", "0645062706CC0644", "06A906CC064406480645062A0631"},  // distance: mile, kilometre
    {"06270631062A064106270639", "06410648062A", "0645062A0631"},                  // height: foot, metre
    {"06320627064806CC0647", "0645062706CC0644", "062F0631062C0647"},              // angle: mil, degree
    {"062A0636063906CC0641", nullptr, nullptr},                                    // attenuation: dB/foot, dB/m
};


}  // namespace

QPointer<QLineEdit>& ConversionTarget() {
  static QPointer<QLineEdit> target;
  return target;
}

namespace {

// The conversion window now open, if any: there is only one at a time, so
// opening it again closes the one that is open first.
QPointer<frmConversion>& OpenConversionWindow() {
  static QPointer<frmConversion> window;
  return window;
}

void CloseOpenConversionWindow() {
  // Closing makes a modal window's exec() return and the menu's window delete itself later. The
  // pointer is cleared at once, so the closing window is no longer found through it.
  if (frmConversion* open = OpenConversionWindow()) open->close();
  OpenConversionWindow() = nullptr;
}

}  // namespace

void InstallConversionTool() {
  core::CorePorts().OpenConversionTool = [](QLineEdit* box) {
    ConversionTarget() = box;
    CloseOpenConversionWindow();
    frmConversion window(box ? box->window() : nullptr, box);
    // Registered after the close above, which clears the pointer. The window lives on the stack,
    // and the QPointer empties itself when the window is destroyed.
    OpenConversionWindow() = &window;
    window.exec();
  };

}

frmConversion* ShowConversionToolFromMenu(QWidget* owner) {
  CloseOpenConversionWindow();
  // Must be set before show(), whose show event runs LoadKind; there this value makes the units
  // button visible.
  GeodesyState().ConversionKind = kConversionAll;
  auto* window = new frmConversion(owner, nullptr);
  // The window frees itself after closing, so the returned pointer must not be used from then on.
  window->setAttribute(Qt::WA_DeleteOnClose);
  OpenConversionWindow() = window;
  window->show();
  return window;
}

frmConversion::frmConversion(QWidget* owner, QLineEdit* target)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      target_(target) {
  setObjectName(QStringLiteral("frmConversion"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setLayoutDirection(Qt::RightToLeft);
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto make = [](auto* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  Label1 = make(new QLabel(Frame1), "Label1");
  Text1 = make(new QLineEdit(Frame1), "Text1");
  Command1 = make(new QPushButton(QStringLiteral("-->"), Frame1), "Command1");
  Command2 = make(new QPushButton(QStringLiteral("<--"), Frame1), "Command2");
  Label2 = make(new QLabel(Frame1), "Label2");
  // A Persian unit's last letter (the tail of the final letter of
  // "kilometre") reaches a pixel left of its text's start, past the label's
  // left edge; two pixels of room keep it whole.
  Label2->setContentsMargins(2, 0, 0, 0);
  Text2 = make(new QLineEdit(Frame1), "Text2");
  Command3 = make(new QPushButton(QString::fromLatin1(kUnits), this), "Command3");
  Command4 = make(new QPushButton(QString::fromLatin1(kOk), this), "Command4");
  Command5 = make(new QPushButton(QString::fromLatin1(kCancel), this), "Command5");
  Command4->setDefault(true);
  // Buttons in a QDialog are auto-default, so a focused arrow would otherwise take the Enter key
  // from OK.
  Command1->setAutoDefault(false);
  Command2->setAutoDefault(false);
  Command3->setVisible(false);
  Text1->setLayoutDirection(Qt::LeftToRight);
  Text2->setLayoutDirection(Qt::LeftToRight);
  // Left unit and value, the two arrows, right unit and value, left to right.
  auto* row = new QGridLayout(Frame1);
  row->addWidget(Label1, 0, 0);
  row->addWidget(Text1, 1, 0);
  auto* arrows = new QVBoxLayout;
  arrows->addWidget(Command1);
  arrows->addWidget(Command2);
  row->addLayout(arrows, 0, 1, 2, 1);
  row->addWidget(Label2, 0, 2);
  row->addWidget(Text2, 1, 2);
  // The dialog runs right to left; this keeps column 0 on the left, so that the arrows point at
  // the boxes they fill.
  Frame1->setLayoutDirection(Qt::LeftToRight);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command3);
  buttons->addWidget(Command4);
  buttons->addWidget(Command5);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame1);
  layout->addLayout(buttons);
  connect(Command1, &QPushButton::clicked, this, &frmConversion::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmConversion::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmConversion::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &frmConversion::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &frmConversion::Command5_Click);
}

void frmConversion::showEvent(QShowEvent* event) {
  // A show event can come more than once; loading again would overwrite what the user has typed.
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  QDialog::showEvent(event);
}

void frmConversion::Form_Load() {
  core::TranslateForm(this);
  LoadKind();
  adjustSize();
}

void frmConversion::LoadKind() {
  // A reference into the shared state, so the corrections below last: kConversionAll becomes
  // distance on the first pass, and the units button then stays visible because nothing hides it
  // again.
  int16_t& kind = GeodesyState().ConversionKind;
  if (kind == kConversionAll) {
    Command3->setVisible(true);
    kind = kConversionDistance;
  }
  if (kind < 0 || kind > 3) kind = kConversionDistance;
  core::SetTextSelectAll(0, Text1);  // the number, in the user's number form
  core::SetTextSelectAll(0, Text2);
  const KindTexts& texts = kKindTexts[kind];
  Frame1->setTitle(core::ResolveText(texts.frame));
  Label1->setText(texts.left ? core::ResolveText(texts.left) : QStringLiteral("dB/foot"));
  Label2->setText(texts.right ? core::ResolveText(texts.right) : QStringLiteral("dB/m"));
  // Right units per left unit: at 1.6093, a left value of 10 gives 16.093 on the right.
  factor_ = ConversionFactor(kind);
  if (!target_) return;  // no box: both stay 0
  double value;
  // The box holds the right unit, so the left value comes from division: 16.093 at 1.6093 gives
  // 10. Text that is no number leaves the left at 0. The right box takes the trimmed text itself,
  // so OK without an edit does not reformat the number.
  if (core::ReadNumberText(target_->text().trimmed(), value)) core::SetTextSelectAll(PlainNumberText(value / factor_), Text1);
  core::SetTextSelectAll(target_->text().trimmed(), Text2);
}

void frmConversion::Command1_Click() {
  double value;
  if (core::ReadNumberText(Text1->text(), value)) Text2->setText(PlainNumberText(value * factor_));
}

void frmConversion::Command2_Click() {
  double value;
  if (core::ReadNumberText(Text2->text(), value)) Text1->setText(PlainNumberText(value / factor_));
}

void frmConversion::Command3_Click() {
  int16_t& kind = GeodesyState().ConversionKind;
  // The new kind goes into the shared state, where LoadKind reads it to reload the texts and the
  // factor.
  kind = NextConversionKind(kind);
  core::SetTextSelectAll(0, Text1);
  core::SetTextSelectAll(0, Text2);
  LoadKind();
}

void frmConversion::Command4_Click() {
  // Only the right text is written, as it stands: a number typed on the left counts once --> has
  // been pressed. target_ is also null when the box was destroyed while this window was open.
  if (target_) target_->setText(Text2->text());
  accept();
}

void frmConversion::Command5_Click() { reject(); }

}  // namespace geodesy
