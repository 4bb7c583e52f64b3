/*
 * Copies map records to and from the library's struct, but lends the elevation cells by pointer,
 * so writes through a view change the grid itself.
 */
#include "terrain/libraryrecords.h"

namespace terrain {

ZvMapRecord ToLibraryMapRecord(const MapRecord& m) {
  // Filled by position: swapping neighbours of one type, such as minx and maxx, would still
  // compile.
  return ZvMapRecord{m.CentreLongitude, m.CentreLatitude, m.SizeKm, m.Mapmode, m.con,  m.bri,
                     m.minx,            m.maxx,           m.light,  m.c1,      m.adjust, m.hmin,
                     m.hmax,            m.hmoy,           m.Reserved1, m.Reserved2};
}

MapRecord FromLibraryMapRecord(const ZvMapRecord& z) {
  MapRecord m;
  m.CentreLongitude = z.CentreLongitude;
  m.CentreLatitude = z.CentreLatitude;
  m.SizeKm = z.SizeKm;
  m.Mapmode = z.Mapmode;
  m.con = z.con;
  m.bri = z.bri;
  m.minx = z.minx;
  m.maxx = z.maxx;
  m.light = z.light;
  m.c1 = z.c1;
  m.adjust = z.adjust;
  m.hmin = z.hmin;
  m.hmax = z.hmax;
  m.hmoy = z.hmoy;
  m.Reserved1 = z.Reserved1;
  m.Reserved2 = z.Reserved2;
  return m;
}

// Passes last indexes, not counts: a 3 x 2 grid gives 2 and 1.
ZvGrid LibraryGridView(ElevationGrid& grid) { return ZvGrid{grid.data(), grid.LastX(), grid.LastY()}; }

ZvGrid LibraryGridView() { return LibraryGridView(TerrainState().ElevationGrid); }

}  // namespace terrain
