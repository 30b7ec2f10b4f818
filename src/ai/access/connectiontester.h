#pragma once

#include "ai/aiapiservice.h"
#include "ai/aiprofile.h"
#include "ai/aiverifier.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace vorpix::aiaccess {

// What a connection test found out.
struct TestOutcome {
    bool ok = false;        // the chat probe reached its final chunk
    int latencyMs = 0;      // start of the test to the final chunk; 0 unless ok
    QString model;          // the model the probe used
    QString reply;          // the probe's answer (trimmed, 200 characters at most, when ok)
    QString chatError;      // why the probe failed; empty when ok
    std::optional<aiprofile::VerifyResult> fetch; // the model-list check run after a failed probe
};

// Answers two questions about a profile and a key that may not be saved yet. fetch()
// asks the service for its model list (free of charge). test() sends one short chat
// message and, only when that fails, fetches the model list to tell a bad key or
// address from a model that does not answer. Results come later, on the GUI thread;
// cancel() or the tester's end drops every result still to come, so no callback ever
// reaches a caller that has moved on.
class ConnectionTester : public QObject {
    Q_OBJECT
public:
    // How the probe is sent: by default the process-wide AI client.
    using Sender = std::function<AiRequestHandle(const AiRequest &, std::function<void(const AiChunk &)>,
                                                 std::function<void(const QString &)>)>;

    explicit ConnectionTester(QObject *parent = nullptr);
    ~ConnectionTester() override;

    void fetch(const AiProfile &profile, const QString &key, std::function<void(const aiprofile::VerifyResult &)> onResult);
    // onOutcome runs at most once; a later test() supersedes this one.
    void test(const AiProfile &profile, const QString &key, std::function<void(const TestOutcome &)> onOutcome);
    void cancel();

    static aiprofile::ServiceConfig toServiceConfig(const AiProfile &profile, const QString &key);
    // The one-message request of a test.
    static AiRequest probeRequest(const AiProfile &profile, const QString &key);

    // A probe that has not finished by then is aborted.
    static constexpr int kProbeTimeoutMs = 30000;

    Sender sender;

private:
    struct Run;
    void settleWithError(const std::shared_ptr<Run> &run, const QString &error);

    aiprofile::Verifier *m_verifier = nullptr;
    QTimer *m_timeout = nullptr;
    AiRequestHandle m_probe;
    // The run in flight; a new test or cancel() marks it dropped.
    std::shared_ptr<Run> m_run;
};

} // namespace vorpix::aiaccess
