#include "pictures/overlaywindow.h"

namespace pictures {
namespace {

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

}  // namespace pictures
