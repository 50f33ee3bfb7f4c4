/*
 * Turns the service's template and placeholder maps into the value types that QML reads, keeping a
 * template's id in its received type.
 */
#include "features/settings/message_template.h"

#include "core/utils/json_read.h"

MessageTemplate MessageTemplate::fromJson(const QVariantMap &m)
{
    MessageTemplate t;
    t.id = m.value(QStringLiteral("tmpl_id"));
    t.title = JsonRead::str(m, QStringLiteral("tmpl_title"));
    t.body = JsonRead::str(m, QStringLiteral("tmpl_body"));
    return t;
}

QList<TemplateToken> TemplateToken::listOf(const QVariant &placeholders)
{
    QList<TemplateToken> out;
    const QVariantMap all = JsonRead::asMap(placeholders);
    // QVariantMap is sorted by key, so the tokens come out in that order.
    for (auto it = all.begin(); it != all.end(); ++it)
        out.append({it.key(), JsonRead::strOf(it.value())});
    return out;
}
