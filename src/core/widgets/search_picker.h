#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <QCoro/QCoroTask>

// One option of the search picker. It crosses into QML as a map with the same keys.
struct PickerItem
{
    QVariant value;   // what the picker returns
    QString label;
    QString subtitle; // second line, may be empty
    QString leading;  // a short text shown at the start (a flag, initials), may be empty
    QString code;     // matched by the search only (a calling code, a currency code)
    QVariantMap toMap() const;
};

namespace Picker {
// Whether an option matches a search (already trimmed): its label, subtitle and code,
// joined by blanks, in lower case, contain the search in lower case. Empty matches all.
bool matches(const QVariantMap &option, const QString &search);
// The indexes of the options shown for a search, in their given order.
QList<int> filter(const QVariantList &options, const QString &search);
// The search box takes the focus at once for more than 12 options.
bool autoFocus(int optionCount);
// Values compare as numbers when both are numbers, else as texts.
bool sameValue(const QVariant &a, const QVariant &b);
} // namespace Picker

// Opens the picker sheet and completes with the tapped option's value, or nothing when the
// sheet is dismissed. Options are PickerItem maps.
QCoro::Task<QVariant> showSearchPicker(QVariantList options, QString title, QVariant selected = {});
QCoro::Task<QVariant> showSearchPicker(QList<PickerItem> options, QString title, QVariant selected = {});

// The option list of the picker sheet, filtered by `search`.
class SearchPickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY optionsChanged)
    Q_PROPERTY(QVariant selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool autoFocus READ autoFocus NOTIFY optionsChanged)
public:
    enum Role { ValueRole = Qt::UserRole + 1, LabelRole, SubtitleRole, LeadingRole, SelectedRole };

    explicit SearchPickerModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantList options() const { return m_options; }
    void setOptions(const QVariantList &options);
    QVariant selected() const { return m_selected; }
    void setSelected(const QVariant &value);
    QString search() const { return m_search; }
    // Stores the text trimmed of surrounding blanks.
    void setSearch(const QString &text);
    int count() const { return static_cast<int>(m_shown.size()); }
    bool autoFocus() const { return Picker::autoFocus(static_cast<int>(m_options.size())); }
    // The value of shown row `row`.
    Q_INVOKABLE QVariant valueAt(int row) const;

signals:
    void optionsChanged();
    void selectedChanged();
    void searchChanged();
    void countChanged();

private:
    void refilter();
    QVariantList m_options;
    QVariant m_selected;
    QString m_search;
    QList<int> m_shown;
};
