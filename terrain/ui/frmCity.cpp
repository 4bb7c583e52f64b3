#include "terrain/ui/frmCity.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/paths.h"
#include "core/jobs.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/translate.h"
#include "geodesy/coordtext.h"
#include "terrain/cities.h"
#include "terrain/terrainstate.h"

namespace terrain {
namespace {

// Stored texts of the city picker.
const char kCaption[] = "$!06340647063106470627";          // cities
const char kOk[] = "$!062A062706CC06CC062F";              // OK
const char kCancel[] = "$!0644063A0648";                  // cancel
const char kEntries[] = "0020064806310648062F06CC002006470627";  // " entries"

}  // namespace

frmCity::frmCity(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmCity"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(this);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  // The list comes in alphabetical order (ReadCityList); the widget's own
  // sorting would order it by character codes, small letters after every
  // capital and the Persian letters past the Arabic block last.
  List1->setSortingEnabled(false);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);  // it shows a name from the labels file
  Command3 = new QPushButton(QString::fromLatin1(kOk), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command3->setDefault(true);
  Command4 = new QPushButton(QString::fromLatin1(kCancel), this);
  Command4->setObjectName(QStringLiteral("Command4"));
  layout->addWidget(List1);
  layout->addWidget(Label1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command3);
  buttons->addWidget(Command4);
  layout->addLayout(buttons);
  connect(List1, &QListWidget::itemClicked, this, &frmCity::List1_Click);
  connect(List1, &QListWidget::currentRowChanged, this, &frmCity::List1_Click);
  connect(Command3, &QPushButton::clicked, this, &frmCity::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &frmCity::Command4_Click);
  resize(360, 420);
  Form_Load();
}

void frmCity::Form_Load() {
  core::TranslateForm(this);
  // Busy while the list is read; a job running beside the map properties
  // window (the picker can be opened then) keeps its state: only Stop ends it.
  const bool ownBusyState = core::JobState() == 0;
  if (ownBusyState) core::JobState() = 1;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QStringList cities = ReadCityList(QDir(core::ProgramFolder()).filePath(QStringLiteral("cities.dat")));
  List1->addItems(cities);
  QApplication::processEvents();
  Label1->setText(QString::number(List1->count()) + core::ResolveText(kEntries));
  QApplication::restoreOverrideCursor();
  if (ownBusyState) core::JobState() = 0;
}

void frmCity::List1_Click() {
  const QListWidgetItem* item = List1->currentItem();
  if (!item) return;
  QString name;
  double lat = 0, lon = 0;
  if (!ParseCityListEntry(item->text(), &name, &lat, &lon)) {
    Label1->clear();
    return;
  }
  latitude_ = float(lat);
  longitude_ = float(lon);
  name_ = name;
  const QString crlf = QStringLiteral("\n");  // shown with plain line feeds
  Label1->setText(name + crlf + core::LeftToRightIsolate(geodesy::FormatLatitude(latitude_)) + QLatin1Char(' ') +
                  core::LeftToRightIsolate(geodesy::FormatLongitude(longitude_)) + crlf +
                  geodesy::FormatMapReference(longitude_, latitude_));
}

void frmCity::Command3_Click() {
  TerrainState().PendingMapRecord.CentreLongitude = longitude_;
  TerrainState().PendingMapRecord.CentreLatitude = latitude_;
  accept();
}

void frmCity::Command4_Click() { reject(); }

}  // namespace terrain
