/*
 * Runs the reports screen: keeps the chosen section, preset and range, fetches the matching
 * report, and reshapes the reply into values and table models that QML can read. The setters store
 * a choice, announce it and call load(); the answer arrives in takeReply(), which parses it,
 * rebuilds the tables and then signals. Exports are coroutines that share one busy text, so a
 * second one is turned away while the first runs, and they take what they need from the controller
 * before their first wait. The ReportsView functions keep no state of their own and only map
 * report data to what is displayed.
 */
#include "features/reports/reports_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/session/scoped.h"
#include "core/storage/private_temp.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/file_export.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/toast.h"
#include "features/reports/report_pdf.h"
#include "features/reports/report_sheets.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
const QString kArea = QStringLiteral("reports");

QString _t(const QString &key) { return AppTranslations::I().tr(key); }
// The codes passed in this file lie in Unicode's private use area, so they show as icons only in a
// font that defines them. One char16_t holds a single code unit, so codes above 0xFFFF don't fit.
QString glyph(char16_t code) { return QString(QChar(code)); }

RpExportRow _row(const QString &key, const QString &title, const QString &sub, char16_t icon, bool divider,
                 const QString &action, const QString &which)
{
    return {key, title, sub, glyph(icon), divider, action, which};
}
} // namespace

// Sets the controller's `busy` back to empty when an export ends, however it ends.
struct ReportsBusy
{
    explicit ReportsBusy(ReportsController *c) : controller(c) {}
    ~ReportsBusy()
    {
        if (controller)
            controller->setBusy({});
    }
    // A copy would clear `busy` when it is destroyed, while the export is still running.
    ReportsBusy(const ReportsBusy &) = delete;
    ReportsBusy &operator=(const ReportsBusy &) = delete;
    // The controller can be deleted while an export waits; the pointer is then null and the
    // destructor does nothing.
    QPointer<ReportsController> controller;
};

// ---------------------------------------------------------------------------------------------

QString ReportsView::sectionIcon(const QString &key)
{
    static const QHash<QString, char16_t> icons{
        {QStringLiteral("cash"), 0xE588},      {QStringLiteral("repairs"), 0xE5D4},
        {QStringLiteral("sales"), 0xE41E},     {QStringLiteral("stock"), 0xE390},
        {QStringLiteral("purchases"), 0xE4B4}, {QStringLiteral("debts"), 0xEA8C},
        {QStringLiteral("expenses"), 0xE68A},  {QStringLiteral("devices"), 0xE1E4}};
    // A section key not listed above gets this general icon.
    return glyph(icons.value(key, 0xE150));
}

RpKpiView ReportsView::kpi(const ReportKpi &kpi, const QString &currency)
{
    const std::optional<RpFmt::Delta> d = kpi.delta();
    RpKpiView v;
    v.label = kpi.label;
    v.value = Bidi::isolate(RpFmt::value(kpi.value, kpi.type, currency));
    // Any tone other than these three becomes empty, so the view has to handle only the values
    // RpKpiView lists.
    v.tone = kpi.tone == QLatin1String("good") || kpi.tone == QLatin1String("bad") || kpi.tone == QLatin1String("warn")
                 ? kpi.tone
                 : QString();
    v.delta = d ? Bidi::isolate(d->text) : QString();
    // Two things can be missing: the delta itself, or a verdict on it. Either gives -1, so a
    // change can show its text and still be neutral.
    v.deltaGood = d && d->good ? (*d->good ? 1 : 0) : -1;
    // The previous value takes the bottom line when there is one, and the hint steps in otherwise.
    // `hint` is also passed on by itself, so it isn't lost when the previous value is shown.
    v.bottom = kpi.hasPrev() ? _t(QStringLiteral("rp.before")) + QStringLiteral(": ")
                                   + Bidi::isolate(RpFmt::value(kpi.prev, kpi.type, currency))
                             : kpi.hint;
    v.hint = kpi.hint;
    return v;
}

const QStringList &ReportsView::palette()
{
    // chart() picks colours with i % 8, so the length of this list and that number have to change
    // together.
    static const QStringList colors{"#1F9D6B", "#124E4A", "#C27A12", "#7C6CF0",
                                    "#3B6FB6", "#C2413A", "#94A3B8", "#D4A72C"};
    return colors;
}

// `kind` starts as "empty" and is set only once there is something to draw, so each early return
// gives an empty card that still has its key and title.
RpChartView ReportsView::chart(const ReportChart &chart)
{
    const QString &key = chart.key;
    const QString &type = chart.type;
    const QStringList &labels = chart.labels;
    RpChartView out;
    out.key = key;
    out.title = chart.title;

    if (type == QLatin1String("donut")) {
        QVariantList slices;
        // Labels and values may differ in number; only the pairs that are complete are used.
        const qsizetype n = std::min(labels.size(), chart.values.size());
        for (qsizetype i = 0; i < n; ++i) {
            const double v = chart.values.at(i);
            if (v > 0)
                slices.append(QVariantMap{{QStringLiteral("label"), labels.at(i)},
                                          {QStringLiteral("value"), v},
                                          {QStringLiteral("color"), palette().at(int(i % 8))}});
        }
        if (!slices.isEmpty()) {
            out.kind = QStringLiteral("donut");
            out.slices = slices;
        }
        return out;
    }

    const QList<ReportChart::Series> &lines = chart.series;
    const QList<double> a = lines.isEmpty() ? QList<double>() : lines.first().data;
    // The second line is the second series of two, or the last of three or more. Of 4 series, the
    // first and the one at index 3 are drawn and the middle ones are left out. With a single
    // series the index lies past the end and there is no second line.
    const qsizetype bAt = lines.size() < 3 ? 1 : lines.size() - 1;
    const QList<double> b = bAt < lines.size() ? lines.at(bAt).data : QList<double>();
    const auto zero = [](const QList<double> &l) { return std::all_of(l.cbegin(), l.cend(), [](double v) { return v == 0; }); };
    // all_of is true for an empty list, so a single line of zeros counts as empty as well.
    if (a.isEmpty() || (zero(a) && zero(b)))
        return out;

    const qsizetype n = std::min(labels.size(), a.size());
    // The key "flow" is drawn as a trend whatever its type says.
    if (key == QLatin1String("flow") || type == QLatin1String("area") || type == QLatin1String("line")) {
        QVariantList points;
        for (qsizetype i = 0; i < n; ++i) {
            QVariantMap p{{QStringLiteral("label"), labels.at(i)}, {QStringLiteral("value"), a.at(i)}};
            // Where the second line is shorter, the point has no "value2" at all rather than a
            // zero.
            if (i < b.size())
                p.insert(QStringLiteral("value2"), b.at(i));
            points.append(p);
        }
        out.kind = QStringLiteral("trend");
        out.points = points;
        out.labelA = lines.first().name;
        out.labelB = bAt < lines.size() ? lines.at(bAt).name : QString();
        return out;
    }
    // Every other type ends up here as bars, which show the first series only.
    QVariantList rows;
    for (qsizetype i = 0; i < n; ++i)
        rows.append(QVariantMap{{QStringLiteral("label"), labels.at(i)}, {QStringLiteral("value"), a.at(i)}});
    out.kind = QStringLiteral("bars");
    out.rows = rows;
    return out;
}

// `action` and `which` decide what openExportTask() does with the chosen row. A new action has to
// be handled there too, or choosing it does nothing.
QList<RpExportRow> ReportsView::exportRows(const QString &section, const QString &title)
{
    const auto with = [&title](const char *key) {
        return AppTranslations::I().trParams(QString::fromLatin1(key), {{QStringLiteral("s"), title}});
    };
    QList<RpExportRow> rows{_row("excel_this", with("rp.excel_this"), {}, 0xE154, false, "excel", section),
                      _row("pdf_this", with("rp.pdf_this"), {}, 0xE23A, false, "pdf", section),
                      _row("print_this", with("rp.print_this"), {}, 0xE3DC, false, "print", section)};
    if (section == QLatin1String("stock")) {
        // The `divider` flag is set on the first row of each further group: here, and at
        // "excel_all" below.
        rows.append(_row("count_pdf", _t("rp.count_pdf"), _t("rp.count_sub"), 0xE390, true, "pdf", "stocktake"));
        rows.append(_row("count_excel", _t("rp.count_excel"), {}, 0xE154, false, "excel", "stocktake"));
    }
    rows.append(_row("excel_all", _t("rp.excel_all"), _t("rp.all_sub"), 0xE154, true, "excel", "all"));
    rows.append(_row("pdf_all", _t("rp.pdf_all"), _t("rp.all_sub"), 0xE23A, false, "pdf", "all"));
    return rows;
}

// The limits themselves belong to the smaller count: a width of 1000 gives 3 tiles and 1001 gives
// 4, while 640 still gives 2.
int ReportsView::tilesPerRow(double width) { return width > 1000 ? 4 : width > 640 ? 3 : 2; }
int ReportsView::chartsPerRow(double width) { return width > 900 ? 2 : 1; }
double ReportsView::itemWidth(double width, int perRow, double gap)
{
    // Whole pixels: a row of fractional widths can add up past the width and wrap its last item.
    return perRow > 0 ? std::floor((width - gap * (perRow - 1)) / perRow) : width;
}

// ---------------------------------------------------------------------------------------------

ReportsController::ReportsController(QObject *parent)
    : QObject(parent), m_fetch(new OneReplyController(QStringLiteral("reports_v2"), this))
{
    // A function rather than a fixed query, so it gives the section and period as they stand when
    // it is called. The setters therefore have to store their choice before they call load().
    m_fetch->setQuery([this] { return period().query(m_section); });
    connect(m_fetch, &OneReplyController::replyChanged, this, &ReportsController::takeReply);
    // With no report on screen there is no toast, and the error reaches the view through
    // errorChanged alone.
    connect(m_fetch, &OneReplyController::errorChanged, this, [this] {
        // A failed reload keeps the shown period and says why.
        if (m_data && m_fetch->error())
            Toast::I().error(*m_fetch->error());
        emit errorChanged();
    });
    connect(m_fetch, &OneReplyController::loadingChanged, this, &ReportsController::updateLoading);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, [this] {
        for (ReportTableModel *m : std::as_const(m_tables))
            m->setMirrored(AppTranslations::I().rtl());
        // The getters translate their texts when they are read, so the view has to read them again
        // after a language change.
        emit choiceChanged();
        emit viewChanged();
    });
    // Whoever emits dataChanged needn't emit viewChanged as well.
    connect(this, &ReportsController::dataChanged, this, &ReportsController::viewChanged);
}

ReportsController *ReportsController::scoped()
{
    return Scoped::put<ReportsController>([] {
        // The constructor only connects things. The fetch begins with start(), so code that makes
        // a controller in another way has to call it too.
        auto *c = new ReportsController();
        c->start();
        return c;
    });
}

void ReportsController::start() { m_fetch->start(); }

QVariant ReportsController::errorValue() const
{
    // An empty QVariant arrives in QML as undefined, which stands for no error.
    return m_fetch->error() ? QVariant(failureValue(*m_fetch->error())) : QVariant();
}

ReportPeriod ReportsController::period() const { return ReportPeriod::of(m_preset, m_range); }
ReportSection ReportsController::sec() const { return m_data ? m_data->section : ReportSection(); }
QString ReportsController::currency() const { return m_data ? m_data->currency : QString(); }

QVariantList ReportsController::presetChips() const
{
    QStringList keys = ReportRead::presets();
    // The custom chip exists only while a custom range is in use.
    if (m_preset == QLatin1String("custom"))
        keys.append(QStringLiteral("custom"));
    QVariantList out;
    for (const QString &k : keys)
        out.append(QVariant::fromValue(RpChip{k, _t(QStringLiteral("rp.p_") + k), QString(), k == m_preset}));
    return out;
}

// The sections come from the reply, so there are no chips before the first one. The mark follows
// m_section and moves as soon as a section is chosen, before its report arrives.
QVariantList ReportsController::sectionChips() const
{
    QVariantList out;
    if (!m_data)
        return out;
    for (const ReportSectionRef &s : m_data->sections)
        out.append(QVariant::fromValue(
            RpChip{s.key, s.title.isEmpty() ? s.key : s.title, ReportsView::sectionIcon(s.key), s.key == m_section}));
    return out;
}

QString ReportsController::subtitle() const
{
    if (!m_data)
        return {};
    const QString compared = Fmt::dateRange(m_data->prevFrom, m_data->prevTo);
    return Bidi::join({m_data->periodText(),
                       AppTranslations::I().trParams(QStringLiteral("rp.compared"), {{QStringLiteral("p"), compared}})});
}

QString ReportsController::otherNote() const
{
    const qint64 n = m_data ? m_data->otherCurrencies : 0;
    if (n <= 0)
        return {};
    return AppTranslations::I().trCount(QStringLiteral("rp.other_cur"), n, {{QStringLiteral("c"), currency()}});
}

QVariantList ReportsController::kpis() const
{
    QVariantList out;
    if (!m_data)
        return out;
    const QString cur = currency();
    for (const ReportKpi &k : m_data->section.kpis)
        out.append(QVariant::fromValue(ReportsView::kpi(k, cur)));
    return out;
}

QVariantList ReportsController::charts() const
{
    QVariantList out;
    if (!m_data)
        return out;
    const QList<ReportChart> &charts = m_data->section.charts;
    for (int i = 0; i < charts.size(); ++i) {
        RpChartView v = ReportsView::chart(charts.at(i));
        v.currency = m_data->currency;
        // Tiles enter first, then charts, then tables. With 4 tiles and 2 charts, the charts get 4
        // and 5 and rebuildTables() numbers the tables from 6.
        v.enterAt = int(m_data->section.kpis.size()) + i;
        out.append(QVariant::fromValue(v));
    }
    return out;
}

QVariantList ReportsController::tablesValue() const
{
    QVariantList out;
    // Stored as a plain QObject pointer, which a QVariant hands to QML as an object.
    for (ReportTableModel *m : m_tables)
        out.append(QVariant::fromValue(static_cast<QObject *>(m)));
    return out;
}

QStringList ReportsController::notes() const { return m_data ? m_data->section.notes : QStringList(); }

// Makes new models for the current report and ties each to the state kept for its table. The old
// models share that state, so sort, query and limit carry over.
void ReportsController::rebuildTables()
{
    const QList<ReportTableModel *> old = m_tables;
    m_tables.clear();
    if (m_data) {
        const ReportSection &s = m_data->section;
        // Built from the dates in the reply, not from the preset, so two presets that cover the
        // same days share their table states. The separator keeps neighbouring parts from running
        // together into the same key.
        const QString identity = s.key + u'\x1f' + JsonRead::strOf(m_data->from) + u'\x1f' + JsonRead::strOf(m_data->to)
                                 + u'\x1f';
        const int before = int(s.kpis.size() + s.charts.size());
        for (const ReportTableData &table : s.tables) {
            // operator[] adds a null entry for a new key, and the reference lets the next lines
            // fill it in place.
            std::shared_ptr<ReportTableState> &state = m_tableStates[identity + table.key];
            if (!state)
                state = std::make_shared<ReportTableState>();
            auto *m = new ReportTableModel(table, state, this);
            // Read before the append, so the size is this table's own index.
            m->setEnterAt(before + int(m_tables.size()));
            m->setMirrored(AppTranslations::I().rtl());
            m_tables.append(m);
        }
    }
    // Deleted later, as the view still uses the old models until takeReply() emits dataChanged.
    for (ReportTableModel *m : old)
        m->deleteLater();
}

// The order matters: the tables are rebuilt before dataChanged, so that whoever reads them then
// gets models of the new report, and updateLoading() comes after m_data is set because its result
// depends on it.
void ReportsController::takeReply()
{
    m_data = m_fetch->hasReply() ? std::optional<ReportAnswer>(ReportAnswer::fromJson(m_fetch->reply())) : std::nullopt;
    rebuildTables();
    emit dataChanged();
    updateLoading();
}

void ReportsController::updateLoading()
{
    // A reload over a report keeps it on screen.
    const bool on = m_fetch->loading() && !m_data;
    if (on == m_loading)
        return;
    m_loading = on;
    emit loadingChanged();
}

void ReportsController::setBusy(const QString &busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void ReportsController::load() { m_fetch->load(); }

QCoro::Task<void> ReportsController::loadTask() { return m_fetch->loadTask(); }

// m_data keeps the former section's report until the next reply, so m_section can be ahead of what
// the tiles and tables show.
void ReportsController::setSection(const QString &key)
{
    if (key == m_section)
        return;
    m_section = key;
    emit choiceChanged();
    emit viewChanged();
    load();
}

// Choosing the same preset again loads again, unlike setSection(). m_range is left alone, so
// pickRangeTask() can still offer the last custom range.
void ReportsController::setPreset(const QString &key)
{
    m_preset = key;
    emit choiceChanged();
    load();
}

void ReportsController::setRange(const QDate &from, const QDate &to)
{
    m_preset = QStringLiteral("custom");
    m_range = qMakePair(from, to);
    emit choiceChanged();
    load();
}

void ReportsController::pickRange() { runDetached(pickRangeTask(), kArea); }

QCoro::Task<void> ReportsController::pickRangeTask()
{
    // The controller may be gone by the time the dialog closes, so after the wait its members are
    // reached only through `self`.
    QPointer<ReportsController> self(this);
    const QDate today = Clock::now().date();
    // On 14 March 2025 the dialog reaches back to 1 January 2019 and, with no earlier range, marks
    // 1 to 14 March 2025.
    const QDate first(today.year() - 6, 1, 1);
    const QDate start = m_range ? m_range->first : QDate(today.year(), today.month(), 1);
    const QDate end = m_range ? m_range->second : today;
    ReportsRangeArgs args;
    args.first = first;
    args.last = today;
    args.start = start;
    args.end = end;
    const std::optional<QPair<QDate, QDate>> picked = co_await showReportsRangeDialog(std::move(args));
    if (self && picked)
        self->setRange(picked->first, picked->second);
}

void ReportsController::openExport() { runDetached(openExportTask(), kArea); }

// Waits for the sheet and then for the chosen export. `busy` is checked before the sheet opens,
// and the export checks it again, since another one may have started while the sheet was open.
QCoro::Task<void> ReportsController::openExportTask()
{
    if (!m_data || !m_busy.isEmpty())
        co_return;
    QPointer<ReportsController> self(this);
    const std::optional<RpExportRow> row = co_await showReportsExportSheet(ReportsView::exportRows(m_section, m_data->section.title));
    if (!self || !row)
        co_return;
    const QString action = row->action;
    const QString which = row->which;
    if (which.isEmpty())
        co_return;
    if (action == QLatin1String("excel"))
        co_await self->excelTask(which);
    else if (action == QLatin1String("pdf") || action == QLatin1String("print"))
        co_await self->pdfTask(which, action == QLatin1String("print"));
}

QString ReportsController::_fileName(const QString &which, const QString &extension) const
{
    // Without a reply the name comes from a default ReportAnswer; excelTask() can get here in that
    // state, as it doesn't require m_data.
    return FileExport::safeFileName(m_data.value_or(ReportAnswer()).fileName(which, extension));
}

void ReportsController::pdf(const QString &which, bool print) { runDetached(pdfTask(which, print), kArea); }

// `which` is taken by value, as the coroutine can outlive the caller's string.
QCoro::Task<void> ReportsController::pdfTask(QString which, bool print)
{
    if (!m_busy.isEmpty() || !m_data)
        co_return;
    QPointer<ReportsController> self(this);
    // Nothing waits between the check above and this line, so two calls on the same thread can't
    // both get through. The guard clears `busy` on every way out, including an exception.
    setBusy(QStringLiteral("pdf"));
    ReportsBusy guard(this);
    Toast::I().info(_t(QStringLiteral("rp.preparing")));
    // What the export reads is taken now: the reply may change while it runs.
    const ReportAnswer reply = *m_data;
    const QString shown = m_section;
    const ReportPeriod asked = period();
    const QString cur = currency();
    const QString name = _fileName(which, QStringLiteral("pdf"));
    try {
        QStringList keys;
        // "all" takes the sections in the reply's order and puts the stocktake last; anything else
        // is a single key.
        if (which == QLatin1String("all")) {
            for (const ReportSectionRef &s : reply.sections)
                keys.append(s.key);
            keys.append(QStringLiteral("stocktake"));
        } else {
            keys.append(which);
        }
        QList<ReportSection> sections;
        for (const QString &key : std::as_const(keys)) {
            if (key == shown) {
                sections.append(reply.section);
                continue;
            }
            const QString endpoint = QStringLiteral("reports_v2");
            // Asked one after another, which keeps the sections in the order of `keys`. `asked`
            // was fixed at the start, so a period chosen meanwhile doesn't mix into the document.
            // One failed request ends the whole export.
            const QVariantMap answer = co_await ApiClient::I().get(endpoint, asked.query(key));
            sections.append(ReportSection::fromJson(JsonRead::mapv(answer, QStringLiteral("section"))));
        }
        const std::optional<QString> title =
            which == QLatin1String("all") ? std::optional<QString>(_t(QStringLiteral("nav.reports"))) : std::nullopt;
        const QByteArray bytes =
            co_await ReportPdf::build(cur, reply.periodText(), sections, title);
        if (print)
            co_await FileExport::print(bytes, name, name);
        else
            co_await FileExport::share(bytes, name, QStringLiteral("application/pdf"));
    } catch (...) {
        if (self)
            Toast::I().error(std::current_exception());
    }
}

void ReportsController::excel(const QString &which) { runDetached(excelTask(which), kArea); }

// Unlike pdfTask(), this builds nothing from the report on screen: it downloads a finished
// workbook and shares it. It therefore needs no reply, only a free `busy`.
QCoro::Task<void> ReportsController::excelTask(QString which)
{
    if (!m_busy.isEmpty())
        co_return;
    QPointer<ReportsController> self(this);
    setBusy(QStringLiteral("xlsx"));
    ReportsBusy guard(this);
    Toast::I().info(_t(QStringLiteral("rp.preparing")));
    // The period is sent without naming a section; "which" says what the workbook should hold.
    QVariantMap query = period().query();
    query.insert(QStringLiteral("which"), which);
    const QString name = _fileName(which, QStringLiteral("xlsx"));
    try {
        // QTemporaryDir removes its folder when it is destroyed, so the download is cleaned up on
        // success and on an exception alike.
        const std::unique_ptr<QTemporaryDir> dir = PrivateTemp::newDir();
        // Thrown rather than returned, so the user gets the same toast as for a failed download.
        if (!dir)
            throw std::runtime_error("No temporary folder for the download");
        const QString path = dir->filePath(QStringLiteral("download.xlsx"));
        co_await ApiClient::I().download(query, path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("The downloaded file cannot be read");
        // Read into memory and closed, so sharing works from the bytes and not from the temporary
        // file.
        const QByteArray bytes = file.readAll();
        file.close();
        const QString type = QString::fromLatin1(kXlsxType);
        co_await FileExport::share(bytes, name, type);
    } catch (...) {
        if (self)
            Toast::I().error(std::current_exception());
    }
}

// ---------------------------------------------------------------------------------------------

ReportsQml *ReportsQml::create(QQmlEngine *, QJSEngine *)
{
    // One object serves every engine that asks. QML would otherwise take ownership of a singleton
    // and delete it with its engine, leaving this pointer dangling, hence the C++ ownership set
    // below.
    static auto *instance = new ReportsQml();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QString ReportsQml::exportIcon() const { return glyph(0xE20C); }
QString ReportsQml::calendarIcon() const { return glyph(0xE10A); }
