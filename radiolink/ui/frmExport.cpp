/*
 * Builds the export dialog, restores the last choices and hands the accepted ones back through
 * shared state. A click on a destination is saved as a setting at once, even if the dialog is then
 * cancelled, while the point count and JobState are written only on OK. The caller reads JobState
 * after the dialog closes, so a cancel leaves there what it held before.
 */
#include "radiolink/ui/frmExport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/jobs.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "radiolink/linkexport.h"
#include "radiolink/linksettings.h"

namespace radiolink {
namespace {
// Stored texts of the export dialog.
const char kExportCaption[] = "$!0635062F064806310020064606CC06450631062E002006270631062A06280627063706CC";  // export of the link profile
const char kOk[] = "$!062A062706CC06CC062F";  // OK
const char kDestination[] = "$!064506420635062F";  // destination
const char kNotepad[] = "$!062F0641062A063106860647002006CC0627062F062F06270634062A";  // notepad
const char kResolution[] = "$!064806360648062D";  // resolution
const char kMain[] = "$!06270635064406CC";  // main
const char kCustom[] = "$!062F0644062E064806270647";  // custom
const char kRecordCount[] = "$!062A0639062F0627062F0020063106A906480631062F06470627";  // number of records
}  // namespace

frmExport::frmExport(QWidget* owner, int32_t points)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmExport"));
  setWindowTitle(QString::fromLatin1(kExportCaption));
  auto* layout = new QVBoxLayout(this);
  FrameDestination = new QGroupBox(QString::fromLatin1(kDestination), this);
  auto* d = new QVBoxLayout(FrameDestination);
  const QString destinations[3] = {QStringLiteral("ZVpath"), QString::fromLatin1(kNotepad), QStringLiteral("Google Earth")};
  for (int i = 0; i < 3; ++i) {
    // The frame as parent makes these buttons exclusive among themselves, independent of the
    // resolution pair.
    Option1[size_t(i)] = new QRadioButton(destinations[i], FrameDestination);
    Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    d->addWidget(Option1[size_t(i)]);
    // clicked is not emitted by setChecked, so the load step below has to call Option1_Click
    // itself.
    connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  }
  FrameResolution = new QGroupBox(QString::fromLatin1(kResolution), this);
  auto* r = new QVBoxLayout(FrameResolution);
  Option2[0] = new QRadioButton(QString::fromLatin1(kMain), FrameResolution);
  Option2[1] = new QRadioButton(QString::fromLatin1(kCustom), FrameResolution);
  auto* countRow = new QHBoxLayout;
  Label1 = new QLabel(QString::fromLatin1(kRecordCount), FrameResolution);
  Text1 = new QLineEdit(FrameResolution);
  Text1->setObjectName(QStringLiteral("Text1"));
  countRow->addWidget(Label1);
  countRow->addWidget(Text1);
  for (int i = 0; i < 2; ++i) {
    Option2[size_t(i)]->setObjectName(QStringLiteral("Option2_%1").arg(i));
    r->addWidget(Option2[size_t(i)]);
    // toggled also fires on setChecked, so checking the custom button during load enables Text1
    // with no further call.
    connect(Option2[size_t(i)], &QRadioButton::toggled, this, [this] { Option2_Click(); });
  }
  r->addLayout(countRow);
  Command1 = new QPushButton(QString::fromLatin1(kOk), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, &frmExport::Command1_Click);
  layout->addWidget(FrameDestination);
  layout->addWidget(FrameResolution);
  layout->addWidget(Command1);

  // Load.
  core::TranslateForm(this);
  Option2[0]->setChecked(true);
  Text1->setEnabled(false);
  bool ok = false;
  const int index = LinkSetting("pflExport").trimmed().toInt(&ok);
  // With a missing or non-numeric setting no button is checked and ExportDestination stays 0; OK
  // then leaves JobState at 0, which the link window takes as nothing to export.
  if (ok && index >= 0 && index <= 2) {
    Option1[size_t(index)]->setChecked(true);
    Option1_Click(index);
  }
  // Appended after TranslateForm, which thus sees the stored caption alone.
  Option2[0]->setText(Option2[0]->text() + QStringLiteral(" (") + QString::number(points) + QLatin1Char(')'));
  const int32_t count = core::ProgramSettings().LinkExportPointCount;
  // A stored count of 0 means the main resolution; the box then offers the profile's own point
  // count as a starting value.
  core::SetTextSelectAll(count != 0 ? count : points, Text1);
  if (count > 0) Option2[1]->setChecked(true);
}

void frmExport::Option1_Click(int index) {
  // Shifted by one so that 0 can mean no choice: index 2 is saved as "2" but handed over as 3.
  ExportDestination = int16_t(index + 1);
  SaveLinkSetting("pflExport", QString::number(index));
}

// Reads the custom button's state, so the result is right whichever of the pair toggled.
void frmExport::Option2_Click() { Text1->setEnabled(Option2[1]->isChecked()); }

void frmExport::Command1_Click() {
  // With the main resolution chosen, the number left in the disabled box is ignored and 0 is
  // stored.
  core::ProgramSettings().LinkExportPointCount = Option2[1]->isChecked() ? ExportCountFromText(Text1->text()) : 0;
  core::JobState() = ExportDestination;
  accept();
}

void frmExport::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  // Other keys go on to QDialog, where Enter presses the default OK button.
  QDialog::keyPressEvent(event);
}

}  // namespace radiolink
