/*
 * Translates keys through JSON tables that are read from the resources on first use and then kept.
 * Lookups go through ensureLoaded, so even const methods may fill the mutable cache. setLanguage
 * only changes the code and the revision; the next lookup loads the new table. The QML forms t and
 * tp end in tr as well, so one fallback rule serves both sides.
 */
#include "app/i18n/app_translations.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

AppTranslations::AppTranslations(QObject *parent) : QObject(parent) {}

AppTranslations &AppTranslations::I()
{
    static auto *instance = new AppTranslations();
    return *instance;
}

AppTranslations *AppTranslations::create(QQmlEngine *, QJSEngine *)
{
    // Otherwise the QML engine would own the object and could delete the static instance that C++
    // still uses.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

void AppTranslations::ensureLoaded(const QString &language) const
{
    if (m_tables.contains(language))
        return;
    QHash<QString, QString> table;
    QFile f(QStringLiteral(":/i18n/%1.json").arg(language));
    if (f.open(QIODevice::ReadOnly)) {
        const QJsonObject obj = QJsonDocument::fromJson(f.readAll()).object();
        for (auto it = obj.constBegin(); it != obj.constEnd(); ++it)
            table.insert(it.key(), it.value().toString());
    }
    // Stored even when the file did not open or parse: a missing table is tried once and then
    // reads as empty.
    m_tables.insert(language, table);
}

void AppTranslations::setLanguage(const QString &code)
{
    if (!kLanguages.contains(code) || code == m_language)
        return;
    m_language = code;
    ++m_revision;
    emit languageChanged();
}

QString AppTranslations::tr(const QString &key) const
{
    ensureLoaded(m_language);
    // An empty translation counts as missing and falls through to "en".
    auto t = m_tables.value(m_language).value(key);
    if (!t.isEmpty())
        return t;
    ensureLoaded(QStringLiteral("en"));
    t = m_tables.value(QStringLiteral("en")).value(key);
    return t.isEmpty() ? key : t;
}

QString AppTranslations::trParams(const QString &key, const QList<std::pair<QString, QString>> &params) const
{
    QString s = tr(key);
    // Plain text replacement: given "name" before "names", "@names" becomes the first value plus
    // "s", so the longer name has to come first.
    for (const auto &[name, value] : params)
        s.replace(u'@' + name, value);
    return s;
}

QString AppTranslations::t(const QString &key, int) const { return tr(key); }

QString AppTranslations::tp(const QString &key, const QVariantList &params, int) const
{
    QList<std::pair<QString, QString>> list;
    // Names and values alternate; a last name without a value is dropped, so three items give one
    // pair.
    for (int i = 0; i + 1 < params.size(); i += 2)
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
