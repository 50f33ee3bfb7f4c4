#pragma once

#include <QVariantMap>

#include "support/demo_repairs.h"

#include <memory>

class TestService;

// The demo's barcode label settings: "parts_label_settings" keeps an owner's last label
// options, which "parts_list" (the parts demo) hands back as its "label" map.
namespace DemoInventory {
// Answers "parts_label_settings"; gives the label options saved so far, for "parts_list".
std::shared_ptr<const QVariantMap> install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk);
}
