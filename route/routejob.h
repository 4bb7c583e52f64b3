#pragma once
// The route job: the link between a fixed central unit and a mobile unit at
// every resampled point of a route, over a record of the route window's
// choices and a job sink, so that it runs from the window and from a test alike.
// It sets up the link once, reads and resamples the route (the route file's
// reader does both), computes every point (the parameter form, the mobile unit never
// moved), sums the distance along the route in point order, and, given an
// output file, writes the route table or KML at its end through a temporary
// file. Afterwards the program-wide profile, model record and link values
// hold the last point's, as the window's inspection expects.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/jobsink.h"
#include "geodesy/transforms.h"
#include "route/routefile.h"

namespace route {

// What the route window hands over.
struct RouteJobChoices {
  int16_t centralUnit = 0, mobileUnit = 0;
  int16_t net = 0;              // the common net chosen; 0: none
  QString antennaFile;          // the central antenna's pattern ("omni.ant" or empty: none)
  QString azimuthText, tiltText;  // as typed: a text that is no number refuses the job
  int16_t antennaIndex = 0;
  bool drawPattern = false;
  int16_t direction = 2;        // 0 central transmits, 1 central receives, 2 worst case
  QString routeFile;
  double stepMetres = 100;
  bool useFileElevation = false;
  QString outputFile;           // empty: compute and draw only
  QString caption;              // the window's caption (the KML's name)
  QString programFolder;        // where the KML's dot icons are
  geodesy::PictureFrame frame;  // CurrentPicture's
};

// The route table: the reader's four columns and the job's seven, one row a point.
struct RoutePointTable {
  RouteInputColumns input;
  std::vector<float> RelativeLevel, Elevation, Distance, RouteDistance, Azimuth, ElevationAngle;
  std::vector<uint8_t> PropagationMode;
  std::vector<uint8_t> Linked;  // 1 where a profile was built and the model called
  int32_t Count() const { return input.Count(); }
};

enum class RouteJobStatus {
  kDone,      // at least two points, all computed
  kNoResult,  // the choice or the route gave nothing to compute
  kStopped,
  kRefused,   // an input the job does not take: message says which
};

struct RouteJobResult {
  RouteJobStatus status = RouteJobStatus::kNoResult;
  RoutePointTable table;
  bool centralReceives = false;
  int32_t outputRows = 0;  // rows of the written table (lines of the route file)
  int32_t pointsRefused = 0;  // points (or table rows) whose inputs the model refused
  QString message;
};

// Reports through the sink: the pump (then Stopped) at most once a second
// and after every line in output mode, the progress (the line count as the
// maximum while reading), messages. The sink's Begin and End are the
// caller's: the route window's job spans more than this computation.
RouteJobResult ProcessJob(const RouteJobChoices& choices, core::JobSink& sink);

}  // namespace route
