/*
 * Turns a failure, whether an exception, a stored exception pointer or a value from QML, into one
 * FailureView, and turns exceptions into plain values for QML. Service failures are recognised by
 * their code, from which text and network state are worked out again, so a map made by
 * failureValue can be read back by describeFailure. FailureText offers the same reading to QML.
 */
#include "core/widgets/failure_view.h"

#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/api/api_exception.h"
#include "core/platform/channels.h"


namespace {
bool _isNetworkCode(const QString &code)
{
    // The same rule as ApiException::isNetwork.
    return ApiException(code).isNetwork();
}

FailureView _fromCode(const QString &code)
{
    FailureView v;
    v.api = true;
    v.code = code;
    v.network = _isNetworkCode(code);
    v.text = ApiException::errorText(code);
    return v;
}
} // namespace

FailureView describeFailure(const ApiException &e)
{
    FailureView v = _fromCode(e.code);
    // The exception's own answer replaces the one worked out from the code alone.
    v.network = e.isNetwork();
    return v;
}

FailureView describeFailure(std::exception_ptr failure)
{
    FailureView v;
    // Rethrowing a null pointer is undefined, so no failure gives an empty view.
    if (!failure)
        return v;
    try {
        // Rethrowing is the way to learn the type. The handler for std::exception stands after the
        // specific ones, as it would also take types derived from it.
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return describeFailure(e);
    } catch (const PlatformException &e) {
        v.text = e.message().isEmpty() ? e.code() : e.message();
    } catch (const std::exception &e) {
        v.text = QString::fromUtf8(e.what());
    } catch (...) {
        v.text = QStringLiteral("unknown error");
    }
    return v;
}

FailureView describeFailure(const QVariant &failure)
{
    const QVariant value = RouteArgs::plain(failure);
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = value.toMap();
        // The key alone decides, even with an empty code; the map's other entries are not read.
        if (m.contains(QStringLiteral("code")))
            return _fromCode(m.value(QStringLiteral("code")).toString());
        FailureView v;
        v.text = m.value(QStringLiteral("text")).toString();
        return v;
    }
    if (QObject *obj = value.value<QObject *>()) {
        const QVariant code = obj->property("code");
        // An object without this property returns an invalid value and is read as text below.
        if (code.isValid())
            return _fromCode(code.toString());
    }
    FailureView v;
    if (value.isValid() && !value.isNull())
        v.text = value.toString();
    return v;
}

QVariant errorViewValue(const std::optional<ApiException> &e)
{
    if (!e)
        return {};
    return QVariantMap{{QStringLiteral("code"), e->code}};
}

QVariantMap failureValue(const ApiException &e)
{
    return {{QStringLiteral("code"), e.code},
            {QStringLiteral("status"), e.status ? QVariant(*e.status) : QVariant()},
            {QStringLiteral("network"), e.isNetwork()},
            {QStringLiteral("text"), e.message()}};
}

QVariant failureValue(std::exception_ptr failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return failureValue(e);
    } catch (...) {
        // Service failures were caught above, so only the text is left to pass on.
        return describeFailure(std::current_exception()).text;
    }
}

FailureText &FailureText::I()
{
    static auto *instance = new FailureText();
    return *instance;
}

FailureText *FailureText::create(QQmlEngine *, QJSEngine *)
{
    // The instance is shared with C++ callers of I(), so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QVariantMap FailureText::errorView(const QVariant &failure, int) const
{
    const FailureView v = describeFailure(failure);
    // The own text of other failures is not shown here; toastText does return it.
    const QString title = v.api ? v.text : AppTranslations::I().tr(QStringLiteral("err.generic"));
    return {{QStringLiteral("title"), title}, {QStringLiteral("offline"), v.api && v.network}};
}

QString FailureText::toastText(const QVariant &failure) const { return describeFailure(failure).text; }
