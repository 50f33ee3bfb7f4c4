/*
 * Looks up interface texts in per-language JSON tables, which are read from the resources on first
 * use and then kept in memory. A plain lookup goes through tr, a counted one through trCount,
 * which first picks a plural form; both hand their text to fill when placeholders need values. The
 * QML entry points turn their variant arguments into the same calls. Changing the language or a
 * table raises the revision before languageChanged goes out, so bindings that read the revision
 * run again and see the new state.
 */
#include "core/i18n/app_translations.h"
#include "core/utils/log.h"

#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/number_text.h"
#include "core/utils/json_read.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
// ASCII only: an Arabic or accented letter right after a placeholder ends its name, so the
// placeholder is still filled.
bool _nameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}
} // namespace

AppTranslations::AppTranslations(QObject *parent) : QObject(parent) {}

AppTranslations &AppTranslations::I()
{
    static auto *instance = new AppTranslations();
    return *instance;
}

AppTranslations *AppTranslations::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would own the singleton and could delete it while C++ code still
    // uses I().
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QString AppTranslations::canonical(const QString &code)
{
    // " AR_iq.UTF-8" becomes "ar_iq.utf-8", is cut at the first separator and gives "ar";
    // "english" has no separator, is not in the list and gives an empty string.
    QString c = code.trimmed().toLower();
    const qsizetype cut = c.indexOf(QRegularExpression(QStringLiteral("[_\\-.@]")));
    if (cut >= 0)
        c.truncate(cut);
    return kLanguages.contains(c) ? c : QString();
}

// Fills the mutable caches from const lookups. The code is used as given, both as file name and as
// cache key, so callers pass the canonical form. A file that can't be opened or parsed is cached
// as an empty table, so it is not tried again on every lookup.
void AppTranslations::ensureLoaded(const QString &language) const
{
    if (m_tables.contains(language))
        return;
    QHash<QString, QString> table;
    QHash<QString, QHash<QString, QString>> counted;
    QFile f(QStringLiteral(":/i18n/%1.json").arg(language));
    if (f.open(QIODevice::ReadOnly)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            qCWarning(lcI18n).noquote() << "table" << language << "unreadable:" << error.errorString();
        const QJsonObject obj = doc.object();
        for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
            if (!it.value().isObject()) {
                // A value that is neither text nor object becomes an empty string, which tr treats
                // as missing.
                table.insert(it.key(), it.value().toString());
                continue;
            }
            // A counted text: {"one": "…", "other": "…"}.
            QHash<QString, QString> forms;
            const QJsonObject byCategory = it.value().toObject();
            for (auto f = byCategory.constBegin(); f != byCategory.constEnd(); ++f)
                forms.insert(f.key(), f.value().toString());
            table.insert(it.key(), forms.value(QStringLiteral("other")));
            counted.insert(it.key(), forms);
        }
    }
    m_tables.insert(language, table);
    m_forms.insert(language, counted);
}

void AppTranslations::setLanguage(const QString &code)
{
    const QString lang = canonical(code);
    if (lang.isEmpty() || lang == m_language)
        return;
    // Language and revision change before the layout direction and the signal, because rtl() and
    // the bindings read them.
    m_language = lang;
    ++m_revision;
    // Layout direction belongs to GUI applications; a program running on a plain QCoreApplication
    // skips it.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(rtl() ? Qt::RightToLeft : Qt::LeftToRight);
    emit languageChanged();
}

// The code is taken by value because a reference could dangle once the coroutine suspends. The
// interface switches before the first await, and the choice is stored even when that language is
// already current.
QCoro::Task<void> AppTranslations::changeLanguage(QString code)
{
    const QString lang = canonical(code);
    if (lang.isEmpty())
        co_return;
    setLanguage(lang);
    co_await AppStorage::setLocale(lang);
}

void AppTranslations::switchLanguage(const QString &code)
{
    runDetached(changeLanguage(code), QStringLiteral("i18n"));
}

QString AppTranslations::tr(const QString &key) const
{
    if (m_language.isEmpty())
        return key;
    // One search per table: the language's own, then English unless that was English.
    const auto in = [this](const QString &language, const QString &k) -> const QString * {
        // Loading may insert into m_tables, so it has to come before the search. For the same
        // reason the returned pointer is good only until the next load; the callers copy the text
        // at once.
        ensureLoaded(language);
        const auto table = m_tables.constFind(language);
        if (table == m_tables.constEnd())
            return nullptr;
        const auto it = table->constFind(k);
        return it == table->constEnd() || it->isEmpty() ? nullptr : &*it;
    };
    if (const QString *t = in(m_language, key))
        return *t;
    static const QString en = QStringLiteral("en");
    if (m_language != en) {
        if (const QString *t = in(en, key))
            return *t;
    }
    return key;
}

// Each parameter scans the whole text from the start. With n = 3, "@n of @name" becomes "3 of
// @name": the second match is followed by "a", a name character, and is skipped. A value put in
// earlier is scanned again for later names, so the order of params matters.
QString AppTranslations::fill(QString s, const QList<std::pair<QString, QString>> &params)
{
    for (const auto &[name, value] : params) {
        if (name.isEmpty())
            continue;
        const QString token = u'@' + name;
        qsizetype from = 0;
        while ((from = s.indexOf(token, from)) >= 0) {
            const qsizetype end = from + token.size();
            if (end < s.size() && _nameChar(s.at(end))) {
                from = end; // a longer placeholder ("@name" when filling "@n")
                continue;
            }
            s.replace(from, token.size(), value);
            // Continues behind the inserted value; a value that itself contains the token would
            // otherwise be replaced without end.
            from += value.size();
        }
    }
    return s;
}

QString AppTranslations::trParams(const QString &key, const QList<std::pair<QString, QString>> &params) const
{
    return fill(tr(key), params);
}

QString AppTranslations::pluralCategory(const QString &language, qint64 n)
{
    // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest qint64,
    // whose plain negation would overflow.
    const quint64 i = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    const QString lang = canonical(language);
    if (lang == QLatin1String("ar")) {
        const quint64 h = i % 100;
        if (i == 0)
            return QStringLiteral("zero");
        if (i == 1)
            return QStringLiteral("one");
        if (i == 2)
            return QStringLiteral("two");
        // The last two digits decide: 103 gives 3 and "few", 111 gives 11 and "many", while 100
        // and 102 give 0 and 2 and fall to "other".
        if (h >= 3 && h <= 10)
            return QStringLiteral("few");
        if (h >= 11)
            return QStringLiteral("many");
        return QStringLiteral("other");
    }
    if (lang == QLatin1String("fr")) {
        if (i <= 1)
            return QStringLiteral("one");
        // Whole millions only: 2000000 is "many", 1500000 is "other". Zero was already answered as
        // "one" above.
        if (i % 1000000 == 0)
            return QStringLiteral("many");
        return QStringLiteral("other");
    }
    // English, German and Turkish.
    return i == 1 ? QStringLiteral("one") : QStringLiteral("other");
}

// Has to list exactly what pluralCategory can return for the same language; a code outside the
// known ones gets the English pair in both.
QStringList AppTranslations::pluralCategories(const QString &language)
{
    const QString lang = canonical(language);
    if (lang == QLatin1String("ar"))
        return {"zero", "one", "two", "few", "many", "other"};
    if (lang == QLatin1String("fr"))
        return {"one", "many", "other"};
    return {"one", "other"};
}

QHash<QString, QString> AppTranslations::forms(const QString &language, const QString &key) const
{
    ensureLoaded(language);
    return m_forms.value(language).value(key);
}

QString AppTranslations::trCount(const QString &key, qint64 n, const QList<std::pair<QString, QString>> &params,
                                 const QString &name) const
{
    QString text;
    // The language's own form, else English's form of English's category, else the plain lookup.
    for (const QString &language : {m_language, QStringLiteral("en")}) {
        if (language.isEmpty())
            continue;
        const QHash<QString, QString> f = forms(language, key);
        // The category is worked out again for each language: for n = 2, Arabic looks for "two",
        // but the English fallback looks for "other".
        text = f.value(pluralCategory(language, n));
        if (text.isEmpty())
            text = f.value(QStringLiteral("other"));
        if (!text.isEmpty())
            break;
    }
    if (text.isEmpty())
        text = tr(key);
    // The count is filled first, so a parameter with the same name finds no placeholder left and
    // has no effect.
    QList<std::pair<QString, QString>> all{{name, numberText(n)}};
    all.append(params);
    return fill(text, all);
}

QString AppTranslations::tn(const QString &key, const QVariant &n, int) const
{
    return trCount(key, JsonRead::intOf(n));
}

QString AppTranslations::tnp(const QString &key, const QVariant &n, const QVariantList &params, int,
                             const QString &name) const
{
    QList<std::pair<QString, QString>> list;
    // Takes names and values in pairs; a last name without a value is dropped.
    for (qsizetype i = 0; i + 1 < params.size(); i += 2)
        list.append({params.at(i).toString(), params.at(i + 1).toString()});
    return trCount(key, JsonRead::intOf(n), list, name);
}

QString AppTranslations::t(const QString &key, int) const { return tr(key); }

QString AppTranslations::tp(const QString &key, const QVariantList &params, int) const
{
    QList<std::pair<QString, QString>> list;
    for (qsizetype i = 0; i + 1 < params.size(); i += 2)
        list.append({params.at(i).toString(), params.at(i + 1).toString()});
    return trParams(key, list);
}

QStringList AppTranslations::keys(const QString &language) const
{
    ensureLoaded(language);
    return m_tables.value(language).keys();
}

QHash<QString, QString> AppTranslations::table(const QString &language) const
{
    ensureLoaded(language);
    return m_tables.value(language);
}

void AppTranslations::setTableForTests(const QString &language, const QHash<QString, QString> &table)
{
    // The counted forms go in both cases. With a table set here, ensureLoaded finds the language
    // present and does not read the forms back, so counted keys act as plain ones until an empty
    // table is passed.
    m_forms.remove(language);
    if (table.isEmpty())
        m_tables.remove(language);
    else
        m_tables.insert(language, table);
    ++m_revision;
    emit languageChanged();
}
