/*
 * Merges the label options an owner posts into one map and returns a read-only pointer to that
 * same map, so its holder sees each later save without asking again.
 */
#include "support/demo_inventory.h"

#include "support/demo_team.h"
#include "support/test_service.h"

namespace DemoInventory {

namespace {
bool owner(const RecordedRequest &r)
{
    return DemoTeam::manages(r);
}
} // namespace

std::shared_ptr<const QVariantMap> install(TestService &s, const std::shared_ptr<DemoRepairs::Desk> &)
{
    auto label = std::make_shared<QVariantMap>();
    s.on("parts_label_settings", [label](const RecordedRequest &r) {
        if (!owner(r))
            return TestReply::refusal("forbidden", 403);
        const QVariantMap body = r.json();
        // Options missing from the body keep their earlier value.
        for (const char *key : {"paper", "show_store", "show_price", "show_sku"})
            if (body.contains(key))
                label->insert(key, body.value(key));
        return TestReply::ok();
    });
    return label;
}

} // namespace DemoInventory
