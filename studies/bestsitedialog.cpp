/*
 * Works out what the best-site choices allow from the values passed in, keeping no state between
 * calls: the usable nets from two units, two switches from the end of a file name, and an evenly
 * spaced legend.
 */
#include "studies/bestsitedialog.h"

namespace studies {

std::vector<int16_t> BestSiteNets(const network::NetworkModel& model, int16_t centre, int16_t mobile,
                                  bool networkMode) {
  std::vector<int16_t> nets;
  if (!model.IsUnit(centre) || !(model.Units[static_cast<size_t>(centre)].Flags & 1)) return nets;
  const bool mobileOk = model.IsUnit(mobile) && mobile != centre && (model.Units[static_cast<size_t>(mobile)].Flags & 1);
  for (int16_t n = 1; n <= model.NetCount; ++n) {
    if (!model.IsMember(n, centre)) continue;
    // Network mode never looks at mobileOk, so an invalid or disabled mobile unit does not empty
    // the list.
    if (networkMode || (mobileOk && model.IsMember(n, mobile))) nets.push_back(n);
  }
  return nets;
}

bool RouteFileSwitches(const QString& text, bool& drawRoute, bool& fileHeights) {
  const QString ext = text.trimmed().right(3).toLower();
  if (ext == QLatin1String("plt")) {
    drawRoute = fileHeights = true;
  } else if (ext == QLatin1String("dat")) {
    drawRoute = true;
    fileHeights = false;
  } else if (ext == QLatin1String("txt")) {
    drawRoute = false;
    fileHeights = true;
  } else {
    return false;
  }
  return true;
}

std::array<float, 11> BestSiteLegendValues(float minPercent, float maxPercent) {
  std::array<float, 11> v{};
  // For 50 to 100 the step is 5, so entry 5 is 5 * 5 + 50 = 75.
  const float step = (maxPercent - minPercent) / 10.0f;
  for (int i = 0; i <= 10; ++i) v[static_cast<size_t>(i)] = i * step + minPercent;
  return v;
}

}  // namespace studies
