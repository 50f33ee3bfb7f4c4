#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

// When and where the new-ticket draft is kept: in AppStorage under
// "draft_repair_add_<store>_<user>", written 500 ms after the last change and at once on
// leaving; removed when nothing worth keeping is left. Nothing is written while the form
// restores or empties itself (quiet), while `active` says no, or once closed.
class RepairFormDraftKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDelayMs = 500;

    struct Form
    {
        std::function<bool()> active;   // a new ticket, loaded, not saved
        std::function<bool()> worth;    // something worth keeping was entered
        std::function<QVariantMap()> map;
    };

    explicit RepairFormDraftKeeper(Form form, QObject *parent = nullptr);

    // "repair_add_<store code>_<user id>" ("0" for a missing part).
    static QString name();
    static std::optional<QVariantMap> stored();

    // A change: a write after the delay (again from the last change).
    void later();
    void writeNow();
    void remove();
    // The last write, then nothing more.
    void close();
    void setQuiet(bool on) { m_quiet = on; }
    bool pending() const { return m_timer.isActive(); }

private:
    Form m_form;
    QTimer m_timer;
    bool m_quiet = false;
    bool m_closed = false;
};
