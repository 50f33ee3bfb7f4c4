/*
 * Keeps answers as compact JSON text in one key-value box, beside an index entry that lists their
 * keys from oldest to newest written. write strips unlock secrets, encodes the answer, drops the
 * oldest entries over the limit and stores text and index together; read looks the text up and
 * decodes it. Amounts have an order of their own that QJsonDocument would lose, so encoding takes
 * a separate path for them. write does not consult cacheable: that check belongs to the caller,
 * and init has to open the box first.
 */
#include "core/api/api_cache.h"

#include "core/api/json_decode.h"
#include "core/utils/amounts.h"

#include "core/storage/app_storage.h"
#include "core/storage/kv_store.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
const QString kIndex = QStringLiteral("_index");

bool _isAmounts(const QVariant &v) { return v.metaType() == QMetaType::fromType<Amounts>(); }

// True when an Amounts sits at or below v.
bool _holdsAmounts(const QVariant &v)
{
    if (_isAmounts(v))
        return true;
    // Only variant maps and lists are searched; any other container type counts as holding none.
    if (v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        return std::any_of(m.cbegin(), m.cend(), _holdsAmounts);
    }
    if (v.typeId() == QMetaType::QVariantList) {
        const QVariantList l = v.toList();
        return std::any_of(l.cbegin(), l.cend(), _holdsAmounts);
    }
    return false;
}

// Copies written by earlier versions kept an amount map's order under this key, beside the
// codes; such a map reads back as Amounts in that order.
const QString kOldOrderKey = QStringLiteral("~order");

QVariant _oldAmounts(QVariant v)
{
    if (v.typeId() == QMetaType::QVariantList) {
        QVariantList l = v.toList();
        for (QVariant &e : l)
            e = _oldAmounts(std::move(e));
        return l;
    }
    if (v.typeId() != QMetaType::QVariantMap)
        return v;
    QVariantMap m = v.toMap();
    const auto noted = m.constFind(kOldOrderKey);
    // Only a list under this key marks an old amount map. With any other value there, the map is
    // treated as ordinary data.
    if (noted != m.constEnd() && noted->typeId() == QMetaType::QVariantList) {
        const QStringList order = noted->toStringList();
        m.remove(kOldOrderKey);
        // Noted codes come first, the rest follow in key order: order [USD, EUR] with values for
        // EUR, GBP and USD gives USD, EUR, GBP. A noted code without a value is skipped.
        Amounts a;
        for (const QString &code : order)
            if (m.contains(code))
                a.append(code, m.value(code));
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (!a.contains(it.key()))
                a.append(it.key(), it.value());
        return QVariant::fromValue(a);
    }
    for (auto it = m.begin(); it != m.end(); ++it)
        *it = _oldAmounts(std::move(*it));
    return m;
}

// QJsonDocument writes objects in key order: parts holding amounts are written here, with
// the amounts in their own order, and everything else by QJsonDocument.
void _writeJson(const QVariant &v, QByteArray &out)
{
    // Writes one value of any kind by wrapping it in an array and cutting off the brackets: the
    // text a becomes ["a"], then "a". This leaves quoting and escaping to QJsonDocument.
    const auto plain = [&out](const QJsonValue &j) {
        const QByteArray text = QJsonDocument(QJsonArray{j}).toJson(QJsonDocument::Compact);
        out += QByteArrayView(text).sliced(1, text.size() - 2);
    };
    if (_isAmounts(v)) {
        const Amounts a = v.value<Amounts>();
        const QVariantMap values = a.toMap();
        out += '{';
        for (const QString &code : a.codes()) {
            // The last byte is '{' only before the first pair, since no complete JSON value ends
            // in one.
            if (out.back() != '{')
                out += ',';
            plain(code);
            out += ':';
            plain(QJsonValue::fromVariant(values.value(code)));
        }
        out += '}';
    } else if (v.typeId() == QMetaType::QVariantMap && _holdsAmounts(v)) {
        // Maps and lists are written by hand only on the way down to an Amounts; a branch without
        // one goes to QJsonDocument whole.
        const QVariantMap m = v.toMap();
        out += '{';
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            if (it != m.cbegin())
                out += ',';
            plain(it.key());
            out += ':';
            _writeJson(it.value(), out);
        }
        out += '}';
    } else if (v.typeId() == QMetaType::QVariantList && _holdsAmounts(v)) {
        const QVariantList l = v.toList();
        out += '[';
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (i)
                out += ',';
            _writeJson(l.at(i), out);
        }
        out += ']';
    } else {
        plain(QJsonValue::fromVariant(v));
    }
}

// Declared ahead because _stripMap and _strip call each other to reach every nested map and list.
bool _strip(QVariant &v);

// A device's unlock secret ("pass", "pattern") never lands on disk, wherever it sits in an
// answer. True when something was removed; untouched maps and lists are not rebuilt.
bool _stripMap(QVariantMap &m)
{
    bool changed = m.remove(QStringLiteral("pass")) > 0;
    // The removal stands left of the "or" so that it runs even if "pass" was already removed; the
    // other way round, "pattern" would survive.
    changed = m.remove(QStringLiteral("pattern")) > 0 || changed;
    // Iterates over a shared copy: the insert below detaches m, while the iterators into the copy
    // stay valid.
    const QVariantMap view = m;
    for (auto it = view.cbegin(); it != view.cend(); ++it) {
        QVariant inner = it.value();
        if (_strip(inner)) {
            m.insert(it.key(), inner);
            changed = true;
        }
    }
    return changed;
}

bool _strip(QVariant &v)
{
    if (v.typeId() == QMetaType::QVariantMap) {
        QVariantMap m = v.toMap();
        if (!_stripMap(m))
            return false;
        // Written back only after a change, so an untouched value keeps its shared data.
        v = m;
        return true;
    }
    if (v.typeId() == QMetaType::QVariantList) {
        QVariantList list = v.toList();
        bool changed = false;
        for (qsizetype i = 0; i < list.size(); ++i) {
            QVariant e = list.at(i);
            if (_strip(e)) {
                list[i] = e;
                changed = true;
            }
        }
        if (!changed)
            return false;
        v = list;
        return true;
    }
    return false;
}
} // namespace

KvStore &ApiCache::box() { return AppStorage::cacheBox(); }

// An endpoint has to be named here before cacheable accepts it, which makes this the list of
// answers that may be kept on disk.
const QStringList &ApiCache::endpoints()
{
    static const QStringList list{
        "dashboard",      "repairs_list",     "repairs_detail",  "customers_list",     "customers_detail",
        "inventory_list", "inventory_detail", "parts_list",      "expenses_list",      "reports_summary",
        "lookup_repair_form", "lookup_brands", "lookup_models",  "settings_get",       "users_list",
        "store_lists",    "templates",        "categories_list", "referral"};
    return list;
}

QCoro::Task<void> ApiCache::init()
{
    box().open(AppStorage::dataDir());
    co_return;
}

bool ApiCache::cacheable(const QString &endpoint, const QVariantMap &query)
{
    if (!endpoints().contains(endpoint))
        return false;
    if (!query.contains(QStringLiteral("page")))
        return true;
    // Compared as text, so the number 1 and the string "1" both pass, while page 2 does not. A
    // query without a page was accepted above.
    return query.value(QStringLiteral("page")).toString() == QLatin1String("1");
}

QString ApiCache::key(const QString &endpoint, const QVariantMap &query)
{
    // Keeps the entries of different accounts apart without putting token text in the key. With no
    // token, parts_list with page 1 and q "a" gives "|parts_list|page=1&q=a".
    const QString token = AppStorage::token();
    QString account;
    if (!token.isEmpty()) {
        // A token without ':' is used whole.
        const QString part = token.section(u':', 0, 0);
        account = QString::fromLatin1(
            QCryptographicHash::hash(part.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    }
    QStringList keys = query.keys();
    // Plain character-code order.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a < b; });
    QStringList parts;
    parts.reserve(keys.size());
    for (const QString &k : keys)
        parts.append(k + u'=' + query.value(k).toString());
    return account + u'|' + endpoint + u'|' + parts.join(u'&');
}

QStringList ApiCache::index()
{
    return box().value(kIndex).toStringList();
}

void ApiCache::write(const QString &key, const QVariantMap &answer)
{
    try {
        QVariantMap copy = answer;
        // Works on a copy, so the caller's answer keeps its secrets and only the stored text loses
        // them.
        _stripMap(copy);
        QStringList idx = index();
        // Removing before appending avoids duplicates and makes a rewritten key the newest again.
        idx.removeAll(key);
        idx.append(key);
        QVariantMap changes;
        changes.insert(key, QString::fromUtf8(encode(copy)));
        // With 120 keys kept, a new one makes 121 and the front key goes. The key being written is
        // last, so it is not the one dropped. A loop also shortens an index that is over the limit
        // by more than one.
        while (idx.size() > kMax) {
            const QString gone = idx.takeFirst();
            // Dropped entries are removed before the write below persists the batch.
            auto r = box().remove(gone);
            Q_UNUSED(r);
        }
        // The index travels in the same batch as the entry, so a key is not listed apart from its
        // text.
        changes.insert(kIndex, idx);
        auto w = box().putAll(changes);
        // The result is dropped: write does not tell its caller whether the batch was stored.
        Q_UNUSED(w);
    } catch (...) {
        // A cache write never disturbs the call that triggered it.
    }
}

std::optional<QVariantMap> ApiCache::read(const QString &key)
{
    const QVariant v = box().value(key);
    // A key that was never written gives nullopt, and so does text that decode cannot read; the
    // caller sees both as a miss.
    if (!v.isValid())
        return std::nullopt;
    return decode(v.toString().toUtf8());
}

QByteArray ApiCache::encode(const QVariantMap &answer)
{
    // Answers without amounts take the direct way; the order of their keys carries no meaning.
    if (!_holdsAmounts(answer))
        return QJsonDocument(QJsonObject::fromVariantMap(answer)).toJson(QJsonDocument::Compact);
    QByteArray out;
    _writeJson(answer, out);
    return out;
}

std::optional<QVariantMap> ApiCache::decode(const QByteArray &text)
{
    std::optional<QVariantMap> m = JsonDecode::object(text);
    // Second attempt with Qt's own parser. Only text that this also refuses, or whose top level is
    // not an object, gives nullopt.
    if (!m) {
        QJsonParseError err{};
        const auto doc = QJsonDocument::fromJson(text, &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            return std::nullopt;
        m = doc.object().toVariantMap();
    }
    // A cheap text search spares ordinary answers the walk through every value. A chance match
    // inside the data costs only that walk, as _oldAmounts still checks for the list.
    if (text.contains("\"~order\""))
        m = _oldAmounts(*m).toMap();
    return m;
}

QCoro::Task<void> ApiCache::clear()
{
    // The index lives in the same box, so it goes together with the answers.
    co_await box().clear();
}
