#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Rules of the brand pieces of the signed-out screens.
class BrandKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static BrandKit &I();
    static BrandKit *create(QQmlEngine *, QJSEngine *);

    // The sign-in frame is wide from this window width on.
    static constexpr qreal kWideFrom = 900;
    Q_INVOKABLE static bool wide(qreal width) { return width >= kWideFrom; }

    // One piece of the consent sentence: plain text, or a link named "terms" or "privacy".
    struct ConsentPart
    {
        QString text;
        QString link; // "" for plain text
    };
    // The consent sentence cut at every "{terms}" and "{privacy}". Other braces stay text.
    static QList<ConsentPart> consentParts(const QString &sentence);
    // The translated consent sentence as markup: plain parts escaped, each link the bold,
    // underlined translation of "legal." + its name, with the name as its address. With a
    // valid `linkColor` the links carry it in their style (rich text ignores Text.linkColor),
    // and the link named `focused` is drawn on `focusColor`: the keyboard's place.
    Q_INVOKABLE QString consentHtml(int revision = 0, const QString &focused = QString(),
                                    const QColor &linkColor = QColor(), const QColor &focusColor = QColor()) const;
    // The link names of the consent sentence in reading order.
    Q_INVOKABLE QStringList consentLinks(int revision = 0) const;

    // The colour of the wordmark's second part: lime on a light logo colour (relative
    // luminance above 0.5), green otherwise.
    Q_INVOKABLE static QColor wordmarkAccent(const QColor &logoColor);
    static qreal luminance(const QColor &c);

private:
    explicit BrandKit(QObject *parent = nullptr) : QObject(parent) {}
};
