// Feeds arbitrary bytes to the coverage set-up reader: a file is read whole
// or refused with a message, its values stay in their ranges, and applying
// a read set-up to a small network stays inside the network's arrays.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "core/messages.h"
#include "network/networkmodel.h"
#include "studies/coveragesetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    core::SetMessageSink([](const QString&, int32_t) { return core::vbOK; });
    return true;
  }();
  (void)quiet;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  studies::CoverageSetup setup;
  QString error;
  if (!studies::DecodeCoverageSetup(bytes, QStringLiteral("fuzz.cov"), &setup, &error)) {
    if (error.isEmpty()) __builtin_trap();
    return 0;
  }
  if (!setup.versionOk) return 0;
  if (setup.thresholdUnit < 0 || setup.thresholdUnit > 3 || setup.cellSize < 1 || setup.cellSize > 50 ||
      setup.linkDirection < 0 || setup.linkDirection > 1 || setup.declaredUnits > 32767 ||
      static_cast<int32_t>(setup.units.size()) > setup.declaredUnits)
    __builtin_trap();
  network::NetworkModel model;
  network::AllocateNetworkArrays(model, 1, 3, 1);
  model.Nets[1].Name = setup.netName;
  model.Units[1].Name = setup.mobileName;
  if (!setup.units.empty()) model.Units[2].Name = setup.units.front().name;
  studies::StudyStateRecord state;
  studies::ApplyCoverageSetup(setup, model, state);
  if (model.StudyUnitFlags.size() != 4) __builtin_trap();
  return 0;
}
