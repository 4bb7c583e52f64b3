// Unit views drawn into the animation window from the link window.
#include "view3d/ui/unitviews.h"

#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <new>

#include "core/messages.h"
#include "network/networkmodel.h"
#include "network/networkstate.h"
#include "studies/ports.h"
#include "view3d/ui/frmAnimate.h"

namespace view3d {
namespace {

// A view that fails on the way (here the map picture it draws first runs
// out of memory) leaves the animation window as after any view: its button,
// scroll bar and title back for the next playback, and no drawing under way
// that a key or its close would stop. They stayed greyed until the next
// flight.
TEST(UnitViewFromLink, AViewThatFailsOnTheWayGivesTheWindowItsControlsBack) {
  network::ResetNetworkState();
  network::AllocateNetworkArrays(network::NetworkState(), 1, 2, 1);
  // No map picture to look from: the answer Yes draws one, which runs out
  // of memory.
  const core::MessageSink old = core::SetMessageSink([](const QString&, int32_t) { return int32_t(core::vbYes); });
  studies::StudyPorts().DrawNewMapPicture = []() -> bool { throw std::bad_alloc(); };
  frmAnimate* w = AnimateWindow();
  const QString title = w->windowTitle();
  EXPECT_THROW(DrawUnitViewFromLink(40, 1, 2, 1, false), std::bad_alloc);
  core::SetMessageSink(old);
  studies::StudyPorts().DrawNewMapPicture = nullptr;
  EXPECT_TRUE(w->Command1->isEnabled());
  EXPECT_TRUE(w->HScroll1->isEnabled());
  EXPECT_FALSE(w->DrawingFlight);
  EXPECT_EQ(w->windowTitle(), title);
  w->close();
  network::ResetNetworkState();
}

}  // namespace
}  // namespace view3d
