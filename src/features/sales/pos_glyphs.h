/*
 * Hands QML one object whose constant properties each give a one-character string, made from a
 * code point in Unicode's private use area. QML reaches it through create(), which returns the
 * same instance on each call. The getters are static and touch no instance state, so C++ can call
 * them without that object. Such code points have no standard picture: the text must be drawn in
 * the icon font that defines them.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The point of sale's glyphs in the application's icon font, by use.
class PosGlyphs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString cart READ cart CONSTANT)
    Q_PROPERTY(QString package READ package CONSTANT)
    Q_PROPERTY(QString device READ device CONSTANT)
    Q_PROPERTY(QString barcode READ barcode CONSTANT)
    Q_PROPERTY(QString pencil READ pencil CONSTANT)
    Q_PROPERTY(QString trash READ trash CONSTANT)
    Q_PROPERTY(QString minus READ minus CONSTANT)
    Q_PROPERTY(QString plus READ plus CONSTANT)
    Q_PROPERTY(QString check READ check CONSTANT)
    Q_PROPERTY(QString history READ history CONSTANT)
    Q_PROPERTY(QString userPlus READ userPlus CONSTANT)
    Q_PROPERTY(QString user READ user CONSTANT)
    Q_PROPERTY(QString cash READ cash CONSTANT)
    Q_PROPERTY(QString card READ card CONSTANT)
    Q_PROPERTY(QString account READ account CONSTANT)
    Q_PROPERTY(QString close READ close CONSTANT)
    Q_PROPERTY(QString printer READ printer CONSTANT)
    Q_PROPERTY(QString share READ share CONSTANT)
    Q_PROPERTY(QString whatsapp READ whatsapp CONSTANT)
public:
    static PosGlyphs *create(QQmlEngine *, QJSEngine *)
    {
        static auto *instance = new PosGlyphs();
        // Without this the QML engine would own the object and delete it along with itself,
        // leaving the static pointer dangling for the next engine that calls create().
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }

    static QString cart() { return glyph(0xE41E); }
    static QString package() { return glyph(0xE390); }
    static QString device() { return glyph(0xE1E0); }
    static QString barcode() { return glyph(0xE0B8); }
    static QString pencil() { return glyph(0xE3B4); }
    static QString trash() { return glyph(0xE4A6); }
    static QString minus() { return glyph(0xE32A); }
    static QString plus() { return glyph(0xE3D4); }
    static QString check() { return glyph(0xE182); }
    static QString history() { return glyph(0xE1A0); }
    static QString userPlus() { return glyph(0xE4D0); }
    static QString user() { return glyph(0xE4C2); }
    static QString cash() { return glyph(0xE588); }
    static QString card() { return glyph(0xE1D2); }
    static QString account() { return glyph(0xE68A); }
    static QString close() { return glyph(0xE4F6); }
    static QString printer() { return glyph(0xE3DC); }
    static QString share() { return glyph(0xE408); }
    static QString whatsapp() { return glyph(0xE5D0); }

private:
    explicit PosGlyphs(QObject *parent = nullptr) : QObject(parent) {}
    // One char16_t reaches up to 0xFFFF, which covers the codes above; a higher one would need a
    // surrogate pair.
    static QString glyph(char16_t code) { return QString(QChar(code)); }
};
