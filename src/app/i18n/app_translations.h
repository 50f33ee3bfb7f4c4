#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include <utility>

// The five translation tables and the current interface language. Lookup: current
// language, then "en", then the key itself. QML bindings pass `revision` so they re-run
// when the language changes: `AppTranslations.tr("common.save", AppTranslations.revision)`.
class AppTranslations : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool rtl READ rtl NOTIFY languageChanged)
    Q_PROPERTY(int revision READ revision NOTIFY languageChanged)
public:
    static AppTranslations &I();
    static AppTranslations *create(QQmlEngine *, QJSEngine *);
    static inline const QStringList kLanguages{"ar", "tr", "en", "fr", "de"};

    QString language() const { return m_language; }
    bool rtl() const { return m_language == QLatin1String("ar"); }
    int revision() const { return m_revision; }
    // Switches the whole interface at once (no restart). Unknown codes are ignored.
    void setLanguage(const QString &code);

    QString tr(const QString &key) const;
    // Replaces "@name" placeholders in the order given.
    QString trParams(const QString &key, const QList<std::pair<QString, QString>> &params) const;

    // QML entry points; `rev` is only there to make bindings depend on the revision.
    Q_INVOKABLE QString t(const QString &key, int rev = 0) const;
    Q_INVOKABLE QString tp(const QString &key, const QVariantList &params, int rev = 0) const;
    Q_INVOKABLE void switchLanguage(const QString &code) { setLanguage(code); }

    // The keys of one table (tests).
    QStringList keys(const QString &language) const;
    QHash<QString, QString> table(const QString &language) const;

signals:
    void languageChanged();

private:
    explicit AppTranslations(QObject *parent = nullptr);
    void ensureLoaded(const QString &language) const;

    QString m_language = QStringLiteral("en");
    int m_revision = 0;
    mutable QHash<QString, QHash<QString, QString>> m_tables;
};
