#pragma once

#include "support/demo_repairs.h"

#include <QByteArray>
#include <memory>

class TestService;

// The demo's home screen and punch clock: "dashboard" from the desk's tickets (counts for
// every status, today, finance, getting started, announcements of the three levels, the
// newest tickets) and "hr" status and punch for every signed-in user (in, out, done; a
// second punch of a kind is refused with the service's own text). Punches require the
// position while the demo switch is on: MORVELTA_DEMO_GEO=1 in the environment, or GET
// "demo_hr_geo" with ?on=1 (or 0) while the service runs.
namespace DemoHome {
void install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk);
// Forgets every punch and sets the position switch (tests).
void reset(bool geoRequired = false);
}
