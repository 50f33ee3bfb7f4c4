/*
 * Names the icon font's characters for QML, so that pages bind to a use and not to a code point.
 * The getters build their one-character strings through `glyph`, and the values are constant.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The settings hub's glyphs in the application's icon font, by use.
class SettingsGlyphs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString external READ external CONSTANT)
    Q_PROPERTY(QString chevron READ chevron CONSTANT)
    Q_PROPERTY(QString language READ language CONSTANT)
    Q_PROPERTY(QString motionOn READ motionOn CONSTANT)
    Q_PROPERTY(QString motionOff READ motionOff CONSTANT)
    Q_PROPERTY(QString support READ support CONSTANT)
    Q_PROPERTY(QString remove READ remove CONSTANT)
public:
    static SettingsGlyphs *create(QQmlEngine *, QJSEngine *)
    {
        // Created at the first call and shared by later ones. C++ ownership keeps a QML engine
        // from deleting an object that this static pointer still refers to.
        static auto *instance = new SettingsGlyphs();
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }

    static QString external() { return glyph(0xE5DE); }
    static QString chevron() { return glyph(0xE13A); }
    static QString language() { return glyph(0xE288); }
    static QString motionOn() { return glyph(0xE2DE); }
    static QString motionOff() { return glyph(0xE2E0); }
    static QString support() { return glyph(0xE584); }
    static QString remove() { return glyph(0xE4CE); }

private:
    explicit SettingsGlyphs(QObject *parent = nullptr) : QObject(parent) {}
    // One char16_t reaches code points up to 0xFFFF; a higher one would need a surrogate pair.
    static QString glyph(char16_t code) { return QString(QChar(code)); }
};
