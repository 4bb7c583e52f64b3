#pragma once
// Whether a text survives the code page a file is written in.
#include <QString>

namespace core {

// True when the code page has a byte for every character of the text (a
// letter it writes as a close one, as the Persian yeh, counts as held); a
// letter it lacks (Greek, Hebrew, Chinese, an emoji) it writes as '?'.
bool CodePageHolds(const QString& text);

}  // namespace core
