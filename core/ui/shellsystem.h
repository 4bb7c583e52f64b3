#pragma once
// Product texts and the logo that the splash and about windows show.
#include <QPixmap>
#include <QString>

namespace core {

QString ProductDescriptionText();
QString ProductSloganText();
QString NoticeTextOrDefault();

// The program's logo, drawn at the given size.
QPixmap DrawLogo(int size);

}  // namespace core
