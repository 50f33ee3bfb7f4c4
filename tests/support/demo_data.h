#pragma once

class TestService;

// Demo answers for the standalone test service: a store, an owner account and its data.
namespace DemoData {
void install(TestService &service);
}
