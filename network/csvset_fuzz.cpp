// Feeds arbitrary bytes to the network CSV reader as a whole set: the input
// is cut at form feeds into the index file and up to four table files, which
// the index includes after its own lines, so that sections of several files
// meet in any order. The index may also include itself. The reader must stop
// or read, never crash or loop.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

#include "network/csvset.h"
#include "network/networkmodel.h"

namespace {

bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("fuzz.csv"));
  const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\f');
  const auto tables = network::CsvTablePaths(path);
  QByteArray index = parts[0];
  for (int i = 0; i < 4; ++i) {
    QFile::remove(tables[size_t(i)]);
    if (i + 1 >= parts.size()) continue;
    if (!Write(tables[size_t(i)], parts[i + 1])) return 0;
    index += "\r\n$Include\r\n" + tables[size_t(i)].toUtf8() + "\r\n";
  }
  if (!Write(path, index)) return 0;
  network::NetworkFileContents c;
  network::AllocateNetworkArrays(c.model, 1, 1, 1);
  QString error;
  if (network::ReadCsvSet(path, &c, &error) == network::NetworkReadStatus::kOk)
    (void)network::EncodeCsvSet(c, path, u',', QStringLiteral("Zavrel"));
  return 0;
}
