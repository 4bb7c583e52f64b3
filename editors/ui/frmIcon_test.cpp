#include "editors/ui/frmIcon.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "core/messages.h"
#include "editors/icongrid.h"
#include "editors/ui/frmUnitTag.h"
#include "editors/ui/unitports.h"
#include "network/networkfile.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "network/unitvalues.h"
#include "testsupport/scaledpointer.h"

namespace editors {
namespace {

class IconPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    network::ResetNetworkState();
    network::NetworkStateRecord& s = network::NetworkState();
    network::AllocateNetworkArrays(s, 1, 2, 1);
    s.Units[2].Name = QStringLiteral("Hill 7") + QString(14, QLatin1Char(' '));
    s.UnitText[2] = QStringLiteral("first line\r\nsecond");
    s.CurrentUnit = 2;
    Bind(21);
  }
  void TearDown() override {
    UnitDialogPorts() = UnitDialogPortSet{};
    network::ResetNetworkState();
  }
  void Bind(int n) {
    UnitDialogPorts().UnitIcons = [n] {
      std::vector<QImage> icons;
      for (int k = 0; k < n; ++k) {
        QImage image(k % 2 ? 32 : 16, k % 2 ? 32 : 16, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        icons.push_back(image);
      }
      return icons;
    };
  }
  static void Key(frmIcon& w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
  }
  int16_t UnitIcon() { return network::GetUnitIcon(network::NetworkState(), 2); }
};

TEST_F(IconPicker, LastIconOfAFullRowStartsANewRowAndIsSelectable) {
  frmIcon w;
  ASSERT_FALSE(w.OpenedMaximised());
  // Seven columns: the 21 icons fill three rows and cell 21 starts the fourth.
  w.resize(7 * 33 + 4 + w.VScroll1->sizeHint().width(), 5 * 33 + 4);
  w.LayoutIconGrid();  // a hidden window gets its resize event when shown
  ASSERT_EQ(w.IconColumns, 7);
  EXPECT_EQ(w.IconCellX.size(), 22u);
  EXPECT_EQ(w.IconCellX[21], 0);
  EXPECT_GE(w.Picture1->height(), w.IconCellY[21] + 33);
  // The layout selected the unit's icon (code 1 of a new unit).
  EXPECT_EQ(w.SelectedIcon, 1);
  w.Picture1_MouseDown(w.IconCellX[21] + 10, w.IconCellY[21] + 10);
  EXPECT_EQ(w.SelectedIcon, 21);
  EXPECT_EQ(UnitIcon(), 21);
  EXPECT_EQ(w.Shape1->pos(), QPoint(w.IconCellX[21] - 1, w.IconCellY[21] - 1));
  EXPECT_EQ(network::NetworkState().NetworkChanged, -1);
  // The caption keeps the stored name's trailing blanks.
  EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("Hill 7") + QString(14, QLatin1Char(' '))));
}

// At a screen scale of 2 a click over the right half of a cell's last
// pixel column came rounded to the next column, and so to the next icon.
// A click picks the cell it is over, as at a scale of 1.
TEST_F(IconPicker, AClickAtAScaleOfTwoPicksTheCellItIsOver) {
  frmIcon w;
  w.resize(7 * 33 + 4 + w.VScroll1->sizeHint().width(), 5 * 33 + 4);
  w.LayoutIconGrid();
  ASSERT_EQ(w.IconColumns, 7);
  int tried = 0;
  for (int x = 1; x < 3 * 33; ++x) {
    const int cell = IconCellAt(x, 10, w.IconColumns, 21);
    if (cell == IconCellAt(x + 1, 10, w.IconColumns, 21)) continue;  // not a cell's last column
    QMouseEvent half = testsupport::MouseEventAsDelivered(QEvent::MouseButtonPress, w.Picture1, QPointF(x + 0.5, 10.5),
                                                          Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::sendEvent(w.Picture1, &half);
    EXPECT_EQ(w.SelectedIcon, cell) << "x " << x << ".5";
    ++tried;
  }
  EXPECT_GE(tried, 2);
}

TEST_F(IconPicker, ArrowsStopAtTheEdgesAndEveryMoveIsStored) {
  frmIcon w;
  const int c = w.IconColumns;
  w.mIcon(0);
  Key(w, Qt::Key_Left);
  EXPECT_EQ(w.SelectedIcon, 0);
  Key(w, Qt::Key_Up);
  EXPECT_EQ(w.SelectedIcon, 0);
  Key(w, Qt::Key_Down);
  EXPECT_EQ(w.SelectedIcon, c);
  EXPECT_EQ(UnitIcon(), c);
  w.mIcon(21);
  Key(w, Qt::Key_Right);
  EXPECT_EQ(w.SelectedIcon, 21);
  Key(w, Qt::Key_Down);
  EXPECT_EQ(w.SelectedIcon, 21);
  Key(w, Qt::Key_Escape);  // closes, keeping the last selection
  EXPECT_EQ(UnitIcon(), 21);
}

TEST_F(IconPicker, ClicksRightOfTheGridAndBelowIt) {
  frmIcon w;
  const int c = w.IconColumns;
  w.mIcon(3);
  w.Picture1_MouseDown(w.Picture1->width() + 50, 40);  // right of row 1: its last column
  EXPECT_EQ(w.SelectedIcon, 2 * c - 1);
  w.Picture1_MouseDown(10, w.IconCellY[21] + 40);  // below the last cell
  EXPECT_EQ(w.SelectedIcon, 2 * c - 1);
}

TEST_F(IconPicker, ScreenTooSmallForTheGridOpensMaximised) {
  Bind(1000);
  frmIcon w;
  EXPECT_TRUE(w.OpenedMaximised());
  EXPECT_GE(w.IconColumns, 1);
  EXPECT_EQ(w.IconCellX.size(), 1001u);
  EXPECT_FALSE(w.VScroll1->isHidden());
  w.VScroll1->setValue(2);
  EXPECT_EQ(w.Picture1->y(), -66);
}

// Scrolled down and then resized, the grid was laid out again from its top
// while the scroll bar kept its place: the bar said row 3 over row 0, and
// the next step down jumped to row 4. The grid shows the rows the bar says,
// and a grid that fits again starts at its top.
TEST_F(IconPicker, AResizeKeepsTheGridWhereTheScrollBarSays) {
  Bind(200);
  frmIcon w;
  w.resize(7 * 33 + 4 + w.VScroll1->sizeHint().width(), 5 * 33 + 4);
  w.LayoutIconGrid();
  ASSERT_FALSE(w.VScroll1->isHidden());
  w.VScroll1->setValue(3);
  ASSERT_EQ(w.Picture1->y(), -99);
  for (const QSize size : {QSize(8 * 33 + 4 + w.VScroll1->sizeHint().width(), 5 * 33 + 4),
                           QSize(6 * 33 + 4 + w.VScroll1->sizeHint().width(), 4 * 33 + 4)}) {
    w.resize(size);
    w.LayoutIconGrid();
    ASSERT_FALSE(w.VScroll1->isHidden());
    EXPECT_EQ(w.Picture1->y(), -33 * w.VScroll1->value()) << size.width() << " at " << w.VScroll1->value();
    EXPECT_GT(w.VScroll1->value(), 0);
  }
  w.resize(40 * 33 + 4 + w.VScroll1->sizeHint().width(), 8 * 33 + 4);
  w.LayoutIconGrid();
  EXPECT_TRUE(w.VScroll1->isHidden());
  EXPECT_EQ(w.Picture1->y(), 0);
  EXPECT_EQ(w.VScroll1->value(), 0);
}

TEST_F(IconPicker, MinimisedOrTinyWindowKeepsItsGrid) {
  frmIcon w;
  const int16_t columns = w.IconColumns;
  const std::vector<int16_t> x = w.IconCellX;
  w.resize(10, 10);
  w.LayoutIconGrid();
  EXPECT_EQ(w.IconColumns, columns);
  EXPECT_EQ(w.IconCellX, x);
  w.setWindowState(Qt::WindowMinimized);
  w.LayoutIconGrid();
  EXPECT_EQ(w.IconColumns, columns);
}

TEST_F(IconPicker, DescriptionWindowCaptionOkAndCancel) {
  network::NetworkStateRecord& s = network::NetworkState();
  {
    frmUnitTag w;
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" Hill 7")));
    EXPECT_EQ(w.Text1->toPlainText(), QStringLiteral("first line\nsecond"));
    w.Text1->setPlainText(QStringLiteral("edited"));
    w.Command2->click();
  }
  EXPECT_EQ(s.UnitText[2], QStringLiteral("first line\r\nsecond"));
  {
    frmUnitTag w;
    w.Text1->setPlainText(QStringLiteral("a\nb"));
    w.Command1->click();
  }
  EXPECT_EQ(s.UnitText[2], QStringLiteral("a\r\nb"));
  EXPECT_EQ(s.NetworkChanged, -1);
  {
    frmUnitTag w;
    w.Text1->clear();
    w.Command1->click();
  }
  EXPECT_TRUE(s.UnitText[2].isEmpty());
}

// OK on a description left as shown keeps it as stored: a text from a CSV
// set or an import whose lines end in a bare line feed (or a carriage
// return) is not rewritten with CR LF, and the network is not marked
// changed.
TEST_F(IconPicker, DescriptionOkAfterALookKeepsTheStoredText) {
  network::NetworkStateRecord& s = network::NetworkState();
  for (const QString& stored : {QStringLiteral("line one\nline two"), QStringLiteral("a\rb\r\nc"),
                                QStringLiteral("first line\r\nsecond")}) {
    s.UnitText[2] = stored;
    s.NetworkChanged = 0;
    frmUnitTag w;
    w.Command1->click();
    EXPECT_EQ(s.UnitText[2], stored);
    EXPECT_EQ(s.NetworkChanged, 0);
  }
}

// A project file keeps 32,767 characters of a unit's description (its
// length is a 16-bit count). A longer text, typed or pasted, was taken by
// OK and saved cut to that length without a word; it is said, and the
// window stays open with the text for shortening. A text at the bound is
// taken and comes back whole from the file; line ends count as stored (CR LF).
TEST_F(IconPicker, ADescriptionLongerThanAProjectFileKeepsIsSaidAndNotTaken) {
  network::NetworkStateRecord& s = network::NetworkState();
  QStringList said;
  const core::MessageSink old = core::SetMessageSink([&](const QString& text, int32_t) {
    said << text;
    return int32_t(1);
  });
  const QString atTheBound = QString(32764, QLatin1Char('a')) + QStringLiteral("\nb");
  struct Case {
    QString typed;
    bool taken;
  } cases[] = {{atTheBound, true},
               {QString(32765, QLatin1Char('a')) + QStringLiteral("\nb"), false},
               {QString(40000, QChar(0x0634)), false}};
  for (const Case& c : cases) {
    s.UnitText[2] = QStringLiteral("first line\r\nsecond");
    s.NetworkChanged = 0;
    said.clear();
    frmUnitTag w;
    w.show();
    w.Text1->setPlainText(c.typed);
    w.Command1->click();
    if (c.taken) {
      EXPECT_TRUE(said.isEmpty());
      EXPECT_EQ(s.UnitText[2].size(), 32767);
      EXPECT_EQ(s.NetworkChanged, -1);
    } else {
      ASSERT_EQ(said.size(), 1) << c.typed.size();
      EXPECT_TRUE(said[0].contains(QStringLiteral("32767"))) << said[0].toStdString();
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(w.Text1->toPlainText(), c.typed);
      EXPECT_EQ(s.UnitText[2], QStringLiteral("first line\r\nsecond"));
      EXPECT_EQ(s.NetworkChanged, 0);
    }
  }
  core::SetMessageSink(old);
  // The text taken at the bound comes back from a saved file as it was.
  network::NetworkFileContents c;
  c.model = s;
  c.model.UnitText[2] = QString(32764, QLatin1Char('a')) + QStringLiteral("\r\nb");
  network::NetworkFileContents back;
  QString error;
  ASSERT_EQ(network::DecodeNetworkFile(network::EncodeNetworkFile(c), QStringLiteral("x.net"), &back, &error),
            network::NetworkReadStatus::kOk)
      << error.toStdString();
  EXPECT_EQ(back.model.UnitText[2], c.model.UnitText[2]);
}

}  // namespace
}  // namespace editors
