#include "overlays/ui/frmScale.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/jobsink.h"
#include "core/messages.h"
#include "core/numbertext.h"
#include "core/rounding.h"
#include "core/settings.h"
#include "core/guard.h"
#include "core/texts.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "core/storednumbers.h"
#include "overlays/annotation.h"
#include "overlays/effectframe.h"
#include "overlays/overlaysettings.h"
#include "overlays/scalebar.h"
#include "pictures/overlaywindow.h"
#include "pictures/pictureoverlay.h"

namespace overlays {
namespace {
// Stored texts of the dialog.
const char kCaption[] = "$!0645064206CC06270633002006410627063506440647";  // distance scale
const char kPosition[] = "$!064506480642063906CC062A";                      // position
const char kUnitFrame[] = "$!06480627062D062F0020002006270646062F062706320647002006AF06CC063106CC";  // unit
const char* const kUnits[] = {
    "$!0645062A0631",                                    // metre
    "$!06A906CC064406480645062A0631",                    // kilometre
    "$!0645062706CC064400200020062F063106CC062706CC06CC",  // nautical mile
    "$!06410648062A",                                    // foot
    "$!0645062706CC0644",                                // mile
};
const char kSymbols[] = "063906440627062606450020064800200627062E062A0635062706310627062A";  // symbols and abbreviations
const char kInvalidValue[] = "06450642062F0627063100200646062706450639062A06280631";  // invalid value
// the picture is too small to measure its scale
const char kTooSmallToMeasure[] =
    "062A0635064806CC0631002006280631062706CC002006270646062F062706320647002006AF06CC063106CC00200645064206CC06270633002006A90648068606A9002006270633062A";
// no unit of measurement is chosen
const char kNoUnit[] = "06480627062D062F002006270646062F062706320647002006AF06CC063106CC002006270646062A062E06270628002006460634062F0647002006270633062A";
}  // namespace

frmScale::frmScale(QWidget* owner, pictures::OverlayWindow* target)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      target_(target) {
  setObjectName(QStringLiteral("frmScale"));
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* grid = new QGridLayout(this);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  auto* corners = new QGroupBox(QString::fromLatin1(kPosition), this);
  // The four buttons stand for the corners where they are seen: their grid
  // keeps left on the left in a right-to-left window, which would otherwise
  // mirror the columns and put "upper left" on the right.
  auto* cornerGrid = new QWidget(corners);
  cornerGrid->setLayoutDirection(Qt::LeftToRight);
  (new QVBoxLayout(corners))->addWidget(cornerGrid);
  auto* cornerLayout = new QGridLayout(cornerGrid);
  cornerLayout->setContentsMargins(0, 0, 0, 0);
  auto* cornerGroup = new QButtonGroup(this);
  for (int i = 1; i <= 4; ++i) {
    Option2[size_t(i)] = new QRadioButton(cornerGrid);
    Option2[size_t(i)]->setObjectName(QStringLiteral("Option2_%1").arg(i));
    cornerGroup->addButton(Option2[size_t(i)], i);
    // Two by two like the corners: upper left, upper right, lower left, lower right.
    cornerLayout->addWidget(Option2[size_t(i)], (i - 1) / 2, (i - 1) % 2);
  }
  auto* units = new QGroupBox(QString::fromLatin1(kUnitFrame), this);
  auto* unitLayout = new QVBoxLayout(units);
  auto* unitGroup = new QButtonGroup(this);
  for (int i = 1; i <= 5; ++i) {
    Option1[size_t(i)] = new QRadioButton(QString::fromLatin1(kUnits[i - 1]), units);
    Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    unitGroup->addButton(Option1[size_t(i)], i);
    unitLayout->addWidget(Option1[size_t(i)]);
  }
  Command1 = new QPushButton(QStringLiteral("Draw"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command2 = new QPushButton(QStringLiteral("Cancel"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  grid->addWidget(Text1, 0, 0, 1, 2);
  grid->addWidget(corners, 1, 0);
  grid->addWidget(units, 1, 1);
  grid->addWidget(Command1, 2, 0);
  grid->addWidget(Command2, 2, 1);
  connect(cornerGroup, &QButtonGroup::idClicked, this, &frmScale::Option2_Click);
  connect(unitGroup, &QButtonGroup::idClicked, this, &frmScale::Option1_Click);
  connect(Command1, &QPushButton::clicked, this, &frmScale::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmScale::Command2_Click);
  Form_Load();
}

void frmScale::Form_Load() {
  core::TranslateForm(this);
  // Stored numbers are hand-editable: each is cut to a whole number within
  // its type's range (65539 made a 16-bit unit wrapped to 3, nautical miles).
  const int position = OverlayWholeSetting("LegendPosition");
  if (position >= 1 && position <= 4) {
    Option2[size_t(position)]->setChecked(true);
    Option2_Click(position);
  }
  double stored = 0;
  const QString storedUnit = OverlaySetting("DistanceUnit");
  const int16_t unit = core::ReadNumberText(storedUnit.trimmed(), stored) ? core::RoundHalfEven16(std::trunc(stored)) : int16_t(0);
  const QString value = OverlaySetting("DistanceValue");
  double spanKm = 0;
  const bool measured = target_ && MeasureScaleSpan(FrameOf(*target_), spanKm);
  if (measured) pixelsPerKm_ = 50 / spanKm;
  const ScaleStart start = ScaleDialogStart(unit, value, measured, spanKm);
  if (start.unit >= 1 && start.unit <= 5) {
    Option1[size_t(start.unit)]->setChecked(true);
    Option1_Click(start.unit);
  }
  core::SetTextSelectAll(start.text, Text1);
  // Centred on the main window at the size its layout gives it, and kept
  // inside the screen's work area when the main window is partly off it.
  if (parentWidget()) core::CentreDialogOnScreen(this, parentWidget()->window()->geometry().center());
}

void frmScale::Option2_Click(int index) { corner_ = int16_t(index); }

void frmScale::Option1_Click(int index) { unit_ = int16_t(index); }

void frmScale::Command1_Click() {
  double v = 0;
  if (!core::ReadNumberText(Text1->text().trimmed(), v)) {
    core::ShowMessage(core::ResolveText(kInvalidValue), core::vbExclamation);
    Text1->setFocus();
    return;
  }
  // A bar of no length is no scale: a picture under 50 pixels wide, where
  // no scale could be measured, or no unit chosen drew a 0-pixel box with
  // its label half off the picture's left edge. Draw is refused, saying why.
  if (pixelsPerKm_ <= 0 && target_) {
    const geodesy::PictureFrame frame = FrameOf(*target_);
    core::ShowMessage(core::ResolveText(kTooSmallToMeasure) +
                          QStringLiteral(": %1 x %2").arg(frame.width).arg(frame.height),
                      core::vbExclamation);
    return;
  }
  if (KilometresPerUnit(unit_) <= 0) {
    core::ShowMessage(core::ResolveText(kNoUnit), core::vbExclamation);
    Option1[1]->setFocus();
    return;
  }
  SaveOverlaySetting("LegendPosition", QString::number(corner_));
  SaveOverlaySetting("DistanceUnit", QString::number(unit_));
  SaveOverlaySetting("DistanceValue", core::PlainFormOfBoxNumber(Text1->text()));  // with the point
  // A bar whose drawing throws is taken off the picture and said, and the
  // dialog closes; the keep question's job state is put back on every path.
  // (The throw went on out of the dialog, and one from the keep question
  // left the state on, so every command that waits for no job refused.)
  const QString what = core::ResolveText(kCaption + 2);
  const QString failure = DrawingFailure(what, [&] {
    if (target_) DrawScaleBar(*target_, v, unit_, corner_, pixelsPerKm_);
    return QString();
  });
  hide();
  if (!failure.isEmpty()) {
    core::RunGuarded("scale bar", [&] {
      if (target_) target_->PicCls();
    });
    core::ShowMessage(failure, core::vbExclamation);
    reject();
    return;
  }
  // The keep question acts only while a job goes on.
  core::JobControlSink sink;
  sink.GoOn();
  core::RunGuarded("scale bar", [&] {
    if (target_) AskKeep(target_, core::ResolveText(kSymbols));
  });
  sink.Stop();
  accept();
}

void frmScale::Command2_Click() { reject(); }

void ShowScaleBar(QWidget* owner) {
  const auto picture = PaintOnActivePicture();
  pictures::Pictures().SetCurrent(picture ? picture->ShownPicture() : nullptr);
  if (!IsGeoreferenced(picture.get())) return;
  frmScale dialog(owner, picture.get());
  dialog.exec();
  picture->Show();
}

}  // namespace overlays
