#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Text made of parts of different direction (a name, a date, an amount, a percentage) keeps
// each part whole in either layout direction: every part sits between a first-strong isolate
// (U+2068) and its end (U+2069), so it takes the direction of its own first letter (left to
// right when it has none, as "$245" or "40.9%") and its neighbours cannot pull its digits or
// signs away. A joined text opens with the mark of the interface's direction: isolates do not
// count when a paragraph's direction is found, so without it every row would run left to right.
class Bidi
{
public:
    static constexpr char16_t kFsi = u'\u2068';
    static constexpr char16_t kPdi = u'\u2069';
    static constexpr char16_t kLrm = u'\u200E';
    static constexpr char16_t kRlm = u'\u200F';
    static inline const QString kDot = QStringLiteral(" · ");

    // The text between an isolate and its end; empty stays empty.
    static QString isolate(const QString &text);
    // The non-empty parts, each isolated, joined with the separator, after the mark of the
    // application's layout direction.
    static QString join(const QStringList &parts, const QString &separator = kDot);
    // The text without isolate and direction marks (for comparing and copying).
    static QString plain(QString text);
};

// QML face: `Bidi.join([name, Fmt.date(at)])`, `Bidi.join([a, b], " ")`, `Bidi.isolate(x)`.
class BidiQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Bidi)
    QML_SINGLETON
public:
    static BidiQml &I();
    static BidiQml *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QString isolate(const QVariant &text) const;
    Q_INVOKABLE QString join(const QVariantList &parts, const QString &separator = Bidi::kDot) const;

private:
    explicit BidiQml(QObject *parent = nullptr) : QObject(parent) {}
};
