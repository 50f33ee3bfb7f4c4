#include "support/demo_data.h"

#include "support/test_service.h"

namespace DemoData {

QVariantMap profile()
{
    return {{"user", QVariantMap{{"id", 1}, {"name", "Demo Owner"}, {"email", "owner@demo.test"}, {"role", "admin"}}},
            {"store", QVariantMap{{"id", 1}, {"name", "Demo Repair Shop"}, {"s_code", 1001}, {"currency", "USD"}}},
            {"permissions", QVariantMap{}}};
}

void install(TestService &s)
{
    s.on("ping", TestReply::ok({{"maintenance", QVariantMap{{"on", false}}},
                                {"updates", QVariantMap{{"mac", QVariantMap{{"min", "2.0.0"}, {"latest", "2.1.2"}}}}},
                                {"api_version", "demo"}}));
    s.on("auth_login", [](const RecordedRequest &r) {
        const QVariantMap body = r.json();
        if (body.value("email").toString() == "owner@demo.test" && body.value("password").toString() == "demo1234")
            return TestReply::ok({{"data", QVariantMap{{"token", "demo-token:1"}, {"profile", profile()}}}});
        return TestReply::refusal("invalid_credentials", 401);
    });
    s.on("auth_me", [](const RecordedRequest &r) {
        if (r.header("x-auth-token") != "demo-token:1")
            return TestReply::refusal("unauthorized", 401);
        return TestReply::ok({{"data", profile()}});
    });
    s.on("auth_logout", TestReply::ok());
}

} // namespace DemoData
