/*
 * Reads one account map of the server into a TeamMember, and derives from it the role a form
 * starts with and the request body that switches the account's status.
 */
#include "features/settings/team_member.h"

#include "core/utils/json_read.h"

TeamMember TeamMember::fromJson(const QVariantMap &m)
{
    TeamMember t;
    t.id = JsonRead::intv(m, QStringLiteral("u_id"));
    t.name = JsonRead::str(m, QStringLiteral("u_name"));
    t.email = JsonRead::str(m, QStringLiteral("u_email"));
    t.phone = JsonRead::str(m, QStringLiteral("u_phone"));
    t.role = JsonRead::str(m, QStringLiteral("u_role"));
    t.status = JsonRead::str(m, QStringLiteral("u_status"));
    t.photoUrl = JsonRead::str(m, QStringLiteral("photo_url"));
    t.isMe = JsonRead::boolv(m, QStringLiteral("is_me"));
    t.canEnter = JsonRead::boolv(m, QStringLiteral("can_enter"));
    return t;
}

QString TeamMember::startRole() const { return role.isEmpty() ? QStringLiteral("technician") : role; }

QVariantMap TeamMember::statusBody() const
{
    // The body asks for the opposite state: "active" sends "blocked", while "blocked", an empty
    // text or another status sends "active".
    return {{QStringLiteral("id"), id}, {QStringLiteral("status"), active() ? QStringLiteral("blocked") : QStringLiteral("active")}};
}
