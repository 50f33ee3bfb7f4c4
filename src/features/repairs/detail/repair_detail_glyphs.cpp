/*
 * Supplies the shared glyph object and turns string keys into its glyphs. Each lookup compares its
 * key in turn and ends in an unconditional return, so an unknown or empty key still yields a glyph
 * instead of an empty string.
 */
#include "features/repairs/detail/repair_detail_glyphs.h"

RepairDetailGlyphs &RepairDetailGlyphs::I()
{
    static auto *instance = new RepairDetailGlyphs();
    return *instance;
}

RepairDetailGlyphs *RepairDetailGlyphs::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine would otherwise treat the returned singleton as its own and could delete it,
    // while I() keeps handing out the same pointer.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QString RepairDetailGlyphs::row(const QString &key)
{
    if (key == QLatin1String("fault_type"))
        return faultType();
    if (key == QLatin1String("serial"))
        return serial();
    if (key == QLatin1String("pass"))
        return pass();
    if (key == QLatin1String("pattern"))
        return pattern();
    if (key == QLatin1String("extras"))
        return extras();
    if (key == QLatin1String("plate"))
        return plate();
    if (key == QLatin1String("vin"))
        return vin();
    if (key == QLatin1String("mileage"))
        return mileage();
    // Reached by "notes" and by every key not matched above.
    return notes();
}

QString RepairDetailGlyphs::menu(const QString &key)
{
    if (key == QLatin1String("copy_track"))
        return copy();
    if (key == QLatin1String("share_link"))
        return share();
    if (key == QLatin1String("open_tracking"))
        return external();
    if (key == QLatin1String("invoice"))
        return invoice();
    // The "delete" entry ends here, so a new menu key needs its own branch or it shows the trash
    // glyph.
    return trash();
}

QString RepairDetailGlyphs::approval(const QString &state)
{
    if (state == QLatin1String("approved"))
        return approved();
    if (state == QLatin1String("declined"))
        return declined();
    if (state == QLatin1String("requested"))
        return clock();
    // Covers "not_sent", the state RepairDetailView::approvalBox uses when no approval was asked
    // for.
    return send();
}
