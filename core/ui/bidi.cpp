#include "core/ui/bidi.h"

namespace core {
namespace {

constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kPopDirectionalIsolate = 0x2069;
constexpr char16_t kLeftToRightMark = 0x200E;
constexpr char16_t kRightToLeftMark = 0x200F;

bool IsRightToLeftLetter(QChar c) {
  return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
}

// Marks and joiners that belong to the word before them.
bool ContinuesWord(QChar c) { return c.direction() == QChar::DirNSM || c.direction() == QChar::DirBN; }

}  // namespace

QString LeftToRightIsolate(const QString& text) {
  if (text.isEmpty()) return text;
  QString out;
  out.reserve(text.size() + 8);
  out += QChar(kLeftToRightIsolate);
  bool inWord = false;
  for (const QChar c : text) {
    if (inWord && !IsRightToLeftLetter(c) && !ContinuesWord(c)) {
      out += QChar(kLeftToRightMark);
      inWord = false;
    }
    if (IsRightToLeftLetter(c)) inWord = true;
    out += c;
  }
  if (inWord) out += QChar(kLeftToRightMark);
  out += QChar(kPopDirectionalIsolate);
  return out;
}

QString RightToLeftLine(const QString& text) { return QChar(kRightToLeftMark) + text; }

}  // namespace core
