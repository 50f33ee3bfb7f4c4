#pragma once

#include <QVariantMap>

class TestService;

// Demo answers for the standalone test service: a store, an owner account and its data,
// with `tickets` repair tickets.
namespace DemoData {
void install(TestService &service, int tickets = 320);
// The owner's profile as "auth_me" answers it now.
QVariantMap profile();
}
