#pragma once
// Where releases are published: the maker's site (setting UpdateSite) and a
// mirror (setting UpdateMirror; empty: none). One default each, read by the
// planning program's update check and by the updater alike. Both are
// placeholders: the program knows no real download server.
namespace core {

inline constexpr char kDefaultUpdateSite[] = "https://www.zavrel.example";
inline constexpr char kDefaultUpdateMirror[] = "https://mirror.zavrel.example";

}  // namespace core
