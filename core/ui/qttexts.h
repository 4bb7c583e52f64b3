#pragma once
// Qt's own texts (the standard buttons of message boxes, the file dialogs)
// in Persian, as every program of the system shows them.
class QTranslator;

namespace core {

// Installs Qt's Persian translation with its access-key markers dropped: Qt
// draws the underline inside the word and splits letters that join ("&&"
// stays a "&"). Null when the translation is not on the system.
QTranslator* InstallPersianQtTexts();

}  // namespace core
