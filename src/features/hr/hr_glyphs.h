/*
 * Serves four icon-font characters to QML as constant strings, through one shared object.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The staff area's glyphs in the application's icon font.
class HrGlyphs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString pin READ pin CONSTANT)
    Q_PROPERTY(QString checkIn READ checkIn CONSTANT)
    Q_PROPERTY(QString checkOut READ checkOut CONSTANT)
    Q_PROPERTY(QString check READ check CONSTANT)
public:
    // The constructor is private, so QML gets its singleton here; the static local is built on the
    // first call and returned by later ones.
    static HrGlyphs *create(QQmlEngine *, QJSEngine *)
    {
        static auto *instance = new HrGlyphs();
        // Without C++ ownership a QML engine could delete the object this pointer still holds.
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }
    static QString pin() { return QString(QChar(0xE316)); }
    static QString checkIn() { return QString(QChar(0xE19A)); }
    static QString checkOut() { return QString(QChar(0xE184)); }
    static QString check() { return QString(QChar(0xE182)); }

private:
    explicit HrGlyphs(QObject *parent = nullptr) : QObject(parent) {}
};
