/*
 * Opens the search picker sheet and supplies the filtered list it can show. The coroutine packs
 * options, title and selected value into an argument map, and hands back what the sheet host
 * returns. The model keeps the full option list untouched and holds the filter result as a list of
 * indexes into it, so reading a row takes two steps: shown row to option index, then option to
 * field. A change of the options or of the search text rebuilds that index list, while a change of
 * the selected value only refreshes the rows' selected role.
 */
#include "core/widgets/search_picker.h"

#include "core/nav/route_table.h"
#include "core/nav/sheet_names.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"


namespace {
QVariantMap _pickerArgs(const QVariantList &options, const QString &title, const QVariant &selected)
{
    return {{QStringLiteral("options"), options},
            {QStringLiteral("title"), title},
            {QStringLiteral("selected"), selected}};
}
} // namespace

QVariantMap PickerItem::toMap() const
{
    return {{QStringLiteral("value"), value},     {QStringLiteral("label"), label},
            {QStringLiteral("subtitle"), subtitle}, {QStringLiteral("leading"), leading},
            {QStringLiteral("code"), code}};
}

bool Picker::matches(const QVariantMap &option, const QString &search)
{
    if (search.isEmpty())
        return true;
    // The fields are joined into one text, so a search may run across them: "Peso", "Mexico" and
    // "MXN" give "peso mexico mxn", which "mexico mxn" matches.
    const QString hay = option.value(QStringLiteral("label")).toString() + u' '
                        + option.value(QStringLiteral("subtitle")).toString() + u' '
                        + option.value(QStringLiteral("code")).toString();
    return hay.toLower().contains(search.toLower());
}

// Returns positions in options rather than copies, so the caller must filter again whenever the
// options change.
QList<int> Picker::filter(const QVariantList &options, const QString &search)
{
    QList<int> out;
    for (int i = 0; i < options.size(); ++i) {
        if (matches(RouteArgs::plain(options[i]).toMap(), search))
            out.append(i);
    }
    return out;
}

bool Picker::autoFocus(int optionCount) { return optionCount > 12; }

bool Picker::sameValue(const QVariant &a, const QVariant &b)
{
    const QVariant x = RouteArgs::plain(a);
    const QVariant y = RouteArgs::plain(b);
    // A missing value equals nothing, not even another missing one, so without a selection no row
    // is marked as chosen.
    if (!x.isValid() || !y.isValid() || x.isNull() || y.isNull())
        return false;
    if (JsonRead::isNumber(x) && JsonRead::isNumber(y))
        return x.toDouble() == y.toDouble();
    // A number and a text can still match here: 5 and "5" both read as "5".
    return x.toString() == y.toString();
}

QCoro::Task<QVariant> showSearchPicker(QVariantList options, QString title, QVariant selected)
{
    const QVariantMap args = _pickerArgs(options, title, selected);
    const QString sheet = Sheets::SearchPickerSheet;
    const QVariant result = co_await SheetHost::I().showSheet(sheet, args);
    co_return result;
}

// Not a coroutine itself: it converts the items to maps and returns the task of the overload
// above.
QCoro::Task<QVariant> showSearchPicker(QList<PickerItem> options, QString title, QVariant selected)
{
    QVariantList maps;
    for (const PickerItem &o : options)
        maps.append(o.toMap());
    return showSearchPicker(std::move(maps), std::move(title), std::move(selected));
}

SearchPickerModel::SearchPickerModel(QObject *parent) : QAbstractListModel(parent) {}

int SearchPickerModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which would be a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant SearchPickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const QVariantMap o = RouteArgs::plain(m_options.at(m_shown.at(index.row()))).toMap();
    switch (role) {
    case ValueRole:
        return o.value(QStringLiteral("value"));
    case LabelRole:
    case Qt::DisplayRole:
        return o.value(QStringLiteral("label")).toString();
    case SubtitleRole:
        return o.value(QStringLiteral("subtitle")).toString();
    case LeadingRole:
        return o.value(QStringLiteral("leading")).toString();
    case SelectedRole:
        return Picker::sameValue(o.value(QStringLiteral("value")), m_selected);
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchPickerModel::roleNames() const
{
    // These are the names QML delegates use; the selected role is read as chosen.
    return {{ValueRole, "value"},
            {LabelRole, "label"},
            {SubtitleRole, "subtitle"},
            {LeadingRole, "leading"},
            {SelectedRole, "chosen"}};
}

void SearchPickerModel::setOptions(const QVariantList &options)
{
    m_options = options;
    emit optionsChanged();
    refilter();
}

void SearchPickerModel::setSelected(const QVariant &value)
{
    // Unwrapped once here, so that later comparisons and the getter work on plain data.
    m_selected = RouteArgs::plain(value);
    emit selectedChanged();
    // The choice does not affect the filter, so no reset is needed. With no rows there is no valid
    // index range to report.
    if (!m_shown.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_shown.size()) - 1), {SelectedRole});
}

void SearchPickerModel::setSearch(const QString &text)
{
    const QString t = text.trimmed();
    // Compared after trimming, so typing a trailing blank does not reset the list.
    if (t == m_search)
        return;
    m_search = t;
    emit searchChanged();
    refilter();
}

// Takes a row of the filtered list, not an option index: with m_shown holding 0 and 3, row 1 gives
// the value of option 3. A row out of range gives an invalid QVariant.
QVariant SearchPickerModel::valueAt(int row) const
{
    if (row < 0 || row >= m_shown.size())
        return {};
    return RouteArgs::plain(m_options.at(m_shown.at(row))).toMap().value(QStringLiteral("value"));
}

void SearchPickerModel::refilter()
{
    // The index list must be replaced between begin and end, because views drop their old rows on
    // the reset and read the new count after it.
    beginResetModel();
    m_shown = Picker::filter(m_options, m_search);
    endResetModel();
    emit countChanged();
}
