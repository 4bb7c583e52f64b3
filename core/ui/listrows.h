#pragma once
// Selecting many rows of a list at once.
#include <vector>

class QListWidget;

namespace core {

// Makes the list's selection exactly the rows marked true (rows beyond the
// marks are not selected) in one change of its selection model: each run of
// marked rows is one range. The current row stays as it is. Row by row, a
// list of thousands of entries (a national project's units) took seconds:
// each change passed over every range selected so far and repainted its row.
void SelectListRows(QListWidget* list, const std::vector<bool>& rows);

}  // namespace core
