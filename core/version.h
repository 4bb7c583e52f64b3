#pragma once
// The one version of the three programs (major.minor.revision): what the
// about boxes show, the update check sends and the updater compares with a
// published release.
namespace core {

inline constexpr char kProgramVersion[] = "1.0.0";

}  // namespace core
