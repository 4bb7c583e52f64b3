/*
 * Brings about faults for tests in two ways. One caps the address space of the running process,
 * and nothing here lifts that cap again. The other puts a translator into the Qt application for
 * as long as a guard object lives: the constructor installs it, Qt asks it for each text, and the
 * destructor takes it out. Both guards share one translator class and differ only in the lookup
 * function they hand it, so an application object must exist first.
 */
#include "testsupport/systemfaults.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/resource.h>

namespace testsupport {

bool LimitAddressSpaceToUsedPlus(long long room) {
  long usedKb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmSize: %ld kB", &usedKb) == 1) break;
    std::fclose(f);
  }
  rlimit limit{};
  // VmSize counts kB, rlimits bytes: 200000 kB in use and a room of 1048576 give 204800000 +
  // 1048576 = 205848576.
  limit.rlim_cur = rlim_t(usedKb) * 1024 + rlim_t(room);
  limit.rlim_max = RLIM_INFINITY;
  // usedKb stays 0 when the status could not be read; no limit is then set.
  return usedKb > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}

namespace {
// Qt's texts of devices ("QIODevice") as a translation gives them: the
// function's text for a source it knows, Qt's own for the rest.
class DeviceTextsTranslator : public QTranslator {
 public:
  explicit DeviceTextsTranslator(QString (*text)(const QByteArray& source)) : text_(text) {}
  // QTranslator counts as empty until a file is loaded, and installTranslator returns false for an
  // empty one.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    // A null QString sends Qt on to the next translator, and at last to the source text.
    return QByteArray(context) == "QIODevice" ? text_(QByteArray(source)) : QString();
  }

 private:
  QString (*text_)(const QByteArray& source);
};

QString UnknownErrorText(const QByteArray& source) {
  return source == "Unknown error" ? PersianUnknownError::Text() : QString();
}

QString ReasonText(const QByteArray& source) {
  for (const char* r : {"No such file or directory", "Permission denied", "No space left on device",
                        "Too many open files"})
    if (source == r) return PersianSystemReasons::Of(r);
  return QString();
}

void Install(QTranslator* translator) {
  if (!QCoreApplication::installTranslator(translator)) ADD_FAILURE() << "the Persian Qt texts are not installed";
}
}  // namespace

PersianSystemReasons::PersianSystemReasons() : translator_(std::make_unique<DeviceTextsTranslator>(ReasonText)) {
  Install(translator_.get());
}

PersianSystemReasons::~PersianSystemReasons() { QCoreApplication::removeTranslator(translator_.get()); }

// "Persian: " and the English reason, enough to tell a translated text apart.
QString PersianSystemReasons::Of(const char* englishReason) {
  return QString::fromUtf8("\xd9\x81\xd8\xa7\xd8\xb1\xd8\xb3\xdb\x8c: ") + QString::fromLatin1(englishReason);
}

PersianUnknownError::PersianUnknownError() : translator_(std::make_unique<DeviceTextsTranslator>(UnknownErrorText)) {
  Install(translator_.get());
}

PersianUnknownError::~PersianUnknownError() { QCoreApplication::removeTranslator(translator_.get()); }

QString PersianUnknownError::Text() {
  return QString::fromUtf8("\xd8\xae\xd8\xb7\xd8\xa7\xdb\x8c \xd9\x86\xd8\xa7\xd8\xb4\xd9\x86\xd8\xa7\xd8\xae\xd8\xaa\xd9\x87");
}

}  // namespace testsupport
