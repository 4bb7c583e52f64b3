#pragma once
// Window translation: every window calls TranslateForm first in its load.
// It resolves the stored "$!" hexadecimal texts of the window's caption and of
// every control's caption and tooltip, once per window.
class QWidget;

namespace core {

void TranslateForm(QWidget* window);

// Binds ShowMessage to a real message box (start-up of each program).
void BindMessageBox();

}  // namespace core
