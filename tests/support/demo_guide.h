#pragma once

#include "support/demo_repairs.h"

#include <memory>

class TestService;

// The demo's fault guide ("guide": list, fault, note, suggest) with a few devices whose
// faults fall in several categories, some with the shop's own notes; and the device photo of
// a ticket ("repairs_photo": upload and remove), served back by the demo so the ticket's
// `photo_url` shows.
namespace DemoGuide {
void install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk);
}
