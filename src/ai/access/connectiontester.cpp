/*
 * Tests a service by sending it one short chat message and, if that fails, runs the verifier to
 * find out why. test() creates a Run that the callbacks share; a finished reply delivers the
 * outcome directly, while an error, a timeout or a request that never left goes through
 * settleWithError() first. A tester follows one run at a time: a new test() or cancel() drops the
 * earlier run, whose callback is then never called.
 */
#include "ai/access/connectiontester.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace vorpix::aiaccess {

// The state of one test, shared by its callbacks: whichever settles it first wins, and
// once the run is dropped (superseded, cancelled, the tester gone) nothing of it acts.
struct ConnectionTester::Run {
    TestOutcome outcome;
    QElapsedTimer clock;
    // Set when the chat part is settled, which after an error is before the outcome is delivered:
    // the verifier still has to answer.
    bool done = false;
    bool dropped = false;
    // The profile and key are kept for the verifier, which may start long after test() has
    // returned.
    AiProfile profile;
    QString key;
    std::function<void(const TestOutcome &)> onOutcome;
};

ConnectionTester::ConnectionTester(QObject *parent)
    : QObject(parent)
    , m_verifier(new aiprofile::Verifier(this))
    , m_timeout(new QTimer(this))
{
    m_timeout->setSingleShot(true);
    // A coarse timer may fire up to 5 % early: the probe gets its full 30 s.
    m_timeout->setTimerType(Qt::PreciseTimer);
    // Two ways to end a silent probe. With a reply object, abort() leads to the error callback,
    // which settles the run; without one nothing would report back, so the run is settled here.
    connect(m_timeout, &QTimer::timeout, this, [this] {
        if (!m_probe.isActive() || !m_run)
            return;
        if (http::Exchange *reply = m_probe.reply()) {
            // The client reports the aborted request through the probe's error callback.
            reply->abort();
            return;
        }
        m_probe.cancel();
        settleWithError(m_run, QCoreApplication::translate("vorpix::aiaccess::ConnectionTester", "请求超时"));
    });
    sender = [](const AiRequest &request, std::function<void(const AiChunk &)> onChunk,
                std::function<void(const QString &)> onError) {
        return AiApiService::instance().sendStreaming(request, std::move(onChunk), std::move(onError));
    };
}

// Callbacks held by the client can outlive the tester; cancel() marks their run as dropped, so
// they do nothing.
ConnectionTester::~ConnectionTester()
{
    cancel();
}

aiprofile::ServiceConfig ConnectionTester::toServiceConfig(const AiProfile &profile, const QString &key)
{
    aiprofile::ServiceConfig config;
    config.protocol = aiProtocolOf(profile);
    config.baseUrl = profile.endpoint;
    // Left unset for a profile without a preset, so that the verifier sees no preset instead of an
    // empty one.
    if (!profile.preset.isEmpty())
        config.presetKey = profile.preset;
    config.apiKey = key;
    config.model = effectiveModelFor(profile.preset, profile.model);
    return config;
}

AiRequest ConnectionTester::probeRequest(const AiProfile &profile, const QString &key)
{
    AiRequest request;
    AiMessage message;
    message.role = 0;
    message.text = QCoreApplication::translate("vorpix::aiaccess::ConnectionTester", "回一句话证明你在听。");
    request.messages = {message};
    request.model = effectiveModelFor(profile.preset, profile.model);
    // Any provider other than "anthropic" and "custom", an empty one included, is sent as OpenAi.
    request.provider = profile.provider == QLatin1String("anthropic") ? AiRequest::Anthropic
                       : profile.provider == QLatin1String("custom")  ? AiRequest::Custom
                                                                      : AiRequest::OpenAi;
    request.endpoint = aiEffectiveBaseUrl(profile);
    request.apiKey = key;
    request.maxTokens = 256;
    request.noRetry = true;
    request.explicitKey = true;
    request.keyOptional = true;
    return request;
}

void ConnectionTester::fetch(const AiProfile &profile, const QString &key,
                             std::function<void(const aiprofile::VerifyResult &)> onResult)
{
    m_verifier->verify(toServiceConfig(profile, key), this, std::move(onResult));
}

void ConnectionTester::test(const AiProfile &profile, const QString &key, std::function<void(const TestOutcome &)> onOutcome)
{
    if (m_run)
        m_run->dropped = true;
    // Comes after the old run is marked as dropped, so a callback set off by cancelling finds it
    // dropped and does nothing.
    m_probe.cancel();
    m_timeout->stop();

    auto run = std::make_shared<Run>();
    run->outcome.model = effectiveModelFor(profile.preset, profile.model);
    run->clock.start();
    run->profile = profile;
    run->key = key;
    run->onOutcome = std::move(onOutcome);
    m_run = run;

    const AiRequest request = probeRequest(profile, key);
    if (request.endpoint.trimmed().isEmpty()) {
        // Without an address of its own the client would fall back to the current
        // profile's address and hand this key to another service: not sent.
        settleWithError(run, QCoreApplication::translate("vorpix::aiaccess::ConnectionTester", "请求没有发出"));
        return;
    }

    QPointer<ConnectionTester> self(this);
    const auto onChunk = [self, run](const AiChunk &chunk) {
        if (run->dropped || run->done)
            return;
        run->outcome.reply += chunk.text;
        if (!chunk.done)
            return;
        run->done = true;
        if (self)
            self->m_timeout->stop();
        run->outcome.ok = true;
        run->outcome.latencyMs = int(run->clock.elapsed());
        // Trimmed before it is cut, so leading blank lines do not use up the 200 characters.
        run->outcome.reply = run->outcome.reply.trimmed().left(200);
        // The local copy keeps the function alive while it runs, even if it starts another test or
        // releases this run.
        const auto deliver = run->onOutcome;
        deliver(run->outcome);
    };
    const auto onError = [self, run](const QString &error) {
        if (run->dropped || run->done || !self)
            return;
        self->settleWithError(run, error);
    };
    m_probe = sender(request, onChunk, onError);
    // The timer starts after the sender returns and just for an active request. An error reported
    // during the call has already settled the run, and a timer started for it would have nothing
    // to watch.
    if (m_probe.isActive()) {
        m_timeout->start(kProbeTimeoutMs);
        return;
    }
    // The client may already have reported its error before returning.
    if (!run->done)
        settleWithError(run, QCoreApplication::translate("vorpix::aiaccess::ConnectionTester", "请求没有发出"));
}

// The first caller wins; later errors are ignored. The chat error is stored, and the outcome goes
// out once the verifier has answered. The probe timer is stopped and does not limit that second
// step.
void ConnectionTester::settleWithError(const std::shared_ptr<Run> &run, const QString &error)
{
    if (run->dropped || run->done)
        return;
    run->done = true;
    m_timeout->stop();
    run->outcome.chatError = error;
    fetch(run->profile, run->key, [run](const aiprofile::VerifyResult &result) {
        if (run->dropped)
            return;
        run->outcome.fetch = result;
        const auto deliver = run->onOutcome;
        deliver(run->outcome);
    });
}

// Marks the run as dropped before stopping anything, so callbacks raised by the cancelling are
// ignored and the caller hears nothing more. Calling it with no run active does no harm.
void ConnectionTester::cancel()
{
    if (m_run) {
        m_run->dropped = true;
        m_run.reset();
    }
    m_verifier->cancelAll();
    m_timeout->stop();
    m_probe.cancel();
}

} // namespace vorpix::aiaccess
