/*
 * Fills a branch from a JSON map and derives from its fields the request and the question text key
 * for unlinking it.
 */
#include "features/settings/branch_record.h"

#include "core/utils/json_read.h"

BranchRecord BranchRecord::fromJson(const QVariantMap &m)
{
    BranchRecord b;
    b.sCode = JsonRead::intv(m, QStringLiteral("s_code"));
    b.name = JsonRead::str(m, QStringLiteral("name"));
    b.logoUrl = JsonRead::str(m, QStringLiteral("logo_url"));
    b.current = JsonRead::boolv(m, QStringLiteral("current"));
    return b;
}

QVariantMap BranchRecord::unlinkBody() const
{
    // The body is the same for the current branch; only the question differs.
    return {{QStringLiteral("action"), QStringLiteral("unlink")}, {QStringLiteral("s_code"), sCode}};
}

QString BranchRecord::unlinkQuestion() const
{
    return current ? QStringLiteral("branches.sure_leave") : QStringLiteral("branches.sure_unlink");
}
