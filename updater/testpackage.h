#pragma once
// For tests only: a release package made with libzip, each member with its
// Unix permissions (0: stored as from a system without them).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

#include <cstdint>
#include <vector>

namespace updater::testing {

struct PackageMember {
  const char* name;
  QByteArray data;
  uint32_t mode;
};

inline bool MakePackage(const QString& path, const std::vector<PackageMember>& members) {
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) return false;
  for (const PackageMember& m : members) {
    zip_source_t* s = zip_source_buffer(z, m.data.constData(), zip_uint64_t(m.data.size()), 0);
    const zip_int64_t i = zip_file_add(z, m.name, s, ZIP_FL_ENC_UTF_8);
    if (i < 0) {
      zip_discard(z);
      return false;
    }
    if (m.mode) zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (0100000u | m.mode) << 16);
    else zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_DOS, 0);
  }
  return zip_close(z) == 0;
}

}  // namespace updater::testing
