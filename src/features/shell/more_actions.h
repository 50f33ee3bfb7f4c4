#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <functional>

#include <QCoro/QCoroTask>

// The More page's actions that are more than a tap: the sign-out question, the messaging-app
// choice, the branch switcher.
class MoreActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Grows when a stored preference the page shows was changed from the page.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    static MoreActions &I();
    static MoreActions *create(QQmlEngine *, QJSEngine *);

    int revision() const { return m_revision; }

    // Asks "Do you want to sign out of this device?" and signs out on "Sign out".
    QCoro::Task<void> confirmLogout();
    // The messaging-app chooser; the page then shows the stored choice.
    QCoro::Task<void> chooseWhatsApp();

    // The stored "wa_mode" as its translation key ("wa.ask" when none).
    Q_INVOKABLE QString waModeKey(int rev = 0) const;

    // QML entry points; they never throw.
    Q_INVOKABLE void askLogout();
    Q_INVOKABLE void pickWhatsApp();
    Q_INVOKABLE void openBranches();

    // The branch switcher of the settings (set where it is built).
    std::function<QCoro::Task<void>()> branchSwitcher;

signals:
    void revisionChanged();

private:
    explicit MoreActions(QObject *parent = nullptr) : QObject(parent) {}
    int m_revision = 0;
};

// The profile photo on the More page: pick an image, upload it to "users_photo" (shrunk to
// at most 1280 × 1280 in a private temporary file, removed when the upload ends) and refresh
// the profile. A second tap while busy does nothing.
class MyPhotoState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit MyPhotoState(QObject *parent = nullptr) : QObject(parent) {}

    bool busy() const { return m_busy; }
    QCoro::Task<void> change();
    Q_INVOKABLE void pick();

    // Picks a photo: a local file path, "" when cancelled. Replaced in tests.
    static std::function<QCoro::Task<QString>()> &picker();

signals:
    void busyChanged();

private:
    void setBusy(bool on);
    bool m_busy = false;
};

// The acting bar's switch back to the owner's account.
class ActingBarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit ActingBarState(QObject *parent = nullptr) : QObject(parent) {}

    bool busy() const { return m_busy; }
    QCoro::Task<void> goBack();
    Q_INVOKABLE void back();

signals:
    void busyChanged();

private:
    bool m_busy = false;
};
