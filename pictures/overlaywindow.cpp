/*
 * Hides overlays in the windows that one installed function lists, passing the window calls
 * through core::RunGuarded under a name. Until a lister is set the list is empty and the loops do
 * nothing.
 */
#include "pictures/overlaywindow.h"

#include "core/guard.h"
#include "pictures/pictureset.h"
#include "pictures/unitclicks.h"

namespace pictures {
namespace {

// Built on first use, so a lister can be set at any point of start-up.
std::function<std::vector<OverlayWindow*>()>& Lister() {
  static std::function<std::vector<OverlayWindow*>()> lister;
  return lister;
}

}  // namespace

std::vector<OverlayWindow*> OverlayWindows() {
  if (!Lister()) return {};
  return Lister()();
}

void SetOverlayWindowLister(std::function<std::vector<OverlayWindow*>()> lister) { Lister() = std::move(lister); }

void HideLinkLines(OverlayWindow& window) {
  for (int k = 0; k < 6; ++k) core::RunGuarded("HideLinkLines", [&] { window.ShowLinkLine(k, false); });
}

void HidePictureLabels() {
  for (OverlayWindow* w : OverlayWindows()) core::RunGuarded("HidePictureLabels", [&] { w->HideMessageLabel(); });
  // Reset even when no window is listed.
  PictureLabelShownTime() = 0;
}

namespace {

void ClearOverlays(OverlayWindow& w) {
  core::RunGuarded("ClearPictureOverlays", [&] {
    w.HideToolOverlays();
    // Units count from 1, as index 0 is the template: a last index of 0 hides none.
    for (int32_t i = 1; i <= w.UnitControlLastIndex(); ++i) w.HideUnit(i);
    HideLinkLines(w);
    w.PicCls();
  });
}

}  // namespace

void ClearPictureOverlays() {
  for (OverlayWindow* w : OverlayWindows()) ClearOverlays(*w);
}

void ClearPictureOverlaysBesideJob() {
  for (OverlayWindow* w : OverlayWindows())
    if (!IsRunningJobPicture(w->ShownPicture())) ClearOverlays(*w);
}

}  // namespace pictures
