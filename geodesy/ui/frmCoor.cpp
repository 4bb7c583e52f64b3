/*
 * Lets the user pick one of four coordinate systems and tick up to five read-out items. The first
 * show event fills the window from GeodesyState() and core::ProgramSettings(); picking a system
 * records its caption and also puts it on the second check box. OK applies the system first and
 * then stores the name and the ticks, whereas until then the choices live only in this window and
 * cancel drops them.
 */
#include "geodesy/ui/frmCoor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/programsettings.h"
#include "core/ui/translate.h"
#include "geodesy/geodesystate.h"
#include "geodesy/utm.h"

namespace geodesy {
namespace {

// Stored texts of the coordinate options window.
const char kCaption[] = "$!06AF063206CC0646064700200647062706CC00200645062E062A06350627062A";  // coordinate options
const char kSystemFrame[] = "$!063306CC0633062A064500200645062E062A06350627062A";  // coordinate system
const char kReadoutFrame[] = "$!0646064806270631002006480636063906CC062A";      // status bar
const char kElevation[] = "$!06270631062A064106270639";                          // elevation
const char kLandCover[] = "$!067E06480634063400200632064506CC0646";              // land cover
const char kOk[] = "$!062A062706CC06CC062F";                                     // OK
const char kCancel[] = "$!0644063A0648";                                         // cancel

// These captions are also the names handed to SelectCoordinateSystem and stored as the setting, so
// they must stay exact. The last is a file name, looked for in the program folder.
const char* const kSystemNames[4] = {"QRA", "UTM", "MGRS", "GEOSYS.DAT"};

// The caption of the main window's status-bar menu item, when a main window is open.
QString StatusBarMenuCaption() {
  // The '&' marking the menu's shortcut letter is dropped. Without such a menu item the result is
  // empty, and Form_Load keeps the frame's own title.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* item = w->findChild<QAction*>(QStringLiteral("mnuViewStatusBar")))
      return item->text().remove(u'&');
  return QString();
}

}  // namespace

frmCoor::frmCoor(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmCoor"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setLayoutDirection(Qt::RightToLeft);
  Frame1 = new QGroupBox(QString::fromLatin1(kSystemFrame), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame2 = new QGroupBox(QString::fromLatin1(kReadoutFrame), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* systems = new QVBoxLayout(Frame1);
  for (int i = 0; i < 4; ++i) {
    Option1[i] = new QRadioButton(QString::fromLatin1(kSystemNames[i]), Frame1);
    Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    systems->addWidget(Option1[i]);
    connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  }
  // The second caption is empty because Option1_Click fills it with the chosen system's name.
  const QString checkCaptions[5] = {QStringLiteral("LAT-LON"), QString(), QStringLiteral("X Y"),
                                    QString::fromLatin1(kElevation), QString::fromLatin1(kLandCover)};
  auto* items = new QVBoxLayout(Frame2);
  for (int i = 0; i < 5; ++i) {
    Check1[i] = new QCheckBox(checkCaptions[i], Frame2);
    Check1[i]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
    items->addWidget(Check1[i]);
  }
  Command1 = new QPushButton(QString::fromLatin1(kOk), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command2 = new QPushButton(QString::fromLatin1(kCancel), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  auto* frames = new QHBoxLayout;
  frames->addWidget(Frame1);
  frames->addWidget(Frame2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(frames);
  layout->addLayout(buttons);
  connect(Command1, &QPushButton::clicked, this, &frmCoor::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmCoor::Command2_Click);
}

void frmCoor::showEvent(QShowEvent* event) {
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  QDialog::showEvent(event);
}

void frmCoor::Form_Load() {
  core::TranslateForm(this);
  const QString statusBar = StatusBarMenuCaption();
  if (!statusBar.isEmpty()) Frame2->setTitle(statusBar);
  const QString& name = GeodesyState().CoordinateSystemName;
  // For a file, the current name is the one on the file's first line rather than GEOSYS.DAT, so
  // the fourth option is the fallback and is not compared.
  int index = 3;  // any other name is a coordinate-system file
  for (int i = 0; i < 3; ++i)
    if (name == QLatin1String(kSystemNames[i])) index = i;
  Option1[index]->setChecked(true);
  // setChecked() emits no clicked signal, so this direct call sets chosen_ and the check box
  // caption.
  Option1_Click(index);
  // Bit i belongs to Check1[i]: 41 is 32 + 8 + 1 and ticks LAT-LON and elevation, while the 32 has
  // no box.
  const int16_t flags = core::ProgramSettings().CursorReadoutFlags;
  for (int i = 0; i < 5; ++i) Check1[i]->setChecked((flags & (1 << i)) != 0);
  // Measured last, since the texts set above change the size needed.
  adjustSize();
  setFixedSize(size());
}

void frmCoor::Option1_Click(int index) {
  chosen_ = Option1[index]->text();
  Check1[1]->setText(chosen_);
}

void frmCoor::Command1_Click() {
  if (!chosen_.isEmpty()) {
    // SelectCoordinateSystem may rewrite the string it is given, so it gets a copy. The setting
    // below keeps the user's choice even when the file could not be read and "QRA" is in use.
    QString name = chosen_;
    SelectCoordinateSystem(name);  // a file that cannot be read leaves "QRA"
  }
  core::ProgramSettings().Coor = chosen_;
  core::SaveProgramSetting(QStringLiteral("Coor"));
  // Starts from 32, which no check box controls, so the saved value runs from 32 to 63; LAT-LON
  // with land cover gives 32 + 1 + 16 = 49.
  int16_t flags = 32;
  for (int i = 0; i < 5; ++i)
    if (Check1[i]->isChecked()) flags = static_cast<int16_t>(flags + (1 << i));
  core::ProgramSettings().CursorReadoutFlags = flags;
  core::SaveProgramSetting(QStringLiteral("CursLabel"));
  accept();
}

void frmCoor::Command2_Click() { reject(); }

}  // namespace geodesy
