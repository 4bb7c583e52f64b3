// The 3-D views in the whole program, on a copy of the demo project: the
// 3-D picture dialog opened from File > picture properties of a 3-D picture,
// and the view from one unit toward another in the radio link window.
#include <QComboBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "apps/zvwirn/programtest.h"
#include "core/jobsink.h"
#include "pictures/pictureset.h"
#include "pictures/ui/frmPic.h"
#include "radiolink/ui/frmLink.h"
#include "view3d/perspective.h"
#include "view3d/ui/frm3Dpic.h"
#include "view3d/view3dparams.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::OnModalDialog;
using zvwirn::testing::PixelDigest;
using zvwirn::testing::UnitNamed;

void Activate(mainwindow::frmMain& main, pictures::frmPic* picture) {
  for (QMdiSubWindow* sub : main.mdiArea->subWindowList())
    if (sub->widget() == picture) main.mdiArea->setActiveSubWindow(sub);
}

// A 3-D picture of the demo in the default view, in a new window.
pictures::frmPic* NewDemo3DPicture() {
  pictures::Pictures().SetCurrent(&pictures::PictureWindows().front()->Pic());
  view3d::New3DPicture() = true;
  view3d::SetView3DParams(false);
  core::JobControlSink sink;
  view3d::Draw3DPicture(sink);
  return pictures::PictureWindows().back();
}

// A 3-D picture larger than its window shows with scroll bars as soon as it
// is drawn: the window was laid out when the picture opened, before it had a
// committed image, and kept the bars hidden after the drawing was committed,
// so of a 3000 x 2000 view only its top-left corner could be seen.
TEST_F(MainWindowTest, A3DPictureLargerThanItsWindowHasScrollBarsOnceDrawn) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::Pictures().SetCurrent(&pictures::PictureWindows().front()->Pic());
  view3d::New3DPicture() = true;
  view3d::SetView3DParams(false);
  view3d::View3DRecord& v = view3d::View3DState().View3DParams;
  v.PictureWidth = 3000, v.PictureHeight = 2000, v.ofx = 1500, v.ofy = 1000;
  core::JobControlSink sink;
  view3d::Draw3DPicture(sink);
  pictures::frmPic* view = pictures::PictureWindows().back();
  ASSERT_EQ(view->Pic().Pictype, pictures::kPerspectivePicture);
  ASSERT_TRUE(view->Pic().dib != nullptr);
  ASSERT_LT(view->width(), 3000);
  ASSERT_LT(view->height(), 2000);
  EXPECT_FALSE(view->HScroll1->isHidden());
  EXPECT_FALSE(view->VScroll1->isHidden());
}

// With the map picture closed, the draw button of a 3-D picture's dialog
// offers to draw the map picture first. The view was then drawn over the
// active window, which was by then the new map picture: the map picture
// became a 3-D one and the 3-D picture whose view the user had set stayed
// as it was. The view goes to the 3-D picture the dialog showed.
TEST_F(MainWindowTest, A3DPictureRedrawnAfterTheMapPictureIsDrawnAgainKeepsBoth) {
  zvwirn::testing::DemoInMainWindow demo(true);
  ASSERT_FALSE(pictures::PictureWindows().empty());
  pictures::frmPic* view = NewDemo3DPicture();
  ASSERT_EQ(view->Pic().Pictype, pictures::kPerspectivePicture);
  const QString before = PixelDigest(view->Pic().image);
  pictures::PictureWindows().front()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(pictures::PictureWindows().size(), 1u);
  Activate(demo.m.w, view);

  answer = core::vbYes;  // draw the map picture
  messages.clear();
  OnModalDialog<view3d::frm3Dpic>([](view3d::frm3Dpic& d) {
    d.HScroll2->setValue(200);  // look south-south-west
    d.Command1->click();
  });
  demo.m.w.Item(QStringLiteral("mnuFilePic"))->trigger();
  EXPECT_EQ(messages.size(), 1u) << "the question whether to draw the map picture";

  ASSERT_EQ(pictures::PictureWindows().size(), 2u);
  int maps = 0;
  for (pictures::frmPic* p : pictures::PictureWindows()) maps += p->Pic().Pictype == pictures::kMapPicture;
  EXPECT_EQ(maps, 1) << "the map picture drawn for the view stays a map picture";
  EXPECT_EQ(view->Pic().Pictype, pictures::kPerspectivePicture);
  EXPECT_FLOAT_EQ(view->Pic().theta, 200);
  EXPECT_NE(PixelDigest(view->Pic().image).toStdString(), before.toStdString());
  // The picture redrawn comes to the front, as the one being drawn; the new
  // map picture stood over it and hid the drawing.
  const QList<QMdiSubWindow*> stacked = demo.m.w.mdiArea->subWindowList(QMdiArea::StackingOrder);
  ASSERT_FALSE(stacked.isEmpty());
  EXPECT_EQ(stacked.back()->widget(), view) << "the 3-D picture on top";
  EXPECT_EQ(pictures::Pictures().Active(), &view->Pic()) << "and the active one";
}

// The link window's View > view 40 where no view can be drawn (the
// receiver off the map, both units at one place) left the profile as it was
// but titled it "St. Gallen seen from Saentis", as if it were the view, and
// ticked the view's angle in the View menu. The title and the tick go with a
// drawn view only.
TEST_F(MainWindowTest, TheLinkWindowTitlesOnlyAViewItDrew) {
  zvwirn::testing::DemoInMainWindow demo(true);
  demo.m.w.Item(QStringLiteral("mnuRadioLink"))->trigger();
  radiolink::frmLink* w = radiolink::LinkWindow();
  ASSERT_NE(w, nullptr);
  const int saentis = UnitNamed(QStringLiteral("Saentis")), stGallen = UnitNamed(QStringLiteral("St. Gallen"));
  ASSERT_GT(saentis, 0);
  ASSERT_GT(stGallen, 0);
  w->Combo1[0]->setCurrentIndex(saentis - 1);
  w->Combo1_Click(0);
  w->Combo1[1]->setCurrentIndex(stGallen - 1);
  w->Combo1_Click(1);
  network::UnitRecord& receiver = network::NetworkState().Units[size_t(stGallen)];
  const network::UnitRecord& sender = network::NetworkState().Units[size_t(saentis)];
  const network::UnitRecord kept = receiver;
  const struct {
    const char* what;
    float longitude, latitude;
  } cases[] = {
      {"the receiver off the map", kept.Longitude + 5, kept.Latitude},
      {"both units at one place", sender.Longitude, sender.Latitude},
  };
  for (const auto& c : cases) {
    receiver.Longitude = c.longitude, receiver.Latitude = c.latitude;
    const QString before = PixelDigest(w->Picture1->Image);
    w->menu21_Click(4);
    EXPECT_EQ(PixelDigest(w->Picture1->Image).toStdString(), before.toStdString()) << c.what << ": nothing drawn";
    EXPECT_FALSE(w->Picture1->Picture3Visible) << c.what;
    EXPECT_TRUE(w->menu2[1]->isChecked()) << c.what << ": the profile's tick stays";
    EXPECT_FALSE(w->menu21[4]->isChecked()) << c.what;
  }
  receiver = kept;
  const QString before = PixelDigest(w->Picture1->Image);
  w->menu21_Click(4);
  EXPECT_NE(PixelDigest(w->Picture1->Image).toStdString(), before.toStdString()) << "the view drawn";
  EXPECT_TRUE(w->Picture1->Picture3Visible) << "and titled";
  EXPECT_TRUE(w->menu21[4]->isChecked()) << "and ticked";
  EXPECT_FALSE(w->menu2[1]->isChecked());
}

}  // namespace
