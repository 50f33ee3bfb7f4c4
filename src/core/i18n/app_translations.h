#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>

#include <QCoro/QCoroTask>

// Q_OBJECT would add QObject's static tr(const char *), which wins over tr(const QString &)
// for string literals and bypasses the tables; this class's tr is the table lookup only.
#pragma push_macro("QT_TR_FUNCTIONS")
#undef QT_TR_FUNCTIONS
#define QT_TR_FUNCTIONS

// The five translation tables and the current interface language. Lookup: current
// language, then "en", then the key itself. QML bindings pass `revision` so they re-run
// when the language changes: `AppTranslations.t("common.save", AppTranslations.revision)`;
// the root mirrors its layout with `LayoutMirroring.enabled: AppTranslations.rtl`.
class AppTranslations : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool rtl READ rtl NOTIFY languageChanged)
    Q_PROPERTY(int revision READ revision NOTIFY languageChanged)
    Q_PROPERTY(QStringList languages READ languages CONSTANT)
public:
    static AppTranslations &I();
    static AppTranslations *create(QQmlEngine *, QJSEngine *);
    static inline const QStringList kLanguages{"ar", "tr", "en", "fr", "de"};

    // "ar", "AR", "ar_IQ" and "ar-IQ" all give "ar"; a language outside the five gives "".
    static QString canonical(const QString &code);

    QString language() const { return m_language; }
    bool rtl() const { return m_language == QLatin1String("ar"); }
    int revision() const { return m_revision; }
    QStringList languages() const { return kLanguages; }
    // Switches the whole interface at once (no restart): texts, layout direction. Unknown
    // codes are ignored. Does not store the choice.
    void setLanguage(const QString &code);
    // Switches at once, then stores the choice (AppStorage::setLocale).
    QCoro::Task<void> changeLanguage(QString code);

    QString tr(const QString &key) const;
    // Replaces "@name" placeholders in the order given. A name matches only as a whole word
    // ("@n" leaves "@name" alone); a name that does not occur changes nothing.
    QString trParams(const QString &key, const QList<std::pair<QString, QString>> &params) const;
    // The placeholder filling of trParams on any text.
    static QString fill(QString text, const QList<std::pair<QString, QString>> &params);

    // A counted text: the form of `key` that the language's plural rule gives for n ("one",
    // "few", ...), with "@" + `name` filled with n grouped ("1,250") and then the other
    // placeholders. Keys without forms behave as trParams.
    QString trCount(const QString &key, qint64 n, const QList<std::pair<QString, QString>> &params = {},
                    const QString &name = QStringLiteral("n")) const;
    // The plural category of a whole number in a language, after CLDR: "zero", "one", "two",
    // "few", "many" or "other". The sign does not count.
    static QString pluralCategory(const QString &language, qint64 n);
    // The categories a language's counted texts must have, in CLDR order.
    static QStringList pluralCategories(const QString &language);
    // The forms of a counted key in a language (category to text); empty for a plain key.
    QHash<QString, QString> forms(const QString &language, const QString &key) const;

    // QML entry points; `rev` is only there to make bindings depend on the revision.
    Q_INVOKABLE QString t(const QString &key, int rev = 0) const;
    // `params` alternate names and values: ["n", 3, "name", "Ali"].
    Q_INVOKABLE QString tp(const QString &key, const QVariantList &params, int rev = 0) const;
    // Counted texts: `tn("pos.items_n", 3, AppTranslations.revision)`; `tnp` also fills other
    // placeholders (`params` as for tp) and may name the count's placeholder ("d" for "@d").
    Q_INVOKABLE QString tn(const QString &key, const QVariant &n, int rev = 0) const;
    Q_INVOKABLE QString tnp(const QString &key, const QVariant &n, const QVariantList &params, int rev = 0,
                            const QString &name = QStringLiteral("n")) const;
    // The language sheet's entry point: switches and stores; never throws.
    Q_INVOKABLE void switchLanguage(const QString &code);

    // One table by language code (every language's table is compiled in as ":/i18n/<code>.json").
    QHash<QString, QString> table(const QString &language) const;
    QStringList keys(const QString &language) const;
    // Replaces a table in memory (tests); an empty table reloads it from the resources.
    void setTableForTests(const QString &language, const QHash<QString, QString> &table);

signals:
    void languageChanged();

private:
    explicit AppTranslations(QObject *parent = nullptr);
    void ensureLoaded(const QString &language) const;

    QString m_language = QStringLiteral("en");
    int m_revision = 0;
    mutable QHash<QString, QHash<QString, QString>> m_tables;
    // Per language, per counted key: category to text (the table holds the "other" form).
    mutable QHash<QString, QHash<QString, QHash<QString, QString>>> m_forms;
};

#pragma pop_macro("QT_TR_FUNCTIONS")
