#include "geodesy/geodesystate.h"

#include "core/texts.h"

namespace geodesy {
namespace {

// This edition's words until start-up copies the program's resolved ones.
struct StoredWord {
  const char16_t* hex;
};
constexpr StoredWord kDegreeWord{u"062F0631062C0647"};  // degree
constexpr StoredWord kCompass[4] = {
    {u"062C064606480628"},  // south
    {u"0634064506270644"},  // north
    {u"063406310642"},      // east
    {u"063A06310628"},      // west
};

GeodesyStateRecord MakeInitialState() {
  GeodesyStateRecord s;
  s.DegreeSign = core::ResolveText(QStringView(kDegreeWord.hex));
  for (int i = 0; i < 4; ++i) s.CompassWords[i] = core::ResolveText(QStringView(kCompass[i].hex));
  return s;
}

}  // namespace

GeodesyStateRecord& GeodesyState() {
  static GeodesyStateRecord state = MakeInitialState();
  return state;
}

void ResetGeodesyState() { GeodesyState() = MakeInitialState(); }

}  // namespace geodesy
