#include "platform/archive.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include "core/texts.h"
#include "platform/ports.h"

namespace platform {
namespace {

bool g_passwordRefused = false;
bool g_available = true;

// "Please enter your password!" (stored text).
constexpr char kPasswordPromptHex[] =
    "06440637064106270020063106450632002006390628064806310020062E0648062F0020063106270020064806270631062F002006460645062706CC06CC062F0021";

void SetError(QString* error, const QString& text) {
  if (error && error->isEmpty()) *error = text;
}

// Writes one open member into target through a temporary file; false on a
// read or write failure (the target then keeps its previous contents).
bool WriteMember(zip_file_t* member, const QString& target, QString* why) {
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) {
    *why = out.errorString();
    return false;
  }
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(member, buffer, sizeof buffer);
    if (n < 0) {
      *why = QString::fromUtf8(zip_error_strerror(zip_file_get_error(member)));
      out.cancelWriting();
      return false;
    }
    if (n == 0) break;
    if (out.write(buffer, n) != n) {
      *why = out.errorString();
      out.cancelWriting();
      return false;
    }
  }
  if (!out.commit()) {
    *why = out.errorString();
    return false;
  }
  return true;
}

}  // namespace

QString FlattenMemberName(const QString& storedName) {
  QString name = storedName;
  const int cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  if (cut >= 0) name = name.mid(cut + 1);
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return {};
  if (name.contains(QLatin1Char(':')) || name.contains(QChar(0))) return {};
  return name;
}

bool UnzipToFolder(const QString& zipPath, const QString& folder, const ArchiveMemberFilter& accept,
                   QString* error) {
  if (!CheckUnzipDll()) {
    SetError(error, QStringLiteral("%1: the archive library is not available").arg(zipPath));
    return false;
  }
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
  if (!archive) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    SetError(error, QStringLiteral("%1: %2").arg(zipPath, QString::fromUtf8(zip_error_strerror(&ze))));
    zip_error_fini(&ze);
    return false;
  }
  const QDir target(folder);
  bool ok = true;
  bool anyAccepted = false;
  QByteArray password;
  bool passwordAsked = false;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      ok = false;
      SetError(error, QStringLiteral("%1: member %2 cannot be read").arg(zipPath).arg(i));
      continue;
    }
    const QString stored = QString::fromUtf8(st.name);
    if (stored.endsWith(QLatin1Char('/')) || stored.endsWith(QLatin1Char('\\'))) continue;  // a folder
    const QString flat = FlattenMemberName(stored);
    if (flat.isEmpty()) {
      ok = false;
      SetError(error, QStringLiteral("%1: member name \"%2\" refused").arg(zipPath, stored));
      continue;
    }
    if (accept && !accept(flat)) continue;
    anyAccepted = true;

    zip_file_t* member = nullptr;
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    if (encrypted) {
      if (!passwordAsked && !g_passwordRefused) {
        passwordAsked = true;
        const QString typed = PlatformPorts().AskUnzipPassword(core::ResolveText(kPasswordPromptHex));
        if (typed.isEmpty()) g_passwordRefused = true;
        else password = core::WideToCodePage(typed);
      }
      if (!password.isEmpty())
        member = zip_fopen_index_encrypted(archive, zip_uint64_t(i), 0, password.constData());
    } else {
      member = zip_fopen_index(archive, zip_uint64_t(i), 0);
    }
    if (!member) {
      ok = false;
      SetError(error, QStringLiteral("%1: %2 cannot be opened%3")
                          .arg(zipPath, stored,
                               encrypted ? QStringLiteral(" (no or wrong password)") : QString()));
      continue;
    }
    QString why;
    const bool written = WriteMember(member, target.filePath(flat), &why);
    zip_fclose(member);
    if (!written) {
      ok = false;
      SetError(error, QStringLiteral("%1: %2 not extracted: %3").arg(zipPath, stored, why));
    }
  }
  zip_discard(archive);
  if (accept && !anyAccepted) {
    SetError(error, QStringLiteral("%1: no expected file in the archive").arg(zipPath));
    return false;
  }
  return ok;
}

bool CheckUnzipDll() {
  if (!g_available) return false;
  const char* version = zip_libzip_version();
  return version && *version;
}

bool UnzipPasswordRefused() { return g_passwordRefused; }
void SetUnzipAvailableForTests(bool available) { g_available = available; }
void ResetUnzipPasswordRefusedForTests() { g_passwordRefused = false; }

}  // namespace platform
