/*
 * Serves settings, drafts and session tokens from one process-wide State: plain values go straight
 * to the KvStore, while tokens go to the system's credential store when it answers. start() opens
 * the file and launches readSecrets(), which reconciles the credential store, the file and the
 * sign-out mark before it opens the gate. Token writes pass through writeSecret(), which gives
 * that read a limited time, then putSecret(). When the time runs out, the run keeps its tokens in
 * memory and queues changes until readSecrets() resumes. Call start() before any setter: opening
 * the store discards values set earlier.
 */
#include "core/storage/app_storage.h"
#include "core/utils/log.h"

#include "core/platform/channels.h"
#include "core/storage/data_dir.h"
#include "core/storage/kv_store.h"
#include "core/storage/private_temp.h"
#include "core/storage/secrets_gate.h"
#include "core/storage/secrets_wait.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"

#include <QDebug>
#include <QLocale>

#include <QCoro/QCoroSignal>

#include <chrono>
#include <exception>
#include <memory>

namespace {
struct State
{
    // Lives in "morvelta.json" inside the data folder.
    KvStore store{QStringLiteral("morvelta")};
    QString systemLanguage;
    // Set by readSecrets(): true only when both token reads succeeded, so one failed read puts
    // both tokens in the file.
    bool secure = false;
    bool warnedInsecure = false;
    QHash<QString, QString> secrets; // token, owner_token when kept in the credential store
    // Opens after the tokens are settled, not merely read; its generation number tells a current
    // read from an abandoned one.
    SecretsGate gate;
    // Limit for the start-up read and, separately, for each later store call, so one token write
    // can take longer than this.
    int waitMs = 4000;
    // The start-up read was given up on: this run's tokens live in `secrets` from then on.
    // While the read goes on (`late`), what is set waits in `pending` (no value: deleted)
    // for the store's answer.
    bool inMemory = false;
    // True from start() until the credential store answers or fails. It turns false before the
    // gate opens, which tells "no answer yet" from "answer being settled".
    bool reading = false;
    bool late = false;
    QHash<QString, std::optional<QString>> pending;
};

State &st()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // sources are set up.
    static State s;
    return s;
}

// The same key names serve the credential store and the file, which lets a token move between them
// unchanged.
const QString kToken = QStringLiteral("token");
const QString kOwnerToken = QStringLiteral("owner_token");
// Set by a sign-out, cleared by the next sign-in that is kept: tokens found meanwhile are stale.
const QString kSignedOut = QStringLiteral("signed_out");

QString secureChannel() { return QString::fromLatin1(Channels::SecureStore); }

// The fallback covers a missing or null value only; a stored empty string is returned as it is.
QString readText(const QString &key, const QString &fallback = {})
{
    const QVariant v = st().store.value(key);
    return v.isValid() && !v.isNull() ? v.toString() : fallback;
}

QVariantMap secretArgs(const QString &key)
{
    return QVariantMap{{QStringLiteral("key"), key}};
}

QVariantMap secretArgs(const QString &key, const QString &value)
{
    return QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
}

void warnInsecure(const QString &code)
{
    qCWarning(lcStore).noquote() << QStringLiteral("no credential store (%1); session tokens stay in the "
                                           "owner-only store file").arg(code);
}

// One call to the credential store, given up after the store's wait: nothing then (the
// call goes on and its outcome is dropped).
QCoro::Task<std::optional<QVariant>> askStore(QString method, QVariantMap args)
{
    struct Call
    {
        std::optional<QVariant> value;
        std::exception_ptr error;
        SecretsGate done;
    };
    // Shared with the detached call, which may finish after this coroutine has given up and
    // returned.
    auto call = std::make_shared<Call>();
    call->done.known = false;
    // The lambda captures nothing on purpose: its parameters are copied into the coroutine frame,
    // whereas captures would die with the temporary lambda at the first suspension.
    runDetached(
        [](QString m, QVariantMap a, std::shared_ptr<Call> c) -> QCoro::Task<void> {
            try {
                c->value.emplace(co_await ChannelRegistry::I().invoke(secureChannel(), m, a));
            } catch (...) {
                // Kept for the waiting side to rethrow; after a timeout nobody reads it and it
                // goes away with the shared record.
                c->error = std::current_exception();
            }
            c->done.open();
        }(std::move(method), std::move(args), call),
        QStringLiteral("credential store"));
    // The call may already have finished inside runDetached(). Its signal has then passed, and
    // waiting for it would use up the whole limit.
    if (!call->done.known)
        co_await qCoro(&call->done, &SecretsGate::answered, std::chrono::milliseconds(st().waitMs));
    if (!call->done.known)
        co_return std::nullopt;
    if (call->error)
        std::rethrow_exception(call->error);
    std::optional<QVariant> out = call->value;
    co_return out;
}

// Converts other stored types with toBool(), so a non-zero number reads as true; guideOff() is
// stricter.
bool readBool(const QString &key, bool fallback)
{
    const QVariant v = st().store.value(key);
    if (!v.isValid() || v.isNull())
        return fallback;
    return v.toBool();
}
} // namespace

KvStore &AppStorage::store() { return st().store; }

QString AppStorage::dataDir() { return DataDir::path(); }

void AppStorage::setDataDir(const QString &dir) { DataDir::set(dir); }

// Separate from the main container: start() does not open it, and until it is opened its values
// stay in memory.
KvStore &AppStorage::cacheBox()
{
    static KvStore store(QStringLiteral("morvelta_cache"));
    return store;
}

void AppStorage::setSystemLanguage(const QString &code) { st().systemLanguage = code; }

QString AppStorage::systemLanguage()
{
    // An environment locale of "C" gives "c" here, which is not in kLanguages, so locale() moves
    // on to its own default.
    if (!st().systemLanguage.isEmpty())
        return st().systemLanguage;
    // "fr_FR" -> "fr"
    return QLocale::system().name().section(u'_', 0, 0).toLower();
}

bool AppStorage::isOpen() { return st().store.isOpen(); }

QCoro::Task<void> AppStorage::init()
{
    start();
    co_await secretsReady();
}

// May be called again: every field tied to an earlier read is reset before the new one is
// launched.
void AppStorage::start()
{
    auto &s = st();
    s.store.open(dataDir());
    PrivateTemp::sweep();
    s.secrets.clear();
    s.secure = false;
    s.inMemory = false;
    s.reading = true;
    s.late = false;
    s.pending.clear();
    // Must be closed before the read is launched. The task starts running at once, and if it
    // finished without suspending, closing the gate afterwards would leave secretsReady() waiting
    // for good.
    s.gate.known = false;
    runDetached(readSecrets(), QStringLiteral("credential store"));
}

QCoro::Task<void> AppStorage::secretsReady()
{
    SecretsGate *gate = &st().gate;
    // Checked again after each wake-up, because another start() may have closed the gate in the
    // meantime.
    while (!gate->known)
        co_await qCoro(gate, &SecretsGate::answered);
}

// True when the start-up read was settled in time, false when this run lives on tokens in memory.
// It stays false after a late answer, since inMemory is not cleared until the next start() or
// reset.
QCoro::Task<bool> SecretsWait::inTime()
{
    auto &s = st();
    // Once one caller has run into the limit, later callers skip the wait, so a locked store
    // delays the run once and not at every token write.
    if (!s.gate.known && !s.late)
        co_await qCoro(&s.gate, &SecretsGate::answered, std::chrono::milliseconds(s.waitMs));
    // Reached with the gate closed but reading false, the answer has come and is only being
    // settled; giving up then would queue changes that nothing would pick up.
    if (!s.gate.known && s.reading && !s.late) {
        s.late = true;
        s.inMemory = true;
        qCWarning(lcStore) << "the credential store did not answer; going on without it";
    }
    if (s.late)
        co_return false;
    // Answered: what it answered is being settled (each store call bounded).
    co_await AppStorage::secretsReady();
    co_return !s.inMemory;
}

bool AppStorage::secretsKnown() { return st().gate.known; }

int SecretsWait::limitMs() { return st().waitMs; }
void SecretsWait::setLimitMs(int ms) { st().waitMs = ms; }

bool AppStorage::signedOutMark()
{
    const QVariant v = st().store.value(kSignedOut);
    return v.isValid() && v.toBool();
}

// Reads both tokens, then settles them in one of three ways: no usable store, an answer after the
// run went on without it, or an answer in time. The gate opens at the end of each.
QCoro::Task<void> AppStorage::readSecrets()
{
    auto &s = st();
    // A later start() or a reset raises the number, so an older read that resumes afterwards
    // leaves the state alone.
    const int generation = ++s.gate.generation;
    const QStringList keys{kToken, kOwnerToken};
    QHash<QString, QString> found;
    QString failure;
    try {
        const QString channel = secureChannel();
        const QString read = QStringLiteral("read");
        for (const QString &key : keys) {
            const QVariantMap args = secretArgs(key);
            const QVariant value = co_await ChannelRegistry::I().invoke(channel, read, args);
            // A token the store does not hold ends up as an empty string, which the code below
            // treats as not found.
            found.insert(key, value.toString());
        }
    } catch (const PlatformException &e) {
        failure = e.code();
    }
    if (generation != s.gate.generation)
        co_return; // reset while the store was asked
    s.reading = false;
    // Cleared before the first putSecret() below, which would otherwise put the values back in the
    // queue. The queue is taken into a local copy, so it can be walked across suspensions.
    const bool late = std::exchange(s.late, false);
    const QHash<QString, std::optional<QString>> pending = std::exchange(s.pending, {});
    const bool signedOut = signedOutMark();
    s.secure = failure.isEmpty();
    if (!s.secure) {
        if (!s.warnedInsecure) {
            s.warnedInsecure = true;
            warnInsecure(failure);
        }
        // Old file tokens go first. In the other order, a token from a sign-in made while waiting
        // would be written and then deleted again.
        if (signedOut) {
            for (const QString &key : keys)
                co_await s.store.remove(key);
        }
        // What this run set while waiting goes where tokens live without a store.
        for (auto it = pending.cbegin(); it != pending.cend(); ++it)
            co_await putSecret(it.key(), it.value());
        s.gate.open();
        co_return;
    }
    if (late) {
        // The run went on signed out or signed in anew: what was set meanwhile is newest,
        // a token held through a sign-out is deleted, and nothing found is used now.
        for (const QString &key : keys) {
            // A queued entry without a value still counts as contained: it means "delete", unlike
            // a key this run never touched. An untouched key with no sign-out mark is left in the
            // store for the next start.
            if (pending.contains(key)) {
                co_await putSecret(key, pending.value(key));
                co_await s.store.remove(key);
            } else if (signedOut) {
                if (!found.value(key).isEmpty())
                    co_await putSecret(key, std::nullopt);
                co_await s.store.remove(key);
            }
        }
        s.gate.open();
        co_return;
    }
    // Tokens left in the file were written by a run whose credential store did not
    // answer, after whatever the store holds: they win, and move over.
    for (const QString &key : keys) {
        const QString inFile = readText(key);
        if (signedOut) {
            // A sign-out the store missed (locked at the time): forget what it still holds.
            if (!found.value(key).isEmpty())
                co_await putSecret(key, std::nullopt);
            co_await s.store.remove(key);
        } else if (!inFile.isEmpty()) {
            // The file copy goes only after the store has taken the token. If it refuses, this run
            // uses the copy in memory and the next start tries the move again.
            if (co_await putSecret(key, inFile))
                co_await s.store.remove(key);
        } else if (!found.value(key).isEmpty()) {
            s.secrets.insert(key, found.value(key));
        }
    }
    // Opened last, so whoever waits in secretsReady() sees the final tokens.
    s.gate.open();
}

bool AppStorage::secureTokens() { return st().secure; }

QCoro::Task<bool> AppStorage::writeSecret(QString key, std::optional<QString> value)
{
    // The result is not needed: putSecret() looks at the late flag itself and queues the value
    // when the read is still out.
    co_await SecretsWait::inTime();
    co_return co_await putSecret(std::move(key), std::move(value));
}

// Updates memory first, so token() sees the change even if the store is slow or refuses, then
// picks the queue, the credential store or the file. The result says whether the value will
// outlast this run.
QCoro::Task<bool> AppStorage::putSecret(QString key, std::optional<QString> value)
{
    auto &s = st();
    // An empty string counts as a deletion for memory, the queue and the credential store.
    const bool write = value && !value->isEmpty();
    bool kept = true;
    if (write)
        s.secrets.insert(key, *value);
    else
        s.secrets.remove(key);
    if (s.late) {
        s.pending.insert(key, write ? value : std::nullopt);
        // Queued is not kept: the run may end before the store answers.
        kept = false;
    } else if (s.secure) {
        const QString method = write ? QStringLiteral("write") : QStringLiteral("delete");
        const QVariantMap args = write ? secretArgs(key, *value) : secretArgs(key);
        QString failure;
        try {
            // No value means the limit passed. The call itself goes on and may still succeed, but
            // it is reported as not kept.
            if (!co_await askStore(method, args))
                failure = QStringLiteral("no answer");
        } catch (const PlatformException &e) {
            failure = e.code();
        }
        if (!failure.isEmpty()) {
            qCWarning(lcStore).noquote() << QStringLiteral("credential store write failed: %1").arg(failure);
            kept = false;
        }
    } else if (value) {
        co_await s.store.put(key, *value);
    } else {
        co_await s.store.remove(key);
    }
    // Only a kept session token ends the signed-out state. If the mark went while the store still
    // held the previous token, the next start would take that one up again.
    if (kept && write && key == kToken)
        co_await s.store.remove(kSignedOut);
    co_return kept;
}

// Memory is the source with a credential store or after a timed-out read; otherwise the file is.
QString AppStorage::token()
{
    return st().secure || st().inMemory ? st().secrets.value(kToken) : readText(kToken);
}

QCoro::Task<bool> AppStorage::setToken(QString token) { return writeSecret(kToken, token); }

QString AppStorage::ownerToken()
{
    return st().secure || st().inMemory ? st().secrets.value(kOwnerToken) : readText(kOwnerToken);
}

QCoro::Task<void> AppStorage::setOwnerToken(std::optional<QString> token)
{
    co_await writeSecret(kOwnerToken, std::move(token));
}

// The type test turns a missing or malformed entry into "no profile" instead of an empty map.
std::optional<QVariantMap> AppStorage::profile()
{
    const QVariant v = st().store.value(QStringLiteral("profile"));
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

QCoro::Task<void> AppStorage::setProfile(QVariantMap profile)
{
    return st().store.put(QStringLiteral("profile"), profile);
}

// The stored choice wins, then the system language, then Arabic. With nothing stored, "fr_FR"
// gives "fr", while "es_ES" is not supported and gives "ar".
QString AppStorage::locale()
{
    const QString stored = readText(QStringLiteral("locale"));
    if (kLanguages.contains(stored))
        return stored;
    const QString sys = systemLanguage();
    if (kLanguages.contains(sys))
        return sys;
    return QStringLiteral("ar");
}

QCoro::Task<void> AppStorage::setLocale(QString code) { return st().store.put(QStringLiteral("locale"), code); }

QString AppStorage::themeMode() { return readText(QStringLiteral("theme_mode"), QStringLiteral("auto")); }
QCoro::Task<void> AppStorage::setThemeMode(QString mode) { return st().store.put(QStringLiteral("theme_mode"), mode); }

bool AppStorage::motion() { return readBool(QStringLiteral("motion"), true); }
QCoro::Task<void> AppStorage::setMotion(bool on) { return st().store.put(QStringLiteral("motion"), on); }

QString AppStorage::updateSkipped() { return readText(QStringLiteral("update_skipped")); }
// No value removes the entry, after which updateSkipped() returns an empty string.
QCoro::Task<void> AppStorage::setUpdateSkipped(std::optional<QString> version)
{
    if (!version)
        return st().store.remove(QStringLiteral("update_skipped"));
    return st().store.put(QStringLiteral("update_skipped"), *version);
}

QString AppStorage::waMode() { return readText(QStringLiteral("wa_mode")); }
QCoro::Task<void> AppStorage::setWaMode(QString mode) { return st().store.put(QStringLiteral("wa_mode"), mode); }

bool AppStorage::waAfterStatus() { return readBool(QStringLiteral("wa_after_status"), true); }
QCoro::Task<void> AppStorage::setWaAfterStatus(bool on)
{
    return st().store.put(QStringLiteral("wa_after_status"), on);
}

QString AppStorage::buyMode() { return readText(QStringLiteral("buy_mode"), QStringLiteral("none")); }
QCoro::Task<void> AppStorage::setBuyMode(QString mode) { return st().store.put(QStringLiteral("buy_mode"), mode); }

QString AppStorage::printProfile() { return readText(QStringLiteral("print_profile"), QStringLiteral("regular")); }
QCoro::Task<void> AppStorage::setPrintProfile(QString profile)
{
    return st().store.put(QStringLiteral("print_profile"), profile);
}

bool AppStorage::guideOff()
{
    // Only a stored true counts.
    const QVariant v = st().store.value(QStringLiteral("guide_off"));
    // A stored 1 or "true" would pass toBool(), so the type is tested too.
    return v.typeId() == QMetaType::Bool && v.toBool();
}
QCoro::Task<void> AppStorage::setGuideOff(bool off) { return st().store.put(QStringLiteral("guide_off"), off); }

QString AppStorage::lastEmail() { return readText(QStringLiteral("last_email")); }
QCoro::Task<void> AppStorage::setLastEmail(QString email)
{
    return st().store.put(QStringLiteral("last_email"), email);
}

QList<int> AppStorage::annHidden()
{
    QList<int> out;
    const QVariant v = st().store.value(QStringLiteral("ann_hidden"));
    if (v.typeId() != QMetaType::QVariantList)
        return out;
    for (const QVariant &e : v.toList()) {
        bool ok = false;
        const int id = e.toInt(&ok);
        // Entries that are not numbers are skipped and the rest of the list is still used.
        if (ok)
            out.append(id);
    }
    return out;
}

QCoro::Task<void> AppStorage::hideAnn(int id)
{
    QList<int> ids = annHidden();
    // Hiding an id again moves it to the end, where it counts as the newest.
    ids.removeAll(id);
    // Trimmed before the new id is added: with 31 others stored, the oldest is dropped, 30 remain,
    // and the new id makes 31.
    if (ids.size() > 30)
        ids = ids.mid(ids.size() - 30);
    ids.append(id);
    QVariantList list;
    for (int i : ids)
        list.append(i);
    return st().store.put(QStringLiteral("ann_hidden"), list);
}

bool AppStorage::pushEnabled() { return readBool(QStringLiteral("push_enabled"), true); }
QCoro::Task<void> AppStorage::setPushEnabled(bool on) { return st().store.put(QStringLiteral("push_enabled"), on); }

QString AppStorage::installationId() { return readText(QStringLiteral("installation_id")); }
QCoro::Task<void> AppStorage::setInstallationId(QString id)
{
    return st().store.put(QStringLiteral("installation_id"), id);
}

// Returns the fields of a record that holds its save time under "t" and the fields under "v".
std::optional<QVariantMap> AppStorage::draft(const QString &name)
{
    const QString key = QStringLiteral("draft_") + name;
    const QVariant v = st().store.value(key);
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap rec = v.toMap();
    const qint64 t = rec.value(QStringLiteral("t")).toLongLong();
    // Strictly greater, so a draft exactly 72 hours old is still returned.
    if (Clock::nowMs() - t > kDraftMaxAgeMs) {
        // An expired draft is removed when read.
        auto pending = st().store.remove(key);
        // The task can be dropped: it starts at once and KvStore::remove() never suspends, so the
        // removal is already done.
        Q_UNUSED(pending);
        return std::nullopt;
    }
    const QVariant fields = rec.value(QStringLiteral("v"));
    if (fields.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return fields.toMap();
}

QCoro::Task<void> AppStorage::setDraft(QString name, QVariantMap fields)
{
    return st().store.put(QStringLiteral("draft_") + name,
                          QVariantMap{{QStringLiteral("t"), Clock::nowMs()}, {QStringLiteral("v"), fields}});
}

QCoro::Task<void> AppStorage::removeDraft(QString name) { return st().store.remove(QStringLiteral("draft_") + name); }

// The mark is written before the first token call, which may wait on a locked store. A run that
// ends during that wait is still signed out at the next start.
QCoro::Task<void> AppStorage::clearSession()
{
    co_await st().store.put(kSignedOut, true);
    PrivateTemp::sweep();
    co_await writeSecret(kToken, std::nullopt);
    co_await st().store.remove(QStringLiteral("profile"));
    co_await writeSecret(kOwnerToken, std::nullopt);
    co_await cacheBox().clear();
}

QVariant AppStorage::raw(const QString &key) { return st().store.value(key); }
QCoro::Task<void> AppStorage::setRaw(QString key, QVariant value) { return st().store.put(key, value); }
QCoro::Task<void> AppStorage::removeRaw(QString key) { return st().store.remove(key); }

// Puts in a fresh, unopened store. The language override and the wait limit are not reset.
void AppStorage::resetForTests()
{
    auto &s = st();
    s.store = KvStore(QStringLiteral("morvelta"));
    s.secrets.clear();
    s.secure = false;
    s.inMemory = false;
    s.reading = false;
    s.late = false;
    s.pending.clear();
    s.warnedInsecure = false;
    // A read still under way sees the new number and stops; opening the gate releases whoever
    // waits for it.
    ++s.gate.generation;
    s.gate.open();
}
