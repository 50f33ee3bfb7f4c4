#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// The service's public web address (scheme and host): the build's web host, else the origin
// of the build's service base (a run-time override of the base, such as a local test
// service, is not the public site). Shared by the store site card and the web dashboard note.
class WebLinks
{
public:
    static QString publicBase();
    // The host part of the public address (the plain text when it does not parse).
    static QString host();
    // The web sign-in page: the public address + "/app/auth/login".
    static QString loginUrl();
    // The store-site editor, on its bookings tab when there are new bookings.
    static QString siteEditUrl(int newBookings);
    // "web.text" with the host kept left to right inside any text direction.
    static QString noteText();
};

// The "site_info" answer: the switches count only as booleans.
struct SiteInfo
{
    bool available = false;
    QString url;
    bool published = false;
    int newBookings = 0;
    static SiteInfo fromJson(const QVariantMap &answer);
};

// The state behind the store site card on the More page: the "site_info" answer of an owner.
class SiteCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString url READ url NOTIFY changed)
    Q_PROPERTY(QString displayUrl READ displayUrl NOTIFY changed)
    Q_PROPERTY(bool published READ published NOTIFY changed)
    Q_PROPERTY(int newBookings READ newBookings NOTIFY changed)
public:
    explicit SiteCardState(QObject *parent = nullptr);

    // Asks "site_info" once, only for an owner ("admin"); failures leave the card empty.
    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();

    bool shown() const;
    QString url() const;
    QString displayUrl() const;
    bool published() const;
    int newBookings() const;
    bool hasAnswer() const { return m_answer.has_value(); }

    // The address on the clipboard, with a "Copied" toast.
    Q_INVOKABLE void copy();
    // The address to the platform's share service.
    Q_INVOKABLE void share();
    // The site in the in-app view, else the browser.
    Q_INVOKABLE void view();
    // The site editor on the web dashboard, in the browser.
    Q_INVOKABLE void edit();

    // Uses an answer as if it had come from the service (tests).
    void setAnswer(const SiteInfo &answer);

signals:
    void changed();

private:
    std::optional<SiteInfo> m_answer;
    bool m_started = false;
};

// The web dashboard note: its text and its link.
class WebNoteQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(WebNote)
    QML_SINGLETON
public:
    static WebNoteQml &I();
    static WebNoteQml *create(QQmlEngine *, QJSEngine *);
    Q_INVOKABLE QString text(int = 0) const { return WebLinks::noteText(); }
    Q_INVOKABLE QString host() const { return WebLinks::host(); }
    // Opens the web sign-in page in the browser.
    Q_INVOKABLE void open() const;

private:
    explicit WebNoteQml(QObject *parent = nullptr) : QObject(parent) {}
};
