/*
 * Gives QML and C++ one source for the icons of the repair detail. Each named getter turns a fixed
 * code into a one-character string, and the constant properties expose those getters to QML for
 * binding. The key lookups return the same getters' results, so a glyph changed here changes both
 * the property and each key mapped to it. The strings only show as icons when drawn with the
 * matching icon font. No per-object state is kept, which is why the getters can be static.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The repair detail's glyphs in the application's icon font, by use.
class RepairDetailGlyphs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString device READ device CONSTANT)
    Q_PROPERTY(QString copy READ copy CONSTANT)
    Q_PROPERTY(QString pencil READ pencil CONSTANT)
    Q_PROPERTY(QString dots READ dots CONSTANT)
    Q_PROPERTY(QString calendar READ calendar CONSTANT)
    Q_PROPERTY(QString clock READ clock CONSTANT)
    Q_PROPERTY(QString technician READ technician CONSTANT)
    Q_PROPERTY(QString shield READ shield CONSTANT)
    Q_PROPERTY(QString claim READ claim CONSTANT)
    Q_PROPERTY(QString whatsapp READ whatsapp CONSTANT)
    Q_PROPERTY(QString printer READ printer CONSTANT)
    Q_PROPERTY(QString share READ share CONSTANT)
    Q_PROPERTY(QString link READ link CONSTANT)
    Q_PROPERTY(QString external READ external CONSTANT)
    Q_PROPERTY(QString invoice READ invoice CONSTANT)
    Q_PROPERTY(QString trash READ trash CONSTANT)
    Q_PROPERTY(QString check READ check CONSTANT)
    Q_PROPERTY(QString send READ send CONSTANT)
    Q_PROPERTY(QString approved READ approved CONSTANT)
    Q_PROPERTY(QString declined READ declined CONSTANT)
    Q_PROPERTY(QString user READ user CONSTANT)
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QString pin READ pin CONSTANT)
    Q_PROPERTY(QString wrench READ wrench CONSTANT)
    Q_PROPERTY(QString faultType READ faultType CONSTANT)
    Q_PROPERTY(QString serial READ serial CONSTANT)
    Q_PROPERTY(QString pass READ pass CONSTANT)
    Q_PROPERTY(QString pattern READ pattern CONSTANT)
    Q_PROPERTY(QString extras READ extras CONSTANT)
    Q_PROPERTY(QString plate READ plate CONSTANT)
    Q_PROPERTY(QString vin READ vin CONSTANT)
    Q_PROPERTY(QString mileage READ mileage CONSTANT)
    Q_PROPERTY(QString notes READ notes CONSTANT)
    Q_PROPERTY(QString eye READ eye CONSTANT)
    Q_PROPERTY(QString eyeSlash READ eyeSlash CONSTANT)
    Q_PROPERTY(QString wallet READ wallet CONSTANT)
    Q_PROPERTY(QString part READ part CONSTANT)
    Q_PROPERTY(QString plus READ plus CONSTANT)
    Q_PROPERTY(QString giveBack READ giveBack CONSTANT)
    Q_PROPERTY(QString history READ history CONSTANT)
public:
    // The instance is created on first use and never deleted, so references to it stay valid until
    // the process ends.
    static RepairDetailGlyphs &I();
    // The factory QML calls for the singleton; it returns the object of I(), so QML and C++ share
    // one instance.
    static RepairDetailGlyphs *create(QQmlEngine *, QJSEngine *);

    // These codes lie in Unicode's private use area, so they have no standard meaning, and text
    // drawn in an ordinary font shows a placeholder or nothing useful.
    static QString device() { return glyph(0xE1E0); }
    // Also the result of menu("copy_track").
    static QString copy() { return glyph(0xE1CA); }
    static QString pencil() { return glyph(0xE3B4); }
    static QString dots() { return glyph(0xE1FE); }
    static QString calendar() { return glyph(0xE10A); }
    // Also the result of approval("requested"), so a new code here changes that state's icon too.
    static QString clock() { return glyph(0xE19A); }
    static QString technician() { return glyph(0xE4CC); }
    static QString shield() { return glyph(0xE40C); }
    static QString claim() { return glyph(0xE412); }
    static QString whatsapp() { return glyph(0xE5D0); }
    static QString printer() { return glyph(0xE3DC); }
    static QString share() { return glyph(0xE408); }
    static QString link() { return glyph(0xE2E2); }
    static QString external() { return glyph(0xE5DE); }
    static QString invoice() { return glyph(0xE3EC); }
    // Also the fallback of menu(), which is how "delete" gets its icon.
    static QString trash() { return glyph(0xE4A6); }
    static QString check() { return glyph(0xE182); }
    static QString send() { return glyph(0xE398); }
    static QString approved() { return glyph(0xE184); }
    static QString declined() { return glyph(0xE4F8); }
    static QString user() { return glyph(0xE4C2); }
    static QString phone() { return glyph(0xE3B8); }
    static QString pin() { return glyph(0xE316); }
    static QString wrench() { return glyph(0xE5D4); }
    static QString faultType() { return glyph(0xE478); }
    static QString serial() { return glyph(0xE0B8); }
    static QString pass() { return glyph(0xE2FE); }
    static QString pattern() { return glyph(0xE1FC); }
    static QString extras() { return glyph(0xE922); }
    static QString plate() { return glyph(0xE2C8); }
    static QString vin() { return glyph(0xE112); }
    static QString mileage() { return glyph(0xE628); }
    static QString notes() { return glyph(0xE348); }
    static QString eye() { return glyph(0xE220); }
    static QString eyeSlash() { return glyph(0xE224); }
    static QString wallet() { return glyph(0xE68A); }
    static QString part() { return glyph(0xE390); }
    static QString plus() { return glyph(0xE3D4); }
    static QString giveBack() { return glyph(0xE08A); }
    static QString history() { return glyph(0xE1A0); }

    // The glyph of a device row, a menu entry and an approval state, by key.
    Q_INVOKABLE static QString row(const QString &key);
    // The keys are those of RepairDetailView::menuEntries; the two lists have to be kept in step.
    Q_INVOKABLE static QString menu(const QString &key);
    // Takes the state as approvalBox reports it, such as "approved" or "declined"; the comparison
    // is case sensitive.
    Q_INVOKABLE static QString approval(const QString &state);

private:
    // Private, so QML cannot construct the singleton itself and has to go through create().
    explicit RepairDetailGlyphs(QObject *parent = nullptr) : QObject(parent) {}
    // One char16_t holds a single UTF-16 unit, so codes above 0xFFFF do not fit and would need a
    // surrogate pair.
    static QString glyph(char16_t code) { return QString(QChar(code)); }
};
