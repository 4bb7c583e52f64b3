#include "platform/geomag.h"

namespace platform {

double MagneticDeclination(double, double, double, const QDate&) { return 1000; }

}  // namespace platform
