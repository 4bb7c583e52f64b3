#include "core/jobsink.h"

#include <gtest/gtest.h>

#include "core/jobs.h"
#include "core/messages.h"

namespace core {
namespace {

// The program's sink is the job control: its span is BeginJob/EndJob, its
// Stop is the Stop button's (JobState 0), and progress says when to leave.
TEST(JobControlSinkTest, SpanStopAndProgressAreTheJobControls) {
  ResetJobControl();
  JobControlSink sink;
  sink.Begin(11);
  EXPECT_EQ(JobState(), 11);
  EXPECT_FALSE(sink.Stopped());
  sink.SetMaximum(90);
  EXPECT_EQ(JobControl().ProgressMaximum, 90.0f);
  EXPECT_TRUE(sink.Progress(10));
  JobState() = 0;  // the user's Stop
  EXPECT_TRUE(sink.Stopped());
  EXPECT_FALSE(sink.Progress(20));
  sink.End();
  EXPECT_EQ(JobState(), 0);
  ResetJobControl();
}

// A value with a fraction shows as it is: a count shows only every eighth
// (the maker library's callback), so a bar driven by counts 25, 50, 75 and
// 100 of 100 never moved.
TEST(JobControlSinkTest, ShowProgressShowsFractionsAndEveryValue) {
  ResetJobControl();
  JobControlSink sink;
  sink.Begin(11);
  sink.SetMaximum(4);
  EXPECT_TRUE(sink.ShowProgress(1.5f));
  EXPECT_EQ(JobControl().LastPercentage, 38);  // 37.5 %, halves to even
  sink.SetMaximum(100);
  EXPECT_TRUE(sink.ShowProgress(25));
  EXPECT_EQ(JobControl().LastPercentage, 25);
  JobState() = 0;
  EXPECT_FALSE(sink.ShowProgress(50));
  sink.End();
  ResetJobControl();
}

TEST(QuietJobSinkTest, StopsAtItsCountAndKeepsMessages) {
  QuietJobSink sink;
  sink.stopAt = 20;
  sink.Begin(11);
  EXPECT_TRUE(sink.Progress(10));
  EXPECT_FALSE(sink.Progress(20));
  EXPECT_TRUE(sink.Stopped());
  EXPECT_EQ(sink.Message(QStringLiteral("keep?"), vbYesNo | vbDefaultButton2), vbNo);
  EXPECT_EQ(sink.messages, std::vector<QString>{QStringLiteral("keep?")});
  sink.End();
  EXPECT_FALSE(sink.running);
  EXPECT_EQ(sink.progress, (std::vector<int32_t>{10, 20}));
  // Fractions reach a sink that counts as their whole part.
  QuietJobSink counting;
  EXPECT_TRUE(counting.ShowProgress(2.75f));
  EXPECT_EQ(counting.progress, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace core
