/*
 * Runs one streamed request at a time and gathers its chunks in m_text until the last one arrives.
 * Each start() raises m_generation, and both callbacks compare it with the number they captured,
 * so a late callback of an older request does nothing.
 */
#include "ai/gatheredrequest.h"

#include "ai/aiapiservice.h"
#include "base/logger.h"

#include <utility>

namespace vorpix {

GatheredAiRequest::GatheredAiRequest(std::function<void()> onEnded)
    : m_onEnded(std::move(onEnded)), m_handle(std::make_unique<AiRequestHandle>())
{
}

GatheredAiRequest::~GatheredAiRequest()
{
    if (m_running)
        m_handle->cancel();
}

void GatheredAiRequest::start(const AiRequest &request, ReplyCallback onReply, ErrorCallback onError,
                              const char *failLog)
{
    m_text.clear();
    m_running = true;
    m_onError = onError;
    const quint64 generation = ++m_generation;
    const auto current = [this, generation] { return m_running && m_generation == generation; };
    AiRequestHandle handle = AiApiService::instance().sendStreaming(
        request,
        [this, current, onReply](const AiChunk &chunk) {
            if (!current())
                return;
            m_text += chunk.text;
            // onReply gets a reference to m_text, which finish() empties, so the reply has to be
            // used or copied before finish() is called.
            if (chunk.done)
                onReply(m_text, chunk);
        },
        [this, current, onError, failLog](const QString &message) {
            if (!current())
                return;
            qCWarning(vpService).noquote() << failLog << message;
            if (onError)
                onError(message);
            finish();
        });
    // A request that failed at once has ended already.
    if (current())
        *m_handle = handle;
}

void GatheredAiRequest::clear()
{
    m_text.clear();
    *m_handle = AiRequestHandle();
    m_running = false;
    m_onError = nullptr;
}

void GatheredAiRequest::finish()
{
    clear();
    if (m_onEnded)
        m_onEnded();
}

void GatheredAiRequest::abort(const QString &abortedText)
{
    if (!m_running)
        return;
    m_handle->cancel();
    // Taken out before clear() drops it and called only afterwards, so the caller already finds
    // isRunning() false.
    const ErrorCallback onError = std::exchange(m_onError, nullptr);
    clear();
    if (onError)
        onError(abortedText);
    if (m_onEnded)
        m_onEnded();
}

} // namespace vorpix
