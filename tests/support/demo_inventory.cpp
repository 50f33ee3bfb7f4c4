#include "support/demo_inventory.h"

#include "support/test_service.h"

namespace DemoInventory {

namespace {
bool owner(const RecordedRequest &r)
{
    const QByteArray token = r.header("x-auth-token");
    return !token.startsWith("demo-staff") && !token.startsWith("demo-tech");
}
} // namespace

void install(TestService &s, const std::shared_ptr<DemoRepairs::Desk> &desk)
{
    s.on("repairs_lookup_track", [desk](const RecordedRequest &r) {
        const QString code = r.query.value("code").toString().trimmed();
        for (const QVariantMap &t : desk->tickets) {
            const QString track = t.value("track").toString();
            if (code.isEmpty() || track.compare(code, Qt::CaseInsensitive) != 0)
                continue;
            const qint64 id = t.value("r_id").toLongLong();
            if (id % 2 == 0)
                return TestReply::ok({{"action", "edit"}, {"r_id", id}});
            return TestReply::ok({{"action", "list_track"}, {"r_id", id}, {"search", track}});
        }
        return TestReply::refusal("not_found", 404);
    });
    auto label = std::make_shared<QVariantMap>();
    s.on("parts_label_settings", [label](const RecordedRequest &r) {
        if (!owner(r))
            return TestReply::refusal("forbidden", 403);
        const QVariantMap body = r.json();
        for (const char *key : {"paper", "show_store", "show_price", "show_sku"})
            if (body.contains(key))
                label->insert(key, body.value(key));
        return TestReply::ok();
    });
    s.on("parts_list", [desk, label](const RecordedRequest &) {
        return TestReply::ok({{"data", desk->stock}, {"label", *label}});
    });
}

} // namespace DemoInventory
