// The 3-D views in the whole program, on a copy of the demo project: the
// 3-D picture dialog opened from File > picture properties of a 3-D picture.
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
#include "view3d/perspective.h"
#include "view3d/ui/frm3Dpic.h"
#include "view3d/view3dparams.h"

namespace {

using testsupport::MainWindowTest;
using zvwirn::testing::OnModalDialog;
using zvwirn::testing::PixelDigest;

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
}

}  // namespace
