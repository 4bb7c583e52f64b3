// The city picker over cities.dat files with and without the label header.
#include "terrain/ui/frmCity.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/jobs.h"
#include "core/paths.h"
#include "terrain/terrainstate.h"
#include "testsupport/labeltext.h"
#include "testsupport/testsupport.h"

namespace terrain {
namespace {

class CityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    core::SetProgramFolderForTests(dir.path());
    ResetTerrainState();
  }
  void TearDown() override { core::SetProgramFolderForTests(QString()); }
  void Write(const QByteArray& text) { ASSERT_TRUE(testsupport::WriteWholeFile(dir.filePath("cities.dat"), text)); }
  void Choose(frmCity& city, const QString& name) {
    for (int i = 0; i < city.List1->count(); ++i)
      if (city.List1->item(i)->text().startsWith(name + " ")) city.List1->setCurrentRow(i);
  }
  QTemporaryDir dir;
};

TEST_F(CityTest, HeaderDecidesTheLongitudeSignAndTheListIsSortedByName) {
  const QByteArray records = "x,45.5,-73.6,Montreal\r\nx,48.2,16.37,Vienna,extra\r\nshort,1,2\r\nx,-33.9,18.4,Cape Town\r\n";
  struct Case { QByteArray head; float montrealLongitude; } cases[] = {
      {"Zavrel Labels file\r\n", -73.6f},  // east-positive file
      {"", 73.6f},                          // west-positive file: negated
  };
  for (const Case& c : cases) {
    Write(c.head + records);
    frmCity city;
    ASSERT_EQ(city.List1->count(), 3);
    EXPECT_TRUE(city.Label1->text().startsWith("3"));
    EXPECT_TRUE(city.List1->item(0)->text().startsWith("Cape Town"));
    EXPECT_TRUE(city.List1->item(2)->text().startsWith("Vienna"));
    Choose(city, "Montreal");
    EXPECT_TRUE(city.Label1->text().startsWith("Montreal\n"));
    city.Command3->click();
    EXPECT_FLOAT_EQ(TerrainState().PendingMapRecord.CentreLatitude, 45.5f);
    EXPECT_FLOAT_EQ(TerrainState().PendingMapRecord.CentreLongitude, c.montrealLongitude);
  }
}

// A name in the labels file that looks like markup shows as written.
TEST_F(CityTest, ANameThatLooksLikeMarkupIsShownAsWritten) {
  Write("x,46.95,7.45,<b>Bern</b> &amp; <i>\r\n");
  frmCity city;
  Choose(city, "<b>Bern</b>");
  EXPECT_TRUE(testsupport::ShownLabelText(city.Label1).startsWith("<b>Bern</b> &amp; <i>\n")) << city.Label1->text().toStdString();
}

TEST_F(CityTest, OkWithoutAChoiceGivesZeroAndCancelChangesNothing) {
  Write("x,45.5,-73.6,Montreal\r\n");
  TerrainState().PendingMapRecord.CentreLongitude = 5;
  {
    frmCity city;
    city.Command4->click();
    EXPECT_EQ(TerrainState().PendingMapRecord.CentreLongitude, 5.0f);
  }
  frmCity city;
  city.Command3->click();
  EXPECT_EQ(TerrainState().PendingMapRecord.CentreLongitude, 0.0f);
  EXPECT_EQ(TerrainState().PendingMapRecord.CentreLatitude, 0.0f);
}

// The map properties window stays open beside a running study, and its city
// button opens the picker then: the picker's own busy state while it reads
// the list, set and cleared, ended the study (only Stop ends a job).
TEST_F(CityTest, PickingACityBesideARunningJobLeavesItRunning) {
  Write("x,45.5,-73.6,Montreal\r\n");
  core::ResetJobControl();
  core::BeginJob(11);  // a coverage study runs
  {
    frmCity city;
    EXPECT_EQ(city.List1->count(), 1);
    city.Command4->click();
  }
  EXPECT_EQ(core::JobState(), 11);
  core::EndJob();
  {
    frmCity city;  // without a job: busy while it reads, idle after
    EXPECT_EQ(city.List1->count(), 1);
  }
  EXPECT_EQ(core::JobState(), 0);
  core::ResetJobControl();
}

// The list is alphabetical, under any locale: a name in small letters among
// the capitals, and the Persian letters past the Arabic block (pe, keheh,
// gaf, Farsi yeh) in their places of the alphabet. By character codes
// "abadan" came after "Zahedan", and "Paveh" (pe) and "Karaj" (keheh) after
// "Hamadan" (heh).
TEST_F(CityTest, TheListIsAlphabeticalWhateverTheLocale) {
  // Persian names first, as the Persian alphabetical order puts its own script.
  const QStringList expected = {QStringLiteral(u"اصفهان"), QStringLiteral(u"پاوه"),  QStringLiteral(u"کرج"),
                                QStringLiteral(u"گرگان"), QStringLiteral(u"همدان"), QStringLiteral(u"یزد"),
                                QStringLiteral("abadan"), QStringLiteral("Tabriz"), QStringLiteral("Zahedan")};
  QString records = QStringLiteral("Zavrel Labels\r\n");
  for (qsizetype i = expected.size(); i-- > 0;) records += QStringLiteral("x,30,50,") + expected[i] + QStringLiteral("\r\n");
  Write("\xEF\xBB\xBF" + records.toUtf8());
  const QLocale before;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::French, QLocale::France),
                                QLocale(QLocale::Persian, QLocale::Iran)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    frmCity city;
    QStringList shown;
    for (int i = 0; i < city.List1->count(); ++i) shown << city.List1->item(i)->text().section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(shown, expected) << shown.join(QLatin1Char(' ')).toStdString();
  }
  QLocale::setDefault(before);
}

TEST_F(CityTest, MissingFileShowsNoEntries) {
  frmCity city;
  EXPECT_EQ(city.List1->count(), 0);
  EXPECT_TRUE(city.Label1->text().startsWith("0"));
}

}  // namespace
}  // namespace terrain
