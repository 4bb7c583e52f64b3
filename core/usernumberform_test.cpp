#include "core/usernumberform.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <string>

#include "core/numbertext.h"

namespace {

// Puts the default locale back after a test that changes it.
struct DefaultLocale {
  explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~DefaultLocale() { QLocale::setDefault(QLocale::system()); }
};

// A number its caller wrote with a point (a fixed pattern, QString::number)
// shows in the user's form: the caller's digits, leading zeros and blanks
// kept, each digit, the point and the minus sign the user's, and it reads
// back as the same number. A text that is no such number (an exponent form,
// a unit, a word, two points) stays as it is.
TEST(NumberText, UserFormOfPlainNumberKeepsTheCallersDigits) {
  const QString plain[] = {"008.50000", " 47.25000", "-12.50", "-32768", "0"};
  struct Case {
    QLocale locale;
    const char16_t* shown[5];
  } cases[] = {
      {QLocale::c(), {u"008.50000", u" 47.25000", u"-12.50", u"-32768", u"0"}},
      {QLocale(QLocale::French, QLocale::France), {u"008,50000", u" 47,25000", u"-12,50", u"-32768", u"0"}},
      {QLocale(QLocale::German, QLocale::Germany), {u"008,50000", u" 47,25000", u"-12,50", u"-32768", u"0"}},
      {QLocale(QLocale::Persian, QLocale::Iran),
       {u"\u06F0\u06F0\u06F8\u066B\u06F5\u06F0\u06F0\u06F0\u06F0", u" \u06F4\u06F7\u066B\u06F2\u06F5\u06F0\u06F0\u06F0",
        u"\u200E\u2212\u06F1\u06F2\u066B\u06F5\u06F0", u"\u200E\u2212\u06F3\u06F2\u06F7\u06F6\u06F8", u"\u06F0"}},
      {QLocale(QLocale::Arabic, QLocale::SaudiArabia),
       {u"\u0660\u0660\u0668\u066B\u0665\u0660\u0660\u0660\u0660", u" \u0664\u0667\u066B\u0662\u0665\u0660\u0660\u0660",
        u"\u061C-\u0661\u0662\u066B\u0665\u0660", u"\u061C-\u0663\u0662\u0667\u0666\u0668", u"\u0660"}},
  };
  for (const Case& c : cases) {
    DefaultLocale l(c.locale);
    const std::string name = c.locale.name().toStdString();
    for (int i = 0; i < 5; ++i) {
      const QString shown = core::UserFormOfPlainNumber(plain[i]);
      EXPECT_EQ(shown, QString::fromUtf16(c.shown[i])) << name << " " << plain[i].toStdString();
      double back = 0, wanted = 0;
      ASSERT_TRUE(core::ReadNumberText(plain[i], wanted));
      EXPECT_TRUE(core::ReadNumberText(shown, back) && back == wanted) << name << " " << shown.toStdString();
    }
    for (const char* other : {"1e-07", "1.5e+20", "12 m", "abc", "1.2.3", "-", "", "12,5"})
      EXPECT_EQ(core::UserFormOfPlainNumber(QString::fromLatin1(other)), QString::fromLatin1(other)) << name << " " << other;
  }
}

}  // namespace
