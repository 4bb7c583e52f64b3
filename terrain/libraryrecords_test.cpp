// The map record crosses into the maker's library member by member: every
// member lands in the library's member of the same name, both ways.
#include "terrain/libraryrecords.h"

#include <gtest/gtest.h>

#include <tuple>

namespace terrain {
namespace {

TEST(LibraryRecordsTest, MapRecordMembersCrossByName) {
  MapRecord m;
  m.CentreLongitude = 1.5f;
  m.CentreLatitude = 2.5f;
  m.SizeKm = 3.5f;
  m.Mapmode = 4;
  m.con = 5.5f;
  m.bri = 6.5f;
  m.minx = 7.5f;
  m.maxx = 8.5f;
  m.light = 9.5f;
  m.c1 = 10;
  m.adjust = 11;
  m.hmin = 12.5f;
  m.hmax = 13.5f;
  m.hmoy = 14.5f;
  m.Reserved1 = 15;
  m.Reserved2 = 16;

  const ZvMapRecord z = ToLibraryMapRecord(m);
  EXPECT_EQ(z.CentreLongitude, 1.5f);
  EXPECT_EQ(z.CentreLatitude, 2.5f);
  EXPECT_EQ(z.SizeKm, 3.5f);
  EXPECT_EQ(z.Mapmode, 4);
  EXPECT_EQ(z.con, 5.5f);
  EXPECT_EQ(z.bri, 6.5f);
  EXPECT_EQ(z.minx, 7.5f);
  EXPECT_EQ(z.maxx, 8.5f);
  EXPECT_EQ(z.light, 9.5f);
  EXPECT_EQ(z.c1, 10);
  EXPECT_EQ(z.adjust, 11);
  EXPECT_EQ(z.hmin, 12.5f);
  EXPECT_EQ(z.hmax, 13.5f);
  EXPECT_EQ(z.hmoy, 14.5f);
  EXPECT_EQ(z.Reserved1, 15);
  EXPECT_EQ(z.Reserved2, 16);

  const MapRecord back = FromLibraryMapRecord(z);
  const ZvMapRecord again = ToLibraryMapRecord(back);
  // Member by member: the padding between members holds whatever the stack held.
  const auto members = [](const ZvMapRecord& r) {
    return std::make_tuple(r.CentreLongitude, r.CentreLatitude, r.SizeKm, r.Mapmode, r.con, r.bri, r.minx, r.maxx,
                           r.light, r.c1, r.adjust, r.hmin, r.hmax, r.hmoy, r.Reserved1, r.Reserved2);
  };
  EXPECT_EQ(members(again), members(z));
}

TEST(LibraryRecordsTest, GridViewSharesTheCells) {
  ElevationGrid grid;
  grid.Resize(3, 2);
  const ZvGrid view = LibraryGridView(grid);
  EXPECT_EQ(view.lastX, grid.LastX());
  EXPECT_EQ(view.lastY, grid.LastY());
  view.cells[view.lastX + 1] = 42;  // column 0 of row 1
  EXPECT_EQ(grid.At(0, 1), 42);
}

}  // namespace
}  // namespace terrain
