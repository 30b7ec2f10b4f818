/*
 * Turns a text and a target language into a translation, from the cache or else from one AI
 * request. translate() tests for blank text first, then the cache, then a running request, then a
 * missing key, so a cached text is answered even while another request runs or no key is set.
 * Refusals send no signals, while a cache hit and a started request both send translateStarted().
 * The same SHA-256 key serves the lookup and the later insert.
 */
#include "ocr/translateservice.h"

#include "ai/aiapiservice.h"
#include "ai/gatheredrequest.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "ocr/aicache.h"
#include "ocr/ocrservice.h"

#include <QCryptographicHash>
#include <QStringList>

#include <utility>

namespace vorpix {

// The callback given here sends translateFinished() for AI requests; translate() sends it itself
// only on a cache hit.
TranslateService::TranslateService()
    : m_ai(std::make_unique<GatheredAiRequest>([this] { Q_EMIT translateFinished(); }))
{
}

// Defaulted here, not in the header, because unique_ptr needs the complete GatheredAiRequest to
// delete it.
TranslateService::~TranslateService() = default;

bool TranslateService::isConfigured() const
{
    return AiApiService::instance().hasApiKey();
}

// The language comes first here but second in cacheKey(); both are QStrings, so the compiler
// accepts swapped arguments.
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
    // Resolved before the key is made, so an empty target and "Simplified Chinese" share one cache
    // entry.
    const QString language = targetLanguage.isEmpty() ? defaultLanguage() : targetLanguage;
    const QByteArray key = cacheKey(text, language);
    if (const QString *hit = AiCache::translateCache().object(key)) {
        // Copied because the cache owns the string, and a slot or onDone that starts another
        // translation could change the cache.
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
    Q_EMIT translateStarted();

    AiRequest request;
    request.messages = {AiMessage{0, buildPrompt(language, text), QPixmap()}};
    request.provider = aiRequestProviderFor(ConfigManager::instance().aiProvider());
    qCInfo(vpService) << "Translate · start · provider =" << int(request.provider) << "· src chars =" << text.size()
                      << "· target =" << targetLanguage;
    m_ai->start(
        request,
        [this, key, onDone](const QString &reply, const AiChunk &) {
            // Trimmed before it is cached, so a later hit hands out the same text as this first
            // answer.
            const QString result = reply.trimmed();
            qCInfo(vpService) << "Translate · done · chars =" << result.size();
            // The cache takes ownership of the new string; each entry has cost 1, whatever its
            // length.
            AiCache::translateCache().insert(key, new QString(result), 1);
            if (onDone)
                onDone(result);
            m_ai->finish();
        },
        onError, "Translate · failed ·");
}

bool TranslateService::isBusy() const
{
    return m_ai->isRunning();
}

void TranslateService::abort()
{
    if (m_ai->isRunning())
        qCInfo(vpService) << "Translate · aborted";
    m_ai->abort(abortedText());
}

} // namespace vorpix
