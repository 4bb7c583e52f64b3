#pragma once
// Opening a file by name for reading, but only a regular file: a pipe or a
// device named as a tile or an image would hold the caller in open() or in
// its reads. The open does not wait, and the check is made on the opened
// descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace zvwdlx32 {

// The opened file ("rb"), or null when it cannot be opened or is not a regular file.
inline std::FILE* OpenRegularFileForReading(const char* path) {
  if (!path) return nullptr;
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

}  // namespace zvwdlx32
