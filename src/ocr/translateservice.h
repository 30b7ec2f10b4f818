#pragma once

#include "base/singleton.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <QCoreApplication>

namespace vorpix {

class GatheredAiRequest;

// Translates plain text into a language named in words, through the active AI
// profile: one prompt, the streamed reply gathered, the result cached for the run
// (by the untrimmed text and the language). One request at a time; a second one is
// refused, not queued. Every call ends in at most one callback, on the GUI thread,
// possibly before it returns. GUI thread only.
class TranslateService : public QObject, public Singleton<TranslateService> {
    Q_OBJECT
public:
    using DoneCallback = std::function<void(const QString &)>;
    using ErrorCallback = std::function<void(const QString &)>;

    TranslateService();
    ~TranslateService() override;

    // An empty target means "Simplified Chinese". onDone receives the trimmed reply.
    void translate(const QString &text, const QString &targetLanguage, DoneCallback onDone, ErrorCallback onError);
    // The active AI profile has a key, or needs none.
    bool isConfigured() const;
    bool isBusy() const;
    // Ends the running request: its caller hears abortedText(). Idle: nothing.
    void abort();

    static QString buildPrompt(const QString &targetLanguage, const QString &text);
    // The cache key of a text and the effective language.
    static QByteArray cacheKey(const QString &text, const QString &language);

    static QString defaultLanguage() { return QStringLiteral("Simplified Chinese"); }
    static QString emptySourceText() { return QCoreApplication::translate("vorpix::TranslateService", "源文本为空"); }
    static QString busyText() { return QCoreApplication::translate("vorpix::TranslateService", "已有翻译任务进行中"); }
    static QString abortedText() { return QCoreApplication::translate("vorpix::TranslateService", "翻译已中止"); }

Q_SIGNALS:
    void translateStarted();
    void translateFinished();

private:
    std::unique_ptr<GatheredAiRequest> m_ai;
};

} // namespace vorpix
