#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

// The links board page ("links"): loads the links and the suggested presets, derives what
// the board shows, and runs the actions of a link (open with a click report, copy, pin,
// edit, delete), the form and the presets sheet. Lives while the page is shown.
class LinksController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    Q_PROPERTY(QVariantList links READ links NOTIFY changed)
    Q_PROPERTY(QVariantList presets READ presets NOTIFY changed)
    Q_PROPERTY(QString selected READ selected NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    // {chips: [{key, label, icon, count, selected}], pinned: [tile], sections: [{key, label,
    // icon, links: [tile]}]}; a tile is {link, id, title, host, note, icon, branded, favicon}.
    Q_PROPERTY(QVariantMap board READ board NOTIFY changed)
public:
    explicit LinksController(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QVariant error() const { return m_error; }
    QVariantList links() const { return m_links; }
    QVariantList presets() const { return m_presets; }
    QString selected() const { return m_selected; }
    QString search() const { return m_search; }
    void setSearch(const QString &text);
    QVariantMap board() const;

    // The board's tile of a link record (favicon address from the build setting).
    static QVariantMap tile(const QVariantMap &link);
    // The action sheet's entries of a link: open and copy, then pin or unpin, edit and delete
    // when the user may edit it: [{key, label, icon, danger}].
    Q_INVOKABLE static QVariantList menuActions(const QVariantMap &link);
    // A section's columns and tile width in `width` (LinksBoard).
    Q_INVOKABLE static int columns(double width);
    Q_INVOKABLE static double tileWidth(double width, int columns);

    QCoro::Task<void> loadTask();
    // POST "links", then reload; false (with a toast) when the post failed.
    QCoro::Task<bool> postTask(QVariantMap body);
    // The click report (not waited for), then the address opened; an address that cannot be
    // opened shows "err.bad_url".
    QCoro::Task<void> openTask(QVariantMap link);
    QCoro::Task<void> menuTask(QVariantMap link);
    QCoro::Task<void> actTask(QString action, QVariantMap link);
    QCoro::Task<void> editTask(QVariantMap link);
    QCoro::Task<void> presetsTask();

    // QML entry points; they never throw.
    Q_INVOKABLE void start() { load(); }
    Q_INVOKABLE void load();
    Q_INVOKABLE void choose(const QString &chip);
    Q_INVOKABLE void open(const QVariantMap &link);
    Q_INVOKABLE void menu(const QVariantMap &link);
    Q_INVOKABLE void edit(const QVariantMap &link = {});
    Q_INVOKABLE void addPresets();

signals:
    void changed();

private:
    bool m_loading = true;
    QVariant m_error;
    QVariantList m_links;
    QVariantList m_presets;
    QString m_selected;
    QString m_search;
};

// The add/edit form sheet's state: the category and pin chosen, the address error and the
// save. `saved` tells the sheet to close with true.
class LinkFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap link READ link WRITE setLink NOTIFY changed)
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(QString cat READ cat WRITE setCat NOTIFY changed)
    Q_PROPERTY(bool pin READ pin WRITE setPin NOTIFY changed)
    Q_PROPERTY(QString urlError READ urlError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
public:
    explicit LinkFormController(QObject *parent = nullptr);

    QVariantMap link() const { return m_link; }
    void setLink(const QVariantMap &link);
    bool isNew() const { return m_link.isEmpty(); }
    QString cat() const { return m_cat; }
    void setCat(const QString &cat);
    bool pin() const { return m_pin; }
    void setPin(bool pin);
    QString urlError() const { return m_urlError; }
    bool busy() const { return m_busy; }
    // [{key, label, icon}] in order.
    QVariantList categories() const;

    // True when saved.
    QCoro::Task<bool> saveTask(QString url, QString title, QString note);
    Q_INVOKABLE void save(const QString &url, const QString &title, const QString &note);

signals:
    void changed();
    void saved();

private:
    QVariantMap m_link;
    QString m_cat = QStringLiteral("other");
    bool m_pin = false;
    QString m_urlError;
    bool m_busy = false;
};

// The suggested links sheet's ticks: every preset not yet on the board starts ticked;
// presets already there are ticked and locked.
class LinkPresetPicks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList presets READ presets WRITE setPresets NOTIFY changed)
    Q_PROPERTY(QVariantList picked READ picked NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    explicit LinkPresetPicks(QObject *parent = nullptr) : QObject(parent) {}

    QVariantList presets() const { return m_presets; }
    void setPresets(const QVariantList &presets);
    QVariantList picked() const;
    int revision() const { return m_revision; }

    Q_INVOKABLE static bool locked(const QVariantMap &preset);
    Q_INVOKABLE bool ticked(const QVariantMap &preset, int rev = 0) const;
    Q_INVOKABLE void toggle(const QVariantMap &preset);
    // "host · category label".
    Q_INVOKABLE static QString subtitle(const QVariantMap &preset, int rev = 0);

signals:
    void changed();

private:
    QVariantList m_presets;
    QList<qint64> m_picked;
    int m_revision = 0;
};
