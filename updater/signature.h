#pragma once
// The release package's signature: an Ed25519 signature of the whole package
// file, kept beside it on the download site as "<package>.sig" (the 64 raw
// bytes). The public half of the release key is built in; the setting
// UpdatePublicKey (64 hexadecimal digits) may name another one, for a site of
// one's own. Unsigned packages are refused unless the setting
// UpdateAllowUnsigned is 1 (off by default), for a private mirror that
// publishes without signing.
#include <QByteArray>
#include <QString>

namespace updater {

inline constexpr int kPublicKeyBytes = 32;
inline constexpr int kSignatureBytes = 64;
// The name of a package's signature on the site and in the temporary folder.
QString SignatureName(const QString& packageName);

// The built-in public key of the releases (hexadecimal).
inline constexpr char kReleasePublicKeyHex[] = "2d357b647fcc3338fa7620af433b3e6f19b7cc6def793afdcee71c2b5c53e7f9";

// Whom the packages are checked against.
struct PackageTrust {
  QByteArray PublicKey;       // 32 bytes; anything else verifies nothing
  bool AllowUnsigned = false;  // a package without a signature file may be installed
};

// From the settings UpdatePublicKey and UpdateAllowUnsigned. A key setting
// that is not 64 hexadecimal digits gives an empty key, so every signature
// check fails (with the reason) rather than falling back silently.
PackageTrust TrustFromSettings();

enum class SignatureStatus { Valid, Missing, Invalid };

// Checks the package file against the signature file (empty path: none).
// *why names the package and says what is wrong when the result is not Valid.
SignatureStatus CheckPackageSignature(const QString& packagePath, const QString& signaturePath,
                                      const QByteArray& publicKey, QString* why);

}  // namespace updater
