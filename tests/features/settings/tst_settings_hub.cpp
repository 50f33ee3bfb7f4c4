// The settings hub's tiles as one table over role, permissions and acting, and the grid's
// columns and tile widths by the width a group gets.
#include "features/settings/settings_hub.h"

#include <QSet>
#include <QTest>

namespace {
// Flattens the groups into one list, each title with a colon followed by its routes, so that a
// single comparison covers group order, tile order and tiles that must be absent. A team group
// with one tile gives "set.g_team:", "/employees".
QStringList routesOf(const QList<SettingsHub::Group> &groups)
{
    QStringList out;
    for (const SettingsHub::Group &g : groups) {
        out.append(g.title + ":");
        for (const SettingsHub::Tile &t : g.tiles)
            out.append(t.route);
    }
    return out;
}
} // namespace

// The hub's static functions are called directly, with no service or session: the permission check
// is passed in as a function, and role and acting as plain values. Tables drive the tile and
// column tests, and a fixed list of keys checks the legal pages.
class TestSettingsHub : public QObject
{
    Q_OBJECT

private slots:
    void tiles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("acting");
        QTest::addColumn<QStringList>("routes");
        const QStringList all{"settings", "lists", "templates", "fault_presets", "categories", "users", "referral"};
        // Every row ends its store and team groups with these entries. The referral tile, when
        // granted, comes after them within the same account group.
        const QStringList account{"set.g_account:", "/settings/profile", "/settings/notifications"};
        QTest::newRow("owner with every permission")
            << "admin" << all << false
            << QStringList{"set.g_store:", "/settings/store", "/settings/branches", "/settings/print", "/settings/sales",
                           "/settings/fields", "/settings/lists", "/settings/templates", "/settings/presets",
                           "/settings/catalog", "set.g_team:", "/employees", "/settings/permissions", "set.g_account:",
                           "/settings/profile", "/settings/notifications", "/referral"};
        QTest::newRow("owner acting as staff: no branches")
            << "admin" << QStringList{"settings"} << true
            << QStringList{"set.g_store:", "/settings/store", "/settings/print", "/settings/sales", "/settings/fields",
                           "set.g_team:", "/settings/permissions"} + account;
        // Branches follow from the admin role while not acting, not from a permission: they show
        // here with nothing granted and are missing in the row above, where the owner acts as
        // staff.
        QTest::newRow("owner without permissions still has branches")
            << "admin" << QStringList{} << false << QStringList{"set.g_store:", "/settings/branches"} + account;
        QTest::newRow("cashier without settings permissions") << "cashier" << QStringList{} << false << account;
        QTest::newRow("cashier with referral") << "cashier" << QStringList{"referral"} << false
                                               << account + QStringList{"/referral"};
        // `users` brings the employees tile alone. The role permissions tile hangs on `settings`,
        // as the acting owner's row shows.
        QTest::newRow("users without settings: one team tile")
            << "technician" << QStringList{"users"} << false << QStringList{"set.g_team:", "/employees"} + account;
        QTest::newRow("lists and templates only")
            << "technician" << QStringList{"lists", "templates", "fault_presets", "categories"} << false
            << QStringList{"set.g_store:", "/settings/lists", "/settings/templates", "/settings/presets", "/settings/catalog"}
                   + account;
        QTest::newRow("technician acting flag alone changes nothing") << "technician" << QStringList{} << true << account;
    }
    void tiles()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, acting);
        QFETCH(QStringList, routes);
        // The lambda below holds this set by reference, so the set has to stay alive for as long
        // as groups() may call it.
        const QSet<QString> granted(permissions.cbegin(), permissions.cend());
        const auto groups = SettingsHub::groups([&granted](const QString &p) { return granted.contains(p); }, role, acting);
        QCOMPARE(routesOf(groups), routes);
        // The route comparison says nothing about what a tile displays, so a second pass requires
        // icon, title, subtitle and accent, and names the route on failure.
        for (const SettingsHub::Group &g : groups) {
            for (const SettingsHub::Tile &t : g.tiles) {
                QVERIFY2(!t.icon.isEmpty() && !t.title.isEmpty() && !t.subtitle.isEmpty() && !t.accent.isEmpty(),
                         qPrintable(t.route));
            }
        }
    }

    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("tile");
        // Gaps of 10 lie between the tiles: three columns lose 20, so 1100 gives (1100 - 20) / 3 =
        // 360.
        QTest::newRow("wide") << 1100.0 << 3 << (1100.0 - 20) / 3;
        QTest::newRow("just above 860") << 860.5 << 3 << (860.5 - 20) / 3;
        // A limit belongs to the smaller count: exactly 860 gives two columns of (860 - 10) / 2 =
        // 425, and exactly 520 gives one column of the full width.
        QTest::newRow("860") << 860.0 << 2 << 425.0;
        QTest::newRow("just above 520") << 521.0 << 2 << 255.5;
        QTest::newRow("520") << 520.0 << 1 << 520.0;
        QTest::newRow("narrow") << 300.0 << 1 << 300.0;
    }
    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, tile);
        QCOMPARE(SettingsHub::columns(width), columns);
        // The expected count is passed in rather than the computed one, so a wrong columns() does
        // not also disturb the width check.
        QCOMPARE(SettingsHub::tileWidth(width, columns), tile);
    }

    void legalPages()
    {
        QStringList keys;
        // The pages come wrapped in QVariant and are unpacked by type. Their order is part of the
        // check.
        for (const QVariant &v : SettingsHub::legal())
            keys.append(v.value<SettingsLegalPage>().key);
        QCOMPARE(keys, (QStringList{"support", "about", "privacy", "terms", "refund"}));
    }
};

QTEST_MAIN(TestSettingsHub)
#include "tst_settings_hub.moc"
