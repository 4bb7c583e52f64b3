// Plain main for the fuzz programs: replays every file of the folders (or the
// files) named on the command line through LLVMFuzzerTestOneInput, so that the
// corpus runs in CI without libFuzzer. Built with clang's -fsanitize=fuzzer
// instead, the same source becomes a real fuzzer.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int ReplayFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    return 1;
  }
  const QByteArray bytes = f.readAll();
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  return 0;
}

int main(int argc, char** argv) {
  int files = 0, failures = 0;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (QFileInfo(arg).isDir()) {
      QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        failures += ReplayFile(it.next());
        ++files;
      }
    } else if (QFileInfo::exists(arg)) {
      failures += ReplayFile(arg);
      ++files;
    }
  }
  // An empty input still exercises the reader's shortest path.
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(""), 0);
  std::printf("replayed %d inputs\n", files);
  return failures == 0 ? 0 : 1;
}
