/*
 * Turns a vector of row marks into ranges of consecutive rows and hands them to the list's
 * selection model in a single call.
 */
#include "core/ui/listrows.h"

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QListWidget>

namespace core {

void SelectListRows(QListWidget* list, const std::vector<bool>& rows) {
  if (!list || !list->selectionModel()) return;
  QAbstractItemModel* model = list->model();
  const int count = list->count();
  auto marked = [&rows](int row) { return size_t(row) < rows.size() && rows[size_t(row)]; };
  QItemSelection selection;
  for (int row = 0; row < count;) {
    if (!marked(row)) {
      ++row;
      continue;
    }
    // Marks 1100110 give two ranges, rows 0 to 1 and rows 4 to 5.
    const int first = row;
    while (row < count && marked(row)) ++row;
    selection.select(model->index(first, 0), model->index(row - 1, 0));
  }
  list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

}  // namespace core
