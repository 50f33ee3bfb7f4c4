#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The repair desk's glyphs in the application's icon font, and the wrapper that keeps a
// figure, code or phone number left to right inside right-to-left text.
class RepairGlyphs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString device READ device CONSTANT)
    Q_PROPERTY(QString calendar READ calendar CONSTANT)
    Q_PROPERTY(QString filters READ filters CONSTANT)
    Q_PROPERTY(QString scan READ scan CONSTANT)
    Q_PROPERTY(QString chevron READ chevron CONSTANT)
    Q_PROPERTY(QString chevronBack READ chevronBack CONSTANT)
    Q_PROPERTY(QString repairs READ repairs CONSTANT)
public:
    static RepairGlyphs &I();
    static RepairGlyphs *create(QQmlEngine *, QJSEngine *);

    static QString device() { return QString(QChar(0xE1E0)); }
    static QString calendar() { return QString(QChar(0xE108)); }
    static QString filters() { return QString(QChar(0xE268)); }
    static QString scan() { return QString(QChar(0xE3E6)); }
    static QString chevron() { return QString(QChar(0xE13A)); }
    static QString chevronBack() { return QString(QChar(0xE138)); }
    static QString repairs() { return QString(QChar(0xE5D4)); }

    // The text inside a left-to-right embedding; empty stays empty.
    Q_INVOKABLE QString ltr(const QString &text) const;

private:
    explicit RepairGlyphs(QObject *parent = nullptr) : QObject(parent) {}
};
