/*
 * Turns an image into text or text boxes, using the local engine or an AI request. recognize()
 * makes a cache key on a worker thread, and recognizeWithKey() answers from the cache or passes
 * the image to route(); recognizeWithBoxes() goes to route() directly and uses no cache. route()
 * picks runLocal() or the AI path and can fall back from the first to the second. Waiting requests
 * are held in m_keyJobs and m_local, and whoever removes an entry owns the right to answer it, so
 * an abort and a late result cannot both reach the caller.
 */
#include "ocr/ocrservice.h"

#include "ai/aiapiservice.h"
#include "ai/gatheredrequest.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "ocr/aicache.h"
#include "ocr/aiocrreply.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFutureWatcher>
#include <QtConcurrentRun>

#include <cmath>
#include <utility>

namespace vorpix {

namespace {

AiRequest visionRequest(const QString &prompt, const QPixmap &image)
{
    AiRequest request;
    request.messages = {AiMessage{0, prompt, image}};
    request.provider = aiRequestProviderFor(ConfigManager::instance().aiProvider());
    return request;
}

// Used for a backend, which delivers boxes without a combined text: one line per box, in the order
// given.
QString joinedText(const QList<OcrService::TextBox> &boxes)
{
    QStringList lines;
    lines.reserve(boxes.size());
    for (const OcrService::TextBox &box : boxes)
        lines << box.text;
    return lines.join(u'\n');
}

} // namespace

// The callback given to m_ai sends recognitionFinished(), so the AI handlers below call
// m_ai->finish() and do not emit the signal themselves.
OcrService::OcrService()
    : m_ai(std::make_unique<GatheredAiRequest>([this] { Q_EMIT recognitionFinished(); }))
{
}

OcrService::~OcrService() = default;

QByteArray OcrService::cacheKey(const QPixmap &image)
{
    return cacheKey(image.toImage());
}

// PNG is lossless, so images with different pixels get different keys. Only the image goes into
// the key, not the engine or prompt, so a text cached by one engine also answers a later request
// meant for another.
QByteArray OcrService::cacheKey(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QCryptographicHash::hash(png, QCryptographicHash::Sha256);
}

// Only "local" and "ai" are special to route(). Any other configured value means local first, with
// AI as the fallback.
QString OcrService::modeFor(Engine engine)
{
    switch (engine) {
    case Local:
        return QStringLiteral("local");
    case Ai:
        return QStringLiteral("ai");
    case Configured:
        break;
    }
    return ConfigManager::instance().ocrEngine();
}

bool OcrService::isConfigured() const
{
    return LocalOcrEngine::instance().isAvailable() || AiApiService::instance().hasApiKey();
}

bool OcrService::isBusy() const
{
    return m_ai->isRunning();
}

// A null image is answered at once, without any signal. Otherwise recognitionStarted() is sent
// only after the key is ready.
void OcrService::recognize(const QPixmap &image, TextCallback onText, ErrorCallback onError, Engine engine)
{
    if (image.isNull()) {
        if (onError)
            onError(emptyImageText());
        return;
    }
    // The key encodes the whole image and digests it (a fifth of a second for a 4K
    // screen): a worker makes it while the GUI thread goes on.
    const quint64 job = ++m_nextKeyJob;
    m_keyJobs.insert(job, onError);
    auto *watcher = new QFutureWatcher<QByteArray>(this);
    connect(watcher, &QFutureWatcher<QByteArray>::finished, this,
            [this, watcher, job, image, onText, onError, engine] {
                const QByteArray key = watcher->result();
                watcher->deleteLater();
                if (m_keyJobs.remove(job) == 0)
                    return; // aborted meanwhile: its caller heard so
                recognizeWithKey(image, key, onText, onError, engine);
            });
    // The pixmap is converted here, before the worker starts, because QPixmap belongs to the GUI
    // thread while QImage may be used on another.
    watcher->setFuture(QtConcurrent::run([picture = image.toImage()] { return cacheKey(picture); }));
}

void OcrService::recognizeWithKey(const QPixmap &image, const QByteArray &key, TextCallback onText,
                                  ErrorCallback onError, Engine engine)
{
    AiCache::Cache &cache = AiCache::ocrCache();
    if (!cache.isEmpty()) {
        if (const QString *hit = cache.object(key)) {
            // Copied before the callback runs, since the callback may lead to changes in the cache
            // that `hit` points into.
            const QString text = *hit;
            qCInfo(vpService) << "OCR · cache HIT · chars =" << text.size();
            Q_EMIT recognitionStarted();
            if (onText)
                onText(text);
            Q_EMIT recognitionFinished();
            return;
        }
    }
    // Sent once for the whole request; a fallback from local to AI does not send it again.
    Q_EMIT recognitionStarted();
    route(
        image, modeFor(engine),
        [this, key, onText](const QString &text, const QList<TextBox> &) {
            AiCache::ocrCache().insert(key, new QString(text), 1);
            if (onText)
                onText(text);
            Q_EMIT recognitionFinished();
        },
        [this, image, key, onText, onError] { recognizeAi(image, key, onText, onError); }, onError, true);
}

// Both routes deliver boxes in device-independent pixels of the image.
void OcrService::recognizeWithBoxes(const QPixmap &image, BoxesCallback onBoxes, ErrorCallback onError, Engine engine)
{
    if (image.isNull()) {
        if (onError)
            onError(emptyImageText());
        return;
    }
    Q_EMIT recognitionStarted();
    route(
        image, modeFor(engine),
        [this, onBoxes](const QString &, const QList<TextBox> &boxes) {
            if (onBoxes)
                onBoxes(boxes);
            Q_EMIT recognitionFinished();
        },
        [this, image, onBoxes, onError] { recognizeBoxesAi(image, onBoxes, onError); }, onError, false);
}

// Mode "ai" never touches the local engine. Mode "local" never reaches AI and reports an error
// when no engine is available. Any other mode tries an available engine first and asks AI when
// there is none or it fails.
void OcrService::route(const QPixmap &image, const QString &mode, LocalDone onLocal, std::function<void()> askAi,
                       ErrorCallback onError, bool logs)
{
    if (mode == QLatin1String("ai")) {
        askAi();
        return;
    }
    if (LocalOcrEngine::instance().isAvailable()) {
        const bool fallback = mode != QLatin1String("local");
        // The caller's onError is passed twice, wrapped and plain. The wrapped one may turn a
        // failure into an AI request; the plain one serves an abort, which must end the request
        // and not start another.
        runLocal(
            image, std::move(onLocal),
            [this, askAi, onError, fallback, logs](const QString &message) {
                // Without an API key the caller gets the local engine's own message, which says
                // more than a complaint about a missing key.
                if (fallback && AiApiService::instance().hasApiKey()) {
                    if (logs)
                        qCInfo(vpService).noquote() << "OCR · local failed → fallback AI ·" << message;
                    askAi();
                    return;
                }
                if (onError)
                    onError(message);
                Q_EMIT recognitionFinished();
            },
            onError);
        return;
    }
    if (mode == QLatin1String("local")) {
        if (logs)
            qCWarning(vpService) << "OCR · local engine unavailable (strict local mode)";
        if (onError)
            onError(localMissingText());
        Q_EMIT recognitionFinished();
        return;
    }
    askAi();
}

// Registers the request in m_local before starting it, so that even an immediate answer finds an
// entry to claim.
void OcrService::runLocal(const QPixmap &image, LocalDone onDone, ErrorCallback onError, ErrorCallback onAbort)
{
    const quint64 id = ++m_nextLocal;
    m_local.insert(id, Pending{std::move(onAbort)});
    // Each callback first claims its entry: after abort() has ended the request (or
    // the other callback ran) there is nothing left to claim.
    const auto claim = [this, id] { return m_local.remove(id) > 0; };
    LocalOcrEngine &local = LocalOcrEngine::instance();
    if (local.hasBackend()) {
        QImage picture = image.toImage();
        picture.setDevicePixelRatio(image.devicePixelRatio());
        // Boxes from a backend are passed on unscaled, unlike the engine's below, so a backend has
        // to return device-independent coordinates. The ratio set on the picture tells it the
        // scale.
        local.backend()(
            picture,
            [claim, onDone](const QList<TextBox> &boxes) {
                if (claim())
                    onDone(joinedText(boxes), boxes);
            },
            [claim, onError](const QString &message) {
                if (claim())
                    onError(message);
            });
        return;
    }
    // The engine answers in device pixels; callers work in device-independent ones.
    const qreal r = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    local.recognize(
        image,
        [claim, onDone, r](const QString &text, const QList<LocalOcrEngine::Box> &found) {
            if (!claim())
                return;
            QList<TextBox> boxes;
            boxes.reserve(found.size());
            for (const LocalOcrEngine::Box &box : found) {
                const QRect &b = box.rect;
                // Each value is divided and cut toward zero. At a ratio of 1.5 the rectangle (100,
                // 31, 200 x 40) becomes (66, 20, 133 x 26).
                boxes.append({box.text, QRect(int(std::trunc(b.left() / r)), int(std::trunc(b.top() / r)),
                                              int(std::trunc(b.width() / r)), int(std::trunc(b.height() / r)))});
            }
            onDone(text, boxes);
        },
        [claim, onError](const QString &message) {
            if (claim())
                onError(message);
        });
}

// Only one AI request runs at a time, and a second is refused, not queued. The caller has already
// sent recognitionStarted(), so a refusal sends the matching recognitionFinished() here.
bool OcrService::refuseAi(const ErrorCallback &onError)
{
    const QString refusal = !AiApiService::instance().hasApiKey() ? noKeyText() : m_ai->isRunning() ? aiBusyText() : QString();
    if (refusal.isEmpty())
        return false;
    if (onError)
        onError(refusal);
    Q_EMIT recognitionFinished();
    return true;
}

void OcrService::recognizeAi(const QPixmap &image, const QByteArray &cacheKey, TextCallback onText,
                             ErrorCallback onError)
{
    if (refuseAi(onError))
        return;
    qCInfo(vpService) << "OCR · start · provider =" << int(aiRequestProviderFor(ConfigManager::instance().aiProvider()))
                      << "· image =" << image.size();
    m_ai->start(
        visionRequest(ocrPrompt(), image),
        [this, cacheKey, onText, onError](const QString &raw, const AiChunk &last) {
            // An entirely empty reply counts as a failure and is not cached. A reply saying the
            // image holds no text is a success: it is turned into an empty string below, cached
            // and delivered.
            if (raw.isEmpty()) {
                qCWarning(vpService) << "OCR · empty SSE buffer · suspected API error";
                if (onError)
                    onError(aiEmptyText());
                m_ai->finish();
                return;
            }
            QString text = raw.trimmed();
            // The reply itself is screen text: only its size reaches the log.
            if (aiocr::looksLikeNoTextResponse(text)) {
                qCInfo(vpService) << "OCR · model returned no-text sentinel/pattern · chars =" << text.size();
                text.clear();
            }
            qCInfo(vpService) << "OCR · done · chars =" << text.size() << "· tokens(in/out) =" << last.inputTokens << "/"
                              << last.outputTokens;
            if (text.isEmpty())
                qCWarning(vpService) << "OCR · empty result · raw chars =" << raw.size();
            if (!cacheKey.isEmpty())
                AiCache::ocrCache().insert(cacheKey, new QString(text), 1);
            if (onText)
                onText(text);
            // Called after the caller has its text, in the same order as on the local path.
            m_ai->finish();
        },
        onError, "OCR · failed ·");
}

void OcrService::recognizeBoxesAi(const QPixmap &image, BoxesCallback onBoxes, ErrorCallback onError)
{
    if (refuseAi(onError))
        return;
    const qreal r = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    // The size of the image in device-independent pixels, rounded, for parseBoxes() to place the
    // boxes in. An image 1501 pixels wide at a ratio of 1.5 gives 1001.
    const QSize target(int(std::lround(image.width() / r)), int(std::lround(image.height() / r)));
    m_ai->start(
        visionRequest(boxedOcrPrompt(), image),
        [this, target, onBoxes](const QString &raw, const AiChunk &) {
            const QList<TextBox> boxes = parseBoxes(raw, target);
            qCInfo(vpService) << "OCR boxes · done · count =" << boxes.size();
            if (onBoxes)
                onBoxes(boxes);
            m_ai->finish();
        },
        onError, "OCR boxes · failed ·");
}

// Ends all three kinds of request: the AI one, the local ones, and those whose key is still being
// made.
void OcrService::abort()
{
    if (m_ai->isRunning())
        qCInfo(vpService) << "OCR · AI request aborted";
    m_ai->abort(abortedText());
    endLocalRequests(false);
    // Requests still waiting for their key end the same way (they sent no
    // recognitionStarted() yet, so no recognitionFinished() either).
    const QList<ErrorCallback> waiting = m_keyJobs.values();
    // The map is emptied before any callback runs. A callback may call recognize() again, and
    // clearing afterwards would drop that new request.
    m_keyJobs.clear();
    for (const ErrorCallback &onError : waiting) {
        if (onError)
            onError(abortedText());
    }
}

// Shuts the local engine down as well as ending its requests, for callers about to move or delete
// its folder. AI requests and pending keys are left alone.
void OcrService::abortLocal()
{
    endLocalRequests(true);
}

void OcrService::endLocalRequests(bool shutdown)
{
    QList<ErrorCallback> ended;
    for (const Pending &pending : std::as_const(m_local))
        ended << pending.onAbort;
    // Emptied before the engine is stopped, so an error the engine reports while stopping finds
    // nothing to claim. Each caller then hears only the abort message below.
    m_local.clear();
    if (shutdown)
        LocalOcrEngine::instance().shutdown();
    else
        LocalOcrEngine::instance().abort();
    // Other callers' requests end with an error rather than silently: each of them
    // waits for exactly one answer.
    for (const ErrorCallback &onError : std::as_const(ended)) {
        // Each local request sent its own recognitionStarted(), so each gets its own
        // recognitionFinished(), even without an error callback.
        if (onError)
            onError(abortedText());
        Q_EMIT recognitionFinished();
    }
}

} // namespace vorpix
