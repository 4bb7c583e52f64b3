#pragma once
// The program's only message box. Logic calls ShowMessage; the windows layer
// binds the real box at start-up, and tests bind a recorder, so no test ever
// waits on a dialog.
#include <QString>

#include <functional>

namespace core {

// Message-box style words and button codes, with the platform's values.
enum MessageStyle : int32_t {
  vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
  vbRetryCancel = 5, vbCritical = 16, vbQuestion = 32, vbExclamation = 48,
  vbInformation = 64, vbDefaultButton2 = 256, vbDefaultButton3 = 512, vbSystemModal = 4096,
};
enum MessageResult : int32_t {
  vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7,
};

using MessageSink = std::function<int32_t(const QString& prompt, int32_t style)>;

// Shows the prompt (already resolved, displayable text) and returns the
// pressed button. With no sink bound, writes the prompt to standard error and
// returns the default button of the style.
int32_t ShowMessage(const QString& prompt, int32_t style = vbOKOnly);

// Binds the function that really shows messages; returns the previous one.
MessageSink SetMessageSink(MessageSink sink);

// The button a style's default button stands for (used without a sink).
int32_t DefaultButtonOf(int32_t style);

}  // namespace core
