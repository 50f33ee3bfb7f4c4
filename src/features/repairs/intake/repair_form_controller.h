#pragma once

#include "core/api/api_exception.h"
#include "core/utils/newest_answer.h"
#include "domain/repairs/repair_lookups.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// The four-step repair form (client, device, problem, money) of one opened form screen: the
// fields, the step checks and moves, the customer search, the warranty check, the device ->
// brand -> model cascade, the quick adds, the body of "repairs_add" / "repairs_edit", the
// save and what follows it, and the draft of a new ticket (kept in AppStorage under
// "draft_repair_add_<store>_<user>", written 500 ms after a change and on close; never with
// the device password or the unlock pattern).
//
// A new ticket is one opened without "id" and "repair"; an edit has "id". The screen sets
// `args` and `page` when it makes the controller, calls start() once it is complete and
// close() when it goes; after a successful save the controller closes its own page.
class RepairFormController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant args READ args WRITE setArgs NOTIFY argsChanged)
    Q_PROPERTY(QObject *page READ page WRITE setPage NOTIFY argsChanged)
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY argsChanged)
    Q_PROPERTY(RepairLookups *lookups READ lookups CONSTANT)
    Q_PROPERTY(bool canCatalog READ canCatalog NOTIFY argsChanged)

    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(QVariant loadError READ loadErrorValue NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool draftRestored READ draftRestored NOTIFY stateChanged)

    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool forward READ forward NOTIFY stepChanged)

    // The 14 text fields by name (see textKeys()); written with setText.
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)

    Q_PROPERTY(bool newClient READ newClient WRITE setNewClient NOTIFY clientChanged)
    Q_PROPERTY(QVariant client READ clientValue WRITE setClientValue NOTIFY clientChanged)
    Q_PROPERTY(QVariantList clientResults READ clientResultList NOTIFY searchChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged)

    Q_PROPERTY(QVariant device READ deviceValue NOTIFY deviceChanged)
    Q_PROPERTY(QVariant brand READ brandValue NOTIFY deviceChanged)
    Q_PROPERTY(QVariant model READ modelValue NOTIFY deviceChanged)
    Q_PROPERTY(QVariantList brands READ brandList NOTIFY deviceChanged)
    Q_PROPERTY(QVariantList models READ modelList NOTIFY deviceChanged)
    Q_PROPERTY(bool brandsLoading READ brandsLoading NOTIFY deviceChanged)
    Q_PROPERTY(bool modelsLoading READ modelsLoading NOTIFY deviceChanged)

    Q_PROPERTY(QString faultType READ faultType WRITE setFaultType NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList extras READ extras NOTIFY fieldsChanged)
    Q_PROPERTY(QString pattern READ pattern WRITE setPattern NOTIFY fieldsChanged)
    Q_PROPERTY(QDateTime dueAt READ dueAt WRITE setDueAt NOTIFY fieldsChanged)
    Q_PROPERTY(QVariant technicianId READ technicianValue WRITE setTechnicianValue NOTIFY fieldsChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY fieldsChanged)
    // The photo picked for a new ticket (JPEG bytes), uploaded after the create.
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY photoChanged)
    Q_PROPERTY(QString photoPreview READ photoPreview NOTIFY photoChanged)
    Q_PROPERTY(QString payMethod READ payMethod WRITE setPayMethod NOTIFY fieldsChanged)
    Q_PROPERTY(int warrantyDays READ warrantyDays WRITE setWarrantyDays NOTIFY fieldsChanged)

    Q_PROPERTY(QVariantList warrantyHits READ warrantyHitList NOTIFY warrantyChanged)
    Q_PROPERTY(QVariant warrantyOf READ warrantyOfValue WRITE setWarrantyOfValue NOTIFY warrantyChanged)

    Q_PROPERTY(QVariantMap errors READ errors NOTIFY errorsChanged)

    // The preset search of the problem step.
    Q_PROPERTY(QVariantList presetResults READ presetResultList NOTIFY presetsChanged)
    Q_PROPERTY(bool presetsBusy READ presetsBusy NOTIFY presetsChanged)
public:
    static constexpr int kPresetDelayMs = 300;
    static constexpr int kSearchDelayMs = 320;
    static constexpr int kDraftDelayMs = 500;
    static constexpr int kDetailDelayMs = 380;
    // Service codes that send the form back to a step.
    static int stepOfCode(const QString &code);
    static const QStringList &textKeys();

    explicit RepairFormController(QObject *parent = nullptr);
    explicit RepairFormController(const QVariantMap &args, QObject *parent = nullptr);
    ~RepairFormController() override;

    QVariant args() const { return m_args; }
    // Taken once, before start(): "id", "repair", "client" (a value that is not a map is absent).
    void setArgs(const QVariant &args);
    QObject *page() const { return m_page; }
    void setPage(QObject *page);
    bool isEdit() const { return m_id.has_value(); }
    std::optional<qint64> id() const { return m_id; }
    RepairLookups *lookups() const { return m_lookups; }
    bool canCatalog() const;
    QString requestId() const { return m_requestId; }
    // The new-ticket draft's name: "repair_add_<store code>_<user id>".
    static QString draftName();

    bool ready() const { return m_ready; }
    const std::optional<ApiException> &loadError() const { return m_loadError; }
    QVariant loadErrorValue() const;
    bool saving() const { return m_saving; }
    bool draftRestored() const { return m_draftRestored; }
    bool saved() const { return m_saved; }
    int step() const { return m_step; }
    bool forward() const { return m_forward; }

    QVariantMap texts() const { return m_texts; }
    QString text(const QString &key) const { return m_texts.value(key).toString(); }
    // Typing: a client name or phone loses its message.
    Q_INVOKABLE void setText(const QString &key, const QString &value);

    bool newClient() const { return m_newClient; }
    // The client step's switch: also empties the messages.
    void setNewClient(bool on);
    std::optional<QVariantMap> client() const { return m_client; }
    QVariant clientValue() const;
    // QML: the picked card's "Change" sets nothing (null).
    void setClientValue(const QVariant &v);
    QList<QVariantMap> clientResults() const { return m_clientResults; }
    QVariantList clientResultList() const;
    bool searching() const { return m_searching; }

    std::optional<QVariantMap> device() const { return m_device; }
    std::optional<QVariantMap> brand() const { return m_brand; }
    std::optional<QVariantMap> model() const { return m_model; }
    QVariant deviceValue() const;
    QVariant brandValue() const;
    QVariant modelValue() const;
    QList<QVariantMap> brands() const { return m_brands; }
    QList<QVariantMap> models() const { return m_models; }
    QVariantList brandList() const;
    QVariantList modelList() const;
    bool brandsLoading() const { return m_brandsLoading; }
    bool modelsLoading() const { return m_modelsLoading; }

    QString faultType() const { return m_faultType; }
    void setFaultType(const QString &v);
    QStringList extras() const { return m_extras; }
    QString pattern() const { return m_pattern; }
    void setPattern(const QString &v);
    QDateTime dueAt() const { return m_dueAt; }
    void setDueAt(const QDateTime &v);
    std::optional<qint64> technicianId() const { return m_technicianId; }
    QVariant technicianValue() const;
    void setTechnicianValue(const QVariant &v);
    QString status() const { return m_status; }
    void setStatus(const QString &v);
    QByteArray photo() const { return m_photo; }
    void setPhoto(const QByteArray &jpeg);
    bool hasPhoto() const { return !m_photo.isEmpty(); }
    QString photoPreview() const;
    QCoro::Task<void> choosePhoto();
    Q_INVOKABLE void pickPhoto();
    Q_INVOKABLE void clearPhoto() { setPhoto({}); }
    QString payMethod() const { return m_payMethod; }
    void setPayMethod(const QString &v);
    int warrantyDays() const { return m_warrantyDays; }
    void setWarrantyDays(int v);
    QList<QVariantMap> warrantyHits() const { return m_warrantyHits; }
    QVariantList warrantyHitList() const;
    std::optional<qint64> warrantyOf() const { return m_warrantyOf; }
    QVariant warrantyOfValue() const;
    void setWarrantyOfValue(const QVariant &v);
    QVariantMap errors() const { return m_errors; }

    // --- life ---
    // Start hook: the store's warranty default, the warranty watcher, the load, the draft
    // watchers (new tickets).
    Q_INVOKABLE void start();
    // Close hook: the last draft write, timers stopped.
    Q_INVOKABLE void close();
    QCoro::Task<void> init();
    Q_INVOKABLE void retry();

    // --- steps ---
    // Checks `step` (messages in `errors`); true when it passes.
    bool validate(int step);
    Q_INVOKABLE void next();
    Q_INVOKABLE bool back();
    Q_INVOKABLE void goTo(int target);
    QCoro::Task<void> save();

    // --- client ---
    Q_INVOKABLE void onClientQuery(const QString &text);
    Q_INVOKABLE void pickClient(const QVariant &row);
    Q_INVOKABLE void startNewClient();

    // --- device, brand, model ---
    QCoro::Task<void> pickDevice(QVariantMap row);
    QCoro::Task<void> pickBrand(QVariantMap row, std::optional<qint64> modelId = std::nullopt);
    // The new value of `model` (nothing when the chosen one was picked again).
    std::optional<QVariantMap> pickModel(const QVariantMap &row);
    QCoro::Task<void> quickAddDevice();
    QCoro::Task<void> quickAddBrand(QString name = {});
    QCoro::Task<void> quickAddModel(QString name = {});
    QCoro::Task<void> quickAddList(QString list);
    Q_INVOKABLE void chooseDevice(const QVariant &row);
    Q_INVOKABLE void chooseBrand(const QVariant &row);
    Q_INVOKABLE void chooseModel(const QVariant &row);
    Q_INVOKABLE void addDevice();
    Q_INVOKABLE void addBrand(const QString &name = {});
    Q_INVOKABLE void addModel(const QString &name = {});
    Q_INVOKABLE void addListItem(const QString &list);

    // --- problem step ---
    Q_INVOKABLE void toggleExtra(const QString &name);
    QCoro::Task<void> applyPreset(QVariantMap preset);
    // The preset box: a search 300 ms after the last change (blank text clears at once);
    // a failed search keeps the last results.
    Q_INVOKABLE void presetQuery(const QString &text);
    QList<QVariantMap> presetResults() const { return m_presetResults; }
    QVariantList presetResultList() const;
    bool presetsBusy() const { return m_presetsBusy; }
    // A result row: applies it (with its question), then the results are emptied.
    QCoro::Task<void> choosePreset(QVariantMap preset);
    Q_INVOKABLE void pickPreset(const QVariant &preset);
    Q_INVOKABLE void clearPresets();
    // Fault type chips: the store's names (a current one missing from them first):
    // {"name", "selected"}.
    Q_INVOKABLE QVariantList faultChips(int rev = 0) const;
    // Accessory chips: the store's names, then the picked ones it lacks: {"name", "selected"}.
    Q_INVOKABLE QVariantList extraChips(int rev = 0) const;
    // Fault type chip: picks it, or empties the choice when it was the chosen one.
    Q_INVOKABLE void tapFaultType(const QString &name);
    // What the problem and money steps show for the store's field map, the lists, the role
    // and the permissions: a map of section -> bool ("photo", "fault_type", "extras", "pass",
    // "pattern", "details", "serial", "plate", "vin", "mileage", "cost", "technician",
    // "warranty", "notes", "parts_note", "quick_add").
    Q_INVOKABLE QVariantMap sections(int rev = 0) const;

    // --- money step ---
    Q_INVOKABLE void paidInFull();
    // The four due chips from the injectable clock: {"key", "at", "selected"}.
    Q_INVOKABLE QVariantList dueChips(int rev = 0) const;
    static QList<QPair<QString, QDateTime>> duePresets(const QDateTime &now);
    // Less than a whole minute apart.
    static bool sameMinute(const QDateTime &a, const QDateTime &b);
    Q_INVOKABLE void pickDuePreset(const QString &key);
    // The due pickers: the start value (dueAt, else now plus a day), the selectable days and
    // the result of a picked day with a picked time (an invalid time keeps the start's).
    Q_INVOKABLE QDateTime dueStart() const;
    Q_INVOKABLE QString dueFirstDay() const;
    Q_INVOKABLE QString dueLastDay() const;
    Q_INVOKABLE void pickDue(const QString &day, int hour = -1, int minute = -1);
    // The due box's texts: {"when", "relative"} ("—" and "" when none).
    Q_INVOKABLE QVariantMap dueTexts(int rev = 0) const;
    // The statuses offered for the current one.
    Q_INVOKABLE QStringList statusChoices(int rev = 0) const;
    // The summary's rows: {"step", "text"} for the client, the device and the problem.
    Q_INVOKABLE QVariantList summary(int rev = 0) const;

    // --- body ---
    QVariantMap payload() const;

    // --- draft ---
    bool drafting() const { return !m_id && !m_repair; }
    // A new ticket: something worth keeping was entered. An edit: what would be saved
    // differs from the ticket as it was loaded.
    Q_INVOKABLE bool dirty() const;
    Q_INVOKABLE void saveDraftNow();
    Q_INVOKABLE void discardDraft();
    QVariantMap draftMap() const;
    bool draftPending() const { return m_draftTimer.isActive(); }

    // --- leaving ---
    // The leave rule: closes the page, keeping a draft of a new ticket, or asks first when
    // an edit is dirty. True when the page was closed.
    QCoro::Task<bool> confirmLeave();
    // QML: the frame's back request and the bottom bar's left button: a step back, else
    // the leave rule.
    Q_INVOKABLE void requestBack();
    Q_INVOKABLE void cancel();

    // Number text: 0 (or no number) -> "", 12.5 -> "12.50", 150 -> "150"; and back ("," read as ".").
    static QString numText(double v);
    static double readNum(const QString &text);
    static QString fmtDue(const QDateTime &at);
    static QDateTime parseDue(const QString &text);
    // "^[+0-9 ()-]{5,}$"
    static bool looksLikePhone(const QString &text);
    // 12 lower-case hexadecimal digits from the system's secure random source.
    static QString makeRequestId();

signals:
    void argsChanged();
    void stateChanged();
    void stepChanged();
    void textsChanged();
    void clientChanged();
    void searchChanged();
    void deviceChanged();
    void fieldsChanged();
    void warrantyChanged();
    void errorsChanged();
    void photoChanged();
    void presetsChanged();

private:
    void fill();
    QDateTime defaultDue() const;
    void setStep(int step, bool forward);
    void setClient(std::optional<QVariantMap> c);
    void removeError(const QString &key);
    void setErrors(const QVariantMap &e);
    void addError(QVariantMap &errors, const QString &key, const QString &message) const;
    QCoro::Task<void> loadBrands(std::optional<qint64> selectId, std::optional<qint64> modelId);
    QCoro::Task<void> runSearch(QString q);
    QCoro::Task<void> checkWarranty();
    QCoro::Task<void> restoreDraft();
    void draftLater();
    void setSaving(bool on);
    QVariantMap copyRow(const std::optional<QVariantMap> &row, const QStringList &keys) const;
    // The body an edit would send, ids as whole numbers: compared with the loaded one.
    QVariantMap editState() const;
    // An edit's brand and model from the ticket; then they are part of the loaded state.
    QCoro::Task<void> loadTicketChoice(qint64 brandId, std::optional<qint64> modelId);

    QVariant m_args;
    QPointer<QObject> m_page;
    std::optional<qint64> m_id;
    std::optional<QVariantMap> m_repair;
    std::optional<QVariantMap> m_initialClient;
    QPointer<RepairLookups> m_lookups;
    bool m_started = false;

    bool m_ready = false;
    std::optional<ApiException> m_loadError;
    int m_step = 0;
    bool m_forward = true;
    QVariantMap m_texts;
    bool m_newClient = false;
    std::optional<QVariantMap> m_client;
    QList<QVariantMap> m_clientResults;
    bool m_searching = false;
    QTimer m_searchTimer;
    QString m_pendingQuery;
    NewestAnswer m_search;
    std::optional<QVariantMap> m_device;
    QList<QVariantMap> m_brands;
    bool m_brandsLoading = false;
    std::optional<QVariantMap> m_brand;
    QList<QVariantMap> m_models;
    bool m_modelsLoading = false;
    std::optional<QVariantMap> m_model;
    NewestAnswer m_brandsAnswer;
    NewestAnswer m_modelsAnswer;
    QString m_faultType;
    QStringList m_extras;
    QString m_pattern;
    QDateTime m_dueAt;
    std::optional<qint64> m_technicianId;
    QString m_status = QStringLiteral("pending");
    QByteArray m_photo;
    QList<QVariantMap> m_presetResults;
    bool m_presetsBusy = false;
    QString m_presetText;
    QTimer m_presetTimer;
    NewestAnswer m_presetAnswer;
    QCoro::Task<void> runPresets(QString q);
    QString m_payMethod = QStringLiteral("cash");
    int m_warrantyDays = 0;
    std::optional<qint64> m_warrantyOf;
    QList<QVariantMap> m_warrantyHits;
    NewestAnswer m_warrantyAnswer;
    QVariantMap m_errors;
    bool m_saving = false;
    bool m_draftRestored = false;
    QTimer m_draftTimer;
    bool m_quiet = false;
    bool m_closed = false;
    QString m_requestId;
    bool m_saved = false;
    bool m_leaving = false;
    // An edit's state as loaded (editState()), and whether its brand and model still load.
    std::optional<QVariantMap> m_loaded;
    bool m_settling = false;
};
