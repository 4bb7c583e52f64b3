/*
 * Gives each test the same starting point by resetting the shared program state before it and
 * again after it. Setup points the program at the test library and a temporary folder and diverts
 * messages into a list; teardown undoes the diversions and resets once more.
 */
#pragma once
// A test fixture for the grid studies: the maker's library from this build,
// a temporary program folder, messages recorded (answered with `answer`),
// and every state the studies touch reset before and after. Header-only.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#include "core/jobs.h"
#include "core/makerlib.h"
#include "core/messages.h"
#include "core/orderedpipeline.h"
#include "core/paths.h"
#include "core/programsettings.h"
#include "network/antenna.h"
#include "network/networkstate.h"
#include "pictures/colorscales.h"
#include "radiolink/linkbudget.h"
#include "radiolink/linkstate.h"
#include "radiolink/modelcall.h"
#include "studies/ports.h"
#include "studies/studystate.h"
#include "terrain/profilestate.h"
#include "terrain/terrainstate.h"
#include "testsupport/testsupport.h"

namespace studies::testing {

class StudyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    core::MakerLibrary::Instance().SetLibraryPathForTests(testsupport::MakerLibraryPath());
    // A fatal failure here leaves SetUp at once, and the test body is not run. The library path
    // must be set before this lookup.
    ASSERT_NE(radiolink::ResolveModelEntry(), nullptr);
    core::SetProgramFolderForTests(dir.path());
    previousSink = core::SetMessageSink([this](const QString& prompt, int32_t) {
      messages.push_back(prompt);
      return answer;
    });
    Reset();
  }
  void TearDown() override {
    // The installed sink captures this fixture, so it has to be removed before the fixture is
    // destroyed.
    core::SetMessageSink(previousSink);
    core::SetProgramFolderForTests(QString());
    // Reset does not cover the ports and unit sources, so replacements made by a test are dropped
    // here.
    StudyPorts() = Ports{};
    radiolink::UnitRadioValues() = radiolink::UnitRadioSources{};
    Reset();
  }
  static void Reset() {
    core::ResetJobControl();
    core::ResetProgramSettings();
    pictures::ResetColorScales();
    network::ResetNetworkState();
    network::ResetAntennaCache();
    terrain::ResetTerrainState();
    terrain::ResetProfileState();
    radiolink::ResetLinkState();
    ResetStudyState();
    core::StudyThreads() = 0;
  }

  QTemporaryDir dir;
  core::MessageSink previousSink;
  std::vector<QString> messages;
  // Read at each message, so a test may change it between calls.
  int32_t answer = core::vbOK;
};

}  // namespace studies::testing
