/*
 * Cuts icons out of two compiled-in sheets on which they lie side by side in one row, so unit icon
 * 3 starts at column 48. The unit list is loaded on the first call and handed out by reference, so
 * icons a caller appends stay in it for later callers.
 */
#include "pictures/ui/uniticons.h"

namespace pictures {
namespace {

constexpr int kIconSide = 16;
constexpr int kLandSide = 32;

std::vector<QImage> LoadBuiltInIcons() {
  std::vector<QImage> icons;
  const QImage sheet(QStringLiteral(":/pictures/icons/unit_icons.png"));
  icons.reserve(kBuiltInUnitIcons);
  for (int k = 0; k < kBuiltInUnitIcons; ++k)
    icons.push_back(sheet.copy(k * kIconSide, 0, kIconSide, kIconSide).convertToFormat(QImage::Format_ARGB32));
  return icons;
}

}  // namespace

std::vector<QImage>& ImgIcons() {
  static std::vector<QImage> icons = LoadBuiltInIcons();
  return icons;
}

QImage LandIcon(int index) {
  if (index < 0 || index > 1) return QImage();
  static const QImage sheet(QStringLiteral(":/pictures/icons/land_icons.png"));
  return sheet.copy(index * kLandSide, 0, kLandSide, kLandSide).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace pictures
