/*
 * Builds the consent sentence and picks the wordmark colour for the signed-out screens.
 * consentParts() does the only parsing; consentHtml() and consentLinks() both feed it the same
 * translation, so the markup and the list of links agree in number and order.
 */
#include "features/auth/brand/brand_kit.h"

#include "core/i18n/app_translations.h"

#include <QRegularExpression>

#include <cmath>

BrandKit &BrandKit::I()
{
    static auto *instance = new BrandKit();
    return *instance;
}

BrandKit *BrandKit::create(QQmlEngine *, QJSEngine *)
{
    // QML and C++ share the object behind I(), so the engine must not take ownership and delete
    // it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QList<BrandKit::ConsentPart> BrandKit::consentParts(const QString &sentence)
{
    static const QRegularExpression link(QStringLiteral("\\{(terms|privacy)\\}"));
    QList<ConsentPart> parts;
    auto add = [&parts](const QString &text, const QString &name) {
        // Drops the empty text found before a leading link, between adjacent links or after a
        // final one.
        if (!text.isEmpty() || !name.isEmpty())
            parts.append({text, name});
    };
    qsizetype at = 0;
    auto it = link.globalMatch(sentence);
    while (it.hasNext()) {
        const auto m = it.next();
        add(sentence.mid(at, m.capturedStart() - at), {});
        add({}, m.captured(1));
        at = m.capturedEnd();
    }
    add(sentence.mid(at), {});
    return parts;
}

// The unnamed number does not affect the result; a QML binding that passes a changing value is
// evaluated again with it.
QString BrandKit::consentHtml(int, const QString &focused, const QColor &linkColor, const QColor &focusColor) const
{
    const AppTranslations &tr = AppTranslations::I();
    QString html;
    for (const ConsentPart &part : consentParts(tr.tr(QStringLiteral("legal.consent")))) {
        const QString name = part.link;
        if (name.isEmpty()) {
            html += part.text.toHtmlEscaped();
            continue;
        }
        QString style;
        if (linkColor.isValid())
            style += QStringLiteral("color:%1;").arg(linkColor.name());
        if (name == focused && focusColor.isValid())
            style += QStringLiteral("background-color:rgba(%1,%2,%3,%4);")
                         .arg(focusColor.red())
                         .arg(focusColor.green())
                         .arg(focusColor.blue())
                         .arg(focusColor.alpha());
        const QString styleAttr = style.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(style);
        html += QStringLiteral("<a href=\"%1\"%2><b><u>%3</u></b></a>")
                    .arg(name, styleAttr, tr.tr(QStringLiteral("legal.") + name).toHtmlEscaped());
    }
    return html;
}

QStringList BrandKit::consentLinks(int) const
{
    QStringList names;
    for (const ConsentPart &part : consentParts(AppTranslations::I().tr(QStringLiteral("legal.consent")))) {
        if (!part.link.isEmpty())
            names.append(part.link);
    }
    return names;
}

// Undoes the sRGB curve per channel before weighting, giving 0 for black and 1 for white. Mid grey
// #808080 comes to about 0.22, so wordmarkAccent() treats it as dark.
qreal BrandKit::luminance(const QColor &c)
{
    auto lin = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

QColor BrandKit::wordmarkAccent(const QColor &logoColor)
{
    return luminance(logoColor) > 0.5 ? QColor(0xD4, 0xF4, 0x79) : QColor(0x17, 0xA0, 0x6A);
}
