#include "core/messages.h"

#include <algorithm>
#include <cstdio>

namespace core {
namespace {
MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}
}  // namespace

MessageSink SetMessageSink(MessageSink sink) {
  MessageSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

int32_t DefaultButtonOf(int32_t style) {
  const int32_t buttons = style & 7;
  // 0 first, 1 second, 2 third; the fourth (both bits) has no column of its
  // own and is taken as the last one, like a default past the box's buttons.
  const int32_t which = std::min((style & 768) / 256, 2);
  static const int32_t table[6][3] = {{vbOK, vbOK, vbOK},       {vbOK, vbCancel, vbCancel},
                                      {vbAbort, vbRetry, vbIgnore}, {vbYes, vbNo, vbCancel},
                                      {vbYes, vbNo, vbNo},      {vbRetry, vbCancel, vbCancel}};
  if (buttons > 5) return vbOK;
  return table[buttons][which];
}

int32_t ShowMessage(const QString& prompt, int32_t style) {
  if (Sink()) {
    try {
      return Sink()(prompt, style);
    } catch (...) {
      return DefaultButtonOf(style);
    }
  }
  std::fprintf(stderr, "%s\n", prompt.toUtf8().constData());
  return DefaultButtonOf(style);
}

}  // namespace core
