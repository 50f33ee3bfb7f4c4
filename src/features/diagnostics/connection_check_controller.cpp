/*
 * Runs six connection checks one after another, from plain name lookup up to the service's own
 * health steps, and shows each result with a hint. runTask drives the sequence and is the one
 * place that writes results; step does the waiting for one index, and the judge functions turn a
 * raw answer into a state, a detail and a hint key. The step index ties the titles, endpoints and
 * judges together, so these must change together. The finished list can also be written out as a
 * text report and copied to the clipboard.
 */
#include "features/diagnostics/connection_check_controller.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "features/diagnostics/host_lookup.h"

#include "core/platform/channels.h"
#include "core/widgets/toast.h"

#include <QDebug>
#include <QPointer>
#include <QSysInfo>
#include <QUrl>

namespace {
// These settings are shared by all controllers in the process and are read when a step starts, so
// a change applies from the next lookup on.
QString g_publicHost = QStringLiteral("one.one.one.one");
QString g_serviceHost;
int g_lookupLimitMs = 8000;

// The position is the step index used by _endpoint, _method and step(); moving a title without
// moving its case would label the wrong check.
const char *const kTitles[] = {"diag.internet", "diag.dns", "diag.ping", "diag.signup", "diag.login", "diag.health"};
// Must equal the number of titles, because setCheck indexes m_checks, which gets one entry per
// title.
constexpr int kSteps = 6;

using State = ConnectionCheckController::State;
using Outcome = ConnectionCheckController::Outcome;

Outcome _outcome(State state, const QString &detail, const QString &hint = {})
{
    Outcome o;
    o.state = state;
    o.detail = detail;
    o.hint = hint;
    return o;
}

bool _isTrue(const QVariant &v)
{
    // The type is tested first because toBool() would also accept the number 1 or the string
    // "true"; only a real JSON true counts.
    return v.typeId() == QMetaType::Bool && v.toBool();
}

// Step arguments are built outside the coroutines (string literals beside co_await trip GCC 12).
QString _endpoint(int index)
{
    // Indexes 0 and 1 are name lookups and return from step() before this is called; index 5 takes
    // the default.
    switch (index) {
    case 2: return QStringLiteral("ping");
    case 3: return QStringLiteral("lookup_signup");
    case 4: return QStringLiteral("auth_login");
    default: return QStringLiteral("health");
    }
}
QString _method(int index)
{
    return index == 4 ? QStringLiteral("POST") : QStringLiteral("GET");
}

QString _setText() { return QStringLiteral("setText"); }
QString _textKey() { return QStringLiteral("text"); }
QString _copiedKey() { return QStringLiteral("diag.copied"); }

Outcome _internet(const QString &host, const HostLookup &l)
{
    if (!l.error.isEmpty())
        return _outcome(State::Fail, l.error, QStringLiteral("diag.hint_internet"));
    // first() needs at least one address, so a lookup that reports no error must come with one.
    return _outcome(State::Ok, host + QStringLiteral(" → ") + l.addresses.first());
}

Outcome _dns(const QString &host, const HostLookup &l)
{
    if (!l.error.isEmpty())
        return _outcome(State::Fail, host + u'\n' + l.error, QStringLiteral("diag.hint_dns"));
    // mid(0, 3) keeps at most three addresses and copes with fewer: five found are cut to the
    // first three, one is shown alone.
    return _outcome(State::Ok, host + QStringLiteral(" → ") + l.addresses.mid(0, 3).join(QStringLiteral(", ")));
}

Outcome _ping(const RawResult &r)
{
    QString extra;
    if (r.json && r.json->contains(QStringLiteral("api_version")))
        extra = QStringLiteral("api_version ") + r.json->value(QStringLiteral("api_version")).toString();
    return ConnectionCheckController::judge(r, true, extra);
}

Outcome _signup(const RawResult &r)
{
    QString extra;
    // The counts are added only when store_types is a list. With 12 types and 30 countries the
    // line reads "store_types 12 · countries 30"; missing countries count as 0.
    if (r.json && r.json->value(QStringLiteral("store_types")).typeId() == QMetaType::QVariantList) {
        extra = QStringLiteral("store_types %1 · countries %2")
                    .arg(r.json->value(QStringLiteral("store_types")).toList().size())
                    .arg(r.json->value(QStringLiteral("countries")).toList().size());
    }
    return ConnectionCheckController::judge(r, true, extra);
}
} // namespace

ConnectionCheckController::ConnectionCheckController(QObject *parent) : QObject(parent)
{
    for (const char *t : kTitles)
        m_checks.append({QString::fromLatin1(t), State::Wait, {}, {}});
}

QString ConnectionCheckController::publicHost() { return g_publicHost; }
void ConnectionCheckController::setPublicHost(const QString &host) { g_publicHost = host; }
QString ConnectionCheckController::serviceHost()
{
    // An empty override means the host is taken from the configured service address.
    return g_serviceHost.isEmpty() ? QUrl(AppConfig::serviceBase()).host() : g_serviceHost;
}
void ConnectionCheckController::setServiceHost(const QString &host) { g_serviceHost = host; }
int ConnectionCheckController::lookupLimitMs() { return g_lookupLimitMs; }
void ConnectionCheckController::setLookupLimitMs(int ms) { g_lookupLimitMs = ms; }

QString ConnectionCheckController::apiAddress()
{
    QString base = AppConfig::serviceBase();
    // Adds the slash only when it is absent, so a base written either way gives the same address.
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + QStringLiteral("app/api_mobile");
}

QVariantList ConnectionCheckController::checks() const
{
    QVariantList out;
    for (const Check &c : m_checks) {
        // QML gets the state in lower case, such as "ok", while the report uses the upper-case
        // name.
        out.append(QVariant::fromValue(CheckRow{c.title, stateName(c.state).toLower(), c.detail, c.hint}));
    }
    return out;
}

bool ConnectionCheckController::allOk() const
{
    for (const Check &c : m_checks) {
        // A warning counts against the result too, and so do waiting and running checks, so this
        // stays false until the last step has ended well.
        if (c.state != State::Ok)
            return false;
    }
    return true;
}

QString ConnectionCheckController::stateName(State s)
{
    switch (s) {
    case State::Wait: return QStringLiteral("WAIT");
    case State::Run: return QStringLiteral("RUN");
    case State::Ok: return QStringLiteral("OK");
    case State::Warn: return QStringLiteral("WARN");
    case State::Fail: return QStringLiteral("FAIL");
    }
    return {};
}

void ConnectionCheckController::setCheck(int index, State state, const QString &detail, const QString &hint)
{
    Check &c = m_checks[index];
    c.state = state;
    c.detail = detail;
    c.hint = hint;
    emit checksChanged();
}

void ConnectionCheckController::run()
{
    // A second tap during a run is ignored. A QCoro task starts at once, so runTask has set
    // m_running before this method returns.
    if (m_running)
        return;
    runDetached(runTask(), QStringLiteral("diag run"));
}

QCoro::Task<void> ConnectionCheckController::runTask()
{
    QPointer<ConnectionCheckController> self(this);
    m_running = true;
    emit runningChanged();
    // All rows go back to waiting first, so results of an earlier run are not mixed with those of
    // this one.
    for (int i = 0; i < kSteps; ++i)
        setCheck(i, State::Wait);
    for (int i = 0; i < kSteps; ++i) {
        if (!self)
            co_return;
        setCheck(i, State::Run);
        const Outcome o = co_await step(i);
        // The wait may outlast the page. This test must come before setCheck, which writes to
        // members that are gone once the controller is destroyed.
        if (!self)
            co_return;
        setCheck(i, o.state, o.detail, o.hint);
    }
    m_running = false;
    emit runningChanged();
}

QCoro::Task<ConnectionCheckController::Outcome> ConnectionCheckController::step(int index)
{
    // Only statics and locals are used here: the page may go away while this waits.
    if (index == 0) {
        const QString host = publicHost();
        const HostLookup l = co_await lookupHostLimited(host, lookupLimitMs());
        co_return _internet(host, l);
    }
    if (index == 1) {
        const QString host = serviceHost();
        const HostLookup l = co_await lookupHostLimited(host, lookupLimitMs());
        co_return _dns(host, l);
    }
    const QString endpoint = _endpoint(index);
    const QString method = _method(index);
    const QVariantMap empty;
    // The probe carries no parameters, not even for the login step; judgeLogin counts on that.
    const RawResult r = co_await ApiClient::I().probe(endpoint, empty, method);
    switch (index) {
    case 2: co_return _ping(r);
    case 3: co_return _signup(r);
    case 4: co_return judgeLogin(r);
    default: co_return judgeHealth(r);
    }
}

QString ConnectionCheckController::head(const RawResult &r)
{
    // Gives the address, then a line such as "HTTP 200 · application/json · 120 ms"; a missing
    // status or content type shows as "-".
    QString h = r.url + u'\n' + QStringLiteral("HTTP ") + (r.status ? QString::number(*r.status) : QStringLiteral("-"))
        + QStringLiteral(" · ") + (r.contentType.isEmpty() ? QStringLiteral("-") : r.contentType)
        + QStringLiteral(" · ") + QString::number(r.ms) + QStringLiteral(" ms");
    if (r.redirected)
        h += QStringLiteral(" · redirected");
    return h;
}

// The first matching test decides, so the order matters: no answer, then 404, then a body that is
// not JSON, then the success flag. A 404 with a JSON body therefore still gets the 404 hint.
ConnectionCheckController::Outcome ConnectionCheckController::judge(const RawResult &r, bool successRequired,
                                                                    const QString &extra)
{
    // A missing status counts as a failure even without an error text, which is what allows the
    // status to be dereferenced below.
    if (!r.error.isEmpty() || !r.status) {
        // Certificate trouble is recognised by words in the error text. The match is
        // case-sensitive, hence the two spellings of the same word.
        const bool ssl = r.error.contains(QLatin1String("Handshake")) || r.error.contains(QLatin1String("CERTIFICATE"))
            || r.error.contains(QLatin1String("certificate"));
        return _outcome(State::Fail, r.url + u'\n' + r.error,
                        ssl ? QStringLiteral("diag.hint_ssl") : QStringLiteral("diag.hint_unreachable"));
    }
    const int status = *r.status;
    if (status == 404)
        return _outcome(State::Fail, head(r) + u'\n' + r.snippet(), QStringLiteral("diag.hint_404"));
    if (!r.json) {
        QString hint;
        // Signs of blocking come before the status range: a 503 page that mentions "captcha" gets
        // the blocked hint, a plain 502 page the 500 hint, and an HTML page with status 200 the
        // html hint.
        if (status == 403 || r.body.contains(QLatin1String("cloudflare")) || r.body.contains(QLatin1String("captcha")))
            hint = QStringLiteral("diag.hint_blocked");
        else
            hint = status < 500 ? QStringLiteral("diag.hint_html") : QStringLiteral("diag.hint_500");
        return _outcome(State::Fail, head(r) + u'\n' + r.snippet(), hint);
    }
    // JSON arrived, so the service was reached and the result is a warning, not a failure. Status
    // 200 without success true gives no hint; 500 gives one. When success is not required, this
    // test is passed over.
    if (successRequired && !_isTrue(r.json->value(QStringLiteral("success")))) {
        return _outcome(State::Warn, head(r) + u'\n' + r.snippet(),
                        status >= 500 ? QStringLiteral("diag.hint_500") : QString());
    }
    return _outcome(State::Ok, extra.isEmpty() ? head(r) : head(r) + u'\n' + extra);
}

ConnectionCheckController::Outcome ConnectionCheckController::judgeLogin(const RawResult &r)
{
    // A login without credentials is expected to be turned down, so this message shows the
    // endpoint works. It is tested before judge(), so the HTTP status does not matter here.
    if (r.json && r.json->value(QStringLiteral("message")).toString() == QLatin1String("missing_credentials"))
        return _outcome(State::Ok, head(r) + u'\n' + QStringLiteral("missing_credentials ✓"));
    return judge(r, false);
}

ConnectionCheckController::Outcome ConnectionCheckController::judgeHealth(const RawResult &r)
{
    // Without a list of steps the general rules apply. With one, the steps alone decide, and
    // neither the HTTP status nor the success flag is looked at.
    if (!r.json || r.json->value(QStringLiteral("steps")).typeId() != QMetaType::QVariantList)
        return judge(r, true);
    QStringList lines;
    bool failed = false;
    for (const QVariant &v : r.json->value(QStringLiteral("steps")).toList()) {
        // Entries that are not maps are left out and do not affect the result; a list with no
        // usable entries ends as Ok.
        if (v.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap s = v.toMap();
        const bool ok = _isTrue(s.value(QStringLiteral("ok")));
        // Once set, the flag stays set, so one bad step fails the whole check while the later
        // steps are still listed.
        failed = failed || !ok;
        // A failed step "db" with info "main" and error "timeout" becomes "✗ db · main", with
        // "timeout" indented on the next line. Null fields are skipped.
        QString line = (ok ? QStringLiteral("✓") : QStringLiteral("✗")) + u' ' + s.value(QStringLiteral("step")).toString();
        if (s.contains(QStringLiteral("info")) && !s.value(QStringLiteral("info")).isNull())
            line += QStringLiteral(" · ") + s.value(QStringLiteral("info")).toString();
        if (s.contains(QStringLiteral("error")) && !s.value(QStringLiteral("error")).isNull())
            line += QStringLiteral("\n   ") + s.value(QStringLiteral("error")).toString();
        lines.append(line);
    }
    const QString detail = head(r) + u'\n' + lines.join(u'\n');
    return failed ? _outcome(State::Fail, detail, QStringLiteral("diag.hint_health")) : _outcome(State::Ok, detail);
}

QString ConnectionCheckController::report(const QList<Check> &checks, const std::optional<ApiException> &lastError,
                                          const QString &osVersion)
{
    // Each empty string added to the list becomes a blank line that separates the blocks of the
    // report.
    QStringList lines;
    lines << QStringLiteral("Morvelta connection check")
          << QStringLiteral("app ") + AppConfig::version() + QStringLiteral(" · ") + AppConfig::platform() + u' ' + osVersion
          << QStringLiteral("API: ") + apiAddress() << QString();
    for (const Check &c : checks) {
        lines << QStringLiteral("[") + stateName(c.state) + QStringLiteral("] ") + AppTranslations::I().tr(c.title)
              << c.detail << QString();
    }
    // The last API error is added after the checks when there is one; it need not come from this
    // run.
    if (lastError) {
        lines << QStringLiteral("last error: ") + lastError->code;
        lines << lastError->debug;
    }
    return lines.join(u'\n');
}

QString ConnectionCheckController::report() const
{
    return report(m_checks, ApiClient::I().lastError, QSysInfo::productVersion());
}

void ConnectionCheckController::copyReport()
{
    runDetached(copyReportTask(), QStringLiteral("diag copy"));
}

QCoro::Task<void> ConnectionCheckController::copyReportTask()
{
    const QString channel = QString::fromLatin1(Channels::Clipboard);
    const QString method = _setText();
    // The report is built before the wait, from the checks as they stand, so copying during a run
    // includes WAIT and RUN entries.
    const QVariantMap args{{_textKey(), report()}};
    try {
        co_await ChannelRegistry::I().invoke(channel, method, args);
    } catch (const PlatformException &e) {
        // A clipboard failure is only logged, and returning here keeps the success toast from
        // showing. Other exception types pass on to the detached runner.
        qCWarning(lcDiag) << "copy failed:" << e.what();
        co_return;
    }
    // From the wait onwards only locals and shared services are used, so this finishes properly
    // even if the page has closed.
    const QString copied = AppTranslations::I().tr(_copiedKey());
    Toast::I().success(copied);
}
