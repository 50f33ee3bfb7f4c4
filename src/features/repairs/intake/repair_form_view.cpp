/*
 * Holds display helpers without state of their own, which QML reaches through one shared instance.
 * Rows arrive as variants holding either a gadget or a map, and one property reader handles both,
 * so chip selection, ids and option labels work on either kind. The remaining helpers are plain
 * rules on numbers and strings, apart from the scroll helper, which acts on the live item tree.
 */
#include "features/repairs/intake/repair_form_view.h"

#include "core/nav/route_table.h"
#include "core/utils/json_read.h"

RepairFormView &RepairFormView::I()
{
    static RepairFormView *one = new RepairFormView();
    return *one;
}

RepairFormView *RepairFormView::create(QQmlEngine *, QJSEngine *)
{
    // Without C++ ownership the QML engine could delete the instance while I() goes on returning
    // the same pointer.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

qint64 RepairFormView::idOf(const QVariant &value)
{
    return JsonRead::intOf(RouteArgs::plain(value));
}

namespace {
// A property of one of the form's values; a map's entry of that name.
QVariant _rowProperty(const QVariant &row, const char *name)
{
    const QMetaObject *meta = row.metaType().metaObject();
    // Object pointers can carry a meta-object as well, so the flag is needed to tell that the data
    // itself can be read as a gadget.
    if (!meta || !(row.metaType().flags() & QMetaType::IsGadget))
        return JsonRead::asMap(RouteArgs::plain(row)).value(QString::fromLatin1(name));
    const int index = meta->indexOfProperty(name);
    return index < 0 ? QVariant() : meta->property(index).readOnGadget(row.constData());
}
} // namespace

qint64 RepairFormView::rowId(const QVariant &row)
{
    return JsonRead::intOf(_rowProperty(row, "id"));
}

QString RepairFormView::rowName(const QVariant &row)
{
    return JsonRead::strOf(_rowProperty(row, "name"));
}

QVariantMap RepairFormView::chips(const QVariantList &rows, const QVariant &selectedId)
{
    const QVariant selected = RouteArgs::plain(selectedId);
    const bool hasSelected = selected.isValid() && !selected.isNull();
    if (rows.size() <= kChipLimit)
        return {{QStringLiteral("rows"), rows}, {QStringLiteral("more"), 0}};
    // Taking one fewer than the limit leaves room for the selected row: of 20 rows, 13 show with
    // "more" at 7, or 14 with "more" at 6 once the selected one is put in front.
    QVariantList shown = rows.mid(0, kChipLimit - 1);
    if (hasSelected) {
        const qint64 id = idOf(selected);
        bool among = false;
        for (const QVariant &r : shown)
            among = among || rowId(r) == id;
        if (!among) {
            // The search covers the full list; an id that matches no row adds nothing.
            for (const QVariant &r : rows) {
                if (rowId(r) == id) {
                    shown.prepend(r);
                    break;
                }
            }
        }
    }
    return {{QStringLiteral("rows"), shown}, {QStringLiteral("more"), int(rows.size() - shown.size())}};
}

int RepairFormView::deviceColumns(double width)
{
    // Both bounds are exclusive: a width of exactly 560 gives 4 columns, and 380 gives 3.
    return width > 560 ? 5 : width > 380 ? 4 : 3;
}

QString RepairFormView::phoneHint(const QString &callingCode)
{
    return callingCode + QStringLiteral(" 5xx xxx xx xx");
}

QVariantList RepairFormView::options(const QVariantList &rows)
{
    QVariantList out;
    for (const QVariant &r : rows)
        out.append(QVariantMap{{QStringLiteral("value"), r},
                               {QStringLiteral("label"), rowName(r)},
                               {QStringLiteral("subtitle"), QString()},
                               {QStringLiteral("leading"), QString()},
                               {QStringLiteral("code"), QString()}});
    return out;
}

QString RepairFormView::stepState(int index, int current)
{
    return index < current ? QStringLiteral("done") : index == current ? QStringLiteral("current") : QStringLiteral("later");
}

void RepairFormView::toTop(QQuickItem *item)
{
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        // The test goes by class name and includes derived classes, so a ListView counts as well.
        if (it->inherits("QQuickFlickable")) {
            // A flick still running would go on moving the content after the jump.
            QMetaObject::invokeMethod(it, "cancelFlick");
            // The top is not always 0: a ListView can move its origin when rows change.
            it->setProperty("contentY", it->property("originY"));
            return;
        }
    }
}
