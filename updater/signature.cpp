/*
 * Checks a release package against its Ed25519 signature file and reads from the settings which
 * key to check with. TrustFromSettings yields the key and the permission for unsigned packages;
 * CheckPackageSignature takes only the key, so acting on that permission is left to its caller.
 * The check goes from the cheap tests to the costly ones, and each failure goes through one helper
 * that fills in the reason.
 */
#include "updater/signature.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <cctype>
#include <memory>

#include "core/paths.h"
#include "core/settings.h"
#include "core/texts.h"

namespace updater {
namespace {

// Why a package is not taken (stored texts): %1 the package.
const char kNoSignature[] =
    "00250031003A0020062706450636062706CC002006280633062A0647002006CC06270641062A002006460634062F";  // %1: the package's signature was not found
const char kBadSignature[] =
    "00250031003A0020062706450636062706CC002006280633062A06470020062F06310633062A0020064606CC0633062A";  // %1: the package's signature is not right
const char kNoKey[] =
    "00250031003A002006A9064406CC062F0020062706450636062706CC00200628064700200631064806320020063106330627064606CC0020"
    "062F06310020062A0646063806CC06450627062A0020062F06310633062A0020064606CC0633062A";  // %1: the update signing key in the settings is not right
const char kUnreadable[] = "00250031003A0020062E064806270646062F0647002006460634062F";  // %1: could not be read

// No package is read whole into memory above this size.
constexpr qint64 kMaxPackageBytes = qint64(1) << 30;

// *ok alone tells success: an empty file reads well and gives empty data, while a read error can
// leave part of the data with *ok false. The size is compared with the limit before anything is
// read.
QByteArray ReadAll(const QString& path, qint64 limit, bool* ok) {
  QFile f;
  *ok = false;
  QByteArray data;
  if (!core::OpenRegularFile(f, path) || f.size() > limit || !core::ReadWholeWithin(f, limit, data)) return {};
  *ok = f.error() == QFileDevice::NoError;
  return data;
}

}  // namespace

QString SignatureName(const QString& packageName) { return packageName + QStringLiteral(".sig"); }

PackageTrust TrustFromSettings() {
  PackageTrust trust;
  const QString hex =
      core::GetSettingValue(QStringLiteral("UpdatePublicKey"), QString::fromLatin1(kReleasePublicKeyHex)).trimmed();
  const QByteArray key = QByteArray::fromHex(hex.toLatin1());
  // QByteArray::fromHex skips characters that are not hexadecimal, so the text itself is tested
  // too: 64 digits with a space among them still decode to 32 bytes, but the 65 characters are
  // refused.
  bool hexOnly = hex.size() == 2 * kPublicKeyBytes;
  // The test below 128 comes first because isxdigit is undefined for values beyond an unsigned
  // char.
  for (const QChar c : hex) hexOnly = hexOnly && c.unicode() < 128 && std::isxdigit(c.unicode());
  if (hexOnly && key.size() == kPublicKeyBytes) trust.PublicKey = key;
  trust.AllowUnsigned = core::GetSettingValue(QStringLiteral("UpdateAllowUnsigned"), QStringLiteral("0")).trimmed() ==
                        QLatin1String("1");
  return trust;
}

SignatureStatus CheckPackageSignature(const QString& packagePath, const QString& signaturePath,
                                      const QByteArray& publicKey, QString* why) {
  const QString package = QFileInfo(packagePath).fileName();
  auto fail = [&](SignatureStatus status, const char* text) {
    if (why) *why = core::ResolveText(text).arg(package);
    return status;
  };
  // Missing is returned here only; every later failure is Invalid, so a caller that accepts
  // unsigned packages can still refuse one whose signature is wrong.
  if (signaturePath.isEmpty() || !QFileInfo::exists(signaturePath)) return fail(SignatureStatus::Missing, kNoSignature);
  bool ok = false;
  const QByteArray signature = ReadAll(signaturePath, 4096, &ok);
  if (!ok) return fail(SignatureStatus::Invalid, kUnreadable);
  // The read limit of 4096 leaves room to tell a wrong length from an unreadable file: 64 bytes
  // and a line end make 65, which is read and then refused here.
  if (signature.size() != kSignatureBytes) return fail(SignatureStatus::Invalid, kBadSignature);
  // Tested before the package is read, so an unusable key does not cost loading up to 1 GiB.
  if (publicKey.size() != kPublicKeyBytes) return fail(SignatureStatus::Invalid, kNoKey);
  const QByteArray data = ReadAll(packagePath, kMaxPackageBytes, &ok);
  if (!ok) return fail(SignatureStatus::Invalid, kUnreadable);

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                  size_t(publicKey.size())),
      &EVP_PKEY_free);
  if (!key) return fail(SignatureStatus::Invalid, kNoKey);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // Ed25519 signs the message itself, in one pass: no digest is named.
  const bool valid = context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                     EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                                      size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                                      size_t(data.size())) == 1;
  if (!valid) return fail(SignatureStatus::Invalid, kBadSignature);
  return SignatureStatus::Valid;
}

}  // namespace updater
