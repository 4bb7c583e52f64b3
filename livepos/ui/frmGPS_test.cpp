#include "livepos/ui/frmGPS.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>

#include "core/texts.h"
#include "livepos/liveposstate.h"
#include "network/networkstate.h"
#include "testsupport/dialogworkarea.h"

namespace livepos {
namespace {

class GpsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    core::LoadLanguage();
    ResetLivePosState();
    network::ResetNetworkState();
    network::NetworkStateRecord& m = network::NetworkState();
    m.UnitCount = 3;
    m.Units.resize(4);
    for (int i = 1; i <= 3; ++i) m.Units[size_t(i)].Name = QStringLiteral("Unit %1").arg(i).leftJustified(20);
    LivePosStateRecord& s = LivePosState();
    s.GPSstatus = kGpsInput | kGpsChecksum | kGpsTrack;
    s.GPSserial = 2;
    s.GPSspeed = 4800;
    s.GPSunit = 2;
    s.GPSudp = QStringLiteral("231.31.31.31");
    s.GPSport = 3500;
    s.GPSTTL = 1;
    s.GPStx = 60, s.GPSdraw = 10, s.GPSplay = 2;
    s.GPSlog = QStringLiteral("GPS.TXT");
    s.LocalGPSHost = QStringLiteral("127.0.0.1");
    s.LocalGPSport = 2222;
  }
  void TearDown() override {
    ResetLivePosState();
    network::ResetNetworkState();
  }
  void Quiet(frmGPS& w) {
    w.StartGpsAndMulticast = [this] { ++starts; };
    w.ClearPictureOverlays = [this] { ++clears; };
  }
  int starts = 0, clears = 0;
};

TEST_F(GpsDialog, TheReceiverKindSwapsTheSerialAndTcpFrames) {
  frmGPS w;
  w.show();
  EXPECT_TRUE(w.Option3[0]->isChecked());
  EXPECT_TRUE(w.Frame5->isVisible());
  EXPECT_FALSE(w.Frame8->isVisible());
  w.Option3[1]->setChecked(true);
  EXPECT_FALSE(w.Frame5->isVisible());
  EXPECT_TRUE(w.Frame8->isVisible());
  EXPECT_EQ(w.Combo1->currentIndex(), 2);
  EXPECT_EQ(w.Combo1->itemText(2), "Unit 2");
}

// On a screen of 910 x 512 (1,366 x 768 at a scale of 1.5) the window
// library opens the dialog at its least width, where the multicast address
// box, sharing its column with two short number boxes, showed ".31.31" of
// "231.31.31.31". At its least size each address box shows a whole address.
TEST_F(GpsDialog, AtItsLeastSizeTheAddressBoxesShowAWholeAddress) {
  LivePosState().GPSudp = QStringLiteral("239.255.255.255");
  LivePosState().LocalGPSHost = QStringLiteral("192.168.100.200");
  frmGPS w;
  w.Option3[1]->setChecked(true);  // the TCP receiver's frame, with its host's address
  w.show();
  w.resize(w.minimumSizeHint());
  QCoreApplication::processEvents();
  for (QLineEdit* box : {w.Text3, w.Text2}) {
    // Less the frame and the line edit's own margins of 2 on each side.
    const int room = box->width() - 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) - 2 * 2;
    EXPECT_GE(room, box->fontMetrics().horizontalAdvance(box->text()))
        << box->objectName().toStdString() << " " << box->width() << " wide";
  }
}

// On 1,366 x 768 at a scale of 2 (a work area of 683 x 384) the dialog,
// larger both ways, opened at the screen's corner with OK, replay and Cancel
// below its foot and the receiver's column past its right edge. Its controls
// scroll inside the work area, every button in reach, in either receiver
// kind.
TEST_F(GpsDialog, OnASmallScreenEveryButtonIsInReach) {
  testsupport::DialogOnAWorkArea screen(QRect(0, 0, 683, 384));
  for (const bool tcp : {false, true}) {
    frmGPS w(screen.Owner());
    w.Option3[tcp ? 1 : 0]->setChecked(true);
    w.show();  // as the menu command opens it
    QCoreApplication::processEvents();
    screen.ExpectButtonsInReach({w.Command1, w.Command2, w.Command3, w.Command4, w.Command5},
                                w.findChild<QScrollArea*>(QStringLiteral("ScrollWithin")));
    EXPECT_LE(w.frameGeometry().height(), screen.Work().height()) << "tcp " << tcp;
  }
}

TEST_F(GpsDialog, OkStoresTheBoxesRestartsAndClearsTheTrack) {
  frmGPS w;
  Quiet(w);
  w.Check3->setChecked(true);
  w.Option3[1]->setChecked(true);
  w.Text2->setText(QStringLiteral(" relay.zavrel.example "));
  w.Text10->setText(QStringLiteral("70000"));  // limited to 65535
  w.Text6->setText(QStringLiteral("1"));       // limited to 2
  w.Combo1->setCurrentIndex(3);
  w.Command1->click();
  const LivePosStateRecord& s = LivePosState();
  EXPECT_EQ(s.GPSstatus, kGpsInput | kGpsChecksum | kGpsTrack | kChannelReceive | kGpsTcp);
  EXPECT_EQ(s.LocalGPSHost, "relay.zavrel.example");
  EXPECT_EQ(s.LocalGPSport, 65535);
  EXPECT_FLOAT_EQ(s.GPStx, 2);
  EXPECT_EQ(s.GPSunit, 3);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(clears, 1);  // the track is on
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(GpsDialog, ReplaySetsItsBitAndEscapeChangesNothing) {
  {
    frmGPS w;
    Quiet(w);
    w.Command2->click();
    EXPECT_EQ(LivePosState().GPSstatus & kGpsReplay, kGpsReplay);
    EXPECT_EQ(starts, 1);
  }
  LivePosState().GPSstatus = kGpsInput;
  frmGPS w;
  Quiet(w);
  w.Check5->setChecked(true);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &escape);
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(LivePosState().GPSstatus, kGpsInput);
  EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace livepos
