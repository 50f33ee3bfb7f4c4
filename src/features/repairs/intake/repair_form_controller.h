#pragma once

#include "core/api/api_exception.h"
#include "domain/repairs/repair_lookups.h"
#include "features/repairs/intake/repair_form_client.h"
#include "features/repairs/intake/repair_form_device.h"
#include "features/repairs/intake/repair_form_draft_keeper.h"
#include "features/repairs/intake/repair_form_due.h"
#include "features/repairs/intake/repair_form_presets.h"
#include "features/repairs/intake/repair_form_values.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// The four-step repair form (client, device, problem, money) of one opened form screen: the
// fields, the step checks and moves, the body of "repairs_add" / "repairs_edit", the save and
// what follows it, the leave rule and what a new ticket's draft holds (never the device
// password or the unlock pattern). Its parts do the rest: the client step and its search
// (RepairFormClient), the device cascade (RepairFormDevice), the preset search
// (RepairFormPresets), the due date (RepairFormDue) and the keeping of the draft
// (RepairFormDraftKeeper). QML sees the form alone.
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
    Q_PROPERTY(RepairFormTexts texts READ texts NOTIFY textsChanged)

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

    Q_PROPERTY(RepairFormErrors errors READ errors NOTIFY errorsChanged)

    // The preset search of the problem step.
    Q_PROPERTY(QVariantList presetResults READ presetResultList NOTIFY presetsChanged)
    Q_PROPERTY(bool presetsBusy READ presetsBusy NOTIFY presetsChanged)
public:
    static constexpr int kPresetDelayMs = RepairFormPresets::kDelayMs;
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
    static QString draftName() { return RepairFormDraftKeeper::name(); }

    bool ready() const { return m_ready; }
    const std::optional<ApiException> &loadError() const { return m_loadError; }
    QVariant loadErrorValue() const;
    bool saving() const { return m_saving; }
    bool draftRestored() const { return m_draftRestored; }
    bool saved() const { return m_saved; }
    int step() const { return m_step; }
    bool forward() const { return m_forward; }

    RepairFormTexts texts() const { return m_texts; }
    QString text(const QString &key) const { return m_texts.value(key); }
    // Typing: a client name or phone loses its message.
    Q_INVOKABLE void setText(const QString &key, const QString &value);

    bool newClient() const { return m_clientPart.isNew(); }
    // The client step's switch: also empties the messages.
    void setNewClient(bool on);
    std::optional<IntakeClient> client() const { return m_clientPart.picked(); }
    QVariant clientValue() const;
    // QML: the picked card's "Change" sets nothing (null).
    void setClientValue(const QVariant &v);
    QList<IntakeClient> clientResults() const { return m_clientPart.results(); }
    QVariantList clientResultList() const;
    bool searching() const { return m_clientPart.searching(); }

    std::optional<RepairDevice> device() const { return m_devicePart.device(); }
    std::optional<RepairBrand> brand() const { return m_devicePart.brand(); }
    std::optional<RepairModel> model() const { return m_devicePart.model(); }
    QVariant deviceValue() const;
    QVariant brandValue() const;
    QVariant modelValue() const;
    QList<RepairBrand> brands() const { return m_devicePart.brands(); }
    QList<RepairModel> models() const { return m_devicePart.models(); }
    QVariantList brandList() const;
    QVariantList modelList() const;
    bool brandsLoading() const { return m_devicePart.brandsLoading(); }
    bool modelsLoading() const { return m_devicePart.modelsLoading(); }

    QString faultType() const { return m_faultType; }
    void setFaultType(const QString &v);
    QStringList extras() const { return m_extras; }
    QString pattern() const { return m_pattern; }
    void setPattern(const QString &v);
    QDateTime dueAt() const { return m_duePart.at(); }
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
    QList<WarrantyHit> warrantyHits() const { return m_clientPart.warrantyHits(); }
    QVariantList warrantyHitList() const;
    std::optional<qint64> warrantyOf() const { return m_clientPart.warrantyOf(); }
    QVariant warrantyOfValue() const;
    void setWarrantyOfValue(const QVariant &v);
    RepairFormErrors errors() const { return m_errors; }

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

    // --- device, brand, model (RepairFormDevice) ---
    QCoro::Task<void> pickDevice(RepairDevice row) { return m_devicePart.pickDevice(std::move(row)); }
    QCoro::Task<void> pickBrand(RepairBrand row, std::optional<qint64> modelId = std::nullopt)
    {
        return m_devicePart.pickBrand(std::move(row), modelId);
    }
    // The new value of `model` (nothing when the chosen one was picked again).
    std::optional<RepairModel> pickModel(const RepairModel &row) { return m_devicePart.pickModel(row); }
    QCoro::Task<void> quickAddDevice() { return m_devicePart.quickAddDevice(); }
    QCoro::Task<void> quickAddBrand(QString name = {}) { return m_devicePart.quickAddBrand(std::move(name)); }
    QCoro::Task<void> quickAddModel(QString name = {}) { return m_devicePart.quickAddModel(std::move(name)); }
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
    QCoro::Task<void> applyPreset(FaultPreset preset);
    // The preset box (RepairFormPresets).
    Q_INVOKABLE void presetQuery(const QString &text) { m_presetPart.query(text); }
    QList<FaultPreset> presetResults() const { return m_presetPart.results(); }
    QVariantList presetResultList() const;
    bool presetsBusy() const { return m_presetPart.busy(); }
    // A result row: applies it (with its question), then the results are emptied.
    QCoro::Task<void> choosePreset(FaultPreset preset);
    Q_INVOKABLE void pickPreset(const QVariant &preset);
    Q_INVOKABLE void clearPresets() { m_presetPart.clear(); }
    // Fault type chips (RepairChoiceChip): the store's names (a current one missing from
    // them first).
    Q_INVOKABLE QVariantList faultChips(int rev = 0) const;
    // Accessory chips (RepairChoiceChip): the store's names, then the picked ones it lacks.
    Q_INVOKABLE QVariantList extraChips(int rev = 0) const;
    // Fault type chip: picks it, or empties the choice when it was the chosen one.
    Q_INVOKABLE void tapFaultType(const QString &name);
    // What the problem and money steps show for the store's field map, the lists, the role
    // and the permissions.
    Q_INVOKABLE RepairFormSections sections(int rev = 0) const;

    // --- money step ---
    Q_INVOKABLE void paidInFull();
    // The due date (RepairFormDue): the four chips (RepairDueChip), the pickers' start value
    // and selectable days, a picked day with a picked time, the box's texts. A pick takes the
    // due date's message away.
    Q_INVOKABLE QVariantList dueChips(int = 0) const { return m_duePart.chips(); }
    Q_INVOKABLE void pickDuePreset(const QString &key);
    Q_INVOKABLE QDateTime dueStart() const { return m_duePart.start(); }
    Q_INVOKABLE QString dueFirstDay() const { return m_duePart.firstDay(); }
    Q_INVOKABLE QString dueLastDay() const { return m_duePart.lastDay(); }
    Q_INVOKABLE void pickDue(const QString &day, int hour = -1, int minute = -1);
    Q_INVOKABLE RepairDueTexts dueTexts(int = 0) const { return m_duePart.texts(); }
    // The statuses offered for the current one.
    Q_INVOKABLE QStringList statusChoices(int rev = 0) const;
    // The summary's rows (RepairSummaryRow) for the client, the device and the problem.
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
    bool draftPending() const { return m_draftPart.pending(); }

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
    void setStep(int step, bool forward);
    void setClient(std::optional<IntakeClient> c);
    void removeError(const QString &key);
    void setErrors(const RepairFormErrors &e);
    void addError(RepairFormErrors &errors, const QString &key, const QString &message) const;
    QCoro::Task<void> restoreDraft();
    void setSaving(bool on);
    // The body an edit would send, ids as whole numbers: compared with the loaded one.
    QVariantMap editState() const;
    // An edit's brand and model from the ticket; then they are part of the loaded state.
    QCoro::Task<void> loadTicketChoice(qint64 brandId, std::optional<qint64> modelId);
    void setLookups(RepairLookups *lookups);

    QVariant m_args;
    QPointer<QObject> m_page;
    std::optional<qint64> m_id;
    std::optional<QVariantMap> m_repair;
    std::optional<IntakeClient> m_initialClient;
    QPointer<RepairLookups> m_lookups;
    bool m_started = false;

    bool m_ready = false;
    std::optional<ApiException> m_loadError;
    int m_step = 0;
    bool m_forward = true;
    RepairFormTexts m_texts;
    RepairFormClient m_clientPart;
    RepairFormDevice m_devicePart;
    QString m_faultType;
    QStringList m_extras;
    QString m_pattern;
    RepairFormDue m_duePart;
    std::optional<qint64> m_technicianId;
    QString m_status = QStringLiteral("pending");
    QByteArray m_photo;
    RepairFormPresets m_presetPart;
    QString m_payMethod = QStringLiteral("cash");
    int m_warrantyDays = 0;
    RepairFormErrors m_errors;
    bool m_saving = false;
    bool m_draftRestored = false;
    RepairFormDraftKeeper m_draftPart;
    bool m_closed = false;
    QString m_requestId;
    bool m_saved = false;
    bool m_leaving = false;
    // An edit's state as loaded (editState()), and whether its brand and model still load.
    std::optional<QVariantMap> m_loaded;
    bool m_settling = false;
};
