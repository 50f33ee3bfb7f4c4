// Amounts and counts at the edges of what a service answer or a typed text can hold (huge,
// infinite, not a number, beyond 64 bits, in JSON or as text), fed to the readers that work
// with whole cents or whole numbers: Money, the pay statement (HrViews, HrEmployee), the sale
// (SaleRecord, SaleReturn) and the reports (RpFmt, ReportRead, ReportTableData); then doubles
// turned into whole-number texts, ids and indexes. Every reader gives a sane, clear figure;
// the sanitizer run flags any undefined behaviour.
#include "core/i18n/app_translations.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/money.h"
#include "core/widgets/chart_geometry.h"
#include "features/expenses/expenses_controller.h"
#include "features/hr/hr_employee.h"
#include "features/hr/hr_views.h"
#include "features/repairs/intake/repair_form_controller.h"
#include "domain/printing/print_ticket_data.h"
#include "features/reports/report_format.h"
#include "features/sales/sale_record.h"
#include "features/settings/print_settings_controller.h"
#include "features/settings/store_settings_page.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kCents = Money::kMaxCents;

// The value of "v" in a JSON text, as the service client decodes it.
QVariant fromJson(const char *number)
{
    const QByteArray text = QByteArray("{\"v\": ") + number + '}';
    return QJsonDocument::fromJson(text).object().toVariantMap().value(QStringLiteral("v"));
}

// a − b held to the 64-bit range, decided before anything could overflow.
qint64 heldDifference(qint64 a, qint64 b)
{
    if (b < 0 && a > kMax + b)
        return kMax;
    if (b > 0 && a < kMin + b)
        return kMin;
    return a - b;
}

bool sane(const QString &text)
{
    const QString t = text.toLower();
    return !t.contains(QLatin1String("inf")) && !t.contains(QLatin1String("nan"));
}
} // namespace

class TestAmountBounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        AppTranslations::I().setLanguage("en");
    }

    // `cents`: the value as money in whole cents; `whole`: as a whole number (JsonRead);
    // `figure`: as a report's number (RpFmt::_num, then whole).
    void readersHoldEveryValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<qint64>("figure");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double biggest = std::numeric_limits<double>::max();

        QTest::newRow("plain") << QVariant(12.345) << qint64(1235) << qint64(12) << qint64(12);
        QTest::newRow("negative") << QVariant(-12.345) << qint64(-1235) << qint64(-12) << qint64(-12);
        QTest::newRow("half a cent") << QVariant(0.005) << qint64(1) << qint64(0) << qint64(0);
        QTest::newRow("just inside the limit")
            << QVariant(89999999999999.98) << qint64(8999999999999998) << qint64(89999999999999) << qint64(89999999999999);
        QTest::newRow("the limit") << QVariant(9e13) << kCents << qint64(90000000000000) << qint64(90000000000000);
        QTest::newRow("1e17") << QVariant(1e17) << kCents << qint64(100000000000000000) << qint64(100000000000000000);
        QTest::newRow("-1e17") << QVariant(-1e17) << -kCents << qint64(-100000000000000000) << qint64(-100000000000000000);
        QTest::newRow("9.3e18") << QVariant(9.3e18) << kCents << kMax << kMax;
        QTest::newRow("-9.3e18") << QVariant(-9.3e18) << -kCents << kMin << kMin;
        QTest::newRow("largest double") << QVariant(biggest) << kCents << kMax << kMax;
        QTest::newRow("lowest double") << QVariant(-biggest) << -kCents << kMin << kMin;
        QTest::newRow("inf") << QVariant(inf) << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("-inf") << QVariant(-inf) << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("nan") << QVariant(nan) << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("64-bit max") << QVariant(kMax) << kCents << kMax << kMax;
        QTest::newRow("64-bit min") << QVariant(kMin) << -kCents << kMin << kMin;
        QTest::newRow("text 1e400") << QVariant("1e400") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("text -1e400") << QVariant("-1e400") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("text 1e17") << QVariant("1e17") << kCents << qint64(0) << qint64(100000000000000000);
        QTest::newRow("text inf") << QVariant("inf") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("text nan") << QVariant("nan") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("text huge whole") << QVariant("99999999999999999999") << kCents << kMax << kMax;
        QTest::newRow("text huge negative whole") << QVariant("-99999999999999999999") << -kCents << kMin << kMin;
        QTest::newRow("JSON huge whole") << fromJson("99999999999999999999") << kCents << kMax << kMax;
        QTest::newRow("JSON huge negative whole") << fromJson("-99999999999999999999") << -kCents << kMin << kMin;
        QTest::newRow("JSON 64-bit max") << fromJson("9223372036854775807") << kCents << kMax << kMax;
        QTest::newRow("JSON 64-bit min") << fromJson("-9223372036854775808") << -kCents << kMin << kMin;
        QTest::newRow("JSON 1e308") << fromJson("1e308") << kCents << kMax << kMax;
        QTest::newRow("JSON 1e400") << fromJson("1e400") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("JSON column past int") << fromJson("4294967297") << qint64(429496729700) << qint64(4294967297)
                                              << qint64(4294967297);
    }

    void readersHoldEveryValue()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, cents);
        QFETCH(qint64, whole);
        QFETCH(qint64, figure);
        const double amount = JsonRead::dblOf(value);

        // Money: read through JsonRead, or the double as it stands.
        QCOMPARE(Money::toCents(amount), cents);
        QCOMPARE(Money::toCents(value.toDouble()), cents);
        QCOMPARE(JsonRead::intOf(value), whole);

        // Pay statement: remaining − open advances (the opposite amount), never below 0.
        const HrStatement statement =
            HrStatement::fromJson({{"currency", "USD"}, {"remaining", value}, {"advances_open", -amount}});
        const qint64 expected = std::clamp<qint64>(2 * cents, 0, kCents);
        QCOMPARE(statement.expectedCents(), expected);
        const QList<HrLine> lines = HrViews::lines(statement, HrEmployeeRecord(), true, "USD");
        for (const HrLine &l : lines)
            QVERIFY2(sane(l.amount), qPrintable(l.amount));
        QCOMPARE(lines.last().amount, Fmt::money(Money::fromCents(expected), "USD"));
        // A payment of cash and advances both this amount.
        const QList<HrPaymentRow> paid = HrEmployee::payments(
            HrStatement::fromJson({{"payments", QVariantList{QVariantMap{{"cash", value}, {"advances", value}}}}}), "USD");
        QCOMPARE(paid.size(), 1);
        QCOMPARE(paid.first().amount,
                 Fmt::money(Money::fromCents(std::clamp<qint64>(2 * cents, -kCents, kCents)), "USD"));
        // A deduction the other way round as large as it gets: the cash is the remaining.
        QCOMPARE(HrEmployee::cashFor(amount, "-1e300"), Money::fixed(Money::fromCents(std::max<qint64>(0, cents)), 2));

        // Sale: what is left to return of a line, with "returned" beyond 64 bits either way.
        for (const QString &returned : {QStringLiteral("-99999999999999999999"), QStringLiteral("99999999999999999999")}) {
            const QVariantMap line{{"line_id", 1}, {"qty", value}, {"returned", returned}};
            const qint64 left = heldDifference(whole, JsonRead::intOf(returned));
            QCOMPARE(SaleLine::fromJson(line).returnable(), left);
            const Sale sale = Sale::fromJson({{"items", QVariantList{line}}, {"total", value}, {"subtotal", value}, {"paid", value}});
            QCOMPARE(sale.returnableLines().size(), left > 0 ? 1 : 0);
            QCOMPARE(SaleLine::fromJson(line).clamp(kMax), std::max<qint64>(0, left));
            QVERIFY(sane(sale.money(sale.total)));
            const ReturnPreview p = sale.returnPreview({{1, 1}});
            QVERIFY(std::isfinite(p.value) && std::isfinite(p.refund) && std::isfinite(p.debtOff));
        }

        // Reports: every numeric type shows a number (what is none shows its own text), the
        // count of other currencies is whole, a blank column beyond int is no column at all.
        const bool number = RpFmt::_num(value).has_value();
        for (const char *type : {"money", "int", "qty", "pct", "days"}) {
            const QString shown = RpFmt::value(value, type, "USD");
            if (number)
                QVERIFY2(sane(shown), qPrintable(shown));
            else
                QCOMPARE(shown, JsonRead::strOf(value));
        }
        QCOMPARE(ReportAnswer::fromJson({{"other_currencies", value}}).otherCurrencies, figure);
        const ReportTableData table = ReportTableData::read(
            {{"cols", QVariantList{QVariantMap{{"label", "A"}, {"type", "money"}}}}, {"blank", QVariantList{value}}});
        const bool fits = whole >= 0 && whole <= std::numeric_limits<int>::max();
        QCOMPARE(table.blank, fits ? QSet<int>{int(whole)} : QSet<int>{});
        const std::optional<RpFmt::Delta> delta = ReportKpi::fromJson({{"value", value}, {"prev", -amount}, {"type", "money"}}).delta();
        if (delta)
            QVERIFY2(sane(delta->text), qPrintable(delta->text));
    }

    // Whole-number texts and ids made from any double: beyond 64 bits, infinite or not a
    // number, they never reach an integer conversion.
    void wholeNumbersFromAnyDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("formText");   // RepairFormController::numText
        QTest::addColumn<QString>("printText");  // PrintSettingsController::numberText
        QTest::addColumn<QString>("paper");      // PrintTicketData::paperLabel, width only
        QTest::addColumn<qint64>("country");     // StoreSettingsController::countryId
        const double inf = std::numeric_limits<double>::infinity();
        const QString e30 = "1000000000000000019884624838656";
        QTest::newRow("whole") << 42.0 << "42" << "42" << "42 mm" << qint64(42);
        QTest::newRow("fraction") << 2.5 << "2.50" << "2.5" << "2.5 mm" << qint64(2);
        QTest::newRow("1e17") << 1e17 << "100000000000000000" << "100000000000000000" << "100000000000000000 mm"
                              << qint64(100000000000000000);
        QTest::newRow("9.3e18") << 9.3e18 << "9300000000000000000.00" << "9300000000000000000.0"
                                << "9300000000000000000.0 mm" << qint64(0);
        QTest::newRow("1e30") << 1e30 << e30 + ".00" << e30 + ".0" << e30 + ".0 mm" << qint64(0);
        QTest::newRow("-1e30") << -1e30 << "-" + e30 + ".00" << "-" + e30 + ".0" << "" << qint64(0);
        QTest::newRow("inf") << inf << "" << "0" << "" << qint64(0);
        QTest::newRow("-inf") << -inf << "" << "0" << "" << qint64(0);
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "" << "0" << "" << qint64(0);
    }

    void wholeNumbersFromAnyDouble()
    {
        QFETCH(double, value);
        QFETCH(QString, formText);
        QFETCH(QString, printText);
        QFETCH(QString, paper);
        QFETCH(qint64, country);
        QCOMPARE(RepairFormController::numText(value), formText);
        QCOMPARE(PrintSettingsController::numberText(value), printText);
        QCOMPARE(PrintTicketData::paperLabel(QVariantMap{{"width_mm", value}}), paper);
        QCOMPARE(StoreSettingsController::countryId(value), country);
        // The chart's pick and the expense bar's weights stay in their ranges.
        const int picked = Charts::pickIndex(value, 5, 300);
        QVERIFY(picked >= 0 && picked <= 4);
        for (const auto &[key, weight] : ExpensesController::barWeights({{"a", value}, {"b", 1}}, std::fabs(value)))
            QVERIFY2(weight >= 1 && weight <= 1000, qPrintable(key));
    }
};

QTEST_MAIN(TestAmountBounds)
#include "tst_amount_bounds.moc"
