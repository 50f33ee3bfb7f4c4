#pragma once

class TestService;

// The demo's links board ("links"): links in every category and one outside them, pinned
// ones, one the user may not edit, suggested links already on the board and not; saving
// (an address without http or https is refused with "bad_url"), deleting, pinning,
// clicking and adding suggested links act on the list.
namespace DemoLinks {
void install(TestService &service);
// Back to the first links (tests).
void reset();
// Clicks reported for a link so far.
int clicks(long long id);
}
