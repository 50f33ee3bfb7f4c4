#pragma once

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <exception>

#include <QCoro/QCoroTask>

#include "features/hr/hr_records.h"

// The staff area's one endpoint, "hr": every call names its `action`. Failures come as
// ApiException; errorText turns any failure of the staff area into the text shown.
class HrApi
{
public:
    // GET "hr" with {action, ...params}.
    static QCoro::Task<QVariantMap> get(QString action, QVariantMap params = {});
    // POST "hr" with {action, ...data}; the client announces the change on the bus.
    static QCoro::Task<QVariantMap> post(QString action, QVariantMap data);

    // The service's own non-empty `text` of a refusal, else the "err." text of its code; a
    // location failure's message; anything else its plain text.
    static QString errorText(std::exception_ptr failure);
    // errorText in an error toast.
    static void toastError(std::exception_ptr failure);
};

// The month key YYYY-MM of a date.
QString hrMonth(const QDate &date);

// Whether attendance is switched on for the store: one flag for the run, not stored,
// written from the staff answers and read by the staff screens (`HrState.attendanceOn`).
class HrState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool attendanceOn READ attendanceOn NOTIFY attendanceOnChanged)
public:
    static HrState &I();
    static HrState *create(QQmlEngine *, QJSEngine *);

    bool attendanceOn() const { return m_on; }
    void setAttendanceOn(bool on);

    // The writers: a "board" answer, a "settings" answer, an "employee" answer (its `att_on`
    // only when that is a boolean).
    void fromBoard(const HrBoard &board) { setAttendanceOn(board.attOn); }
    void fromSettings(const HrSettings &settings) { setAttendanceOn(settings.attOn); }
    void fromEmployee(const HrEmployeeAnswer &answer)
    {
        if (answer.attOn)
            setAttendanceOn(*answer.attOn);
    }

signals:
    void attendanceOnChanged();

private:
    explicit HrState(QObject *parent = nullptr) : QObject(parent) {}
    bool m_on = true;
};

// The one store-wide flag by its short name.
inline bool hrAttendanceOn() { return HrState::I().attendanceOn(); }
