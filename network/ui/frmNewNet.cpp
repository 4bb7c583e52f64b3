/*
 * Proposes the sizes of a new network from the settings, lets the user change them, and turns them
 * into arrays when the dialog closes. Numbers loaded, typed or filled in by a button pass through
 * the boxes' change handlers, which clamp them into N, U and S and refresh the estimate; closing
 * uses those three numbers, not the boxes' text. The constructor connects the handlers before
 * loading, since loading relies on them. The home area goes another way: its button writes it
 * straight into the program settings.
 */
#include "network/ui/frmNewNet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/guard.h"
#include "core/programsettings.h"
#include "core/settings.h"
#include "core/ui/bidi.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "geodesy/coordtext.h"
#include "network/networkmodel.h"
#include "network/networksettings.h"
#include "terrain/terrainstate.h"

namespace network {
namespace {
// Stored texts of the new-network dialog.
const char kCaption[] = "$!0642062706440628002006280646062F06CC00200634062806A906470020062C062F06CC062F";  // layout of a new network
const char kNets[] = "$!062A0639062F0627062F00200634062806A9064706470627";                   // number of nets
const char kUnits[] = "$!062A0639062F0627062F002006480627062D062F06470627";                  // number of units
const char kSystems[] = "$!062A0639062F0627062F0020063306CC0633062A064506470627";           // number of systems
const char kEstimate[] =
    "$!062D06270641063806470020062A062E064506CC064606CC0020064506480631062F0020064606CC06270632";  // estimated memory needed
const char kConfirm[] = "$!062A062706CC06CC062F";                                   // confirm
const char kDefault[] = "$!067E06CC06340020064106310636";                           // default
const char kUseMap[] = "$!06270633062A06410627062F064700200627063200200646064206340647";  // use the map

// Rounds to a whole number after the range is applied; in the default rounding mode a half goes to
// the even neighbour. The box's own text is not corrected: 60 typed for nets counts as 50 while
// the box still reads 60, in red.
int32_t ReadCount(QLineEdit* box, double lo, double hi) {
  return int32_t(std::nearbyint(core::ReadTextBoxInRange(lo, hi, box)));
}
}  // namespace

frmNewNet::frmNewNet(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmNewNet"));
  setWindowTitle(QString::fromLatin1(kCaption));
  auto make = [this](auto* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  Label1 = make(new QLabel(QString::fromLatin1(kNets), this), "Label1");
  Label2 = make(new QLabel(QString::fromLatin1(kUnits), this), "Label2");
  Label3 = make(new QLabel(QString::fromLatin1(kSystems), this), "Label3");
  Label4 = make(new QLabel(QString::fromLatin1(kEstimate), this), "Label4");
  // The estimate's caption is the column's widest: the tail of its last
  // letter reaches a pixel left of its text's start, past the label's left
  // edge; two pixels of room keep it whole.
  Label4->setContentsMargins(2, 0, 0, 0);
  Label5 = make(new QLabel(this), "Label5");
  Label5->setFrameShape(QFrame::Box);
  Label5->setAlignment(Qt::AlignCenter);
  Label6 = make(new QLabel(this), "Label6");
  Label6->setStyleSheet(QStringLiteral("color: #008000"));
  Text1 = make(new QLineEdit(this), "Text1");
  Text2 = make(new QLineEdit(this), "Text2");
  Text3 = make(new QLineEdit(this), "Text3");
  Command1 = make(new QPushButton(QString::fromLatin1(kConfirm), this), "Command1");
  Command1->setDefault(true);
  Command2 = make(new QPushButton(QString::fromLatin1(kDefault), this), "Command2");
  Command3 = make(new QPushButton(QString::fromLatin1(kUseMap), this), "Command3");
  // With autoDefault off, focusing one of these two buttons does not make it the one Enter
  // presses; Enter still confirms.
  Command2->setAutoDefault(false);
  Command3->setAutoDefault(false);

  auto* grid = new QGridLayout;
  QLabel* labels[3] = {Label1, Label2, Label3};
  QLineEdit* boxes[3] = {Text1, Text2, Text3};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(labels[i], i, 0);
    grid->addWidget(boxes[i], i, 1);
  }
  grid->addWidget(Label4, 3, 0);
  grid->addWidget(Label5, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  buttons->addWidget(Command3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(Label6);
  layout->addLayout(buttons);

  connect(Text1, &QLineEdit::textChanged, this, &frmNewNet::Text1_Change);
  connect(Text2, &QLineEdit::textChanged, this, &frmNewNet::Text2_Change);
  connect(Text3, &QLineEdit::textChanged, this, &frmNewNet::Text3_Change);
  connect(Command1, &QPushButton::clicked, this, &frmNewNet::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmNewNet::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmNewNet::Command3_Click);
  Form_Load();
}

// Fills the boxes and leaves the clamping to their textChanged signals. Stored sizes of 3 nets and
// 5 units first give N = 5 and U = 5; writing 5 into Text2 then runs Text2_Change, which raises U
// to 10 while the box goes on showing 5.
void frmNewNet::Form_Load() {
  core::RunGuarded([this] { core::TranslateForm(this); });
  // A missing or unreadable number counts as 0 and so becomes 5. No upper limit is applied here;
  // the change handlers bring large values down.
  auto setting = [](const char* key) {
    bool ok = false;
    const int32_t v = NetworkSetting(key).trimmed().toInt(&ok);
    return std::max(ok ? v : 0, 5);
  };
  N = setting("NbNet");
  U = setting("NbUnit");
  S = setting("NbSystem");
  const int32_t n = N, u = U, s = S;
  core::RunGuarded([&] { core::SetTextSelectAll(n, Text1); });
  core::RunGuarded([&] { core::SetTextSelectAll(u, Text2); });
  core::RunGuarded([&] { core::SetTextSelectAll(s, Text3); });
  ShowNewNetEstimate();
  adjustSize();
}

// A typed net count may go down to 1, although a stored one below 5 is raised at loading.
void frmNewNet::Text1_Change() {
  N = ReadCount(Text1, 1, 50);
  ShowNewNetEstimate();
}
void frmNewNet::Text2_Change() {
  U = ReadCount(Text2, 10, 2000);
  ShowNewNetEstimate();
}
void frmNewNet::Text3_Change() {
  S = ReadCount(Text3, 10, 2000);
  ShowNewNetEstimate();
}

// Works from the clamped sizes, so the estimate can belong to other numbers than the boxes show.
// It also rewrites the home line, which is why Command3_Click can use it.
void frmNewNet::ShowNewNetEstimate() {
  Label5->setText(NewNetworkEstimateText(N, U, S));
  const core::ProgramSettingsRecord& home = core::ProgramSettings();
  QString text;
  core::RunGuarded([&] {
    // The positions keep their reading order inside the right-to-left window.
    text = core::RightToLeftLine(core::LeftToRightIsolate(geodesy::FormatLatitude(home.HomeLat)) + QLatin1Char(' ') +
                                 core::LeftToRightIsolate(geodesy::FormatLongitude(home.HomeLon)) + QLatin1Char(' ') +
                                 core::LeftToRightIsolate(QString::number(double(home.HomeSize), 'f', 2) +
                                                          QStringLiteral(" Km")));
  });
  Label6->setText(text);
}

void frmNewNet::Command1_Click() { done(QDialog::Accepted); }

// Writing the boxes is enough, as each changed text runs its handler; a box that already holds its
// number has its size set.
void frmNewNet::Command2_Click() {
  core::SetTextSelectAll(25, Text1);
  core::SetTextSelectAll(50, Text2);
  core::SetTextSelectAll(25, Text3);
}

// The home area changes at once and closing the dialog does not undo it. N, U and S stay as they
// are.
void frmNewNet::Command3_Click() {
  const terrain::MapRecord& map = terrain::TerrainState().MapRecord;
  core::ProgramSettingsRecord& home = core::ProgramSettings();
  home.HomeLon = map.CentreLongitude;
  home.HomeLat = map.CentreLatitude;
  home.HomeSize = map.SizeKm;
  ShowNewNetEstimate();
}

// The arrays are allocated before the base class hides the window and ends exec, so the caller
// finds the new sizes when exec returns.
void frmNewNet::done(int result) {
  Form_QueryUnload();
  QDialog::done(result);
}

void frmNewNet::Form_QueryUnload() {
  // A second call of done must not replace the arrays again. The flag is never set back, so each
  // new network needs a new dialog object.
  if (unloaded_) return;
  unloaded_ = true;
  // The narrowing keeps the values: the handlers hold N to 50 and U and S to 2000, below the 32767
  // an int16_t can take.
  core::RunGuarded([this] { AllocateNetworkArrays(int16_t(N), int16_t(U), int16_t(S)); });
  core::RunGuarded([this] { SaveNetworkSetting("NbNet", QString::number(N)); });
  core::RunGuarded([this] { SaveNetworkSetting("NbUnit", QString::number(U)); });
  core::RunGuarded([this] { SaveNetworkSetting("NbSystem", QString::number(S)); });
}

}  // namespace network
