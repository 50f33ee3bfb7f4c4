/*
 * Turns a repair ticket, its parts and its log into ready-to-show values for the detail page:
 * translated texts, formatted money and dates, tones and visibility flags. The methods keep no
 * ticket state; each works from its arguments, the session's permissions and the current
 * translations. Lists are returned as QVariantList with one value type per list, so QML can read
 * the fields. Strings such as row kinds, menu keys and approval states link these values to the
 * code that draws them, and RepairDetailGlyphs picks icons by some of the same keys.
 */
#include "features/repairs/detail/repair_detail_view.h"
#include "features/repairs/widgets/warranty.h"

#include "core/utils/initial.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/fmt.h"
#include "core/widgets/sheet_host.h"
#include "domain/repairs/repair_ticket.h"
#include "features/repairs/detail/repair_log_entry.h"
#include "features/repairs/detail/repair_part_line.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }

// Fills one named placeholder: `name` is the placeholder in the translated text and `value` what
// replaces it.
QString _t(const QString &key, const QString &name, const QString &value)
{
    return AppTranslations::I().trParams(key, {{name, value}});
}

RepairPill _pill(const QString &kind, const QString &text, const QString &tone = {})
{
    RepairPill p;
    p.kind = kind;
    p.text = text;
    p.tone = tone;
    return p;
}

// `label` is a translation key and is translated here, while `value` is shown as given. The chips
// stay empty; deviceRows fills them for the extras.
RepairDeviceRow _row(const QString &key, const QString &label, const QString &value, const QString &kind)
{
    return {key, _t(label), value, kind, {}};
}
} // namespace

RepairDetailView &RepairDetailView::I()
{
    static auto *instance = new RepairDetailView();
    return *instance;
}

RepairDetailView *RepairDetailView::create(QQmlEngine *, QJSEngine *)
{
    // Keeps the engine from deleting an object that I() goes on returning.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

// ---------------------------------------------------------------------------------------------
// Frame

QString RepairDetailView::title(const RepairTicket &ticket, bool loaded, int)
{
    // Before the ticket has loaded there is no track to show, so a general title stands in.
    if (!loaded)
        return _t(QStringLiteral("repair.title"));
    return QStringLiteral("#") + ticket.track;
}

bool RepairDetailView::showEdit(const RepairTicket &ticket, int)
{
    // Both must hold: the ticket itself allows editing and the session grants it.
    return ticket.canEdit && SessionService::I().canOr(QStringLiteral("repairs_edit"));
}

bool RepairDetailView::showInvoice(int) { return SessionService::I().role() == QLatin1String("admin"); }
bool RepairDetailView::showDelete(int) { return SessionService::I().can(QStringLiteral("repairs_delete")); }
bool RepairDetailView::showFinance(int) { return SessionService::I().can(QStringLiteral("finance")); }

// Three entries are always present; the invoice entry depends on the admin role and delete on its
// own permission, so the list has three to five entries. Delete stays last and is the only one
// flagged as dangerous.
QVariantList RepairDetailView::menuEntries(int)
{
    auto entry = [](const QString &key, const QString &label, bool danger = false) {
        return QVariant::fromValue(RepairMenuEntry{key, _t(label), danger});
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

QString RepairDetailView::deviceTitle(const RepairTicket &ticket) { return ticket.deviceTitle(); }

QVariantList RepairDetailView::heroPills(const RepairTicket &ticket, int)
{
    QVariantList out;
    // The status pill has no text of its own; it carries the status and its label in separate
    // fields.
    RepairPill status = _pill(QStringLiteral("status"), QString());
    status.status = ticket.status();
    status.label = ticket.statusLabel;
    out.append(QVariant::fromValue(status));

    const QString sep = QStringLiteral(": ");
    out.append(QVariant::fromValue(
        _pill(QStringLiteral("received"), _t(QStringLiteral("repair.received")) + sep + Fmt::dateTime(ticket.created))));
    out.append(QVariant::fromValue(_pill(QStringLiteral("due"),
                                         _t(QStringLiteral("repair.due")) + sep + Fmt::dateTime(ticket.dueAt),
                                         ticket.overdue ? QStringLiteral("overdue") : QString())));
    if (ticket.hasTechnician())
        out.append(QVariant::fromValue(_pill(QStringLiteral("technician"), ticket.technician.name)));
    const RepairWarranty &warranty = ticket.warranty;
    if (warranty.present) {
        // Only an explicit False counts as ended and drops the highlighting tone.
        const bool ended = warranty.activeFlag == RepairWarranty::Flag::False;
        out.append(QVariant::fromValue(
            _pill(QStringLiteral("warranty"), warrantyText(warranty), ended ? QString() : QStringLiteral("warranty"))));
    }
    const int claimOf = ticket.warrantyOf;
    // A ticket that is a warranty claim names the one it came from: warrantyOf 42 gives the text
    // parameter "#42" and target 42. Zero or less means no claim pill.
    if (claimOf > 0) {
        RepairPill claim = _pill(QStringLiteral("claim"),
                                 _t(QStringLiteral("warranty.claim_of"), QStringLiteral("t"),
                                    QStringLiteral("#") + QString::number(claimOf)),
                                 QStringLiteral("claim"));
        claim.target = claimOf;
        out.append(QVariant::fromValue(claim));
    }
    return out;
}

QVariantList RepairDetailView::heroActions(bool canEdit, int)
{
    auto action = [](const QString &key, const QString &label, bool primary) {
        return QVariant::fromValue(RepairHeroTile{key, _t(label), primary});
    };
    QVariantList out;
    // Editing is decided by the caller's flag; without it the primary tile is left out and two
    // tiles remain.
    if (canEdit)
        out.append(action(QStringLiteral("status"), QStringLiteral("repair.status"), true));
    out.append(action(QStringLiteral("whatsapp"), QStringLiteral("repair.whatsapp_short"), false));
    out.append(action(QStringLiteral("print"), QStringLiteral("repair.print"), false));
    return out;
}

QString RepairDetailView::warrantyText(const RepairWarranty &warranty, int)
{
    const QString head = _t(QStringLiteral("warranty.title")) + QStringLiteral(": ") + warrantyLabel(warranty.days);
    const QString dot = QStringLiteral(" · ");
    // Without an end date there is nothing to format, so this has to be settled before `end` is
    // used below.
    if (!warranty.endSet)
        return head + dot + _t(QStringLiteral("warranty.from_delivery"));
    const QString end = Fmt::date(warranty.end);
    // An active warranty shows its end date and, in brackets, the count left, with the plural form
    // chosen by trCount.
    if (warranty.activeFlag == RepairWarranty::Flag::True) {
        return head + dot + _t(QStringLiteral("warranty.until"), QStringLiteral("date"), end) + QStringLiteral(" (")
               + AppTranslations::I().trCount(QStringLiteral("warranty.left"), warranty.left) + QStringLiteral(")");
    }
    return head + dot + _t(QStringLiteral("warranty.ended"), QStringLiteral("date"), end);
}

// ---------------------------------------------------------------------------------------------
// Progress

const QStringList &RepairDetailView::steps()
{
    static const QStringList s{QStringLiteral("pending"), QStringLiteral("progress"), QStringLiteral("ready"),
                               QStringLiteral("delivered")};
    return s;
}

// Places a status on the four-step path as an index from 0 to 3. Statuses beside the path are
// folded onto it first: "awaiting" becomes "progress" and gives 1, "rejected" and "unrepairable"
// become "ready" and give 2.
int RepairDetailView::progressStep(const QString &status)
{
    QString onPath = status;
    if (status == QLatin1String("awaiting"))
        onPath = QStringLiteral("progress");
    else if (status == QLatin1String("rejected") || status == QLatin1String("unrepairable"))
        onPath = QStringLiteral("ready");
    const int at = int(steps().indexOf(onPath));
    // An unknown status gives -1 from indexOf and is raised to 0, the first step. The upper bound
    // is the last index of steps(), so it has to change with that list.
    return std::clamp(at, 0, 3);
}

// True for the same three statuses that progressStep folds onto another step, since the progress
// bar alone would not tell them apart.
bool RepairDetailView::hasNote(const QString &status)
{
    return status == QLatin1String("awaiting") || status == QLatin1String("rejected")
           || status == QLatin1String("unrepairable");
}

QString RepairDetailView::noteLead(const QString &status, int) { return RepairTicket::statusName(status); }
// The translation key is built from the status, "awaiting" giving "repair.special_awaiting", so
// each status with a note needs such a key.
QString RepairDetailView::noteText(const QString &status, int) { return _t(QStringLiteral("repair.special_") + status); }

QVariantList RepairDetailView::stepLabels(int step, int)
{
    QVariantList out;
    for (int i = 0; i < steps().size(); ++i) {
        // The first flag marks the steps reached, the second the current one: with step 1,
        // "pending" and "progress" are reached and only "progress" is current.
        out.append(QVariant::fromValue(
            RepairStepLabel{steps().at(i), RepairTicket::statusName(steps().at(i)), i <= step, i == step}));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Approval

RepairApprovalView RepairDetailView::approvalBox(const RepairTicket &ticket, bool canEdit, int)
{
    // Tests the raw status, and the approval feature must be on for the session. The other fields
    // are filled in either way.
    const bool shown = ticket.rawStatus == QLatin1String("awaiting") && SessionService::I().approvalOn();
    const QString asked = ticket.approval;
    // An empty approval means nobody was asked yet. The state then forms the keys
    // "approval.st_not_sent" and "approval.st_not_sent_hint", so a new state needs both
    // translations.
    const QString state = asked.isEmpty() ? QStringLiteral("not_sent") : asked;
    QString tone = QStringLiteral("warning");
    if (state == QLatin1String("approved"))
        tone = QStringLiteral("success");
    else if (state == QLatin1String("declined"))
        tone = QStringLiteral("danger");
    QString hint = _t(QStringLiteral("approval.st_") + state + QStringLiteral("_hint"));
    const QString &at = ticket.approvalAt;
    if (!at.isEmpty())
        hint += QStringLiteral(" · ") + Fmt::dateTime(at);
    QString button;
    // The button text stays empty once approved or when editing is not allowed. Otherwise it
    // offers a first request, or a resend if any approval state is already recorded, "declined"
    // included.
    if (state != QLatin1String("approved") && canEdit)
        button = _t(asked.isEmpty() ? QStringLiteral("approval.ask") : QStringLiteral("approval.resend"));
    return {shown, state, tone, _t(QStringLiteral("approval.st_") + state), hint, button};
}

// ---------------------------------------------------------------------------------------------
// Cards

RepairClientView RepairDetailView::client(const RepairTicket &ticket)
{
    const RepairClient &c = ticket.client;
    return {c.name, c.phone, c.address, initial(c.name)};
}

QString RepairDetailView::initial(const QString &name)
{
    return initialOf(name);
}

QVariantList RepairDetailView::deviceRows(const RepairTicket &ticket, int)
{
    QVariantList out;
    auto add = [&out](const QString &key, const QString &label, const QString &value, const QString &kind) {
        // Empty values add no row, so the list holds just what was filled in for this ticket.
        if (!value.isEmpty())
            out.append(QVariant::fromValue(_row(key, label, value, kind)));
    };
    const QString text = QStringLiteral("text");
    const QString ltr = QStringLiteral("ltr");
    add(QStringLiteral("fault_type"), QStringLiteral("repair.fault_type"), ticket.faultType, text);
    add(QStringLiteral("serial"), QStringLiteral("repair.serial"), ticket.serial, ltr);
    add(QStringLiteral("pass"), QStringLiteral("repair.pass"), ticket.pass, QStringLiteral("pass"));
    add(QStringLiteral("pattern"), QStringLiteral("repair.pattern"), ticket.pattern,
        QStringLiteral("pattern"));
    const QStringList extras = ticket.extras;
    // Extras skip the helper because their row also carries the separate items as chips, besides
    // the joined text.
    if (!extras.isEmpty()) {
        RepairDeviceRow row = _row(QStringLiteral("extras"), QStringLiteral("repair.extras"),
                                   extras.join(QStringLiteral(", ")), QStringLiteral("chips"));
        row.chips = extras;
        out.append(QVariant::fromValue(row));
    }
    add(QStringLiteral("plate"), QStringLiteral("repair.plate"), ticket.plate, ltr);
    add(QStringLiteral("vin"), QStringLiteral("repair.vin"), ticket.vin, ltr);
    // The flag decides, not the number, so a recorded mileage of 0 still gets its row.
    if (ticket.hasMileage)
        out.append(QVariant::fromValue(
            _row(QStringLiteral("mileage"), QStringLiteral("repair.mileage"), Fmt::number(ticket.mileage), ltr)));
    add(QStringLiteral("notes"), QStringLiteral("repair.notes"), ticket.notes, text);
    return out;
}

// The paid part as a fraction for display: 50 of 200 gives 0.25, and 250 of 200 is capped at 1.
// With no positive total, division is avoided and any positive payment counts as fully paid.
double RepairDetailView::paidShare(double total, double paid)
{
    if (total > 0)
        return std::clamp(paid / total, 0.0, 1.0);
    return paid > 0 ? 1.0 : 0.0;
}

RepairMoneyView RepairDetailView::money(const RepairTicket &ticket, double partsCost, int)
{
    const QString currency = ticket.currency;
    const double total = ticket.total;
    const double paid = ticket.paid;
    const double remaining = ticket.remaining;
    const double profit = ticket.profit;
    const bool finance = showFinance();
    RepairMoneyView v;
    v.total = Fmt::money(total, currency);
    v.paid = Fmt::money(paid, currency);
    v.remaining = Fmt::money(remaining, currency);
    v.share = paidShare(total, paid);
    // A balance of exactly zero, or an overpayment, does not count as owing.
    v.owing = remaining > 0;
    v.finance = finance;
    v.cost = finance ? Fmt::money(ticket.cost, currency) : QString();
    // Needs the finance permission and a positive cost; otherwise the string is empty, like the
    // other finance texts without the permission.
    v.partsCost = finance && partsCost > 0 ? Fmt::money(partsCost, currency) : QString();
    v.profit = finance ? Fmt::money(profit, currency) : QString();
    v.loss = profit < 0;
    return v;
}

QVariantList RepairDetailView::partLines(const QVariantList &parts, const RepairTicket &ticket, int)
{
    const bool finance = showFinance();
    const bool canReturn = ticket.canEdit;
    const QString currency = ticket.currency;
    QVariantList out;
    for (const QVariant &p : parts) {
        // An entry of another type is skipped; value() could otherwise turn it into a
        // default-constructed line and show an empty part.
        if (p.metaType() != QMetaType::fromType<RepairPartLine>())
            continue;
        const RepairPartLine line = p.value<RepairPartLine>();
        // A quantity of 2 is shown as "×2". The cost text is empty without the finance permission,
        // while the line itself is passed on whole.
        out.append(QVariant::fromValue(RepairPartView{line, QStringLiteral("×") + QString::number(line.qty), line.name,
                                                      finance ? Fmt::money(line.cost, currency) : QString(),
                                                      canReturn}));
    }
    return out;
}

// Builds the history in reverse, so the last log entry comes first. Entries of a foreign type are
// filtered out beforehand, which keeps the first and last markers on items that are really shown.
QVariantList RepairDetailView::timeline(const QVariantList &log, int)
{
    QList<RepairLogEntry> entries;
    for (const QVariant &e : log) {
        if (e.metaType() == QMetaType::fromType<RepairLogEntry>())
            entries.append(e.value<RepairLogEntry>());
    }
    QVariantList out;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const RepairLogEntry &e = entries.at(i);
        const QString &status = e.status;
        // A label stored with the entry wins, even an empty one; the translated status name is
        // used only when none was stored.
        const QString label = e.label.value_or(RepairTicket::statusName(status));
        const QString &at = e.at;
        // out.isEmpty() is read before the append, so it is true for the top item alone, and i ==
        // 0 marks the bottom one. A single entry has both flags set.
        out.append(QVariant::fromValue(RepairTimelineItem{
            status, label, Fmt::dateTime(at) + QStringLiteral(" · ") + Fmt::relative(at), out.isEmpty(), i == 0}));
    }
    return out;
}

QString RepairDetailView::shareText(const QString &trackingUrl, int)
{
    return _t(QStringLiteral("repair.track_link_text")) + u'\n' + trackingUrl;
}

// Wraps text such as a serial or phone number so that surrounding right-to-left text does not
// reorder it. The marks are invisible but part of the string, so the result is for display, not
// for comparing or storing.
QString RepairDetailView::ltr(const QString &text)
{
    static const QChar mark(0x200E); // left-to-right mark
    return mark + text + mark;
}

QString RepairDetailView::paragraph(const QString &text, double lineHeight)
{
    // Escaping comes first: user text cannot act as markup, and the line breaks inserted next are
    // not escaped themselves.
    QString html = text.toHtmlEscaped();
    html.replace(u'\n', QStringLiteral("<br/>"));
    // A line height of 1.6 becomes 160%. arg() runs on the opening tag before the text is
    // appended, so a "%1" typed in the text is left alone.
    return QStringLiteral("<p style=\"line-height:%1%\">").arg(qRound(lineHeight * 100)) + html + QStringLiteral("</p>");
}
