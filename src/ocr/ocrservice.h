#pragma once

#include "base/singleton.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QProcess;
class QTemporaryDir;
class QTimer;

namespace vorpix {

class GatheredAiRequest;

// The one entry point for reading text in an image. A caller hands it a pixmap and
// two callbacks; the service picks the engine (the local engine process, the AI
// profile's vision model, or the local engine with the AI as fallback) by the
// caller's wish or the "ocr/engine" setting, and answers plain-text requests for an
// image it has read before from its cache. Every call that passes the null-image
// test ends in exactly one callback, on the GUI thread, possibly before it returns;
// abort() ends the running ones with an error.
class OcrService : public QObject, public Singleton<OcrService> {
    Q_OBJECT
public:
    enum Engine { Configured = 0, Local = 1, Ai = 2 };

    // One recognised piece of text and where it lies, in device-independent pixels
    // of the image.
    struct TextBox {
        QString text;
        QRect rect;
        bool operator==(const TextBox &) const = default;
    };

    using BoxesCallback = std::function<void(const QList<TextBox> &)>;
    using TextCallback = std::function<void(const QString &)>;
    using ErrorCallback = std::function<void(const QString &)>;

    OcrService();
    ~OcrService() override;

    // All text of the image, lines separated by line feeds (empty when it holds none).
    // Its answer comes later, never before the call returns: the cache key is made on a
    // worker first.
    void recognize(const QPixmap &image, TextCallback onText, ErrorCallback onError, Engine engine = Configured);
    // The text as boxes in reading order, possibly none. Never cached.
    void recognizeWithBoxes(const QPixmap &image, BoxesCallback onBoxes, ErrorCallback onError,
                            Engine engine = Configured);
    // Some engine can be tried: the local engine is present or the AI has a key.
    bool isConfigured() const;
    // An AI request of this service runs (local requests do not count).
    bool isBusy() const;
    // Ends the running AI request and every local request of this service: each
    // caller hears abortedText() through its error callback. The engine process ends.
    void abort();
    // The same for the local requests only: each caller hears abortedText() and the
    // engine process ends (before its folder is replaced or removed).
    void abortLocal();

    // The AI roads of the two calls above; they assume recognitionStarted() was sent.
    void recognizeAi(const QPixmap &image, const QByteArray &cacheKey, TextCallback onText, ErrorCallback onError);
    void recognizeBoxesAi(const QPixmap &image, BoxesCallback onBoxes, ErrorCallback onError);

    // The fixed prompts of the two AI roads, and the reading of a boxed reply into
    // rectangles of an image of `imageSize` device-independent pixels.
    static QString ocrPrompt();
    static QString boxedOcrPrompt();
    static QList<TextBox> parseBoxes(const QString &reply, const QSize &imageSize);

    // The plain-text cache key: SHA-256 of the image encoded as PNG. Any thread for
    // the image.
    static QByteArray cacheKey(const QPixmap &image);
    static QByteArray cacheKey(const QImage &image);
    // "local", "ai" or anything else (auto) for an engine choice.
    static QString modeFor(Engine engine);

    // The failures, in the interface's language.
    static QString emptyImageText() { return tr("空图像"); }
    static QString localMissingText() { return tr("本地 OCR 引擎未安装 — 请在设置改用 AI 或安装本地引擎"); }
    static QString noKeyText() { return tr("未配置 AI API Key — 请打开设置 · AI 填入"); }
    static QString aiBusyText() { return tr("已有 AI 识别任务进行中"); }
    static QString aiEmptyText()
    {
        return tr("AI 未返回任何内容 — 可能原因:API Key 余额耗尽 / 模型不支持 Vision / 网络中断。"
                  "请检查设置 · AI 选用支持 Vision 的模型(如 claude-sonnet-4)。");
    }
    static QString abortedText() { return tr("OCR 已中止"); }

Q_SIGNALS:
    void recognitionStarted();
    void recognitionFinished();

private:
    using LocalDone = std::function<void(const QString &text, const QList<TextBox> &boxes)>;
    // One request to the local engine (or its test back-end), remembered so abort()
    // can end it with an error.
    // onAbort is the caller's own error callback, which abort() calls.
    void runLocal(const QPixmap &image, LocalDone onDone, ErrorCallback onError, ErrorCallback onAbort);
    // After recognitionStarted(): the AI, the local engine (the AI as its fallback
    // unless the mode is "local") or the refusal of a missing engine. `logs` writes
    // the plain-text road's log lines.
    void route(const QPixmap &image, const QString &mode, LocalDone onLocal, std::function<void()> askAi,
               ErrorCallback onError, bool logs);
    bool refuseAi(const ErrorCallback &onError);
    void endLocalRequests(bool shutdown);
    struct Pending {
        ErrorCallback onAbort;
    };
    QHash<quint64, Pending> m_local;
    quint64 m_nextLocal = 0;
    // recognize() calls whose cache key a worker is making: their error callbacks.
    QHash<quint64, ErrorCallback> m_keyJobs;
    quint64 m_nextKeyJob = 0;
    // recognize() once the key is known: the cache, then the engines.
    void recognizeWithKey(const QPixmap &image, const QByteArray &key, TextCallback onText, ErrorCallback onError,
                          Engine engine);
    std::unique_ptr<GatheredAiRequest> m_ai;
};

class OcrReq;

// The local OCR engine: a resident child process (the engine program) that answers
// one request at a time over one JSON line each way. Everything runs on the GUI
// thread. A back-end set with setBackend answers in place of the process (tests).
class LocalOcrEngine : public QObject, public Singleton<LocalOcrEngine> {
    Q_OBJECT
public:
    // One recognised line: its text, the bounding rectangle of its polygon in device
    // pixels of the image, and the engine's confidence (0 when missing).
    struct Box {
        QString text;
        QRect rect;
        double score = 0;
    };
    using DoneCallback = std::function<void(const QString &text, const QList<Box> &boxes)>;
    using FailCallback = std::function<void(const QString &message)>;

    // Removes the request pictures that runs which have ended left in the private
    // folder (a killed run leaves its screen there); the start calls it once. Only this
    // program's own names, only of processes that no longer run. Any thread.
    static int removeLeftoverRequests();

    // Recognises an image and calls exactly one of the callbacks (on the GUI thread).
    using Backend = std::function<void(const QImage &image, OcrService::BoxesCallback onBoxes,
                                       OcrService::ErrorCallback onError)>;

    // Executable names searched, in order, in "<program folder>/ocr" and then in the
    // program folder.
    static const QStringList &engineNames();
    // Waiting for the readiness line of a starting engine ends after this long.
    static constexpr int kDefaultStartTimeoutMs = 60000;
    // Engines that die or time out before they are ready are started at most this
    // many times in a row; then the waiting requests fail.
    static constexpr int kMaxFailedStarts = 3;
    // One answer line of the engine is at most this long: an engine that writes more
    // without ending the line is stopped, and the request fails with a reason.
    static constexpr qsizetype kMaxReplyBytes = 16 * 1024 * 1024;
    // What one answer may hold: text pieces, and the characters of one piece.
    static constexpr qsizetype kMaxBoxes = 20000;
    static constexpr qsizetype kMaxBoxChars = 4096;
    static constexpr qsizetype kMaxTextChars = 1024 * 1024;

    LocalOcrEngine();
    ~LocalOcrEngine() override;

    // The folder the engine installed with the program is looked for in (its "ocr"
    // folder first): the program's own folder unless set (tests).
    static QString programDir();
    static void setProgramDir(const QString &dir);
    // The folder of an engine the user fetched (downloaded, or copied from a folder):
    // "ocr" in the user's data folder. It is looked in before the program's folder.
    static QString userEngineDir();

    QString findEngine() const;
    bool isAvailable();
    void refresh();
    static bool needsExternalEngine() { return true; }

    void recognize(const QPixmap &image, DoneCallback onDone, FailCallback onError);
    void abort();
    void shutdown();
    bool isBusy() const;
    int pendingCount() const;

    // Uses this executable instead of searching (the installer's folder, tests); an
    // empty path searches again. Takes effect like refresh().
    void setEnginePath(const QString &path);
    void setStartTimeoutMs(int ms) { m_startTimeoutMs = ms; }
    // A fixed request time-out in place of the one that grows with the image; 0
    // restores the growing one.
    void setRequestTimeoutMs(int ms) { m_requestTimeoutMs = ms; }
    // Process id of the running engine, 0 when none runs.
    qint64 enginePid() const;
    // Time-out of a request for an image of this size.
    static int requestTimeoutMs(const QSize &size);

    // One answer line of the engine: code 100 with the lines read (texts joined by line
    // feeds, lines without text left out), or another code with its error text.
    // Nothing for a line that answers nothing: not a JSON object, without "code", or
    // code -1 (the engine's "still working").
    struct Reply {
        int code = 0;
        QString text;
        QList<Box> boxes;
        QString error;
    };
    static std::optional<Reply> parseReply(const QByteArray &line);

    bool hasBackend() const { return bool(m_backend); }
    void setBackend(Backend backend) { m_backend = std::move(backend); }
    const Backend &backend() const { return m_backend; }

private:
    bool lookupEngine();
    void ensureProcess();
    void pump();
    void onStdout();
    void finishCurrent(int code, const QString &text, const QList<Box> &boxes, const QString &error);
    void failCurrent(const QString &message);
    void onReqTimeout();
    void onStartTimeout();
    void onProcGone();
    void teardownProcess();
    void restartOrGiveUp();
    QString privateTempDir();
    static void discard(OcrReq *req);

    Backend m_backend;
    QString m_enginePathOverride;
    QString exePath;
    QString engineDir;
    bool resolved = false;
    QProcess *proc = nullptr;
    bool ready = false;
    QByteArray stdoutBuffer;
    QList<OcrReq *> queue;
    OcrReq *current = nullptr;
    QTimer *requestTimer = nullptr;
    QTimer *startTimer = nullptr;
    qint64 sequence = 0;
    int m_startTimeoutMs = kDefaultStartTimeoutMs;
    int m_requestTimeoutMs = 0;
    int m_failedStarts = 0;
    std::unique_ptr<QTemporaryDir> m_tempDir;
};

} // namespace vorpix
