#pragma once
// For tests only: a release package made with libzip, each member with its
// Unix mode (0: stored as from a system without them; file-type bits given
// make a link, folder or device member), and its signature with the test key.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <zip.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "updater/signature.h"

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
    const uint32_t type = (m.mode & 0170000) ? 0 : 0100000u;
    if (m.mode) zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (type | m.mode) << 16);
    else zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_DOS, 0);
  }
  return zip_close(z) == 0;
}

// The test key pair: a fixed private seed that signs nothing but test packages.
inline const QByteArray& TestKeySeed() {
  static const QByteArray seed("zavrel-updater-test-key-not-real");
  return seed;
}

using PrivateKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
inline PrivateKey KeyFromSeed(const QByteArray& seed) {
  return PrivateKey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                                 reinterpret_cast<const unsigned char*>(seed.constData()),
                                                 size_t(seed.size())),
                    &EVP_PKEY_free);
}

inline QByteArray PublicKeyOf(const QByteArray& seed) {
  PrivateKey key = KeyFromSeed(seed);
  QByteArray out(kPublicKeyBytes, 0);
  size_t n = size_t(out.size());
  if (!key || EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(out.data()), &n) != 1) return {};
  return out;
}

// The Ed25519 signature of the data with the seed's key.
inline QByteArray Sign(const QByteArray& data, const QByteArray& seed = TestKeySeed()) {
  PrivateKey key = KeyFromSeed(seed);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  QByteArray out(kSignatureBytes, 0);
  size_t n = size_t(out.size());
  if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                     reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) != 1)
    return {};
  return out;
}

// Writes "<path>.sig" beside the file; true when it was written.
inline bool SignFile(const QString& path, const QByteArray& seed = TestKeySeed()) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray signature = Sign(in.readAll(), seed);
  QFile out(path + QStringLiteral(".sig"));
  return !signature.isEmpty() && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         out.write(signature) == signature.size();
}

// Bytes that do not compress (a package member of about that size), the
// same for the same seed.
inline QByteArray IncompressibleBytes(int size, uint32_t seed) {
  QByteArray bytes(size, '\0');
  for (char& c : bytes) c = char((seed = seed * 1103515245u + 12345u) >> 24);
  return bytes;
}

// A package signed with the test key.
inline bool MakeSignedPackage(const QString& path, const std::vector<PackageMember>& members) {
  return MakePackage(path, members) && SignFile(path);
}

// Trusts the test key only.
inline PackageTrust TestTrust(bool allowUnsigned = false) { return {PublicKeyOf(TestKeySeed()), allowUnsigned}; }

}  // namespace updater::testing
