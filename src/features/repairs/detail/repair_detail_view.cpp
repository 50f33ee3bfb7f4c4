#include "features/repairs/detail/repair_detail_view.h"
#include "features/repairs/widgets/warranty.h"

#include "core/utils/initial.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "domain/repairs/repair_ticket.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }

QString _t(const QString &key, const QString &name, const QString &value)
{
    return AppTranslations::I().trParams(key, {{name, value}});
}

// True only for the boolean true / false (not 1, "1" or "true").
bool _isBool(const QVariant &v, bool which) { return v.typeId() == QMetaType::Bool && v.toBool() == which; }

QVariantMap _pill(const QString &kind, const QString &text, const QString &tone = {})
{
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("text"), text},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("status"), QString()},
            {QStringLiteral("label"), QString()},
            {QStringLiteral("target"), 0}};
}

QVariantMap _row(const QString &key, const QString &label, const QString &value, const QString &kind)
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), _t(label)},
            {QStringLiteral("value"), value},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("chips"), QStringList()}};
}
} // namespace

RepairDetailView &RepairDetailView::I()
{
    static auto *instance = new RepairDetailView();
    return *instance;
}

RepairDetailView *RepairDetailView::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

// ---------------------------------------------------------------------------------------------
// Frame

QString RepairDetailView::title(const QVariantMap &ticket, bool loaded, int)
{
    if (!loaded)
        return _t(QStringLiteral("repair.title"));
    return QStringLiteral("#") + RepairTicket::track(ticket);
}

bool RepairDetailView::showEdit(const QVariantMap &ticket, int)
{
    return RepairTicket::canEdit(ticket) && SessionService::I().canOr(QStringLiteral("repairs_edit"));
}

bool RepairDetailView::showInvoice(int) { return SessionService::I().role() == QLatin1String("admin"); }
bool RepairDetailView::showDelete(int) { return SessionService::I().can(QStringLiteral("repairs_delete")); }
bool RepairDetailView::showFinance(int) { return SessionService::I().can(QStringLiteral("finance")); }

QVariantList RepairDetailView::menuEntries(int)
{
    auto entry = [](const QString &key, const QString &label, bool danger = false) {
        return QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), _t(label)},
                           {QStringLiteral("danger"), danger}};
    };
    QVariantList out{entry(QStringLiteral("copy_track"), QStringLiteral("repair.copy_track")),
                     entry(QStringLiteral("share_link"), QStringLiteral("repair.share_link")),
                     entry(QStringLiteral("open_tracking"), QStringLiteral("repair.open_tracking"))};
    if (showInvoice())
        out.append(entry(QStringLiteral("invoice"), QStringLiteral("trading.invoice")));
    if (showDelete())
        out.append(entry(QStringLiteral("delete"), QStringLiteral("repair.delete"), true));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Hero

QString RepairDetailView::deviceTitle(const QVariantMap &ticket) { return RepairTicket::deviceTitle(ticket); }

QVariantList RepairDetailView::heroPills(const QVariantMap &ticket, int)
{
    QVariantList out;
    QVariantMap status = _pill(QStringLiteral("status"), QString());
    status.insert(QStringLiteral("status"), RepairTicket::status(ticket));
    status.insert(QStringLiteral("label"), RepairTicket::statusLabel(ticket));
    out.append(status);

    const QString sep = QStringLiteral(": ");
    out.append(_pill(QStringLiteral("received"),
                     _t(QStringLiteral("repair.received")) + sep + Fmt::dateTime(RepairTicket::created(ticket))));
    out.append(_pill(QStringLiteral("due"), _t(QStringLiteral("repair.due")) + sep + Fmt::dateTime(RepairTicket::dueAt(ticket)),
                     RepairTicket::isOverdue(ticket) ? QStringLiteral("overdue") : QString()));
    if (RepairTicket::hasTechnician(ticket))
        out.append(_pill(QStringLiteral("technician"), RepairTicket::technicianName(ticket)));
    const QVariantMap warranty = RepairTicket::warranty(ticket);
    if (!warranty.isEmpty()) {
        const bool ended = _isBool(warranty.value(QStringLiteral("active")), false);
        out.append(_pill(QStringLiteral("warranty"), warrantyText(warranty), ended ? QString() : QStringLiteral("warranty")));
    }
    const int claimOf = RepairTicket::warrantyOf(ticket);
    if (claimOf > 0) {
        QVariantMap claim = _pill(QStringLiteral("claim"),
                                  _t(QStringLiteral("warranty.claim_of"), QStringLiteral("t"),
                                     QStringLiteral("#") + QString::number(claimOf)),
                                  QStringLiteral("claim"));
        claim.insert(QStringLiteral("target"), claimOf);
        out.append(claim);
    }
    return out;
}

QVariantList RepairDetailView::heroActions(bool canEdit, int)
{
    auto action = [](const QString &key, const QString &label, bool primary) {
        return QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), _t(label)},
                           {QStringLiteral("primary"), primary}};
    };
    QVariantList out;
    if (canEdit)
        out.append(action(QStringLiteral("status"), QStringLiteral("repair.status"), true));
    out.append(action(QStringLiteral("whatsapp"), QStringLiteral("repair.whatsapp_short"), false));
    out.append(action(QStringLiteral("print"), QStringLiteral("repair.print"), false));
    return out;
}

QString RepairDetailView::warrantyText(const QVariantMap &warranty, int)
{
    const QString head = _t(QStringLiteral("warranty.title")) + QStringLiteral(": ")
                         + warrantyLabel(int(JsonRead::intv(warranty, QStringLiteral("days"))));
    const QString dot = QStringLiteral(" · ");
    const QVariant end = warranty.value(QStringLiteral("end"));
    if (!end.isValid() || end.isNull())
        return head + dot + _t(QStringLiteral("warranty.from_delivery"));
    if (_isBool(warranty.value(QStringLiteral("active")), true)) {
        return head + dot + _t(QStringLiteral("warranty.until"), QStringLiteral("date"), Fmt::date(end))
               + QStringLiteral(" (")
               + AppTranslations::I().trCount(QStringLiteral("warranty.left"),
                                            JsonRead::intv(warranty, QStringLiteral("left")))
               + QStringLiteral(")");
    }
    return head + dot + _t(QStringLiteral("warranty.ended"), QStringLiteral("date"), Fmt::date(end));
}

// ---------------------------------------------------------------------------------------------
// Progress

const QStringList &RepairDetailView::steps()
{
    static const QStringList s{QStringLiteral("pending"), QStringLiteral("progress"), QStringLiteral("ready"),
                               QStringLiteral("delivered")};
    return s;
}

int RepairDetailView::progressStep(const QString &status)
{
    QString onPath = status;
    if (status == QLatin1String("awaiting"))
        onPath = QStringLiteral("progress");
    else if (status == QLatin1String("rejected") || status == QLatin1String("unrepairable"))
        onPath = QStringLiteral("ready");
    const int at = int(steps().indexOf(onPath));
    return std::clamp(at, 0, 3);
}

bool RepairDetailView::hasNote(const QString &status)
{
    return status == QLatin1String("awaiting") || status == QLatin1String("rejected")
           || status == QLatin1String("unrepairable");
}

QString RepairDetailView::noteLead(const QString &status, int) { return RepairTicket::statusName(status); }
QString RepairDetailView::noteText(const QString &status, int) { return _t(QStringLiteral("repair.special_") + status); }

QVariantList RepairDetailView::stepLabels(int step, int)
{
    QVariantList out;
    for (int i = 0; i < steps().size(); ++i) {
        out.append(QVariantMap{{QStringLiteral("status"), steps().at(i)},
                               {QStringLiteral("label"), RepairTicket::statusName(steps().at(i))},
                               {QStringLiteral("reached"), i <= step},
                               {QStringLiteral("current"), i == step}});
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Approval

QVariantMap RepairDetailView::approvalBox(const QVariantMap &ticket, bool canEdit, int)
{
    const bool shown = JsonRead::str(ticket, QStringLiteral("status")) == QLatin1String("awaiting")
                       && SessionService::I().approvalOn();
    const QString asked = RepairTicket::approval(ticket);
    const QString state = asked.isEmpty() ? QStringLiteral("not_sent") : asked;
    QString tone = QStringLiteral("warning");
    if (state == QLatin1String("approved"))
        tone = QStringLiteral("success");
    else if (state == QLatin1String("declined"))
        tone = QStringLiteral("danger");
    QString hint = _t(QStringLiteral("approval.st_") + state + QStringLiteral("_hint"));
    const QString at = RepairTicket::approvalAt(ticket);
    if (!at.isEmpty())
        hint += QStringLiteral(" · ") + Fmt::dateTime(at);
    QString button;
    if (state != QLatin1String("approved") && canEdit)
        button = _t(asked.isEmpty() ? QStringLiteral("approval.ask") : QStringLiteral("approval.resend"));
    return {{QStringLiteral("shown"), shown},
            {QStringLiteral("state"), state},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("title"), _t(QStringLiteral("approval.st_") + state)},
            {QStringLiteral("hint"), hint},
            {QStringLiteral("button"), button}};
}

// ---------------------------------------------------------------------------------------------
// Cards

QVariantMap RepairDetailView::client(const QVariantMap &ticket)
{
    const QString name = RepairTicket::clientName(ticket);
    return {{QStringLiteral("name"), name},
            {QStringLiteral("phone"), RepairTicket::clientPhone(ticket)},
            {QStringLiteral("address"), RepairTicket::clientAddress(ticket)},
            {QStringLiteral("initial"), initial(name)}};
}

QString RepairDetailView::initial(const QString &name)
{
    return initialOf(name);
}

QVariantList RepairDetailView::deviceRows(const QVariantMap &ticket, int)
{
    QVariantList out;
    auto add = [&out](const QString &key, const QString &label, const QString &value, const QString &kind) {
        if (!value.isEmpty())
            out.append(_row(key, label, value, kind));
    };
    const QString text = QStringLiteral("text");
    const QString ltr = QStringLiteral("ltr");
    add(QStringLiteral("fault_type"), QStringLiteral("repair.fault_type"), RepairTicket::faultType(ticket), text);
    add(QStringLiteral("serial"), QStringLiteral("repair.serial"), RepairTicket::serial(ticket), ltr);
    add(QStringLiteral("pass"), QStringLiteral("repair.pass"), RepairTicket::pass(ticket), QStringLiteral("pass"));
    add(QStringLiteral("pattern"), QStringLiteral("repair.pattern"), RepairTicket::pattern(ticket),
        QStringLiteral("pattern"));
    const QStringList extras = RepairTicket::extras(ticket);
    if (!extras.isEmpty()) {
        QVariantMap row = _row(QStringLiteral("extras"), QStringLiteral("repair.extras"), extras.join(QStringLiteral(", ")),
                               QStringLiteral("chips"));
        row.insert(QStringLiteral("chips"), extras);
        out.append(row);
    }
    add(QStringLiteral("plate"), QStringLiteral("repair.plate"), RepairTicket::plate(ticket), ltr);
    add(QStringLiteral("vin"), QStringLiteral("repair.vin"), RepairTicket::vin(ticket), ltr);
    if (RepairTicket::hasMileage(ticket))
        out.append(_row(QStringLiteral("mileage"), QStringLiteral("repair.mileage"),
                        Fmt::number(RepairTicket::mileage(ticket)), ltr));
    add(QStringLiteral("notes"), QStringLiteral("repair.notes"), RepairTicket::notes(ticket), text);
    return out;
}

double RepairDetailView::paidShare(double total, double paid)
{
    if (total > 0)
        return std::clamp(paid / total, 0.0, 1.0);
    return paid > 0 ? 1.0 : 0.0;
}

QVariantMap RepairDetailView::money(const QVariantMap &ticket, double partsCost, int)
{
    const QString currency = RepairTicket::currency(ticket);
    const double total = RepairTicket::total(ticket);
    const double paid = RepairTicket::paid(ticket);
    const double remaining = RepairTicket::remaining(ticket);
    const double profit = RepairTicket::profit(ticket);
    const bool finance = showFinance();
    return {{QStringLiteral("total"), Fmt::money(total, currency)},
            {QStringLiteral("paid"), Fmt::money(paid, currency)},
            {QStringLiteral("remaining"), Fmt::money(remaining, currency)},
            {QStringLiteral("share"), paidShare(total, paid)},
            {QStringLiteral("owing"), remaining > 0},
            {QStringLiteral("finance"), finance},
            {QStringLiteral("cost"), finance ? Fmt::money(RepairTicket::cost(ticket), currency) : QString()},
            {QStringLiteral("partsCost"), finance && partsCost > 0 ? Fmt::money(partsCost, currency) : QString()},
            {QStringLiteral("profit"), finance ? Fmt::money(profit, currency) : QString()},
            {QStringLiteral("loss"), profit < 0}};
}

QVariantList RepairDetailView::partLines(const QVariantList &parts, const QVariantMap &ticket, int)
{
    const bool finance = showFinance();
    const bool canReturn = RepairTicket::canEdit(ticket);
    const QString currency = RepairTicket::currency(ticket);
    QVariantList out;
    for (const QVariant &p : parts) {
        if (p.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap line = p.toMap();
        out.append(QVariantMap{
            {QStringLiteral("line"), line},
            {QStringLiteral("qty"), QStringLiteral("×") + QString::number(JsonRead::intv(line, QStringLiteral("qty")))},
            {QStringLiteral("name"), JsonRead::str(line, QStringLiteral("name"))},
            {QStringLiteral("cost"),
             finance ? Fmt::money(JsonRead::dbl(line, QStringLiteral("cost")), currency) : QString()},
            {QStringLiteral("canReturn"), canReturn}});
    }
    return out;
}

QVariantList RepairDetailView::timeline(const QVariantList &log, int)
{
    QList<QVariantMap> entries;
    for (const QVariant &e : log) {
        if (e.typeId() == QMetaType::QVariantMap)
            entries.append(e.toMap());
    }
    QVariantList out;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const QVariantMap &e = entries.at(i);
        const QString status = JsonRead::str(e, QStringLiteral("status"));
        const QVariant own = e.value(QStringLiteral("status_label"));
        const QString label = own.isValid() && !own.isNull() ? own.toString() : RepairTicket::statusName(status);
        const QVariant at = e.value(QStringLiteral("at"));
        out.append(QVariantMap{{QStringLiteral("status"), status},
                               {QStringLiteral("label"), label},
                               {QStringLiteral("when"), Fmt::dateTime(at) + QStringLiteral(" · ") + Fmt::relative(at)},
                               {QStringLiteral("newest"), out.isEmpty()},
                               {QStringLiteral("last"), i == 0}});
    }
    return out;
}

QString RepairDetailView::shareText(const QString &trackingUrl, int)
{
    return _t(QStringLiteral("repair.track_link_text")) + u'\n' + trackingUrl;
}

QString RepairDetailView::ltr(const QString &text)
{
    static const QChar mark(0x200E); // left-to-right mark
    return mark + text + mark;
}

QString RepairDetailView::paragraph(const QString &text, double lineHeight)
{
    QString html = text.toHtmlEscaped();
    html.replace(u'\n', QStringLiteral("<br/>"));
    return QStringLiteral("<p style=\"line-height:%1%\">").arg(qRound(lineHeight * 100)) + html + QStringLiteral("</p>");
}
