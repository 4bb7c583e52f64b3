#include "network/ui/frmSaveNet.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/guard.h"
#include "core/jobs.h"
#include "core/paths.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/shell.h"
#include "core/ui/translate.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "network/project.h"
#include "pictures/picturefiles.h"
#include "pictures/pictureset.h"
#include "terrain/mapfile.h"
#include "terrain/terrainstate.h"

namespace network {
namespace {
// Stored texts of the save-files dialog.
const char kCaption[] = "$!0630062E06CC0631064700200634062806A90647";  // save network
const char kFilesOf[] =
    "$!0630062E06CC0631064700200641062706CC064400200647062706CC0020063206CC0631002006450631062806480637002006280647";  // save the following files belonging to
const char kYes[] = "$!062806440647";     // yes
const char kNo[] = "$!062E06CC0631";      // no
const char kCancel[] = "$!0644063A0648";  // cancel
const char kNetworkFile[] = "0641062706CC064400200634062806A9064700200028004E004500540029";  // network file (NET)
const char kMapFile[] = "0641062706CC06440020064606420634064700200028004D004100500029";      // map file (MAP)
const char kSaveMapTitle[] = "0630062E06CC0631064700200646064206340647";                     // save map
const char kSaveNetTitle[] = "0630062E06CC0631064700200634062806A90647";                     // save network
}  // namespace

frmSaveNet::frmSaveNet(QWidget* owner, const std::vector<pictures::Picture*>& pictures)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      owner_(owner) {
  setObjectName(QStringLiteral("frmSaveNet"));
  setWindowTitle(QString::fromLatin1(kCaption));
  Label1 = new QLabel(QString::fromLatin1(kFilesOf), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);  // it ends with the project's file name
  // A long file name wraps within the window's width, which the list and
  // the buttons set (the list scrolls its long names): on one line the
  // caption made the window wider than the screen, its buttons off it.
  Label1->setWordWrap(true);
  Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  Command1 = new QPushButton(QString::fromLatin1(kYes), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command2 = new QPushButton(QString::fromLatin1(kNo), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setAutoDefault(false);
  Command3 = new QPushButton(QString::fromLatin1(kCancel), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command3->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(List1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  buttons->addWidget(Command3);
  layout->addLayout(buttons);
  connect(Command1, &QPushButton::clicked, this, &frmSaveNet::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmSaveNet::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmSaveNet::Command3_Click);
  Form_Load(pictures);
}

void frmSaveNet::Form_Load(const std::vector<pictures::Picture*>& pictures) {
  core::RunGuarded([this] { core::TranslateForm(this); });
  core::RunGuarded([this] { core::RestoreMainWindow(owner_ ? owner_->window() : nullptr); });
  const NetworkStateRecord& s = NetworkState();
  const terrain::TerrainStateRecord& t = terrain::TerrainState();
  rows_ = MakeSaveFileRows(s.ProjectFileName, s.MapFileName, t.MapModified != 0, pictures, t.GridHoldsNoTerrain);
  for (const SaveFileRow& row : rows_) {
    auto* item = new QListWidgetItem(core::GetFileNamePart(row.path), List1);
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsSelectable);
    item->setCheckState(row.ticked ? Qt::Checked : Qt::Unchecked);
  }
  List1->setCurrentItem(nullptr);
  Label1->setText(Label1->text() + QLatin1Char(' ') + (List1->count() ? List1->item(0)->text() : QString()));
  adjustSize();
}

void frmSaveNet::Command1_Click() {
  std::vector<SaveFileRow> rows = rows_;
  for (int i = 0; i < int(rows.size()) && i < List1->count(); ++i)
    rows[size_t(i)].ticked = List1->item(i)->checkState() == Qt::Checked;
  hide();
  bool saved = false;
  core::RunGuarded([&] { saved = SaveProjectFiles(rows, ProjectSaveActions(owner_)); });
  cancelled_ = !saved;
  done(QDialog::Accepted);
}

void frmSaveNet::Command2_Click() { done(QDialog::Rejected); }

void frmSaveNet::Command3_Click() {
  cancelled_ = true;
  done(QDialog::Rejected);
}

// Escape is the cancel button. The close box is the cancel too: taken as
// No, it let an exit or another project's opening go on over unsaved work.
void frmSaveNet::reject() { Command3_Click(); }

SaveFileActions ProjectSaveActions(QWidget* owner) {
  SaveFileActions a;
  a.AskNetworkFile = [owner](const QString& initial, bool csvFirst) {
    const QString net = core::ResolveText(kNetworkFile);
    const QString csv = net.left(net.size() - 4) + QStringLiteral("CSV)");
    core::FileFilters filters = {{net, QStringLiteral("*.net")}, {csv, QStringLiteral("*.csv")}};
    if (csvFirst) std::swap(filters[0], filters[1]);
    return core::PickSaveFile(owner, initial, filters, core::ResolveText(kSaveNetTitle),
                              csvFirst ? QStringLiteral("csv") : QStringLiteral("net"));
  };
  a.AskMapFile = [owner](const QString& initial) {
    return core::PickSaveFile(owner, initial, core::ResolveText(kMapFile), QStringLiteral("*.map"),
                              core::ResolveText(kSaveMapTitle), QStringLiteral("map"));
  };
  a.SavePicMain = [](pictures::Picture*, const QString& proposed) { return NetworkPorts().SavePicMain(proposed); };
  // The project file lists its pictures by name: a picture saved under a new
  // name marks the network changed until the network file is written after
  // it, so a saving that stops before that leaves exit offering it.
  a.SavePicGo = [](pictures::Picture* picture, const QString& path) {
    if (!picture) return false;
    const QString before = picture->filename;
    const bool written = NetworkPorts().SavePicGo(*picture, path);
    if (picture->filename != before) NetworkState().NetworkChanged = -1;
    return written;
  };
  // The project names the map it was saved as, so the network file written
  // after it opens that map again.
  a.SaveMap = [](const QString& path) {
    if (!terrain::SaveMapFile(path)) return false;
    NetworkState().MapFileName = path;
    return true;
  };
  a.SaveNetwork = [](const QString& path) { return SaveNetworkFile(path); };
  a.currentFolder = QDir::currentPath();
  return a;
}

void ShowSaveNet(QWidget* owner) {
  frmSaveNet dialog(owner, pictures::Pictures().All());
  dialog.exec();
}

bool OfferProjectSave(QWidget* owner) {
  const std::vector<pictures::Picture*> open = pictures::Pictures().All();
  NetworkStateRecord& s = NetworkState();
  for (pictures::Picture* p : open)
    if (p && !pictures::IsWorldMap(*p) && p->PicIsNew) s.NetworkChanged = -1;
  if (terrain::TerrainState().MapModified == 0 && s.NetworkChanged == 0) return false;
  frmSaveNet dialog(owner, open);
  dialog.exec();
  return dialog.Cancelled();
}

}  // namespace network
