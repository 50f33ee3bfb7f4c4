#pragma once

#include "core/data/one_reply_controller.h"
#include "features/settings/branch_record.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// Switches the session to a branch; on success the toast names the branch tapped. A failure
// shows a toast; nothing throws.
QCoro::Task<void> switchBranch(BranchRecord branch);
// The sheet of the session's branches: a branch that is not current switches to it, "manage"
// opens the branches page. Completes when the sheet has closed and its choice ran.
QCoro::Task<void> showBranchSwitcher();

namespace BranchRows {
// The branches of a list, each a BranchRecord; non-maps skipped.
QVariantList rows(const QVariantList &branches);
} // namespace BranchRows

// QML face: `Branches.rows(list, rev)`, `Branches.switchTo(branch)`, `Branches.openSwitcher()`.
class BranchesQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Branches)
    QML_SINGLETON
public:
    static BranchesQml *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QVariantList rows(const QVariantList &branches, int = 0) const
    {
        return BranchRows::rows(branches);
    }
    Q_INVOKABLE void switchTo(const BranchRecord &branch) const;
    Q_INVOKABLE void openSwitcher() const;

private:
    explicit BranchesQml(QObject *parent = nullptr) : QObject(parent) {}
};

// The branches page ("branches"): the group's branches, linking by code, unlinking, and this
// account's own code (copied, renewed). Every action answers with the page's whole reply.
class BranchesController : public OneReplyController
{
    Q_OBJECT
    QML_ELEMENT
    // What is shown: the last reply of a load or of an action; branches are BranchRecords.
    Q_PROPERTY(QString code READ code NOTIFY shownChanged)
    Q_PROPERTY(QVariantList branches READ branches NOTIFY shownChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit BranchesController(QObject *parent = nullptr);

    QString code() const;
    QVariantList branches() const { return m_rows; }
    bool busy() const { return m_busy; }

    // {action: "link", code: trimmed with Latin digits}; nothing for a blank text.
    static std::optional<QVariantMap> linkBody(const QString &typed);

    // One action: busy while it runs; the answer replaces the reply, `ok` (a translated
    // text) shows as a toast, and the profile refresh starts in the background.
    QCoro::Task<bool> postTask(QVariantMap body, QString ok = {});
    // True when a link was sent (the page then empties the code field, also after a failure).
    QCoro::Task<bool> linkTask(QString typed);
    QCoro::Task<void> unlinkTask(BranchRecord branch);
    QCoro::Task<void> regenTask();

    // QML entry points; they never throw. `linked` is signalled when the field should empty.
    Q_INVOKABLE void link(const QString &typed);
    Q_INVOKABLE void unlink(const BranchRecord &branch);
    Q_INVOKABLE void regen();
    Q_INVOKABLE void copyCode() const;

signals:
    void busyChanged();
    void shownChanged();
    void linkSent();

protected:
    void onReply(const QVariantMap &reply) override;

private:
    void show(const QVariantMap &reply);
    QString m_code;
    QVariantList m_rows;
    bool m_busy = false;
};
