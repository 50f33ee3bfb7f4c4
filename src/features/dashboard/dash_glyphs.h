/*
 * Gives QML four icon-font characters as constant strings, served by one shared instance.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The home screen's glyphs in the application's icon font.
class DashGlyphs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString calendar READ calendar CONSTANT)
    Q_PROPERTY(QString chevron READ chevron CONSTANT)
    Q_PROPERTY(QString check READ check CONSTANT)
    Q_PROPERTY(QString repairs READ repairs CONSTANT)
public:
    // The instance is built on the first call and returned again on later ones. C++ ownership
    // keeps a QML engine from deleting it at teardown, which would leave the static pointer
    // dangling for the next engine.
    static DashGlyphs *create(QQmlEngine *, QJSEngine *)
    {
        static auto *instance = new DashGlyphs();
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }
    static QString calendar() { return QString(QChar(0xE10A)); }
    static QString chevron() { return QString(QChar(0xE13A)); }
    static QString check() { return QString(QChar(0xE182)); }
    static QString repairs() { return QString(QChar(0xE5D4)); }

private:
    explicit DashGlyphs(QObject *parent = nullptr) : QObject(parent) {}
};
