/*
 * Drives the unit import through its whole course and checks each stage. BeginUnitImport takes a
 * working copy of the network's units, the test fills Loaded with entries, CopyLoadedUnits puts
 * the marked ones onto consecutive slots, and ApplyUnitImport writes those slots back and says
 * whether a unit changed. Slots count from 0 and units from 1, so slot 1 is unit 2 throughout. The
 * fixtures are built in memory, so no list file is read here.
 */
#include "editors/unitimport.h"

#include <gtest/gtest.h>

#include <functional>

#include "network/networkmodel.h"

namespace editors {
namespace {

// Each unit gets its own name and position, so a value landing on the wrong unit shows up. Unit 3
// starts locked for the check that a copy unlocks it.
network::NetworkModel FourUnits() {
  network::NetworkModel m;
  network::AllocateNetworkArrays(m, 1, 4, 1);
  for (int k = 1; k <= 4; ++k) {
    m.Units[size_t(k)].Name = UnitName20(QStringLiteral("Unit %1").arg(k));
    m.Units[size_t(k)].Latitude = float(k);
    m.Units[size_t(k)].Longitude = float(k);
  }
  m.Units[3].Locked = 255;
  return m;
}

LoadedUnitList Loaded(std::initializer_list<const char*> names) {
  LoadedUnitList list;
  float lat = 40;
  for (const char* n : names) {
    LoadedUnit e;
    e.Display = QString::fromUtf8(n);
    e.Unit.Name = UnitName20(e.Display);
    e.Unit.Flags = 1;
    // Latitudes run 40, 41, 42 in list order, away from the fixture's 1 to 4, so a copied entry
    // differs from the unit beneath it.
    e.Unit.Latitude = lat++;
    e.Unit.Longitude = 9;
    e.Icon = 7;
    e.Text = QStringLiteral("from file");
    list.Entries.push_back(e);
  }
  list.Count = int32_t(list.Entries.size());
  return list;
}

// The rule the table pins down is start + selected <= slots: 2 from slot 2 of 4 ends exactly at 4
// and fits, 3 from there would need 5. Nothing selected fits as well, even from the last slot.
TEST(UnitImport, ButtonFitsFromTheStartSlotToTheEnd) {
  struct {
    int selected, start, slots;
    bool fits;
  } cases[] = {{0, 3, 4, true}, {4, 0, 4, true}, {2, 2, 4, true}, {3, 2, 4, false}, {1, 4, 4, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(SelectionFits(c.selected, c.start, c.slots), c.fits) << c.selected << " from " << c.start;
    EXPECT_EQ(SelectionText(c.selected, c.fits).contains(QStringLiteral("\r\n")), !c.fits);
  }
  EXPECT_TRUE(SelectionText(3, true).startsWith(QStringLiteral("3 ") + QChar(0x00A0)));
}

TEST(UnitImport, CopiesInListOrderIntoConsecutiveSlotsAndAppliesOnlyThose) {
  network::NetworkModel m = FourUnits();
  UnitImport import = BeginUnitImport(m);
  EXPECT_EQ(import.SlotTexts.size(), 4);
  EXPECT_EQ(import.SlotTexts[0].size(), 20);  // names with all 20 characters
  import.Loaded = Loaded({"first", "a name longer than twenty characters", "third"});

  // Entries 3 and 1 selected (in any clicking order): list order, from slot 2.
  CopyLoadedUnits(import, 1, {true, false, true});
  // Entries 0 and 2 were marked from slot 1: the skipped entry leaves no gap, so the third one
  // lands on slot 2.
  EXPECT_EQ(import.SlotTexts[1], QStringLiteral("first"));
  EXPECT_EQ(import.SlotTexts[2], QStringLiteral("third"));
  EXPECT_EQ(import.Units[3].Locked, 0);  // a locked slot becomes an unlocked unit
  // Twice onto one slot: the last copy stays; the long name shows whole, the record holds 20.
  CopyLoadedUnits(import, 1, {false, true, false});
  EXPECT_EQ(import.SlotTexts[1], QStringLiteral("a name longer than twenty characters"));
  EXPECT_EQ(import.Units[2].Name, QStringLiteral("a name longer than t"));
  // Selected entries beyond the last slot are left out.
  CopyLoadedUnits(import, 3, {true, true, true});
  EXPECT_EQ(import.SlotTexts[3], QStringLiteral("first"));

  EXPECT_EQ(m.Units[2].Name.trimmed(), QStringLiteral("Unit 2"));  // nothing before OK
  m.Units[1].Latitude = 55;  // a live position moves unit 1 meanwhile
  EXPECT_TRUE(ApplyUnitImport(import, m));
  EXPECT_EQ(m.Units[1].Latitude, 55);  // not copied onto: keeps its move
  EXPECT_EQ(m.Units[2].Name, QStringLiteral("a name longer than t"));
  EXPECT_EQ(m.Units[3].Name.trimmed(), QStringLiteral("third"));
  EXPECT_EQ(m.UnitIconByte[3], 7);
  EXPECT_EQ(m.UnitText[3], QStringLiteral("from file"));
  EXPECT_EQ(m.Units[4].Name.trimmed(), QStringLiteral("first"));

  network::NetworkModel untouched = FourUnits();
  UnitImport none = BeginUnitImport(untouched);
  none.Loaded = Loaded({"x"});
  CopyLoadedUnits(none, 0, {false});  // nothing selected: nothing copied
  EXPECT_FALSE(ApplyUnitImport(none, untouched));
}

// The project is changed only where a copy changed a unit: a list read back
// onto the units it came from (a re-import) leaves the network unmarked, so
// closing it asks for no save; one field differing is a change.
TEST(UnitImport, CopiesOfTheUnitsAsTheyAreChangeNothing) {
  const network::NetworkModel before = FourUnits();
  LoadedUnitList same;
  // Entries are filled straight from units 1 and 2, so they match those units until a case alters
  // one.
  for (int k : {1, 2}) {
    LoadedUnit e;
    e.Display = before.Units[size_t(k)].Name.trimmed();
    e.Unit = before.Units[size_t(k)];
    e.Icon = before.UnitIconByte[size_t(k)];
    e.Text = before.UnitText[size_t(k)];
    same.Entries.push_back(e);
  }
  same.Count = 2;
  const struct {
    const char* what;
    std::function<void(LoadedUnit&)> change;
    bool changed;
  } cases[] = {
      {"as they are", [](LoadedUnit&) {}, false},
      {"elevation", [](LoadedUnit& e) { e.Unit.Elevation += 1; }, true},
      {"flags", [](LoadedUnit& e) { e.Unit.Flags = 0; }, true},
      {"style", [](LoadedUnit& e) { e.Unit.Style = 1; }, true},
      {"colour", [](LoadedUnit& e) { e.Unit.BackColor = 0xFF; }, true},
      {"name", [](LoadedUnit& e) { e.Unit.Name = UnitName20(QStringLiteral("other")); }, true},
      {"icon", [](LoadedUnit& e) { e.Icon = 9; }, true},
      {"description", [](LoadedUnit& e) { e.Text = QStringLiteral("new"); }, true},
  };
  for (const auto& c : cases) {
    network::NetworkModel m = FourUnits();
    UnitImport import = BeginUnitImport(m);
    import.Loaded = same;
    // Loaded is a fresh copy of the list in each round, so a change to entry 1, which goes onto
    // unit 2, does not reach the next case.
    c.change(import.Loaded.Entries[1]);
    CopyLoadedUnits(import, 0, {true, true});
    EXPECT_EQ(ApplyUnitImport(import, m), c.changed) << c.what;
    EXPECT_EQ(m.Units[2].Elevation, import.Units[2].Elevation) << c.what;
    EXPECT_EQ(m.UnitText[2], import.Texts[2]) << c.what;
  }
  // Onto the other slot: both units change.
  network::NetworkModel m = FourUnits();
  UnitImport swapped = BeginUnitImport(m);
  swapped.Loaded = same;
  // Entry 0 is unit 1's data and slot 1 is unit 2, so the same list counts as a change once it is
  // shifted by a slot.
  CopyLoadedUnits(swapped, 1, {true, false});
  EXPECT_TRUE(ApplyUnitImport(swapped, m));
  EXPECT_EQ(m.Units[2].Name, before.Units[1].Name);
}

// A dot starts an extension only after the last slash or backslash: the path with "my.data" as its
// folder and no extension stays whole as the base and gets kml. For the filters, the remembered
// form changes places with the first of txt, kml, dat, so dat gives dat, kml, txt, and an unknown
// one leaves that order alone.
TEST(UnitImport, RememberedPathsAndFilterOrder) {
  struct {
    const char* path;
    const char* base;
    const char* extension;
  } cases[] = {{"/home/a/my.data/units.kml", "/home/a/my.data/units", "kml"},
               {"C:\\my.data\\units", "C:\\my.data\\units", "kml"},
               {"units.TXT", "units", "txt"},
               {"/a/b.c/list.dat", "/a/b.c/list", "dat"}};
  for (const auto& c : cases) {
    const UnitFileChoice choice = SplitUnitFilePath(QString::fromUtf8(c.path));
    EXPECT_EQ(choice.Base, QString::fromUtf8(c.base)) << c.path;
    EXPECT_EQ(choice.Extension, QString::fromUtf8(c.extension)) << c.path;
  }
  auto patterns = [](const QString& ext) {
    QStringList p;
    for (const auto& f : UnitFileFilters(ext)) p << f.second;
    return p;
  };
  EXPECT_EQ(patterns(QStringLiteral("kml")), (QStringList{"*.kml", "*.txt", "*.dat"}));
  EXPECT_EQ(patterns(QStringLiteral("dat")), (QStringList{"*.dat", "*.kml", "*.txt"}));
  EXPECT_EQ(patterns(QStringLiteral("doc")), (QStringList{"*.txt", "*.kml", "*.dat"}));
}

}  // namespace
}  // namespace editors
