/*
 * Drives the links board, the form for one link and the ticking of suggested links.
 * LinksController loads links and presets with one request, derives the board from them on each
 * read, and reloads after a successful post instead of patching its lists. User actions start as
 * detached coroutines that pass through a sheet or dialog where needed and end in a post, a reload
 * or a launched address. Any of these objects may be destroyed during an await, so the coroutines
 * hold a QPointer and test it before they touch members again.
 */
#include "features/links/links_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/common/plain_share.h"
#include "features/links/links_board.h"
#include "features/links/links_sheets.h"

#include <QPointer>

#include <exception>
#include <optional>

namespace {
const QString kArea = QStringLiteral("links");
const QString kLinks = QStringLiteral("links");

QString t(const QString &key) { return AppTranslations::I().tr(key); }
QString glyph(char16_t code) { return QString(QChar(code)); }

// openTask() starts this detached. Catching everything here keeps a failed report away from the
// user, whose link opens regardless.
QCoro::Task<void> reportClick(qint64 id)
{
    try {
        co_await ApiClient::I().post(kLinks, LinksBoard::LinkPost::on(QStringLiteral("click"), id).toJson());
    } catch (...) {
        // The report is best effort: nothing is shown.
    }
}

QVariantList tiles(const QList<Link> &links)
{
    QVariantList out;
    for (const Link &l : links)
        out.append(QVariant::fromValue(LinksController::tile(l)));
    return out;
}

// T must be known to the meta-type system, as Link and LinkPreset are through their declarations,
// for the values to be readable from QML.
template<typename T>
QVariantList values(const QList<T> &list)
{
    QVariantList out;
    for (const T &v : list)
        out.append(QVariant::fromValue(v));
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
    // No request is sent: the text is applied to the links already loaded the next time board() is
    // read.
    m_search = text;
    emit changed();
}

QVariantList LinksController::links() const { return values(m_links); }

QVariantList LinksController::presets() const { return values(m_presets); }

LinkTileView LinksController::tile(const Link &link)
{
    // The kind decides both images. A known kind gets its own glyph and an empty favicon address;
    // other hosts get the generic glyph and, when a service is set and the host is plain, a
    // favicon address.
    const QString kind = LinksBoard::hostKind(link.host);
    LinkTileView t;
    t.link = link;
    t.id = link.id;
    t.title = link.title;
    t.host = link.host;
    t.note = link.note;
    t.icon = LinksBoard::hostIcon(kind);
    t.branded = !kind.isEmpty();
    t.favicon = LinksBoard::faviconUrl(link.host, AppConfig::faviconService());
    return t;
}

// Nothing is cached, so any change to the links, the chosen category or the search must emit
// changed() for the view to read a fresh board.
LinkBoardView LinksController::board() const
{
    const LinksBoard::Board b = LinksBoard::derive(m_links, m_selected, m_search);
    LinkBoardView out;
    for (const LinksBoard::Chip &c : b.chips) {
        LinkChip chip;
        chip.key = c.key;
        // Labels are translation keys, not translated text. The empty key stands for all links and
        // has a label of its own and no icon.
        chip.label = c.key.isEmpty() ? QStringLiteral("links.all") : LinksBoard::categoryLabel(c.key);
        chip.icon = c.key.isEmpty() ? QString() : LinksBoard::categoryIcon(c.key);
        chip.count = c.count;
        chip.selected = c.selected;
        out.chips.append(QVariant::fromValue(chip));
    }
    for (const LinksBoard::Section &s : b.sections) {
        // A section reuses the LinkChip type with its links filled in; count and selected are not
        // set for it.
        LinkChip section;
        section.key = s.key;
        section.label = LinksBoard::categoryLabel(s.key);
        section.icon = LinksBoard::categoryIcon(s.key);
        section.links = tiles(s.links);
        out.sections.append(QVariant::fromValue(section));
    }
    out.pinned = tiles(b.pinned);
    return out;
}

QList<LinkAction> LinksController::menuActions(const Link &link)
{
    const auto entry = [](const char *key, const char *label, char16_t icon, bool danger = false) {
        return LinkAction{QString::fromLatin1(key), QString::fromLatin1(label), glyph(icon), danger};
    };
    QList<LinkAction> out{entry("open", "links.open", 0xE5DE), entry("copy", "links.copy", 0xE1CA)};
    // Without the right to edit, the menu ends after "open" and "copy".
    if (!link.canEdit)
        return out;
    // Both entries have the key "pin" and differ in label alone; actTask() posts the same action
    // for either, without saying which state is wanted.
    if (link.pin)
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
    // The old error goes before the request starts, so it is not shown while a retry is running.
    m_error = QVariant();
    emit changed();
    std::optional<QVariantMap> reply;
    // The exception is stored and not handled in the catch block, so that both outcomes pass the
    // check on self before a member is written.
    std::exception_ptr failure;
    try {
        reply = co_await ApiClient::I().get(kLinks);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (reply) {
        // The lists are replaced on success alone; after a failure the earlier links and presets
        // stay, next to the error.
        m_links.clear();
        for (const QVariantMap &l : JsonRead::listv(*reply, QStringLiteral("data")))
            m_links.append(Link::fromJson(l));
        m_presets.clear();
        for (const QVariantMap &p : JsonRead::listv(*reply, QStringLiteral("presets")))
            m_presets.append(LinkPreset::fromJson(p));
    } else {
        m_error = failureValue(failure);
    }
    m_loading = false;
    emit changed();
}

// True means that the post succeeded. A reload that fails afterwards does not change this, because
// loadTask() keeps its failure in m_error. The post is taken by value so that it lives in the
// coroutine across the awaits.
QCoro::Task<bool> LinksController::postTask(LinksBoard::LinkPost post)
{
    QPointer<LinksController> self(this);
    try {
        co_await ApiClient::I().post(kLinks, post.toJson());
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return false;
    }
    // Without a controller there is no board to refresh, but the post has still succeeded.
    if (self)
        co_await self->loadTask();
    co_return true;
}

QCoro::Task<void> LinksController::openTask(Link link)
{
    // Not awaited, so a slow report does not delay the opening.
    runDetached(reportClick(link.id), kArea);
    const QString url = link.url;
    // The address comes from a record, so it is checked before it is handed on; a refused one ends
    // in an error message.
    if (!Launch::allowed(url)) {
        Toast::I().error(t(QStringLiteral("err.bad_url")));
        co_return;
    }
    co_await Launch::url(url);
}

QCoro::Task<void> LinksController::menuTask(Link link)
{
    QPointer<LinksController> self(this);
    const QString chosen = co_await showLinkActionSheet(link, menuActions(link));
    // A null string means that nothing was chosen in the sheet.
    if (!self || chosen.isNull())
        co_return;
    co_await self->actTask(chosen, link);
}

// Carries out a menu key. The editing actions test canEdit again and do not rely on the menu
// having hidden them; a key that is unknown or not permitted does nothing.
QCoro::Task<void> LinksController::actTask(QString action, Link link)
{
    QPointer<LinksController> self(this);
    const qint64 id = link.id;
    const bool canEdit = link.canEdit;
    if (action == QLatin1String("open")) {
        co_await openTask(link);
    } else if (action == QLatin1String("copy")) {
        PlainShare::copy(link.url);
        Toast::I().success(t(QStringLiteral("links.copied")));
    } else if (action == QLatin1String("pin") && canEdit) {
        co_await postTask(LinksBoard::LinkPost::on(QStringLiteral("pin"), id));
    } else if (action == QLatin1String("edit") && canEdit) {
        co_await editTask(link);
    } else if (action == QLatin1String("delete") && canEdit) {
        const bool sure = co_await confirmDialog(t(QStringLiteral("links.confirm_delete")), true,
                                                 t(QStringLiteral("links.delete")));
        // The controller may have gone while the question was open, so a yes alone is not enough
        // to go on.
        if (sure && self)
            co_await self->postTask(LinksBoard::LinkPost::on(QStringLiteral("delete"), id));
    }
}

QCoro::Task<void> LinksController::editTask(Link link)
{
    QPointer<LinksController> self(this);
    const bool saved = co_await showLinkFormSheet(link);
    // Nothing is posted here; the board is reloaded when the sheet reports a save and left alone
    // otherwise.
    if (self && saved)
        co_await self->loadTask();
}

QCoro::Task<void> LinksController::presetsTask()
{
    QPointer<LinksController> self(this);
    const QList<qint64> ids = co_await showLinkPresetsSheet(m_presets);
    // An empty list covers both closing the sheet and confirming with nothing ticked, so no empty
    // post is sent.
    if (!self || ids.isEmpty())
        co_return;
    // postTask() has already reloaded the board when it returns, so the message follows the new
    // links. No member is used after this await, so self needs no further check.
    const bool posted = co_await self->postTask(LinksBoard::LinkPost::presets(ids));
    if (posted)
        Toast::I().success(t(QStringLiteral("links.saved")));
}

void LinksController::load() { runDetached(loadTask(), kArea); }

void LinksController::choose(const QString &chip)
{
    // With "tools" chosen, a tap on "tools" goes back to all links, while a tap on "firmware"
    // switches to that category.
    m_selected = LinksBoard::toggled(m_selected, chip);
    emit changed();
}

// The tasks take the link by value, so each detached coroutine works on its own copy even after
// the caller's reference has ended.
void LinksController::open(const Link &link) { runDetached(openTask(link), kArea); }
void LinksController::menu(const Link &link) { runDetached(menuTask(link), kArea); }
void LinksController::edit(const Link &link) { runDetached(editTask(link), kArea); }
void LinksController::addPresets() { runDetached(presetsTask(), kArea); }

// ---------------------------------------------------------------------------------------------
// LinkFormController

LinkFormController::LinkFormController(QObject *parent) : QObject(parent) {}

// There is no test for an equal link: setting one again also throws away a category or pin changed
// in the form.
void LinkFormController::setLink(const Link &link)
{
    m_link = link;
    m_cat = LinksBoard::formCategory(link);
    m_pin = link.pin;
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
    for (const QString &key : LinksBoard::categories()) {
        LinkChip c;
        c.key = key;
        c.label = LinksBoard::categoryLabel(key);
        c.icon = LinksBoard::categoryIcon(key);
        out.append(QVariant::fromValue(c));
    }
    return out;
}

// Resolves to true when the post succeeded, even if the form has gone by then. The texts are taken
// by value because save() returns while this is still running.
QCoro::Task<bool> LinkFormController::saveTask(QString url, QString title, QString note)
{
    QPointer<LinkFormController> self(this);
    // An address of nothing but spaces counts as missing. This ends before m_busy is set, so there
    // is no busy state to undo.
    if (url.trimmed().isEmpty()) {
        m_urlError = t(QStringLiteral("val.required"));
        emit changed();
        co_return false;
    }
    m_urlError.clear();
    m_busy = true;
    emit changed();
    const std::optional<qint64> id = isNew() ? std::nullopt : std::optional<qint64>(m_link.id);
    // Category and pin are read before the await, so changing them during the save does not alter
    // what is sent.
    const LinksBoard::LinkPost post = LinksBoard::LinkPost::save(id, url, title, note, m_cat, m_pin);
    bool saved = false;
    try {
        co_await ApiClient::I().post(kLinks, post.toJson());
        saved = true;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    // A failure has been shown by now, with or without a form; the success message and saved()
    // need the form to be there still.
    if (!self)
        co_return saved;
    // Cleared after success and failure alike, and before saved() is emitted, so its receivers
    // find the form idle.
    self->m_busy = false;
    emit self->changed();
    if (saved) {
        Toast::I().success(t(QStringLiteral("links.saved")));
        // The local bool hides the signal's name, so the signal is reached through self. The form
        // is not touched after this, so a receiver may close it.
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

QVariantList LinkPresetPicks::presets() const { return values(m_presets); }

void LinkPresetPicks::setPresets(const QVariantList &presets)
{
    QList<LinkPreset> list;
    // Entries of another type become empty presets and are not skipped, so the list keeps its
    // length.
    for (const QVariant &p : presets)
        list.append(LinkPreset::of(p));
    setPresetList(list);
}

void LinkPresetPicks::setPresetList(const QList<LinkPreset> &presets)
{
    m_presets = presets;
    // A new list starts with fresh ticks, and earlier choices are dropped. The picks hold ids and
    // not positions.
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

// A locked preset reads as ticked whatever m_picked holds. The unnamed int does not affect the
// result; passing a value that changes makes a QML binding call this again.
bool LinkPresetPicks::ticked(const LinkPreset &preset, int) const { return locked(preset) || m_picked.contains(preset.id); }

void LinkPresetPicks::toggle(const LinkPreset &preset)
{
    // Locked presets keep their tick, and m_revision does not move because nothing changed.
    if (locked(preset))
        return;
    const qint64 id = preset.id;
    if (m_picked.contains(id))
        m_picked.removeAll(id);
    else
        m_picked.append(id);
    ++m_revision;
    emit changed();
}

QString LinkPresetPicks::subtitle(const LinkPreset &preset, int)
{
    // The category label is translated here, so the result is finished text and not a key like the
    // labels of the chips.
    return preset.host + QStringLiteral(" · ") + t(LinksBoard::categoryLabel(preset.cat));
}
