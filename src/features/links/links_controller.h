#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "features/links/links_board.h"

#include <QCoro/QCoroTask>

// A tile of the board: the link and what its tile shows.
class LinkTileView
{
    Q_GADGET
    QML_VALUE_TYPE(linkTile)
    Q_PROPERTY(Link link MEMBER link FINAL)
    Q_PROPERTY(qint64 id MEMBER id FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString host MEMBER host FINAL)
    Q_PROPERTY(QString note MEMBER note FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(bool branded MEMBER branded FINAL)
    Q_PROPERTY(QString favicon MEMBER favicon FINAL)
public:
    Link link;
    qint64 id = 0;
    QString title;
    QString host;
    QString note;
    QString icon;
    bool branded = false;
    QString favicon;
};
Q_DECLARE_METATYPE(LinkTileView)

// A category chip ("" key: all links), a section of the board, a category of the form.
// `label` is a translation key.
class LinkChip
{
    Q_GADGET
    QML_VALUE_TYPE(linkChip)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(int count MEMBER count FINAL)
    Q_PROPERTY(bool selected MEMBER selected FINAL)
    // The tiles of a section.
    Q_PROPERTY(QVariantList links MEMBER links FINAL)
public:
    QString key;
    QString label;
    QString icon;
    int count = 0;
    bool selected = false;
    QVariantList links;
};
Q_DECLARE_METATYPE(LinkChip)

// What the board shows: the chips, the pinned tiles and the sections (LinkChip values with
// their tiles).
class LinkBoardView
{
    Q_GADGET
    QML_VALUE_TYPE(linkBoard)
    Q_PROPERTY(QVariantList chips MEMBER chips FINAL)
    Q_PROPERTY(QVariantList pinned MEMBER pinned FINAL)
    Q_PROPERTY(QVariantList sections MEMBER sections FINAL)
public:
    QVariantList chips;
    QVariantList pinned;
    QVariantList sections;
};
Q_DECLARE_METATYPE(LinkBoardView)

// An entry of a link's action sheet; `label` is a translation key.
class LinkAction
{
    Q_GADGET
    QML_VALUE_TYPE(linkAction)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(bool danger MEMBER danger FINAL)
public:
    QString key;
    QString label;
    QString icon;
    bool danger = false;
};
Q_DECLARE_METATYPE(LinkAction)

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
    Q_PROPERTY(LinkBoardView board READ board NOTIFY changed)
public:
    explicit LinksController(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QVariant error() const { return m_error; }
    // Link and LinkPreset values.
    QVariantList links() const;
    QVariantList presets() const;
    const QList<Link> &linkList() const { return m_links; }
    QString selected() const { return m_selected; }
    QString search() const { return m_search; }
    void setSearch(const QString &text);
    LinkBoardView board() const;

    // The board's tile of a link (favicon address from the build setting).
    static LinkTileView tile(const Link &link);
    // The action sheet's entries of a link: open and copy, then pin or unpin, edit and delete
    // when the user may edit it.
    static QList<LinkAction> menuActions(const Link &link);
    // A section's columns and tile width in `width` (LinksBoard).
    Q_INVOKABLE static int columns(double width);
    Q_INVOKABLE static double tileWidth(double width, int columns);

    QCoro::Task<void> loadTask();
    // POST "links", then reload; false (with a toast) when the post failed.
    QCoro::Task<bool> postTask(LinksBoard::LinkPost post);
    // The click report (not waited for), then the address opened; an address that cannot be
    // opened shows "err.bad_url".
    QCoro::Task<void> openTask(Link link);
    QCoro::Task<void> menuTask(Link link);
    QCoro::Task<void> actTask(QString action, Link link);
    QCoro::Task<void> editTask(Link link);
    QCoro::Task<void> presetsTask();

    // QML entry points; they never throw.
    Q_INVOKABLE void start() { load(); }
    Q_INVOKABLE void load();
    Q_INVOKABLE void choose(const QString &chip);
    Q_INVOKABLE void open(const Link &link);
    Q_INVOKABLE void menu(const Link &link);
    Q_INVOKABLE void edit(const Link &link = {});
    Q_INVOKABLE void addPresets();

signals:
    void changed();

private:
    bool m_loading = true;
    QVariant m_error;
    QList<Link> m_links;
    QList<LinkPreset> m_presets;
    QString m_selected;
    QString m_search;
};

// The add/edit form sheet's state: the category and pin chosen, the address error and the
// save. `saved` tells the sheet to close with true.
class LinkFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Link link READ link WRITE setLink NOTIFY changed)
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(QString cat READ cat WRITE setCat NOTIFY changed)
    Q_PROPERTY(bool pin READ pin WRITE setPin NOTIFY changed)
    Q_PROPERTY(QString urlError READ urlError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
public:
    explicit LinkFormController(QObject *parent = nullptr);

    Link link() const { return m_link; }
    void setLink(const Link &link);
    bool isNew() const { return !m_link.present; }
    QString cat() const { return m_cat; }
    void setCat(const QString &cat);
    bool pin() const { return m_pin; }
    void setPin(bool pin);
    QString urlError() const { return m_urlError; }
    bool busy() const { return m_busy; }
    // LinkChip values (key, label, icon) in order.
    QVariantList categories() const;

    // True when saved.
    QCoro::Task<bool> saveTask(QString url, QString title, QString note);
    Q_INVOKABLE void save(const QString &url, const QString &title, const QString &note);

signals:
    void changed();
    void saved();

private:
    Link m_link;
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
    // LinkPreset values.
    Q_PROPERTY(QVariantList presets READ presets WRITE setPresets NOTIFY changed)
    Q_PROPERTY(QVariantList picked READ picked NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    explicit LinkPresetPicks(QObject *parent = nullptr) : QObject(parent) {}

    QVariantList presets() const;
    void setPresets(const QVariantList &presets);
    void setPresetList(const QList<LinkPreset> &presets);
    QVariantList picked() const;
    int revision() const { return m_revision; }

    Q_INVOKABLE static bool locked(const LinkPreset &preset) { return preset.have; }
    Q_INVOKABLE bool ticked(const LinkPreset &preset, int rev = 0) const;
    Q_INVOKABLE void toggle(const LinkPreset &preset);
    // "host · category label".
    Q_INVOKABLE static QString subtitle(const LinkPreset &preset, int rev = 0);

signals:
    void changed();

private:
    QList<LinkPreset> m_presets;
    QList<qint64> m_picked;
    int m_revision = 0;
};
