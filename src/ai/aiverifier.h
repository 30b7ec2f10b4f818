#pragma once

#include "ai/modellist.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace vorpix::aiprofile {

// An AI service to check: the address, key and model being edited.
struct ServiceConfig {
    Protocol protocol = Protocol::OpenAiCompatible;
    QString baseUrl;
    std::optional<QString> presetKey;
    QString apiKey;
    QString model;
    QList<std::pair<QString, QString>> extra; // values of the preset's extra fields
};

// Why a check failed, with what the configuration screens need to explain it.
struct VerifyError {
    enum Code { AuthFailed = 0, NotFound = 1, Unreachable = 2, ModelNotFound = 3, ProtocolMismatch = 4, MissingExtraField = 5, Malformed = 6 };

    Code code = Malformed;
    QString detail;
    QString requestedUrl;
    std::optional<QString> suggestedUrl;
    QString key;
    bool proxyHint = false;
    QStringList available;
    QString expect;

    static QString codeToString(Code code);
    QJsonObject toJson() const;
};

struct VerifyOk {
    quint32 latencyMs = 0;
    QStringList models;
    qint32 dropped = 0;
    QStringList droppedModels;
    qint64 named = 0; // the ids the service named when the list was cut (0: not cut)
    bool modelInList = true;
    std::optional<TokenLimits> limits;
    QList<std::pair<QString, TokenLimits>> modelLimits;

    QJsonObject toJson() const;
};

struct VerifyResult {
    std::optional<VerifyOk> ok;
    VerifyError error;
};

// Checks a service with one request that costs nothing: a GET of its model list.
// Redirects are not followed; 10 s to send the request, 20 s in all. The result
// arrives queued on the context object, once, and never after that object is gone
// or cancelAll was called.
class Verifier : public QObject {
    Q_OBJECT
public:
    explicit Verifier(QObject *parent = nullptr);
    ~Verifier() override;

    // The most a model list may take: the longest real ones (hundreds of models with their
    // details) take a few megabytes; a service that sends more is cut off, and the answer
    // is called malformed.
    static constexpr qint64 kMaxModelListBytes = 16 * 1024 * 1024;

    void verify(const ServiceConfig &config, QObject *context, std::function<void(const VerifyResult &)> callback);
    void cancelAll();

    // The base URL to ask, or nothing when neither the config nor its preset has one.
    static std::optional<QString> effectiveBase(const ServiceConfig &config, const Spec &spec);
    // The host is one of the vendors' own API hosts, which often need a proxy.
    static bool needsProxyHint(const QString &url);

private:
    quint32 m_generation = 0;
    int m_totalTimeoutMs = 20000;
    int m_sendTimeoutMs = 10000;
};

// What a service's model list (a 2xx body) offers for `model`: the cleaned list and the
// limits of the models in it. Runs off the GUI thread.
VerifyOk readModelList(const QByteArray &body, const QString &model, quint32 latencyMs);

// The first required extra field of the preset that is blank, as an error.
std::optional<VerifyError> checkRequiredFields(const std::optional<QString> &presetKey,
                                               const QList<std::pair<QString, QString>> &extra, const Spec &spec);
VerifyError diagnose(int status, const QString &body, const QString &requestedUrl, const QString &baseUrl);
// Nothing when a 2xx body is real JSON; else not_found (a web site answering every path).
std::optional<VerifyError> diagnoseSuccess(const QByteArray &body, const QString &requestedUrl, const QString &baseUrl);
// The base with "/v1" appended, when it has no version segment yet.
std::optional<QString> suggestUrl(const QString &baseUrl);

} // namespace vorpix::aiprofile
