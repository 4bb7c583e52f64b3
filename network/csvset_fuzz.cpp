// Feeds arbitrary bytes to the network CSV reader as an index file that may
// include itself: it must stop or read, never crash or loop.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

#include "network/csvset.h"
#include "network/networkmodel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("fuzz.csv"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  f.close();
  network::NetworkFileContents c;
  network::AllocateNetworkArrays(c.model, 1, 1, 1);
  QString error;
  if (network::ReadCsvSet(path, &c, &error) == network::NetworkReadStatus::kOk)
    (void)network::EncodeCsvSet(c, path, u',', QStringLiteral("Zavrel"));
  return 0;
}
