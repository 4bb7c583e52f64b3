#pragma once
// The unit icons drawn on picture windows and shown by the unit editors and
// the icon picker, and the two land-cover icons of the study windows. The
// built-in pictures are compiled in (drawn by tools/makeicons.cpp).
#include <QImage>

#include <vector>

namespace pictures {

// The unit icon list: element k shows unit icon code k + 1. The 89 built-in
// 16 x 16 icons come first; the main window's load appends the user's icons.
std::vector<QImage>& ImgIcons();
constexpr int kBuiltInUnitIcons = 89;

// LandIcon(0): land cover used; LandIcon(1): not used (32 x 32). Any other
// index gives a null image.
QImage LandIcon(int index);

}  // namespace pictures
