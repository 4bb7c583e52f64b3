#include "network/ui/frmManager.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <new>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/messages.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/shell.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/listrows.h"
#include "core/ui/translate.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "pictures/pictureset.h"

namespace network {
namespace {
// Stored texts of the network manager.
const char kCaption[] = "$!0645062F06CC063100200634062806A90647";                                     // network manager
const char kSortBy[] = "$!06450631062A0628002006330627063206CC00200628063100200627063306270633";        // sort by
const char kNet[] = "$!0634062806A90647";                                                             // net
const char kUnit[] = "$!06480627062D062F";                                                            // unit
const char kSystem[] = "$!063306CC0633062A0645";                                                      // system
const char kDependsOn[] = "0648062706280633062A06AF06CC0020062806470020005B";                        // depends on [
const char kEnlarge[] =
    "$!062706410632062706CC0634002006270646062F062706320647002006480020062D064106380020062F0627062F0647002006470627";  // enlarge the size and keep the data
const char kConfirm[] = "$!062A062706CC06CC062F";  // confirm
// this action destroys all pictures; do you want to continue?
const char kDestroysPictures[] =
    "062706CC06460020063906450644002006450648062C06280020062A062E063106CC06280020062A0645062706450020062A06350627064806CC"
    "06310020064506CC06340648062F0020061B0020062206CC062700200627062F0627064506470020064506CC0020062F064706CC062F061F";

constexpr int kTwipsPerPixel = 15;

// Names read in their own direction inside the right-to-left window: a
// left-to-right name ("2 m voice") would otherwise show its runs reordered.
QStringList Shown(const QStringList& names) {
  QStringList shown;
  for (const QString& n : names) shown << (n.isEmpty() || n.isRightToLeft() ? n : core::LeftToRightIsolate(n));
  return shown;
}

int16_t ReadSize(QLineEdit* box, int lo, int hi) {
  return int16_t(std::nearbyint(core::ReadTextBoxInRange(lo, hi, box)));
}
}  // namespace

void ManagerArrow::SetMode(int mode) {
  mode_ = mode;
  setVisible(mode > 0);
  update();
}

void ManagerArrow::paintEvent(QPaintEvent*) {
  if (mode_ <= 0) return;
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::WindowText), 1));
  const int y = height() / 2, left = 1, right = width() - 2, head = 120 / kTwipsPerPixel;
  p.drawLine(left, y, right, y);
  // Mode 1: the head at List2's end, otherwise at List1's. List2 stands to
  // the right of List1, or to its left in a right-to-left window, and a
  // painter draws unmirrored.
  const bool headRight = (mode_ == 1) != (layoutDirection() == Qt::RightToLeft);
  const int tip = headRight ? right : left;
  const int back = headRight ? right - head : left + head;
  p.drawLine(back, y - head / 2, tip, y);
  p.drawLine(back, y + head / 2, tip, y);
}

frmManager::frmManager(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmManager"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  auto named = [](auto* w, const QString& name) {
    w->setObjectName(name);
    return w;
  };
  Frame1 = named(new QGroupBox(QString::fromLatin1(kSortBy), this), QStringLiteral("Frame1"));
  auto* options = new QVBoxLayout(Frame1);
  const char* captions[3] = {kNet, kUnit, kSystem};
  for (int i = 0; i < 3; ++i) {
    Option1[size_t(i)] = named(new QRadioButton(QString::fromLatin1(captions[i]), Frame1), QStringLiteral("Option1_%1").arg(i));
    options->addWidget(Option1[size_t(i)]);
    connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  }
  Frame2 = named(new QGroupBox(this), QStringLiteral("Frame2"));
  List3 = named(new QListWidget(Frame2), QStringLiteral("List3"));
  (new QVBoxLayout(Frame2))->addWidget(List3);

  Frame3 = named(new QGroupBox(this), QStringLiteral("Frame3"));
  Label1 = named(new QLabel(Frame3), QStringLiteral("Label1"));
  Label2 = named(new QLabel(Frame3), QStringLiteral("Label2"));
  List1 = named(new QListWidget(Frame3), QStringLiteral("List1"));
  List2 = named(new QListWidget(Frame3), QStringLiteral("List2"));
  List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A name copied with Ctrl+C is the name as held, without its isolate.
  for (QListWidget* list : {List1, List2, List3}) core::CopyShownTextPlain(list);
  Line1 = named(new ManagerArrow(Frame3), QStringLiteral("Line1"));
  Line1->setFixedSize(40, 16);
  Line1->SetMode(0);
  auto* deps = new QGridLayout(Frame3);
  deps->addWidget(Label1, 0, 0);
  deps->addWidget(Label2, 0, 2);
  deps->addWidget(List1, 1, 0);
  deps->addWidget(Line1, 1, 1, Qt::AlignVCenter);
  deps->addWidget(List2, 1, 2);

  Frame4 = named(new QGroupBox(QString::fromLatin1(kEnlarge), this), QStringLiteral("Frame4"));
  Label3 = named(new QLabel(QString::fromLatin1(kNet), Frame4), QStringLiteral("Label3"));
  Label4 = named(new QLabel(QString::fromLatin1(kUnit), Frame4), QStringLiteral("Label4"));
  Label5 = named(new QLabel(QString::fromLatin1(kSystem), Frame4), QStringLiteral("Label5"));
  Text1 = named(new QLineEdit(Frame4), QStringLiteral("Text1"));
  Text2 = named(new QLineEdit(Frame4), QStringLiteral("Text2"));
  Text3 = named(new QLineEdit(Frame4), QStringLiteral("Text3"));
  Command1 = named(new QPushButton(QString::fromLatin1(kConfirm), Frame4), QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command1->setEnabled(false);
  auto* sizes = new QHBoxLayout(Frame4);
  for (auto [label, box] : {std::pair{Label3, Text1}, {Label4, Text2}, {Label5, Text3}}) {
    sizes->addWidget(label);
    sizes->addWidget(box);
  }
  sizes->addWidget(Command1);

  auto* left = new QVBoxLayout;
  left->addWidget(Frame1);
  left->addWidget(Frame2, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addWidget(Frame3, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(Frame4);

  connect(List3, &QListWidget::currentRowChanged, this, [this] { List3_Click(); });
  connect(List1, &QListWidget::itemSelectionChanged, this, &frmManager::List1_Click);
  connect(List2, &QListWidget::itemSelectionChanged, this, &frmManager::List2_Click);
  connect(Text1, &QLineEdit::textChanged, this, &frmManager::Text1_Change);
  connect(Text2, &QLineEdit::textChanged, this, &frmManager::Text2_Change);
  connect(Text3, &QLineEdit::textChanged, this, &frmManager::Text3_Change);
  connect(Command1, &QPushButton::clicked, this, &frmManager::Command1_Click);
  Form_Load();
}

void frmManager::Form_Load() {
  core::RunGuarded([this] { core::TranslateForm(this); });
  // At the top of the screen, as high as the screen less 500 twips, centred.
  core::RunGuarded([this] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const int w = std::min(area.width(), std::max(sizeHint().width(), 640));
    // No taller than a screen of 768 pixels less a taskbar and the title bar,
    // so that its buttons never fall under a taskbar.
    resize(w, std::max(200, std::min(area.height() - 500 / kTwipsPerPixel, core::kSmallScreenDialogHeight)));
    move(area.x() + (area.width() - w) / 2, area.y());
  });
  Option1[0]->setChecked(true);
  Option1_Click(0);
}

void frmManager::Option1_Click(int m) {
  if (m < 0 || m > 2) return;
  Option1[size_t(m)]->setChecked(true);
  const NetworkStateRecord& s = NetworkState();
  Command1->setEnabled(false);
  core::SetTextSelectAll(int(s.NetCount), Text1);
  core::SetTextSelectAll(int(s.UnitCount), Text2);
  core::SetTextSelectAll(int(s.SystemCount), Text3);
  // The handlers run even when a box already held that text.
  Text1_Change();
  Text2_Change();
  Text3_Change();
  Frame2->setTitle(Option1[size_t(m)]->text());
  {
    const QSignalBlocker block(List3);
    List3->clear();
  }
  mode_ = m;
  List3->addItems(Shown(ManagerItemNames(s, ManagerMode(m))));
  // The two other kinds: units and systems for nets, nets and systems for
  // units, units and nets for systems.
  static const int kFirst[3] = {1, 0, 1}, kSecond[3] = {2, 2, 0};
  Label1->setText(Option1[size_t(kFirst[m])]->text());
  Label2->setText(Option1[size_t(kSecond[m])]->text());
  int r = remembered_[size_t(m)];
  if (r == 0) r = m == 0 ? s.CurrentNet : 0;
  const int row = std::max(0, std::min(r - 1, List3->count() - 1));
  if (List3->currentRow() == row) List3_Click();
  else List3->setCurrentRow(row);
}

void frmManager::List3_Click() {
  const int row = List3->currentRow();
  if (row < 0) return;
  core::RunGuarded([&] {
    const int k = row + 1;
    remembered_[size_t(mode_)] = k;
    Frame3->setTitle(core::ResolveText(kDependsOn) + List3->item(row)->text() + QLatin1Char(']'));
    guard_ = true;
    List1->clear();
    List2->clear();
    guard_ = false;
    dArrow(0);
    lists_ = BuildManagerLists(NetworkState(), ManagerMode(mode_), k);
    List1->addItems(Shown(lists_.list1));
    List2->addItems(Shown(lists_.list2));
  });
}

namespace {
// The rows of one list chosen by the only selected row of the other; the
// selected row, or -1 when not exactly one is selected.
int OnlySelectedRow(QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.size() == 1 ? list->row(selected.front()) : -1;
}

}  // namespace

void frmManager::List1_Click() {
  if (guard_) return;
  guard_ = true;
  core::RunGuarded([this] {
    const int row = OnlySelectedRow(List1);
    core::SelectListRows(List2, row >= 0 ? ManagerPartners(lists_, ManagerMode(mode_), true, row) : std::vector<bool>());
    dArrow(row >= 0 ? 1 : 0);
  });
  guard_ = false;
}

void frmManager::List2_Click() {
  if (guard_) return;
  guard_ = true;
  core::RunGuarded([this] {
    const int row = OnlySelectedRow(List2);
    core::SelectListRows(List1, row >= 0 ? ManagerPartners(lists_, ManagerMode(mode_), false, row) : std::vector<bool>());
    dArrow(row >= 0 ? 2 : 0);
  });
  guard_ = false;
}

void frmManager::dArrow(int mode) { Line1->SetMode(mode); }

void frmManager::Text1_Change() {
  newNets_ = ReadSize(Text1, NetworkState().NetCount, kMaxNets);
  EnableEnlarge();
}
void frmManager::Text2_Change() {
  newUnits_ = ReadSize(Text2, NetworkState().UnitCount, kMaxUnits);
  EnableEnlarge();
}
void frmManager::Text3_Change() {
  newSystems_ = ReadSize(Text3, NetworkState().SystemCount, kMaxSystems);
  EnableEnlarge();
}

void frmManager::EnableEnlarge() {
  const NetworkStateRecord& s = NetworkState();
  Command1->setEnabled(newNets_ > s.NetCount || newUnits_ > s.UnitCount || newSystems_ > s.SystemCount);
}

void frmManager::Command1_Click() {
  // A job that runs meanwhile (the periodic redraw of live positions lets
  // events through) reads the tables by the counts it began with and draws
  // on the pictures: they are not replaced or closed under it, also when it
  // began while the question was shown.
  if (core::JobState() != 0) return;
  if (core::ShowMessage(core::ResolveText(kDestroysPictures), core::vbYesNo | core::vbCritical) != core::vbYes) return;
  if (core::JobState() != 0) return;
  NetworkStateRecord& s = NetworkState();
  if (newNets_ <= s.NetCount && newUnits_ <= s.UnitCount && newSystems_ <= s.SystemCount) return;
  // The new arrays are made before anything changes: when they cannot be,
  // the network, the windows and the lists stay as they were.
  try {
    EnlargeNetworkArrays(s, newNets_, newUnits_, newSystems_);
  } catch (const std::bad_alloc&) {
    return;
  }
  // The project file keeps the numbers of nets, units and systems: exit and
  // opening another project offer to save the larger network.
  s.NetworkChanged = -1;
  // The floating tool windows close, then every picture (its window goes
  // with it).
  core::RunGuarded([] {
    using core::ToolWindow;
    core::CloseToolWindows({ToolWindow::Grid, ToolWindow::Link, ToolWindow::MapProperties,
                            ToolWindow::CustomGeoreference, ToolWindow::Debug, ToolWindow::ObjectEditor});
    pictures::Pictures().CloseAll();
  });
  Option1_Click(mode_);
}

void ShowManager(QWidget* owner) {
  frmManager window(owner);
  window.exec();
}

}  // namespace network
