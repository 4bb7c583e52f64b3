// Unpacking an archive of many small members (an update package holds
// hundreds of files; a hostile archive may hold a hundred thousand). The
// time should grow with the number of members, not with its square: each
// member is written beside its target, and the folder is not listed again
// for every one. Written into memory-backed storage where there is some, so
// the disk's flushes do not hide the work of the extraction itself.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <string>

#include "platform/archive.h"

namespace {

QString ScratchRoot() {
  return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

bool MakeManyMemberZip(const QString& path, int count) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  static const char kByte[] = "x";
  for (int i = 0; i < count; ++i) {
    zip_source_t* src = zip_source_buffer(z, kByte, 1, 0);
    const std::string name = "f" + std::to_string(i) + ".txt";
    if (zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
  }
  return zip_close(z) == 0;
}

void BM_UnzipManySmallMembers(benchmark::State& state) {
  const int count = int(state.range(0));
  QTemporaryDir dir(ScratchRoot() + QStringLiteral("/zv_archive_bench-XXXXXX"));
  const QString zip = dir.filePath(QStringLiteral("many.zip"));
  if (!dir.isValid() || !MakeManyMemberZip(zip, count)) {
    state.SkipWithError("cannot make the archive");
    return;
  }
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString out = dir.filePath(QStringLiteral("out%1").arg(run++));
    QDir().mkpath(out);
    state.ResumeTiming();
    if (!platform::UnzipToFolder(zip, out)) state.SkipWithError("the archive did not unpack");
    state.PauseTiming();
    QDir(out).removeRecursively();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UnzipManySmallMembers)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
