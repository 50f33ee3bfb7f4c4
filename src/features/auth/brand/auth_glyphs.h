/*
 * Each MV_GLYPH line becomes a constant QML property and a static getter, so QML and C++ read the
 * same string.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// Glyphs of the application's icon font used by the signed-out, update, maintenance and
// connection-check screens (beside those of KitGlyphs).
class AuthGlyphs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
#define MV_GLYPH(name, code) \
    Q_PROPERTY(QString name READ name CONSTANT) \
public: \
    static QString name() { return QStringLiteral(code); } \
private:
    MV_GLYPH(pulse, "\ue000")
    MV_GLYPH(qrCode, "\ue3e6")
    MV_GLYPH(users, "\ue68c")
    MV_GLYPH(store, "\ue470")
    MV_GLYPH(envelope, "\ue214")
    MV_GLYPH(arrowRight, "\ue06c")
    MV_GLYPH(warningCircle, "\ue4e2")
    MV_GLYPH(xCircle, "\ue4f8")
    MV_GLYPH(city, "\ue100")
    MV_GLYPH(copy, "\ue1ca")
    MV_GLYPH(download, "\ue20c")
    MV_GLYPH(headset, "\ue584")
    MV_GLYPH(rocket, "\ue3fe")
    MV_GLYPH(sparkle, "\ue6a2")
    MV_GLYPH(clock, "\ue19a")
    MV_GLYPH(pencil, "\ue3b4")
#undef MV_GLYPH
public:
    static AuthGlyphs *create(QQmlEngine *, QJSEngine *)
    {
        // One object serves every engine in the process. With C++ ownership, no engine deletes it
        // when shutting down, which would leave the static pointer dangling for the next.
        static auto *instance = new AuthGlyphs();
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }

private:
    // Kept private because Qt would otherwise construct the QML singleton through an accessible
    // default constructor and pass create() by.
    explicit AuthGlyphs(QObject *parent = nullptr) : QObject(parent) {}
};
