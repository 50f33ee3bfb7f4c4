#pragma once

#include "core/api/api_exception.h"
#include "core/data/one_reply_controller.h"
#include "features/reports/report_table_model.h"
#include "features/reports/report_view_types.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

// The reports screen's rules that do not hold state: section icons, the key-figure tiles,
// the charts mapped onto the kit's charts, the export sheet's rows and the wrap widths.
class ReportsView
{
public:
    static QString sectionIcon(const QString &key);
    // The tile of one key figure.
    static RpKpiView kpi(const ReportKpi &kpi, const QString &currency);
    // One chart mapped onto the kit's charts.
    static RpChartView chart(const ReportChart &chart);
    static const QStringList &palette();
    // The export sheet's rows for the shown section.
    static QList<RpExportRow> exportRows(const QString &section, const QString &title);
    // Tiles per row (4 over 1,000, 3 over 640, else 2) and chart cards per row (2 over 900).
    static int tilesPerRow(double width);
    static int chartsPerRow(double width);
    // The width of each of `perRow` items `gap` apart in `width`, in whole pixels, so that
    // the row fits its width.
    static double itemWidth(double width, int perRow, double gap);
};

// The reports screen's state: the period (preset or custom range), the section, the last
// reply, and the exports. Found or created through scoped(); reloads on every data-change
// tick until the scoped controllers are cleared. Only the newest load's answer is taken.
class ReportsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ReportsController is scoped: ReportsController.scoped()")
    Q_PROPERTY(bool hasData READ hasData NOTIFY dataChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString preset READ preset NOTIFY choiceChanged)
    Q_PROPERTY(QString section READ section NOTIFY choiceChanged)
    Q_PROPERTY(QVariantList presetChips READ presetChips NOTIFY choiceChanged)
    Q_PROPERTY(QVariantList sectionChips READ sectionChips NOTIFY viewChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY viewChanged)
    Q_PROPERTY(QString otherNote READ otherNote NOTIFY viewChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY dataChanged)
    Q_PROPERTY(QVariantList kpis READ kpis NOTIFY viewChanged)
    Q_PROPERTY(QVariantList charts READ charts NOTIFY viewChanged)
    Q_PROPERTY(QVariantList tables READ tablesValue NOTIFY dataChanged)
    Q_PROPERTY(QStringList notes READ notes NOTIFY viewChanged)
public:
    explicit ReportsController(QObject *parent = nullptr);

    // The session's controller, created (subscribed and loading) when there is none.
    static ReportsController *scoped();

    const std::optional<ReportAnswer> &data() const { return m_data; }
    bool hasData() const { return m_data.has_value(); }
    bool loading() const { return m_loading; }
    const std::optional<ApiException> &error() const { return m_fetch->error(); }
    QVariant errorValue() const;
    bool hasError() const { return m_fetch->hasError(); }
    QString busy() const { return m_busy; }
    QString preset() const { return m_preset; }
    QString section() const { return m_section; }
    std::optional<QPair<QDate, QDate>> range() const { return m_range; }

    // The period part of a query: {from, to} for a custom range, else {p}.
    ReportPeriod period() const;
    // The reply's section (empty without one) and currency.
    ReportSection sec() const;
    QString currency() const;

    QVariantList presetChips() const;
    QVariantList sectionChips() const;
    QString subtitle() const;
    QString otherNote() const;
    QVariantList kpis() const;
    QVariantList charts() const;
    const QList<ReportTableModel *> &tables() const { return m_tables; }
    QVariantList tablesValue() const;
    QStringList notes() const;

    // Subscribes to the data-change bus, then loads.
    void start();
    Q_INVOKABLE void load();
    QCoro::Task<void> loadTask();
    Q_INVOKABLE void setSection(const QString &key);
    Q_INVOKABLE void setPreset(const QString &key);
    void setRange(const QDate &from, const QDate &to);

    // The date-range dialog (1 Jan six years back to today), then setRange on a choice.
    Q_INVOKABLE void pickRange();
    QCoro::Task<void> pickRangeTask();
    // The export sheet; the chosen row's action starts after the sheet closed.
    Q_INVOKABLE void openExport();
    QCoro::Task<void> openExportTask();

    // The PDF of `which` (a section key, "stocktake" or "all"), shared or printed.
    Q_INVOKABLE void pdf(const QString &which, bool print = false);
    QCoro::Task<void> pdfTask(QString which, bool print = false);
    // The service's spreadsheet of `which`, shared.
    Q_INVOKABLE void excel(const QString &which);
    QCoro::Task<void> excelTask(QString which);
    QString _fileName(const QString &which, const QString &extension) const;

    static constexpr const char *kXlsxType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

signals:
    void dataChanged();
    void viewChanged();
    void loadingChanged();
    void errorChanged();
    void busyChanged();
    void choiceChanged();

private:
    friend struct ReportsBusy;
    void takeReply();
    void updateLoading();
    void setBusy(const QString &busy);
    void rebuildTables();

    std::optional<ReportAnswer> m_data;
    bool m_loading = true;
    OneReplyController *m_fetch;
    QString m_busy;
    QString m_preset = QStringLiteral("this_month");
    std::optional<QPair<QDate, QDate>> m_range;
    QString m_section = QStringLiteral("overview");
    QList<ReportTableModel *> m_tables;
    QHash<QString, std::shared_ptr<ReportTableState>> m_tableStates;
};

// QML face: `Reports.controller()` and the screen's wrap widths.
class ReportsQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Reports)
    QML_SINGLETON
public:
    static ReportsQml *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE ReportsController *controller() const { return ReportsController::scoped(); }
    Q_INVOKABLE int tilesPerRow(double width) const { return ReportsView::tilesPerRow(width); }
    Q_INVOKABLE int chartsPerRow(double width) const { return ReportsView::chartsPerRow(width); }
    Q_INVOKABLE double itemWidth(double width, int perRow, double gap) const
    {
        return ReportsView::itemWidth(width, perRow, gap);
    }
    Q_INVOKABLE QString exportIcon() const;
    Q_INVOKABLE QString calendarIcon() const;

private:
    explicit ReportsQml(QObject *parent = nullptr) : QObject(parent) {}
};
