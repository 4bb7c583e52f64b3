#include "network/ui/frmManager.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/jobs.h"
#include "core/messages.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/ports.h"
#include "pictures/pictureset.h"
#include "testsupport/copiedtext.h"

namespace network {
namespace {

// 25 nets, 50 units, 25 systems; system 3 used by unit 7 in net 2 only.
class FrmManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNetworkState();
    AllocateNetworkArrays(25, 50, 25);
    NetworkStateRecord& s = NetworkState();
    s.NetMembership(2, 7) = 0x80;
    s.UnitSystemIndex(2, 7) = 3;
    s.NetMembership(2, 9) = 0x81;
    s.UnitSystemIndex(2, 9) = 1;
    s.CurrentNet = 2;
    oldSink_ = core::SetMessageSink([this](const QString& p, int32_t style) {
      prompts << p;
      styles.push_back(style);
      return answer;
    });
    pictures::Pictures().Add();
    pictures::Pictures().Add();
  }
  void TearDown() override {
    pictures::Pictures().CloseAll();
    core::SetMessageSink(oldSink_);
    ResetNetworkState();
  }
  static QStringList Texts(const QListWidget* l) {
    QStringList t;
    for (int i = 0; i < l->count(); ++i) t << l->item(i)->text();
    return t;
  }
  static std::vector<bool> Selected(const QListWidget* l) {
    std::vector<bool> t;
    for (int i = 0; i < l->count(); ++i) t.push_back(l->item(i)->isSelected());
    return t;
  }
  static bool Red(const QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(255, 0, 0); }
  QStringList prompts;
  std::vector<int32_t> styles;
  int32_t answer = core::vbYes;
  core::MessageSink oldSink_;
};

QString U(int k) { return DefaultUnitName(k).trimmed(); }
QString N(int k) { return DefaultNetName(k).trimmed(); }
QString S(int k) { return DefaultSystemName(k).trimmed(); }

TEST_F(FrmManagerTest, OpensOnTheCurrentNetAndEachKindShowsItsDependencies) {
  frmManager w;
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("مدیر شبکه"));
  EXPECT_EQ(w.Mode(), 0);
  EXPECT_EQ(w.List3->count(), 25);
  EXPECT_EQ(w.List3->currentRow(), 1);  // the current net
  EXPECT_EQ(w.Frame3->title(), QString::fromUtf8("وابستگی به [") + N(2) + QLatin1Char(']'));
  EXPECT_EQ(Texts(w.List1), (QStringList{U(7), U(9)}));
  EXPECT_EQ(Texts(w.List2), (QStringList{S(1), S(3)}));
  EXPECT_EQ(w.Label1->text(), QString::fromUtf8("واحد"));
  EXPECT_EQ(w.Label2->text(), QString::fromUtf8("سیستم"));
  EXPECT_FALSE(w.Command1->isEnabled());

  w.Option1_Click(1);  // units: the first unit, member of nothing
  EXPECT_EQ(w.List3->currentRow(), 0);
  EXPECT_TRUE(Texts(w.List1).isEmpty());
  EXPECT_TRUE(Texts(w.List2).isEmpty());
  EXPECT_EQ(w.Frame2->title(), QString::fromUtf8("واحد"));

  w.Option1_Click(2);
  w.List3->setCurrentRow(2);  // system 3
  EXPECT_EQ(Texts(w.List1), (QStringList{U(7)}));
  EXPECT_EQ(Texts(w.List2), (QStringList{N(2)}));
  EXPECT_EQ(w.Label1->text(), QString::fromUtf8("واحد"));
  EXPECT_EQ(w.Label2->text(), QString::fromUtf8("شبکه"));
  w.List1->item(0)->setSelected(true);  // unit 7 selects net 2, the arrow to List2
  EXPECT_EQ(Selected(w.List2), (std::vector<bool>{true}));
  EXPECT_EQ(w.Line1->Mode(), 1);

  w.Option1_Click(0);  // back to nets: the remembered net 2
  EXPECT_EQ(w.List3->currentRow(), 1);
  w.List2->item(1)->setSelected(true);  // system 3: unit 7, arrow to List1
  EXPECT_EQ(Selected(w.List1), (std::vector<bool>{true, false}));
  EXPECT_EQ(w.Line1->Mode(), 2);
  w.List1->item(1)->setSelected(true);  // two rows of List1: nothing in List2, no arrow
  EXPECT_EQ(Selected(w.List2), (std::vector<bool>{false, false}));
  EXPECT_EQ(w.Line1->Mode(), 0);
  EXPECT_TRUE(w.Line1->isHidden());
}

// A system chosen in a net of 2,000 members selects its units in one change
// of the unit list: row by row, each change passed over every range selected
// so far and repainted its row.
TEST_F(FrmManagerTest, ASystemSelectsItsUnitsOfALargeNetInOneChange) {
  AllocateNetworkArrays(2, 2000, 2);
  NetworkStateRecord& s = NetworkState();
  for (int u = 1; u <= 2000; ++u) {
    s.NetMembership(1, u) = 0x81;
    s.UnitSystemIndex(1, u) = int16_t(u % 3 == 0 ? 2 : 1);
  }
  s.CurrentNet = 1;
  frmManager w;
  ASSERT_EQ(w.List1->count(), 2000);
  ASSERT_EQ(w.List2->count(), 2);
  int changes = 0;
  QObject::connect(w.List1->selectionModel(), &QItemSelectionModel::selectionChanged, [&changes] { ++changes; });
  for (int system : {1, 2, 1}) {
    changes = 0;
    w.List2->setCurrentRow(system - 1, QItemSelectionModel::ClearAndSelect);
    std::vector<bool> expected(2000);
    for (int u = 1; u <= 2000; ++u) expected[size_t(u - 1)] = (u % 3 == 0 ? 2 : 1) == system;
    EXPECT_EQ(Selected(w.List1), expected) << system;
    EXPECT_LE(changes, 1) << system;
  }
}

TEST_F(FrmManagerTest, TypedSizesAreHeldBetweenTheCurrentOnesAndTheLimits) {
  frmManager w;
  w.Text1->setText(QStringLiteral("20"));
  EXPECT_EQ(w.NewNets(), 25);
  EXPECT_TRUE(Red(w.Text1));
  EXPECT_FALSE(w.Command1->isEnabled());
  w.Text1->setText(QStringLiteral("60"));
  EXPECT_EQ(w.NewNets(), 50);
  EXPECT_TRUE(w.Command1->isEnabled());
  w.Text1->setText(QStringLiteral("25"));
  EXPECT_FALSE(w.Command1->isEnabled());
  w.Text3->setText(QStringLiteral("2001"));
  EXPECT_EQ(w.NewSystems(), 2000);
}

// 25/50/25 enlarged to 30/60/25 keeps every old value; No changes nothing.
TEST_F(FrmManagerTest, EnlargeAsksThenKeepsTheDataAndClosesThePictures) {
  NetworkStateRecord& s = NetworkState();
  s.Nets[25].Name = QStringLiteral("last net");
  s.Units[50].Longitude = 9.5f;
  frmManager w;
  w.Text1->setText(QStringLiteral("30"));
  w.Text2->setText(QStringLiteral("60"));
  answer = core::vbNo;
  w.Command1_Click();
  ASSERT_EQ(prompts.size(), 1);
  EXPECT_EQ(prompts[0], QString::fromUtf8("این عمل موجب تخریب تمام تصاویر میشود ؛ آیا ادامه می دهید؟"));
  EXPECT_EQ(styles[0], 20);
  EXPECT_EQ(s.NetCount, 25);
  EXPECT_EQ(pictures::Pictures().All().size(), 2u);  // No: the pictures stay

  answer = core::vbYes;
  w.Command1_Click();
  EXPECT_EQ(s.NetCount, 30);
  EXPECT_EQ(s.UnitCount, 60);
  EXPECT_EQ(s.SystemCount, 25);
  EXPECT_EQ(s.Nets[25].Name, QStringLiteral("last net"));
  EXPECT_FLOAT_EQ(s.Units[50].Longitude, 9.5f);
  EXPECT_EQ(s.UnitSystemIndex(2, 7), 3);
  EXPECT_EQ(s.NetMembership(2, 9), 0x81);
  EXPECT_EQ(s.Nets[30].Name.trimmed(), QString::fromUtf8("شبکه") + QStringLiteral(" 30"));
  EXPECT_EQ(s.UnitSystemIndex(30, 60), 1);
  EXPECT_EQ(s.NetMembership(26, 1), 0);
  EXPECT_TRUE(pictures::Pictures().All().empty());
  EXPECT_EQ(w.List3->count(), 30);  // the lists are rebuilt
  EXPECT_FALSE(w.Command1->isEnabled());
}

// The project file keeps the numbers of nets, units and systems: an
// enlargement is offered for saving at exit or at opening another project;
// looking at the dependencies or refusing the question leaves it unmarked.
TEST_F(FrmManagerTest, EnlargingMarksTheNetworkChanged) {
  NetworkStateRecord& s = NetworkState();
  ASSERT_EQ(s.NetworkChanged, 0);
  frmManager w;
  w.Option1_Click(1);
  w.List3->setCurrentRow(3);
  w.List3_Click();
  w.Text2->setText(QStringLiteral("60"));
  EXPECT_EQ(s.NetworkChanged, 0);
  answer = core::vbNo;
  w.Command1_Click();
  EXPECT_EQ(s.NetworkChanged, 0);
  answer = core::vbYes;
  w.Command1_Click();
  ASSERT_EQ(s.UnitCount, 60);
  EXPECT_EQ(s.NetworkChanged, -1);
}

// A job that runs while the manager is open (the periodic redraw of live
// positions, which lets events through) reads the network's tables by the
// counts it began with: an enlargement then replaced the tables and closed
// the pictures under it. Nothing is enlarged while a job runs, also when
// the job began while the question was shown.
TEST_F(FrmManagerTest, NothingIsEnlargedWhileAJobRuns) {
  NetworkStateRecord& s = NetworkState();
  frmManager w;
  w.Text2->setText(QStringLiteral("60"));
  core::JobState() = 20;
  w.Command1_Click();
  EXPECT_TRUE(prompts.isEmpty());
  core::JobState() = 0;
  const core::MessageSink fixture = core::SetMessageSink([](const QString&, int32_t) {
    core::JobState() = 20;  // the redraw starts while the question is shown
    return int32_t(core::vbYes);
  });
  w.Command1_Click();
  core::SetMessageSink(fixture);
  EXPECT_EQ(s.UnitCount, 50);
  EXPECT_EQ(s.NetworkChanged, 0);
  EXPECT_EQ(pictures::Pictures().All().size(), 2u);
  core::JobState() = 0;
  w.Command1_Click();  // once the job is over
  EXPECT_EQ(s.UnitCount, 60);
}

}  // namespace
}  // namespace network

namespace network {
namespace {

// Dark pixels off the shaft's row in the left and right quarters of the
// arrow: the head's two strokes make them at the end it points to.
std::pair<int, int> HeadPixels(ManagerArrow* arrow) {
  const QImage image = arrow->grab().toImage();
  const int y = image.height() / 2, quarter = image.width() / 4;
  std::pair<int, int> count{0, 0};
  for (int x = 0; x < image.width(); ++x)
    for (int dy : {-2, -1, 1, 2})
      if (qGray(image.pixel(x, y + dy)) < 128) {
        if (x < quarter) ++count.first;
        if (x >= image.width() - quarter) ++count.second;
      }
  return count;
}

// The arrow between the two lists points from the list the user clicked to
// the list it selects, in a right-to-left window (List1 on the right) as in a
// left-to-right one.
TEST_F(FrmManagerTest, TheArrowPointsToTheListItSelects) {
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    frmManager w;
    w.setLayoutDirection(direction);
    w.show();
    w.layout()->activate();
    const bool list2OnTheLeft = w.List2->mapTo(&w, QPoint()).x() < w.List1->mapTo(&w, QPoint()).x();
    EXPECT_EQ(list2OnTheLeft, direction == Qt::RightToLeft);
    w.List1->item(0)->setSelected(true);  // unit 7: its system in List2
    ASSERT_EQ(w.Line1->Mode(), 1);
    auto [left, right] = HeadPixels(w.Line1);
    EXPECT_GT(list2OnTheLeft ? left : right, list2OnTheLeft ? right : left) << left << " " << right;
    w.List1->item(0)->setSelected(false);
    w.List2->item(1)->setSelected(true);  // system 3: unit 7 in List1
    ASSERT_EQ(w.Line1->Mode(), 2);
    std::tie(left, right) = HeadPixels(w.Line1);
    EXPECT_GT(list2OnTheLeft ? right : left, list2OnTheLeft ? left : right) << left << " " << right;
  }
}

// A name copied from one of the manager's lists (Ctrl+C) is the name as the
// network holds it: the isolate that keeps a Latin name in order in the
// right-to-left window went onto the clipboard with it, unseen.
TEST_F(FrmManagerTest, ANameCopiedFromAListIsPlain) {
  NetworkStateRecord& s = NetworkState();
  s.Nets[2].Name = QStringLiteral("VHF 2");
  s.Units[7].Name = QStringLiteral("2 m voice");
  s.Systems[1].Name = QStringLiteral("HT-750");
  frmManager w;
  ASSERT_NE(w.List1->item(0)->text(), s.Units[7].Name);  // shown with its marks
  struct Case {
    QListWidget* list;
    QString name;
  };
  for (const Case& c : {Case{w.List3, s.Nets[2].Name}, Case{w.List1, s.Units[7].Name}, Case{w.List2, s.Systems[1].Name}}) {
    c.list->setCurrentRow(c.list == w.List3 ? 1 : 0);
    EXPECT_EQ(testsupport::CopiedWithCtrlC(*c.list), c.name) << c.list->objectName().toStdString();
  }
}

}  // namespace
}  // namespace network
