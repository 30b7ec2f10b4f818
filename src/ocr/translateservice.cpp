#include "ocr/translateservice.h"

#include "ai/aiapiservice.h"
#include "app/logger.h"
#include "config/configmanager.h"
#include "ocr/aicache.h"
#include "ocr/ocrservice.h"

#include <QCryptographicHash>
#include <QStringList>

#include <utility>

namespace vorpix {

TranslateService::TranslateService() : m_reply(std::make_unique<AiRequestHandle>()) {}

TranslateService::~TranslateService() = default;

bool TranslateService::isConfigured() const
{
    return AiApiService::instance().hasApiKey();
}

QString TranslateService::buildPrompt(const QString &targetLanguage, const QString &text)
{
    static const QString templ = QStringList{
        QStringLiteral("Translate the following text into %1. Rules:"),
        QStringLiteral("- Return ONLY the translated text, no explanations or commentary."),
        QStringLiteral("- Preserve original line breaks and paragraph structure."),
        QStringLiteral("- Do NOT add markdown fences, prefixes like \"Translation:\" or quotes."),
        QStringLiteral("- Keep code/URLs/numbers verbatim."),
        QString(),
        QStringLiteral("--- BEGIN SOURCE ---"),
        QStringLiteral("%2"),
        QStringLiteral("--- END SOURCE ---"),
    }.join(u'\n');
    // One pass: a "%1" inside the text or the language stays as it is.
    return templ.arg(targetLanguage, text);
}

QByteArray TranslateService::cacheKey(const QString &text, const QString &language)
{
    return QCryptographicHash::hash((text + u'|' + language).toUtf8(), QCryptographicHash::Sha256);
}

void TranslateService::translate(const QString &text, const QString &targetLanguage, DoneCallback onDone,
                                 ErrorCallback onError)
{
    if (text.trimmed().isEmpty()) {
        if (onError)
            onError(emptySourceText());
        return;
    }
    const QString language = targetLanguage.isEmpty() ? defaultLanguage() : targetLanguage;
    const QByteArray key = cacheKey(text, language);
    if (const QString *hit = AiCache::translateCache().object(key)) {
        const QString result = *hit;
        qCInfo(vpService) << "Translate · cache HIT · chars =" << result.size();
        Q_EMIT translateStarted();
        if (onDone)
            onDone(result);
        Q_EMIT translateFinished();
        return;
    }
    if (isBusy()) {
        if (onError)
            onError(busyText());
        return;
    }
    if (!isConfigured()) {
        if (onError)
            onError(OcrService::noKeyText());
        return;
    }
    m_replyText.clear();
    m_running = true;
    m_onError = onError;
    const quint64 generation = ++m_generation;
    Q_EMIT translateStarted();

    AiRequest request;
    request.messages = {AiMessage{0, buildPrompt(language, text), QPixmap()}};
    request.provider = aiRequestProviderFor(ConfigManager::instance().aiProvider());
    qCInfo(vpService) << "Translate · start · provider =" << int(request.provider) << "· src chars =" << text.size()
                      << "· target =" << targetLanguage;
    // A late callback of a request ended by abort() finds a newer generation.
    const auto current = [this, generation] { return m_running && m_generation == generation; };
    AiRequestHandle handle = AiApiService::instance().sendStreaming(
        request,
        [this, current, key, onDone](const AiChunk &chunk) {
            if (!current())
                return;
            m_replyText += chunk.text;
            if (!chunk.done)
                return;
            const QString result = m_replyText.trimmed();
            qCInfo(vpService) << "Translate · done · chars =" << result.size();
            AiCache::translateCache().insert(key, new QString(result), 1);
            if (onDone)
                onDone(result);
            end();
        },
        [this, current, onError](const QString &message) {
            if (!current())
                return;
            qCWarning(vpService).noquote() << "Translate · failed ·" << message;
            if (onError)
                onError(message);
            end();
        });
    if (current())
        *m_reply = handle;
}

void TranslateService::end()
{
    m_replyText.clear();
    *m_reply = AiRequestHandle();
    m_running = false;
    m_onError = nullptr;
    Q_EMIT translateFinished();
}

void TranslateService::abort()
{
    if (!m_running)
        return;
    m_reply->cancel();
    const ErrorCallback onError = std::exchange(m_onError, nullptr);
    qCInfo(vpService) << "Translate · aborted";
    if (onError)
        onError(abortedText());
    end();
}

} // namespace vorpix
