// Feeds arbitrary bytes to the network file reader: it must refuse or read,
// never crash, hang or allocate beyond what the bytes can hold.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "network/networkfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  network::NetworkFileContents c;
  QString error;
  if (network::DecodeNetworkFile(bytes, QStringLiteral("fuzz.net"), &c, &error) == network::NetworkReadStatus::kOk)
    (void)network::EncodeNetworkFile(c);
  return 0;
}
