#include "editors/ui/frmUnitTag.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/guard.h"
#include "core/messages.h"
#include "core/texts.h"
#include "network/networkfile.h"
#include "network/networkstate.h"

namespace editors {
namespace {
const char kCaption[] = "06340631062D002006450641063506440020";  // detailed description, with a trailing blank
const char kOk[] = "062A062706CC06CC062F";                        // OK
const char kCancel[] = "062706460635063106270641";                // cancel
// This description holds %1 characters; a project file keeps no more than %2
// of a unit's description. Shorten it.
const char kTooLong[] =
    "062706CC0646002006340631062D00200025003100200646064806CC063306470020062F06270631062F061B00200641062706CC"
    "06440020067E0631064806980647002006270632002006340631062D002006CC06A9002006480627062D062F0020062806CC0634"
    "00200627063200200025003200200646064806CC063306470020064606AF064700200646064506CC200C062F06270631062F002E"
    "002006220646002006310627002006A90648062A06270647002006A9064606CC062F002E";
}  // namespace

QString DescriptionForBox(const QString& stored) {
  QString t = stored;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

QString DescriptionForStore(const QString& boxText) {
  QString t = boxText;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return t;
}

frmUnitTag::frmUnitTag(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmUnitTag"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Command1 = new QPushButton(core::ResolveText(kOk), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setAutoDefault(false);
  Command2 = new QPushButton(core::ResolveText(kCancel), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Text1);
  layout->addLayout(buttons);
  setFixedSize(420, 260);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

  const network::NetworkStateRecord& m = network::NetworkState();
  const size_t u = size_t(m.CurrentUnit);
  core::RunGuarded("frmUnitTag.Load", [&] {
    setWindowTitle(core::ResolveText(kCaption) + (m.IsUnit(m.CurrentUnit) && u < m.Units.size()
                                                       ? m.Units[u].Name.trimmed()
                                                       : QString()));
  });
  core::RunGuarded("frmUnitTag.Load", [&] {
    if (m.IsUnit(m.CurrentUnit) && u < m.UnitText.size()) Text1->setPlainText(DescriptionForBox(m.UnitText[u]));
    Text1->moveCursor(QTextCursor::End);
    shown_ = Text1->toPlainText();
  });
}

void frmUnitTag::Command1_Click() {
  network::NetworkStateRecord& m = network::NetworkState();
  const size_t u = size_t(m.CurrentUnit);
  if (m.IsUnit(m.CurrentUnit) && u < m.UnitText.size()) {
    // A text left as shown keeps its stored line ends (a bare line feed from
    // a CSV set or an import is not rewritten).
    if (Text1->toPlainText() != shown_) {
      const QString text = DescriptionForStore(Text1->toPlainText());
      // The project file's count of a description's bytes is 16 bits: a
      // longer text was taken here and saved cut without a word. It is
      // said, and the window stays open with the text for shortening.
      const int bytes = network::CountedTextBytes(text);
      if (bytes > network::kMaxCountedTextBytes) {
        core::ShowMessage(core::ResolveText(kTooLong).arg(bytes).arg(network::kMaxCountedTextBytes),
                          core::vbExclamation);
        return;
      }
      if (text != m.UnitText[u]) m.NetworkChanged = -1;
      m.UnitText[u] = text;
    }
  }
  accept();
}

void frmUnitTag::Command2_Click() { reject(); }

}  // namespace editors
