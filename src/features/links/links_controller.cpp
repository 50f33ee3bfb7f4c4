#include "features/links/links_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/sheet_names.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/common/plain_share.h"
#include "features/links/links_board.h"

#include <QPointer>

#include <exception>
#include <optional>

namespace {
const QString kArea = QStringLiteral("links");
const QString kLinks = QStringLiteral("links");

QString t(const QString &key) { return AppTranslations::I().tr(key); }
QString glyph(char16_t code) { return QString(QChar(code)); }

QCoro::Task<void> reportClick(qint64 id)
{
    try {
        co_await ApiClient::I().post(kLinks, LinksBoard::actionBody(QStringLiteral("click"), id));
    } catch (...) {
        // The report is best effort: nothing is shown.
    }
}

qint64 idOf(const QVariantMap &link) { return JsonRead::intv(link, QStringLiteral("id")); }

QVariantList tiles(const QVariantList &links)
{
    QVariantList out;
    for (const QVariant &l : links)
        out.append(LinksController::tile(l.toMap()));
    return out;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// LinksController

LinksController::LinksController(QObject *parent) : QObject(parent) {}

void LinksController::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    emit changed();
}

QVariantMap LinksController::tile(const QVariantMap &link)
{
    const QString host = JsonRead::str(link, QStringLiteral("host"));
    const QString kind = LinksBoard::hostKind(host);
    return {{QStringLiteral("link"), link},
            {QStringLiteral("id"), idOf(link)},
            {QStringLiteral("title"), JsonRead::str(link, QStringLiteral("title"))},
            {QStringLiteral("host"), host},
            {QStringLiteral("note"), JsonRead::str(link, QStringLiteral("note"))},
            {QStringLiteral("icon"), LinksBoard::hostIcon(kind)},
            {QStringLiteral("branded"), !kind.isEmpty()},
            {QStringLiteral("favicon"), LinksBoard::faviconUrl(host, AppConfig::faviconService())}};
}

QVariantMap LinksController::board() const
{
    const LinksBoard::Board b = LinksBoard::derive(m_links, m_selected, m_search);
    QVariantList chips;
    for (const LinksBoard::Chip &c : b.chips) {
        const QString label = c.key.isEmpty() ? QStringLiteral("links.all") : LinksBoard::categoryLabel(c.key);
        chips.append(QVariantMap{{QStringLiteral("key"), c.key},
                                 {QStringLiteral("label"), label},
                                 {QStringLiteral("icon"), c.key.isEmpty() ? QString() : LinksBoard::categoryIcon(c.key)},
                                 {QStringLiteral("count"), c.count},
                                 {QStringLiteral("selected"), c.selected}});
    }
    QVariantList sections;
    for (const LinksBoard::Section &s : b.sections)
        sections.append(QVariantMap{{QStringLiteral("key"), s.key},
                                    {QStringLiteral("label"), LinksBoard::categoryLabel(s.key)},
                                    {QStringLiteral("icon"), LinksBoard::categoryIcon(s.key)},
                                    {QStringLiteral("links"), tiles(s.links)}});
    return {{QStringLiteral("chips"), chips},
            {QStringLiteral("pinned"), tiles(b.pinned)},
            {QStringLiteral("sections"), sections}};
}

QVariantList LinksController::menuActions(const QVariantMap &link)
{
    const auto entry = [](const char *key, const char *label, char16_t icon, bool danger = false) {
        return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("label"), QString::fromLatin1(label)},
                           {QStringLiteral("icon"), glyph(icon)},
                           {QStringLiteral("danger"), danger}};
    };
    QVariantList out{entry("open", "links.open", 0xE5DE), entry("copy", "links.copy", 0xE1CA)};
    if (!JsonRead::boolv(link, QStringLiteral("can_edit")))
        return out;
    if (JsonRead::boolv(link, QStringLiteral("pin")))
        out.append(entry("pin", "links.unpin", 0xE3E2));
    else
        out.append(entry("pin", "links.pin", 0xE3E2));
    out.append(entry("edit", "links.edit", 0xE3B4));
    out.append(entry("delete", "links.delete", 0xE4A6, true));
    return out;
}

int LinksController::columns(double width) { return LinksBoard::columns(width); }

double LinksController::tileWidth(double width, int columns) { return LinksBoard::tileWidth(width, columns); }

QCoro::Task<void> LinksController::loadTask()
{
    QPointer<LinksController> self(this);
    m_error = QVariant();
    emit changed();
    std::optional<QVariantMap> reply;
    std::exception_ptr failure;
    try {
        reply = co_await ApiClient::I().get(kLinks);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (reply) {
        m_links.clear();
        for (const QVariantMap &l : JsonRead::listv(*reply, QStringLiteral("data")))
            m_links.append(l);
        m_presets.clear();
        for (const QVariantMap &p : JsonRead::listv(*reply, QStringLiteral("presets")))
            m_presets.append(p);
    } else {
        m_error = failureValue(failure);
    }
    m_loading = false;
    emit changed();
}

QCoro::Task<bool> LinksController::postTask(QVariantMap body)
{
    QPointer<LinksController> self(this);
    try {
        co_await ApiClient::I().post(kLinks, body);
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return false;
    }
    if (self)
        co_await self->loadTask();
    co_return true;
}

QCoro::Task<void> LinksController::openTask(QVariantMap link)
{
    runDetached(reportClick(idOf(link)), kArea);
    const QString url = JsonRead::str(link, QStringLiteral("url"));
    if (!Launch::allowed(url)) {
        Toast::I().error(t(QStringLiteral("err.bad_url")));
        co_return;
    }
    co_await Launch::url(url);
}

QCoro::Task<void> LinksController::menuTask(QVariantMap link)
{
    QPointer<LinksController> self(this);
    QVariantMap args;
    args.insert(QStringLiteral("link"), link);
    args.insert(QStringLiteral("actions"), menuActions(link));
    const QVariant chosen = co_await showAppSheet(Sheets::LinkActionSheet, args);
    if (!self || chosen.typeId() != QMetaType::QString)
        co_return;
    co_await self->actTask(chosen.toString(), link);
}

QCoro::Task<void> LinksController::actTask(QString action, QVariantMap link)
{
    QPointer<LinksController> self(this);
    const qint64 id = idOf(link);
    const bool canEdit = JsonRead::boolv(link, QStringLiteral("can_edit"));
    if (action == QLatin1String("open")) {
        co_await openTask(link);
    } else if (action == QLatin1String("copy")) {
        PlainShare::copy(JsonRead::str(link, QStringLiteral("url")));
        Toast::I().success(t(QStringLiteral("links.copied")));
    } else if (action == QLatin1String("pin") && canEdit) {
        co_await postTask(LinksBoard::actionBody(QStringLiteral("pin"), id));
    } else if (action == QLatin1String("edit") && canEdit) {
        co_await editTask(link);
    } else if (action == QLatin1String("delete") && canEdit) {
        const bool sure = co_await confirmDialog(t(QStringLiteral("links.confirm_delete")), true,
                                                 t(QStringLiteral("links.delete")));
        if (sure && self)
            co_await self->postTask(LinksBoard::actionBody(QStringLiteral("delete"), id));
    }
}

QCoro::Task<void> LinksController::editTask(QVariantMap link)
{
    QPointer<LinksController> self(this);
    QVariantMap args;
    args.insert(QStringLiteral("link"), link);
    const QVariant result = co_await showAppSheet(Sheets::LinkFormSheet, args);
    if (self && result.typeId() == QMetaType::Bool && result.toBool())
        co_await self->loadTask();
}

QCoro::Task<void> LinksController::presetsTask()
{
    QPointer<LinksController> self(this);
    QVariantMap args;
    args.insert(QStringLiteral("presets"), m_presets);
    const QVariant result = co_await showAppSheet(Sheets::LinkPresetsSheet, args);
    if (!self)
        co_return;
    QList<qint64> ids;
    for (const QVariant &v : result.toList())
        ids.append(v.toLongLong());
    if (ids.isEmpty())
        co_return;
    const bool posted = co_await self->postTask(LinksBoard::presetsBody(ids));
    if (posted)
        Toast::I().success(t(QStringLiteral("links.saved")));
}

void LinksController::load() { runDetached(loadTask(), kArea); }

void LinksController::choose(const QString &chip)
{
    m_selected = LinksBoard::toggled(m_selected, chip);
    emit changed();
}

void LinksController::open(const QVariantMap &link) { runDetached(openTask(link), kArea); }
void LinksController::menu(const QVariantMap &link) { runDetached(menuTask(link), kArea); }
void LinksController::edit(const QVariantMap &link) { runDetached(editTask(link), kArea); }
void LinksController::addPresets() { runDetached(presetsTask(), kArea); }

// ---------------------------------------------------------------------------------------------
// LinkFormController

LinkFormController::LinkFormController(QObject *parent) : QObject(parent) {}

void LinkFormController::setLink(const QVariantMap &link)
{
    m_link = link;
    m_cat = LinksBoard::formCategory(link);
    m_pin = JsonRead::boolv(link, QStringLiteral("pin"));
    emit changed();
}

void LinkFormController::setCat(const QString &cat)
{
    if (cat == m_cat)
        return;
    m_cat = cat;
    emit changed();
}

void LinkFormController::setPin(bool pin)
{
    if (pin == m_pin)
        return;
    m_pin = pin;
    emit changed();
}

QVariantList LinkFormController::categories() const
{
    QVariantList out;
    for (const QString &key : LinksBoard::categories())
        out.append(QVariantMap{{QStringLiteral("key"), key},
                               {QStringLiteral("label"), LinksBoard::categoryLabel(key)},
                               {QStringLiteral("icon"), LinksBoard::categoryIcon(key)}});
    return out;
}

QCoro::Task<bool> LinkFormController::saveTask(QString url, QString title, QString note)
{
    QPointer<LinkFormController> self(this);
    if (url.trimmed().isEmpty()) {
        m_urlError = t(QStringLiteral("val.required"));
        emit changed();
        co_return false;
    }
    m_urlError.clear();
    m_busy = true;
    emit changed();
    const std::optional<qint64> id = isNew() ? std::nullopt : std::optional<qint64>(idOf(m_link));
    const QVariantMap body = LinksBoard::saveBody(id, url, title, note, m_cat, m_pin);
    bool saved = false;
    try {
        co_await ApiClient::I().post(kLinks, body);
        saved = true;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (!self)
        co_return saved;
    self->m_busy = false;
    emit self->changed();
    if (saved) {
        Toast::I().success(t(QStringLiteral("links.saved")));
        emit self->saved();
    }
    co_return saved;
}

void LinkFormController::save(const QString &url, const QString &title, const QString &note)
{
    runDetached(saveTask(url, title, note), kArea);
}

// ---------------------------------------------------------------------------------------------
// LinkPresetPicks

void LinkPresetPicks::setPresets(const QVariantList &presets)
{
    m_presets = presets;
    m_picked = LinksBoard::initialPicks(presets);
    ++m_revision;
    emit changed();
}

QVariantList LinkPresetPicks::picked() const
{
    QVariantList out;
    for (const qint64 id : m_picked)
        out.append(id);
    return out;
}

bool LinkPresetPicks::locked(const QVariantMap &preset) { return JsonRead::boolv(preset, QStringLiteral("have")); }

bool LinkPresetPicks::ticked(const QVariantMap &preset, int) const
{
    return locked(preset) || m_picked.contains(LinksBoard::presetId(preset));
}

void LinkPresetPicks::toggle(const QVariantMap &preset)
{
    if (locked(preset))
        return;
    const qint64 id = LinksBoard::presetId(preset);
    if (m_picked.contains(id))
        m_picked.removeAll(id);
    else
        m_picked.append(id);
    ++m_revision;
    emit changed();
}

QString LinkPresetPicks::subtitle(const QVariantMap &preset, int)
{
    return JsonRead::str(preset, QStringLiteral("host")) + QStringLiteral(" · ")
           + t(LinksBoard::categoryLabel(JsonRead::str(preset, QStringLiteral("cat"))));
}
