#pragma once

#include "support/demo_books.h"

#include <QByteArray>
#include <memory>

class TestService;

// The demo's home screen and punch clock: "dashboard" from the books (counts for every status
// of the desk's tickets, today, getting started, announcements of the three levels, the newest
// tickets; the month's finance summed from the sales, repairs and expenses and what customers
// owe, sent only to users with the finance permission) and "hr" status and punch for every
// signed-in user (in, out, done; a second punch of a kind is refused with the service's own
// text). An employee's punches are the staff board's (one day per employee). Punches require the
// position while the demo switch is on: MORVELTA_DEMO_GEO=1 in the environment, or GET
// "demo_hr_geo" with ?on=1 (or 0) while the service runs.
namespace DemoHome {
void install(TestService &service, const std::shared_ptr<DemoBooks::Books> &books);
// Forgets every punch and sets the position switch (tests).
void reset(bool geoRequired = false);
}
