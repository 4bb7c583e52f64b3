#include "livepos/ui/frmAPRS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/jobsink.h"
#include "core/numbertext.h"
#include "core/usernumberform.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/translate.h"
#include "core/ui/windowplace.h"
#include "livepos/aprsclient.h"
#include "network/networkstate.h"
#include "network/unitdrawing.h"
#include "terrain/terrainstate.h"

namespace livepos {
namespace {

// Stored texts of the APRS dialog.
const char kCaption[] = "$!06AF063206CC0646064700200041005000520053";  // APRS option
const char kOk[] = "$!062A062706CC06CC062F";                            // OK
const char kCancel[] = "$!0644063A0648";                                // cancel
const char kEnable[] = "$!0641063906270644002006A90631062F064600200041005000520053";  // enable APRS
// APRS server or AGW host
const char kServer[] =
    "$!06330631064806CC06330020062F06470646062F064700200041005000520053002006CC06270020064506CC06320628062706460020004100470057";
const char kPort[] = "$!062F063106AF06270647";                 // port
const char kRecordAll[] = "$!062B0628062A0020064706450647";   // record all
const char kRead[] = "$!0642063106270626062A";                // read
// received APRS stations
const char kReceived[] =
    "$!062706CC0633062A06AF062706470647062706CC0020062F063106CC06270641062A00200634062F064700200041005000520053";
const char kClear[] = "$!067E062706A9002006A90631062F0646";                                  // clear
const char kUnitsOf[] = "0641064706310633062A002006480627062D062F0647062706CC0020";           // list of the units of
// check the first unit of the list set aside for use
const char kFirstUnit[] =
    "$!06A90646062A06310644002006270648064406CC0646002006480627062D062F00200641064706310633062A0020062A063906CC06CC0646"
    "00200634062F0647002006280631062706CC002006270633062A06410627062F0647";
// filter units by the map in memory
const char kMapFilter[] =
    "$!064106CC0644062A0631002006A90631062F0646002006480627062D062F064706270020062806310020062D06330628002006460642063406"
    "470020062D0627064106380647";
const char kEntries[] = "0020064806310648062F06CC002006470627";          // entries
const char kTextFile[] = "0641062706CC064400200645062A064606CC00200028002000540058005400200029";  // text file ( TXT )

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

frmAPRS::frmAPRS(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmAPRS"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* top = new QVBoxLayout(this);

  Frame3 = Named(new QGroupBox(this), "Frame3");
  auto* f3 = new QGridLayout(Frame3);
  Check1 = Named(new QCheckBox(QString::fromLatin1(kEnable), Frame3), "Check1");
  Label1 = Named(new QLabel(QString::fromLatin1(kServer), Frame3), "Label1");
  combo1 = Named(new QComboBox(Frame3), "combo1");
  combo1->setEditable(true);
  Label2 = Named(new QLabel(QString::fromLatin1(kPort), Frame3), "Label2");
  Text2 = Named(new QLineEdit(Frame3), "Text2");
  Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Check3 = Named(new QCheckBox(QString::fromLatin1(kRecordAll), Frame3), "Check3");
  Check4 = Named(new QCheckBox(QStringLiteral("o-o-o"), Frame3), "Check4");
  Command6 = Named(new QPushButton(QString::fromLatin1(kRead), Frame3), "Command6");
  Command8 = Named(new QPushButton(QString::fromLatin1(kMapFilter), Frame3), "Command8");
  Text1 = Named(new QLineEdit(Frame3), "Text1");
  Command7 = Named(new QPushButton(QStringLiteral("R"), Frame3), "Command7");
  f3->addWidget(Check1, 0, 0, 1, 4);
  // The server row has a layout of its own: the port box is as wide as a
  // port's five digits with room to spare, and the server box takes the
  // rest of the row. In the grid the port box shared its column with the
  // buttons below and took the width of a long text, so the server box
  // showed "example" of "aprs.zavrel.example".
  auto* serverRow = new QHBoxLayout;
  serverRow->addWidget(Label1);
  serverRow->addWidget(combo1, 1);
  serverRow->addWidget(Label2);
  serverRow->addWidget(Text2);
  // Six digits' room and the box's frame and text margins (4 pixels a side).
  Text2->setFixedWidth(Text2->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 2 * 4);
  combo1->setMinimumContentsLength(20);
  f3->addLayout(serverRow, 1, 0, 1, 4);
  f3->addWidget(Check3, 2, 0);
  f3->addWidget(Check4, 2, 1);
  f3->addWidget(Command6, 2, 3);
  f3->addWidget(Command8, 3, 0);
  f3->addWidget(Text1, 3, 1, 1, 2);
  f3->addWidget(Command7, 3, 3);
  top->addWidget(Frame3);

  Frame1 = Named(new QGroupBox(this), "Frame1");
  auto* f1 = new QGridLayout(Frame1);
  Command3 = Named(new QPushButton(QString::fromLatin1(kReceived), Frame1), "Command3");
  Command4 = Named(new QPushButton(QString::fromLatin1(kClear), Frame1), "Command4");
  List1 = Named(new QListWidget(Frame1), "List1");
  List1->setSortingEnabled(true);
  Command2 = Named(new QPushButton(QStringLiteral("->"), Frame1), "Command2");
  QFont bold = Command2->font();
  bold.setBold(true);
  Command2->setFont(bold);
  Label3 = Named(new QLabel(core::ResolveText(kUnitsOf) + core::TextState().ProgramTitle, Frame1), "Label3");
  Label4 = Named(new QLabel(QString::fromLatin1(kFirstUnit), Frame1), "Label4");
  Label4->setWordWrap(true);
  // Room at the sides for the ink of a line's end: the last letter of a
  // Persian word reaches up to 2 pixels past its advance, and a line the
  // label wrapped to just its width had that letter cut at its edge.
  Label4->setContentsMargins(3, 0, 3, 0);
  List2 = Named(new QListWidget(Frame1), "List2");
  Label5 = Named(new QLabel(QStringLiteral("-"), Frame1), "Label5");
  // A station's comment comes from the internet: shown as plain text.
  Label5->setTextFormat(Qt::PlainText);
  Label5->setWordWrap(true);
  Label5->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
  Label5->setTextInteractionFlags(Qt::TextSelectableByMouse);
  f1->addWidget(Command3, 0, 0);
  f1->addWidget(Label3, 0, 2);
  f1->addWidget(List1, 1, 0, 2, 1);
  f1->addWidget(Command2, 1, 1);
  f1->addWidget(Label4, 1, 2);
  f1->addWidget(List2, 2, 2);
  f1->addWidget(Command4, 3, 0);
  f1->addWidget(Label5, 4, 0, 1, 3);
  top->addWidget(Frame1);

  auto* buttons = new QHBoxLayout();
  Command1 = Named(new QPushButton(QString::fromLatin1(kOk), this), "Command1");
  Command5 = Named(new QPushButton(QString::fromLatin1(kCancel), this), "Command5");
  Command1->setDefault(true);
  buttons->addWidget(Command1);
  buttons->addWidget(Command5);
  top->addLayout(buttons);

  List1->setEnabled(false);
  Command2->setEnabled(false);
  Command3->setEnabled(false);

  connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
  connect(combo1, &QComboBox::activated, this, [this](int index) { Combo1_Click(index); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
  connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
  connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
  connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
  // A click on an item's box, ticking or clearing it, chooses that item.
  connect(List2, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { List2_ItemCheck(List2->row(item)); });

  ConnectAprsServer = [] { livepos::ConnectAprsServer(); };
  ReplayAprsLog = [](const QString& path) {
    core::JobControlSink sink;
    livepos::ReplayAprsLog(path, sink);
  };
  PickTextFile = [](QWidget* owner, const QString& initial) {
    return core::PickOpenFile(owner, initial, core::ResolveText(kTextFile), QStringLiteral("*.txt"),
                              core::TextState().ProgramTitle, QStringLiteral("txt"));
  };
  Form_Load();
}

void frmAPRS::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    // Centred over its owner inside the work area: on a screen lower than
    // the dialog (683 x 384 logical pixels at a scale of 2) its controls
    // scroll, where OK and Cancel lay below the screen's foot.
    core::CentreDialogOverOwner(this, parentWidget());
  }
  QDialog::showEvent(event);
}

void frmAPRS::Form_Load() {
  core::TranslateForm(this);
  const AprsStateRecord& a = AprsState();
  LoadAprsServerList();
  combo1->setEditText(a.AprsHost.trimmed());
  Text2->setText(core::UserFormOfPlainNumber(QString::number(a.AprsPort)));  // as the box reads it
  Text2->selectAll();
  Check1->setChecked((a.AprsMode & kAprsOn) != 0);
  Check3->setChecked(a.AprsLog != 0);
  Check4->setChecked((a.AprsMode & kAprsDrawPaths) != 0);
  Text1->setText(a.APRSserverFilter);
  Check1_Click();
  update();
}

void frmAPRS::LoadAprsServerList() {
  combo1->clear();
  history_ = ReadAprsServerHistory([](const QString& key) { return core::GetSettingValue(key, QString()); });
  // Each listed host carries its history entry: entries without a host are
  // not listed, so a list position is not always an entry number.
  for (size_t n = 0; n < history_.size(); ++n)
    if (!history_[n].host.isEmpty()) combo1->addItem(history_[n].host, int(n));
  combo1->setEditText(AprsState().AprsHost);
}

void frmAPRS::Check1_Click() {
  const bool on = Check1->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{List1, Command2, Command3, combo1, Text2, Check3}) w->setEnabled(on);
}

void frmAPRS::Combo1_Click(int index) {
  bool listed = false;
  const int entry = index >= 0 ? combo1->itemData(index).toInt(&listed) : -1;
  if (listed && entry >= 0 && entry < int(history_.size())) Text2->setText(core::UserFormOfPlainNumber(QString::number(history_[size_t(entry)].port)));
}

void frmAPRS::Command1_Click() {
  AprsStateRecord& a = AprsState();
  a.AprsMode = AprsModeFromChecks(Check1->isChecked(), Check4->isChecked());
  a.AprsLog = Check3->isChecked() ? 1 : 0;
  if (a.AprsMode & kAprsOn) {
    a.AprsHost = combo1->currentText().trimmed();
    a.AprsPort = int32_t(std::clamp(std::round(core::LeadingTypedNumber(Text2->text())), -2147483648.0, 2147483647.0));
    a.AprsMinUnit = firstUnit_;
    if (AddToAprsServerHistory(history_, a.AprsHost, a.AprsPort)) {
      for (const auto& [key, value] : AprsServerHistorySettings(history_)) core::SaveSettingValue(key, value);
      LoadAprsServerList();
    }
  }
  a.APRSserverFilter = Text1->text().trimmed();
  if (ConnectAprsServer) ConnectAprsServer();
  update();
}

void frmAPRS::update() {
  const network::NetworkStateRecord& m = network::NetworkState();
  ticking_ = true;
  List2->clear();
  for (int u = 1; u <= m.UnitCount && size_t(u) < m.Units.size(); ++u) {
    auto* item = new QListWidgetItem(m.Units[size_t(u)].Name, List2);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  ticking_ = false;
  List1->clear();
  for (const AprsStation& s : AprsState().Stations.Stations())
    if (!s.name.isEmpty()) List1->addItem(s.name);
  Label5->setText(QString::number(List1->count()) + core::ResolveText(kEntries));
  const int item = AprsState().AprsMinUnit - 1;
  if (item >= 0 && item < List2->count()) List2->item(item)->setCheckState(Qt::Checked);
  if (List2->count() > 0) List2->setCurrentRow(0);
  network::DrawUnits(0, network::kDrawUnitsClearFirst);
}

void frmAPRS::List2_ItemCheck(int item) {
  if (ticking_) return;
  ticking_ = true;
  const std::vector<bool> ticks = FirstUnitTicks(item, List2->count());
  for (int i = 0; i < List2->count(); ++i) List2->item(i)->setCheckState(ticks[size_t(i)] ? Qt::Checked : Qt::Unchecked);
  firstUnit_ = int16_t(item + 1);
  ticking_ = false;
}

void frmAPRS::List1_Click() {
  const QListWidgetItem* selected = List1->currentItem();
  if (!selected || List2->currentRow() < 0) return;
  network::NetworkState().CurrentUnit = int16_t(List2->currentRow() + 1);
  const AprsStationList& list = AprsState().Stations;
  const int index = list.Find(selected->text());
  if (index >= 0) Label5->setText(list[index].details);
}

void frmAPRS::Command2_Click() {
  const QListWidgetItem* selected = List1->currentItem();
  const int row = List2->currentRow();
  if (!selected || row < 0) return;
  const QString name = selected->text();
  if (!AssignAprsStation(name, int16_t(row + 1))) return;
  // The list reports a new text as a change of its line, as it reports a
  // tick: the rename runs no tick handler, so the first-unit choice stays.
  ticking_ = true;
  List2->item(row)->setText(name);
  ticking_ = false;
}

void frmAPRS::Command3_Click() { update(); }

void frmAPRS::Command4_Click() {
  ClearAprsStations();
  update();
}

void frmAPRS::Command5_Click() { reject(); }

void frmAPRS::Command6_Click() {
  const QString path = PickTextFile ? PickTextFile(this, core::ProgramFolder() + QStringLiteral("/APRS_log.txt")) : QString();
  if (path.isEmpty()) return;
  AprsState().AprsMinUnit = firstUnit_;
  reject();
  if (ReplayAprsLog) ReplayAprsLog(path);
}

void frmAPRS::Command7_Click() { Text1->setText(QStringLiteral("t/p")); }

void frmAPRS::Command8_Click() {
  const terrain::MapRecord& map = terrain::TerrainState().MapRecord;
  Text1->setText(AprsRangeFilter(map.CentreLatitude, map.CentreLongitude, map.SizeKm));
}

}  // namespace livepos
