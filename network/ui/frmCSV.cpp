/*
 * Asks for the field separator of a CSV save and remembers it as a setting. The constructor builds
 * the buttons and loads the stored choice at once, so the separator holds that value before the
 * dialog is shown. Confirming stores the checked choice, while cancelling empties the separator,
 * and the caller reads the result from that field alone.
 */
#include "network/ui/frmCSV.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ui/translate.h"
#include "network/networksettings.h"

namespace network {
namespace {
// Stored texts of the separator dialog.
const char kCaption[] = "$!0630062E06CC063106470020062706370644062706390627062A002006A9064406CC00200634062806A9064700280043005300560029";  // save the network's general data (CSV)
const char kOk[] = "$!062A062706CC06CC062F";  // confirm
const char kCancel[] = "$!0644063A0648";        // cancel
}  // namespace

frmCSV::frmCSV(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmCSV"));
  // Captions are set here in their stored form; Form_Load turns them into readable text.
  setWindowTitle(QString::fromLatin1(kCaption));
  auto* layout = new QVBoxLayout(this);
  auto* options = new QHBoxLayout;
  QFont large = font();
  large.setPointSizeF(13.5);
  const char* captions[2] = {",", ";"};
  for (int i = 0; i < 2; ++i) {
    Option1[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
    Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
    Option1[i]->setFont(large);
    options->addWidget(Option1[i]);
  }
  Option1[0]->setChecked(true);
  layout->addLayout(options);
  auto* buttons = new QHBoxLayout;
  Command1 = new QPushButton(QString::fromLatin1(kOk), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command2 = new QPushButton(QString::fromLatin1(kCancel), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  layout->addLayout(buttons);
  connect(Command1, &QPushButton::clicked, this, &frmCSV::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmCSV::Command2_Click);
  Form_Load();
}

void frmCSV::Form_Load() {
  // The constructor has already loaded the form when showEvent calls this again; a second load
  // would overwrite the separator with the stored setting.
  if (loaded_) return;
  loaded_ = true;
  core::TranslateForm(this);
  CsvSaveSeparator = NetworkSetting("NetSaveType");
  // Any stored value other than ";" leaves the comma checked, as the constructor set it.
  if (CsvSaveSeparator == QLatin1String(";")) Option1[1]->setChecked(true);
  adjustSize();
  // The size is fixed only after translation, because the hint depends on the final captions.
  setFixedSize(sizeHint());
}

void frmCSV::showEvent(QShowEvent* event) {
  Form_Load();
  QDialog::showEvent(event);
}

void frmCSV::Command1_Click() {
  CsvSaveSeparator = Option1[0]->isChecked() ? QStringLiteral(",") : QStringLiteral(";");
  SaveNetworkSetting("NetSaveType", CsvSaveSeparator);
  accept();
}

void frmCSV::Command2_Click() {
  // Emptied before closing, since AskCsvSeparator ignores the result of exec; the stored setting
  // stays, so ";" is offered again next time.
  CsvSaveSeparator.clear();
  reject();
}

// Escape closes the dialog as its cancel, not as its close box: the save
// that asked writes nothing.
void frmCSV::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Command2_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

QString AskCsvSeparator(QWidget* owner) {
  frmCSV dialog(owner);
  dialog.exec();
  return dialog.CsvSaveSeparator;
}

}  // namespace network
