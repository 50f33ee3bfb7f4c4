/*
 * Opens the name dialog with the title and sub as arguments, waits for its answer and reduces it
 * to a trimmed name; an answer that isn't a QString or is blank gives nullopt.
 */
#include "features/repairs/intake/quick_name.h"

#include "core/nav/sheet_names.h"
#include "core/widgets/sheet_host.h"

std::optional<QString> quickNameOf(const QVariant &answer)
{
    if (answer.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString name = answer.toString().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QCoro::Task<std::optional<QString>> askQuickName(QString title, QString sub)
{
    const QVariantMap args{{QStringLiteral("title"), title}, {QStringLiteral("sub"), sub}};
    const QVariant answer = co_await showAppDialog(Sheets::QuickNameDialog, args);
    co_return quickNameOf(answer);
}
