/*
 * Loads Qt's Persian texts into a translator that strips the access-key marker from each text it
 * looks up, and installs it on the application.
 */
#include "core/ui/qttexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace core {
namespace {

class PersianQtTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    // After a removal the index moves past the character that followed, so "&Open" gives "Open"
    // and "A && B" gives "A & B".
    for (qsizetype i = 0; i < text.size(); ++i)
      if (text[i] == QLatin1Char('&')) text.remove(i, 1);  // the next character (a second '&') is kept
    return text;
  }
};

}  // namespace

QTranslator* InstallPersianQtTexts() {
  auto* translator = new PersianQtTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Persian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator))
    return translator;
  // Deleted at once on failure; otherwise it would stay with its parent, the application object.
  delete translator;
  return nullptr;
}

}  // namespace core
