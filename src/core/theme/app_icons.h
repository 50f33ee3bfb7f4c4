#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// Glyphs of the application's icon font (a regular and a bold weight).
class AppIcons
{
public:
    // The icon font's family names as registered from resources.
    static QString regularFamily();
    static QString boldFamily();

    // The regular-weight glyph of a repair status; an unknown status gives the "pending" one.
    static QString status(const QString &status);
    // The bold-weight minus sign.
    static QString minus();

    // Whether a glyph points along the reading direction (arrows, chevrons, back and
    // forward, undo and redo, lists with bullets on one side) and so turns in right-to-left
    // text. Everything else (checks, logos, clocks, media symbols) never turns.
    static bool turnsInRtl(const QString &glyph);
};

// QML face: `AppIcons.status(s)`, `AppIcons.turnsInRtl(g)`, `AppIcons.minus`, `AppIcons.regular` / `AppIcons.bold` families.
class AppIconsQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppIcons)
    QML_SINGLETON
    Q_PROPERTY(QString minus READ minus CONSTANT)
    Q_PROPERTY(QString regular READ regular CONSTANT)
    Q_PROPERTY(QString bold READ bold CONSTANT)
public:
    static AppIconsQml &I();
    static AppIconsQml *create(QQmlEngine *, QJSEngine *);

    QString minus() const { return AppIcons::minus(); }
    QString regular() const { return AppIcons::regularFamily(); }
    QString bold() const { return AppIcons::boldFamily(); }
    Q_INVOKABLE QString status(const QString &status) const { return AppIcons::status(status); }
    Q_INVOKABLE bool turnsInRtl(const QString &glyph) const { return AppIcons::turnsInRtl(glyph); }

private:
    explicit AppIconsQml(QObject *parent = nullptr) : QObject(parent) {}
};
