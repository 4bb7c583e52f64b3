/*
 * Checks the three caption functions against literal words, for indices inside and outside each
 * range, in one table-driven test.
 */
#include "network/netparamtexts.h"

#include <gtest/gtest.h>

namespace network {
namespace {

TEST(NetParamTexts, WordsAndClampedIndices) {
  struct Case {
    QString (*caption)(int);
    int index;
    const char* text;
  };
  // Rows beyond a range expect the word of its nearest end: variability 9 that of 3, climate 8
  // that of 7.
  const Case cases[] = {
      {PolarizationCaption, 0, "افقی"},
      {PolarizationCaption, 1, "عمودی"},
      {PolarizationCaption, -3, "افقی"},
      {PolarizationCaption, 5, "عمودی"},
      {VariabilityCaption, 0, "نقطه"},
      {VariabilityCaption, 1, "تصادفی"},
      {VariabilityCaption, 2, "سیار"},
      {VariabilityCaption, 3, "پخش"},
      {VariabilityCaption, 9, "پخش"},
      {ClimateCaption, 0, "استوایی"},
      {ClimateCaption, 1, "استوایی"},
      {ClimateCaption, 2, "گرمسیر استوایی"},
      {ClimateCaption, 3, "سواحل استوایی"},
      {ClimateCaption, 4, "بیابان"},
      {ClimateCaption, 5, "معتدل قاره ای"},
      {ClimateCaption, 6, "معدل دریایی بالاتر از سطح زمین"},
      {ClimateCaption, 7, "معتدل دریایی بالاتر از سطح دریا"},
      {ClimateCaption, 8, "معتدل دریایی بالاتر از سطح دریا"},
  };
  // EXPECT_EQ goes on after a mismatch, so one run reports every wrong row, told apart by the
  // printed index and text.
  for (const Case& c : cases) EXPECT_EQ(c.caption(c.index), QString::fromUtf8(c.text)) << c.index << " " << c.text;
}

}  // namespace
}  // namespace network
