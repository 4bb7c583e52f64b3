/*
 * Runs the modal window that copies entries of a unit list file into slots of the unit table. The
 * constructor takes a working copy of the network's units, reads the remembered file and places
 * the widgets; after that the two lists' selection handlers keep the copy button and the texts
 * beside it in step. Copying touches only the working copy and the shown slot texts, and the
 * network state is written solely when the OK entry is triggered, so closing the window any other
 * way needs no undo.
 */
#include "editors/ui/frmUnitEx.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/ui/bidi.h"
#include "core/ui/dialogs.h"
#include "editors/unitexport.h"
#include "network/networkstate.h"

namespace editors {
namespace {

const char kCaption[] = "064106310627062E06480627064606CC002006480627062D062F06470627";  // import units
const char kUnitList[] = "0641064706310633062A002006480627062D062F0020";                 // list of units
const char kUnitsDefault[] = "06480627062D062F06470627";                                 // units
const char kFile[] = "0641062706CC0644";                                                 // file
const char kLoad[] = "06280627063106AF06300627063106CC";                                 // load
const char kExit[] = "062E06310648062C";                                                 // exit
const char kCancel[] = "0644063A0648";                                                   // cancel
const char kOk[] = "062A062306CC06CC062F";                                               // OK

// Twips of the form's layout in pixels (15 a pixel).
constexpr int Px(int twips) { return twips / 15; }

QLabel* DarkBlueLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192); background: transparent;"));
  // Plain text: the labels name the list file and units as given.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

frmUnitEx::frmUnitEx(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmUnitEx"));
  setWindowTitle(core::ResolveText(kCaption));
  setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint & ~Qt::WindowContextHelpButtonHint);
  setModal(true);

  auto* bar = new QMenuBar(this);
  QMenu* file = bar->addMenu(core::ResolveText(kFile));
  mnuLoad = file->addAction(core::ResolveText(kLoad));
  mnuExit = file->addAction(core::ResolveText(kExit));
  mnuCancel = bar->addAction(core::ResolveText(kCancel));
  mnuApply = bar->addAction(core::ResolveText(kOk));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // This layout manages the menu bar alone. The lists, the frame and the two top labels are placed
  // by hand in Layout(), which finds the bar through layout()->menuBar() and has to run again on
  // each resize.
  outer->setMenuBar(bar);

  List1 = new QListWidget(this);
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  List2 = new QListWidget(this);
  List2->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Label1 = DarkBlueLabel(this);
  Label2 = DarkBlueLabel(this);
  Frame1 = new QGroupBox(this);
  // Isolated left to right: in the right-to-left window a plain "<-" would be
  // mirrored and show "->", pointing away from the unit table it fills.
  Command2 = new QPushButton(core::LeftToRightIsolate(QStringLiteral("<-")), Frame1);
  QFont bold(QStringLiteral("Arial"));
  bold.setPointSizeF(9.75);
  bold.setBold(true);
  Command2->setFont(bold);
  Command2->setEnabled(false);
  // The dialog has no default button: a button that may become default would
  // be the one Enter presses in the lists, copying the chosen entries over
  // units of the table unasked. Space still presses the button with the focus.
  Command2->setAutoDefault(false);
  Label3 = DarkBlueLabel(Frame1);
  Label4 = DarkBlueLabel(Frame1);
  Label4->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label4->setWordWrap(true);
  Label3->setWordWrap(true);
  // Px drops the remainder, so the frame is 201 by 375 pixels. Layout() relies on this fixed size
  // to share out the remaining width.
  Frame1->setFixedSize(Px(3015), Px(5630));
  Command2->setGeometry(Px(960), Px(2520), Px(1095), Px(495));
  Label4->setGeometry(Px(120), Px(240), Px(2775), Px(900));
  Label3->setGeometry(Px(120), Px(4500), Px(2775), Px(960));
  resize(Px(9990), Px(5925) + bar->sizeHint().height());

  connect(List1, &QListWidget::itemSelectionChanged, this, &frmUnitEx::List1_Click);
  connect(List2, &QListWidget::itemSelectionChanged, this, &frmUnitEx::List2_Click);
  connect(Command2, &QPushButton::clicked, this, &frmUnitEx::Command2_Click);
  connect(mnuLoad, &QAction::triggered, this, &frmUnitEx::mnuLoad_Click);
  connect(mnuExit, &QAction::triggered, this, &QDialog::reject);  // Exit closes like Cancel
  connect(mnuCancel, &QAction::triggered, this, &QDialog::reject);
  connect(mnuApply, &QAction::triggered, this, &frmUnitEx::mnuApply_Click);

  // Load: the working copy, the first slot as start, the remembered file.
  import_ = BeginUnitImport(network::NetworkState());
  for (const QString& t : import_.SlotTexts) List1->addItem(t);
  if (List1->count() > 0) List1->setCurrentRow(0);
  // Called directly because an empty table selects no row and so sends no signal; Label3, Label4
  // and the button would otherwise stay unset.
  List1_Click();
  const QString title = core::TextState().ProgramTitle;
  Label1->setText(core::ResolveText(kUnitList) + title);
  UnitFilePath = core::GetSettingValue(QStringLiteral("UnitFile"), core::ResolveText(kUnitsDefault));
  LoadListFile(UnitFilePath);
  Layout();
}

// Row i of List2 stands for import_.Loaded.Entries[i], so the two are replaced together. The kind
// is judged by the last three characters in lower case: "hills.KML" counts as KML.
void frmUnitEx::LoadListFile(const QString& path) {
  const UnitListRead read = ReadUnitListFile(path);
  const bool kml = path.right(3).toLower() == QLatin1String("kml");
  if (!read.Message.isEmpty()) core::ShowMessage(read.Message, core::vbExclamation);
  if (read.Read) {
    import_.Loaded = read.List;
    // Clearing also drops the selection, and that signal runs List2_Click, which resets the count
    // and the button.
    List2->clear();
    for (const LoadedUnit& e : import_.Loaded.Entries) List2->addItem(e.Display);
  }
  Label2->setText(UnitListSummary(path, read.Read ? read.List.Count : 0, kml));
}

void frmUnitEx::List1_Click() {
  // With no current row currentRow() is -1; it is taken as 0, and the null check below then covers
  // an empty list.
  const int row = std::max(0, List1->currentRow());
  Label3->setText(StartSlotText(List1->item(row) ? List1->item(row)->text() : QString()));
  // A later start slot leaves less room, so the same selection in List2 must be judged again.
  List2_Click();
}

void frmUnitEx::List2_Click() {
  const int32_t selected = int32_t(List2->selectedItems().size());
  // With three slots and row 1 as start, two entries fit; from row 2 they do not, and the button
  // is disabled. An empty selection counts as fitting.
  const bool fits = SelectionFits(selected, std::max(0, List1->currentRow()), List1->count());
  Command2->setEnabled(fits);
  Label4->setText(SelectionText(selected, fits));
}

void frmUnitEx::Command2_Click() {
  // One flag per row of List2, so the order in which entries were clicked plays no part.
  std::vector<bool> selected(size_t(List2->count()), false);
  for (int i = 0; i < List2->count(); ++i) selected[size_t(i)] = List2->item(i)->isSelected();
  const int start = std::max(0, List1->currentRow());
  CopyLoadedUnits(import_, start, selected);
  // Rows above the start slot are not filled and keep their text. Two entries copied from row 1
  // show up in rows 1 and 2.
  for (int i = start; i < List1->count() && i < import_.SlotTexts.size(); ++i)
    List1->item(i)->setText(import_.SlotTexts[i]);
}

void frmUnitEx::mnuLoad_Click() {
  const UnitFileChoice remembered = SplitUnitFilePath(UnitFilePath);
  UnitFilePath = remembered.Base;
  const QString chosen = core::PickOpenFile(this, remembered.Base, UnitFileFilters(remembered.Extension),
                                            core::ResolveText(kCaption), remembered.Extension);
  // Cancelling keeps the loaded entries and the stored setting.
  if (chosen.isEmpty()) return;
  UnitFilePath = chosen;
  // Stored before the file is read, so even a choice that fails to load is the one tried when the
  // dialog next opens.
  core::SaveSettingValue(QStringLiteral("UnitFile"), chosen);
  LoadListFile(chosen);
}

void frmUnitEx::mnuApply_Click() {
  network::NetworkStateRecord& s = network::NetworkState();
  // Applied to the network as it is now, not as it was when the dialog opened: a unit moved
  // meanwhile keeps its new position if its slot was not filled.
  Wrote = ApplyUnitImport(import_, s);
  // Set only on a real write and not cleared otherwise, so an earlier mark survives. Units read
  // back unchanged onto their own slots do not mark the network.
  if (Wrote) s.NetworkChanged = -1;
  accept();
}

void frmUnitEx::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmUnitEx::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

// The two lists fill the height; the frame stays centred between them.
void frmUnitEx::Layout() {
  const int top = layout() && layout()->menuBar() ? layout()->menuBar()->height() : 0;
  const int w = width(), h = height() - top;
  const int listTop = top + Px(240);
  // The 24 pixels taken off are 16 above the lists, where the labels sit, and 8 below.
  const int listHeight = std::max(0, h - Px(360));
  const int frameLeft = (w - Frame1->width()) / 2;
  Frame1->move(frameLeft, top + (h - Frame1->height()) / 2);
  List1->setGeometry(Px(120), listTop, std::max(0, frameLeft - Px(240)), listHeight);
  // At a width of 666 the frame starts at 232, List1 gets 216 pixels and List2 217, with gaps of 8
  // throughout. The lower bound of 0 keeps a narrow window from giving negative widths.
  const int list2Width = std::max(0, w - frameLeft - Frame1->width() - Px(240));
  List2->setGeometry(w - list2Width - Px(120), listTop, list2Width, listHeight);
  Label1->setGeometry(Px(120), top, List1->width(), Px(240));
  Label2->setGeometry(List2->x(), top, list2Width, Px(240));
}

}  // namespace editors
