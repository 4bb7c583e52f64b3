/*
 * Works only on what the caller passes in, with no state of its own. A history is read through a
 * getter, changed in place when a pair is added, and turned back into key and text pairs for
 * saving. The mode and tick functions are independent of it.
 */
#include "livepos/aprsdialog.h"

#include <cmath>

#include "core/numbertext.h"

namespace livepos {

AprsServerHistory ReadAprsServerHistory(const std::function<QString(const QString& key)>& get) {
  AprsServerHistory h;
  for (int n = 1; n <= 5; ++n) {
    const QString host = get(QStringLiteral("AprsHost%1").arg(n));
    double port = 0;
    // Checking the size before rounding keeps the result within int32_t; entries from the break on
    // stay empty with port 0.
    if (!core::ReadNumberText(get(QStringLiteral("Aprsport%1").arg(n)).trimmed(), port) || std::fabs(port) > 2147483647)
      break;
    h[size_t(n - 1)] = {host, int32_t(std::lround(port))};
  }
  return h;
}

bool AddToAprsServerHistory(AprsServerHistory& h, const QString& host, int32_t port) {
  const AprsServerEntry entry{host, port};
  for (const AprsServerEntry& e : h)
    if (e == entry) return false;
  // Shifting from the end down copies each entry before it is overwritten.
  for (size_t n = h.size() - 1; n > 0; --n) h[n] = h[n - 1];
  h[0] = entry;
  return true;
}

std::vector<std::pair<QString, QString>> AprsServerHistorySettings(const AprsServerHistory& h) {
  std::vector<std::pair<QString, QString>> out;
  for (size_t n = 0; n < h.size(); ++n) {
    out.emplace_back(QStringLiteral("AprsHost%1").arg(n + 1), h[n].host);
    out.emplace_back(QStringLiteral("AprsPort%1").arg(n + 1), QString::number(h[n].port));
  }
  return out;
}

int16_t AprsModeFromChecks(bool enabled, bool drawPaths) { return int16_t((enabled ? 1 : 0) | (drawPaths ? 2 : 0)); }

std::vector<bool> FirstUnitTicks(int item, int count) {
  std::vector<bool> ticks(size_t(std::max(count, 0)), false);
  // A negative item ticks everything.
  for (int i = std::max(item, 0); i < count; ++i) ticks[size_t(i)] = true;
  return ticks;
}

}  // namespace livepos
