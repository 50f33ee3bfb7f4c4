#include "core/i18n/app_translations.h"

#include "core/storage/app_storage.h"
#include "core/utils/detached.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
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
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QString AppTranslations::canonical(const QString &code)
{
    QString c = code.trimmed().toLower();
    const qsizetype cut = c.indexOf(QRegularExpression(QStringLiteral("[_\\-.@]")));
    if (cut >= 0)
        c.truncate(cut);
    return kLanguages.contains(c) ? c : QString();
}

void AppTranslations::ensureLoaded(const QString &language) const
{
    if (m_tables.contains(language))
        return;
    QHash<QString, QString> table;
    QFile f(QStringLiteral(":/i18n/%1.json").arg(language));
    if (f.open(QIODevice::ReadOnly)) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            qWarning().noquote() << "[I18N] table" << language << "unreadable:" << error.errorString();
        const QJsonObject obj = doc.object();
        for (auto it = obj.constBegin(); it != obj.constEnd(); ++it)
            table.insert(it.key(), it.value().toString());
    }
    m_tables.insert(language, table);
}

void AppTranslations::setLanguage(const QString &code)
{
    const QString lang = canonical(code);
    if (lang.isEmpty() || lang == m_language)
        return;
    m_language = lang;
    ++m_revision;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(rtl() ? Qt::RightToLeft : Qt::LeftToRight);
    emit languageChanged();
}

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
    ensureLoaded(m_language);
    auto t = m_tables.value(m_language).value(key);
    if (!t.isEmpty())
        return t;
    ensureLoaded(QStringLiteral("en"));
    t = m_tables.value(QStringLiteral("en")).value(key);
    return t.isEmpty() ? key : t;
}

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
            from += value.size();
        }
    }
    return s;
}

QString AppTranslations::trParams(const QString &key, const QList<std::pair<QString, QString>> &params) const
{
    return fill(tr(key), params);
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
    if (table.isEmpty())
        m_tables.remove(language);
    else
        m_tables.insert(language, table);
    ++m_revision;
    emit languageChanged();
}
