/*
 * Runs SelectListRows over a table of cases, each on a fresh seven-row list, and compares the
 * resulting selection, the number of change signals and the current row.
 */
#include "core/ui/listrows.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <string>

namespace core {
namespace {

std::string Shown(const QListWidget& list) {
  std::string s;
  for (int i = 0; i < list.count(); ++i) s += list.item(i)->isSelected() ? '1' : '0';
  return s;
}

TEST(SelectListRows, SelectsExactlyTheMarkedRowsInOneChangeAndKeepsTheCurrentRow) {
  struct Case {
    const char* before;  // the selection it starts from
    const char* marks;   // the rows asked for; rows beyond them are not selected
    const char* after;
  };
  // Marks 111 cover fewer rows than the list, so rows 3 to 6 end unselected; 000000011 marks rows
  // 7 and 8, which the list does not have, so nothing is selected.
  const Case cases[] = {
      {"0000000", "1111111", "1111111"}, {"1111111", "1010101", "1010101"}, {"1010101", "0101010", "0101010"},
      {"0110011", "1100110", "1100110"}, {"1111111", "", "0000000"},       {"0000000", "111", "1110000"},
      {"0000001", "000000011", "0000000"}, {"1000000", "0000001", "0000001"},
  };
  for (const Case& c : cases) {
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < 7; ++i) list.addItem(QString::number(i));
    // NoUpdate makes row 3 current without selecting it.
    list.setCurrentRow(3, QItemSelectionModel::NoUpdate);
    for (int i = 0; i < 7; ++i) list.item(i)->setSelected(c.before[i] == '1');
    int changes = 0;
    // Connected after the starting selection is set, so that only changes made by the call under
    // test are counted.
    QObject::connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, [&changes] { ++changes; });
    std::vector<bool> marks;
    for (const char* m = c.marks; *m; ++m) marks.push_back(*m == '1');
    SelectListRows(&list, marks);
    EXPECT_EQ(Shown(list), c.after) << c.before << " " << c.marks;
    EXPECT_LE(changes, 1) << c.before << " " << c.marks;
    EXPECT_EQ(list.currentRow(), 3) << c.before << " " << c.marks;
  }
}

}  // namespace
}  // namespace core
