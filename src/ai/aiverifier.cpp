#include "ai/aiverifier.h"

#include "base/httpexchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QThreadPool>
#include <QJsonArray>
#include <QJsonDocument>

namespace vorpix::aiprofile {

namespace {

QJsonArray stringArray(const QStringList &list)
{
    QJsonArray a;
    for (const QString &s : list)
        a.append(s);
    return a;
}

QString humanDetail(int status, const QString &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8());
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        const QJsonValue error = o.value(QLatin1String("error"));
        const QList<QJsonValue> candidates {error.isObject() ? error.toObject().value(QLatin1String("message")) : QJsonValue(),
                                            error, o.value(QLatin1String("message"))};
        for (const QJsonValue &c : candidates) {
            if (!c.isString() || c.toString().trimmed().isEmpty())
                continue;
            const QString t = c.toString().trimmed();
            // 300 characters, a surrogate pair counting as one.
            qsizetype units = 0;
            for (int chars = 0; units < t.size() && chars < 300; ++chars)
                units += (t.at(units).isHighSurrogate() && units + 1 < t.size()) ? 2 : 1;
            return t.left(units);
        }
    }
    return QStringLiteral("HTTP %1").arg(status);
}

VerifyError unreachable(const QString &requestedUrl)
{
    VerifyError e;
    e.code = VerifyError::Unreachable;
    e.proxyHint = Verifier::needsProxyHint(requestedUrl);
    return e;
}

VerifyError notFound(const QString &requestedUrl, const QString &baseUrl)
{
    VerifyError e;
    e.code = VerifyError::NotFound;
    e.requestedUrl = requestedUrl;
    e.suggestedUrl = suggestUrl(baseUrl);
    return e;
}

} // namespace

VerifyOk readModelList(const QByteArray &body, const QString &model, quint32 latencyMs)
{
    const Rules &rules = Spec::instance().rules;
    const CleanedModels cleaned = cleanFetchedModels(parseModelIds(body), rules);
    VerifyOk ok;
    ok.latencyMs = latencyMs;
    ok.models = cleaned.models;
    ok.dropped = cleaned.dropped;
    ok.droppedModels = cleaned.droppedModels;
    ok.named = cleaned.named;
    ok.modelInList = model.isEmpty() || ok.models.isEmpty() || ok.models.contains(model);
    // The limits of the models offered, and of the one being edited.
    QSet<QString> offered(ok.models.cbegin(), ok.models.cend());
    offered.insert(model);
    for (const auto &entry : parseModelLimits(body, rules)) {
        if (!offered.contains(entry.first))
            continue;
        ok.modelLimits.append(entry);
        if (entry.first == model && !ok.limits)
            ok.limits = entry.second;
    }
    return ok;
}

QString VerifyError::codeToString(Code code)
{
    switch (code) {
    case AuthFailed: return QStringLiteral("auth_failed");
    case NotFound: return QStringLiteral("not_found");
    case Unreachable: return QStringLiteral("unreachable");
    case ModelNotFound: return QStringLiteral("model_not_found");
    case ProtocolMismatch: return QStringLiteral("protocol_mismatch");
    case MissingExtraField: return QStringLiteral("missing_extra_field");
    default: return QStringLiteral("malformed");
    }
}

QJsonObject VerifyError::toJson() const
{
    QJsonObject o {{QStringLiteral("code"), codeToString(code)}};
    switch (int(code)) {
    case NotFound:
        o.insert(QStringLiteral("requested_url"), requestedUrl);
        o.insert(QStringLiteral("suggested_url"), suggestedUrl ? QJsonValue(*suggestedUrl) : QJsonValue(QJsonValue::Null));
        break;
    case Unreachable: o.insert(QStringLiteral("proxy_hint"), proxyHint); break;
    case ModelNotFound: o.insert(QStringLiteral("available"), stringArray(available)); break;
    case ProtocolMismatch: o.insert(QStringLiteral("expect"), expect); break;
    case MissingExtraField: o.insert(QStringLiteral("key"), key); break;
    case AuthFailed:
    case Malformed: o.insert(QStringLiteral("detail"), detail); break;
    default: break;
    }
    return o;
}

QJsonObject VerifyOk::toJson() const
{
    QJsonArray perModel;
    for (const auto &[id, l] : modelLimits)
        perModel.append(QJsonArray {id, l.toJson()});
    return QJsonObject {{QStringLiteral("latencyMs"), double(latencyMs)},
                        {QStringLiteral("models"), stringArray(models)},
                        {QStringLiteral("dropped"), dropped},
                        {QStringLiteral("droppedModels"), stringArray(droppedModels)},
                        {QStringLiteral("named"), double(named)},
                        {QStringLiteral("modelInList"), modelInList},
                        {QStringLiteral("limits"), limits ? QJsonValue(limits->toJson()) : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("modelLimits"), perModel}};
}

std::optional<VerifyError> checkRequiredFields(const std::optional<QString> &presetKey,
                                               const QList<std::pair<QString, QString>> &extra, const Spec &spec)
{
    const Preset *preset = presetKey ? spec.presetByKey(*presetKey) : nullptr;
    if (!preset)
        return std::nullopt;
    for (const ExtraField &field : preset->extraFields) {
        if (!field.required)
            continue;
        QString value;
        for (const auto &[k, v] : extra) {
            if (k == field.key) {
                value = v;
                break;
            }
        }
        if (value.trimmed().isEmpty()) {
            VerifyError e;
            e.code = VerifyError::MissingExtraField;
            e.key = field.key;
            return e;
        }
    }
    return std::nullopt;
}

VerifyError diagnose(int status, const QString &body, const QString &requestedUrl, const QString &baseUrl)
{
    if (status == 404)
        return notFound(requestedUrl, baseUrl);
    VerifyError e;
    e.code = status == 401 || status == 403 ? VerifyError::AuthFailed : VerifyError::Malformed;
    e.detail = humanDetail(status, body);
    return e;
}

std::optional<VerifyError> diagnoseSuccess(const QByteArray &body, const QString &requestedUrl, const QString &baseUrl)
{
    QJsonParseError error;
    QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        return std::nullopt;
    // A bare scalar ("x", 1, true, null) is JSON too.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return std::nullopt;
    return notFound(requestedUrl, baseUrl);
}

std::optional<QString> suggestUrl(const QString &baseUrl)
{
    QString t = baseUrl.trimmed();
    while (t.endsWith(u'/'))
        t.chop(1);
    if (t.isEmpty() || endsWithVersionSegment(t))
        return std::nullopt;
    const QString probe = t + u'/';
    if (probe.contains(QLatin1String("/v1beta/")) || probe.contains(QLatin1String("/v1/")))
        return std::nullopt;
    return t + QStringLiteral("/v1");
}

Verifier::Verifier(QObject *parent)
    : QObject(parent)
{
}

Verifier::~Verifier()
{
    ++m_generation;
    for (http::Exchange *reply : findChildren<http::Exchange *>(Qt::FindDirectChildrenOnly))
        reply->disconnect(this);
}

void Verifier::cancelAll()
{
    ++m_generation;
    for (http::Exchange *reply : findChildren<http::Exchange *>(Qt::FindDirectChildrenOnly))
        reply->abort();
}

std::optional<QString> Verifier::effectiveBase(const ServiceConfig &config, const Spec &spec)
{
    QString b = config.baseUrl.trimmed();
    if (b.isEmpty() && config.presetKey)
        b = presetEndpoint(*config.presetKey, spec).value_or(QString()).trimmed();
    if (b.isEmpty())
        return std::nullopt;
    return config.protocol == Protocol::Anthropic ? anthropicBaseUrl(b) : b;
}

bool Verifier::needsProxyHint(const QString &url)
{
    static const char *const kHosts[] = {"api.openai.com", "api.anthropic.com", "generativelanguage.googleapis.com",
                                         "openrouter.ai", "api.groq.com", "api.x.ai"};
    const QString lower = textutil::asciiLower(url);
    for (const char *host : kHosts) {
        if (lower.contains(QLatin1String(host)))
            return true;
    }
    return false;
}

void Verifier::verify(const ServiceConfig &config, QObject *context, std::function<void(const VerifyResult &)> callback)
{
    const quint32 generation = m_generation;
    QPointer<QObject> guard(context);
    QPointer<Verifier> self(this);
    const auto deliver = [self, generation, guard, callback](const VerifyResult &result) {
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [self, generation, guard, callback, result] {
                if (guard && self && self->m_generation == generation)
                    callback(result);
            },
            Qt::QueuedConnection);
    };
    const Spec &spec = Spec::instance();
    if (const auto missing = checkRequiredFields(config.presetKey, config.extra, spec)) {
        deliver({std::nullopt, *missing});
        return;
    }
    const std::optional<QString> base = effectiveBase(config, spec);
    if (!base) {
        VerifyError e;
        e.code = VerifyError::MissingExtraField;
        e.key = QStringLiteral("base_url");
        deliver({std::nullopt, e});
        return;
    }
    const QString requestedUrl = joinApiPath(*base, QStringLiteral("models"));
    // Redirects are not followed; the list may take kMaxModelListBytes and the time
    // limits, and nothing more.
    http::Request request;
    request.url = QUrl(requestedUrl);
    request.bounds.maxBytes = http::Bounds::wireFor(kMaxModelListBytes);
    request.bounds.maxBodyBytes = kMaxModelListBytes;
    request.bounds.totalMs = m_totalTimeoutMs;
    request.bounds.sendMs = m_sendTimeoutMs;
    const QString key = config.apiKey.trimmed();
    if (config.protocol == Protocol::Anthropic) {
        request.setHeader("anthropic-version", "2023-06-01");
        if (!key.isEmpty())
            request.setHeader("x-api-key", key.toUtf8());
    } else if (!key.isEmpty()) {
        request.setHeader("Authorization", "Bearer " + key.toUtf8());
    }
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    http::Exchange *reply = http::Exchange::send(request, this);
    const QString model = config.model.trimmed();
    const QString baseUrl = *base;
    connect(reply, &http::Exchange::finished, this, [reply, deliver, requestedUrl, baseUrl, model, clock] {
        reply->deleteLater();
        const http::Failure failure = reply->failure();
        if (failure == http::Failure::TooLarge) {
            VerifyError e;
            e.code = VerifyError::Malformed;
            e.detail = tr("（一份超过 %1 MB 的回答，已停止接收）").arg(kMaxModelListBytes / (1024 * 1024));
            deliver({std::nullopt, e});
            return;
        }
        // The time ran out, or no answer came at all (name, connection, TLS or proxy).
        const bool timedOut = failure == http::Failure::TimedOut || failure == http::Failure::NotSent;
        if (timedOut || !reply->headReceived()) {
            deliver({std::nullopt, unreachable(requestedUrl)});
            return;
        }
        const int status = reply->status();
        const bool success = status >= 200 && status <= 299;
        if (success && failure != http::Failure::None) {
            deliver({std::nullopt, unreachable(requestedUrl)});
            return;
        }
        const qint64 elapsed = clock->elapsed();
        const QByteArray body = reply->readAll();
        const quint32 latency = elapsed > 4294967295LL ? 4294967295U : quint32(elapsed);
        // An answer of 16 MB (a list of a million ids) takes seconds to read: never on
        // the GUI thread.
        QThreadPool::globalInstance()->start([=] {
            VerifyResult result;
            if (!success)
                result.error = diagnose(status, QString::fromUtf8(body), requestedUrl, baseUrl);
            else if (const auto error = diagnoseSuccess(body, requestedUrl, baseUrl))
                result.error = *error;
            else
                result.ok = readModelList(body, model, latency);
            // Back on the GUI thread, where the result is delivered.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [deliver, result] { deliver(result); },
                                      Qt::QueuedConnection);
        });
    });
}

} // namespace vorpix::aiprofile
