#pragma once

#include "app/singleton.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;
class QTemporaryDir;
class QTimer;

namespace vorpix {

// Text recognition for the rest of the program. Only the road the region overlay
// needs exists so far: line boxes from the local engine (LocalOcrEngine).
class OcrService : public QObject, public Singleton<OcrService> {
    Q_OBJECT
public:
    enum Engine { Configured = 0, Local = 1, Ai = 2 };

    // One recognised text line; `rect` in pixels of the recognised image (logical
    // pixels when the image has a device pixel ratio).
    struct TextBox {
        QString text;
        QRect rect;
        bool operator==(const TextBox &) const = default;
    };

    using BoxesCallback = std::function<void(const QList<TextBox> &)>;
    using TextCallback = std::function<void(const QString &)>;
    using ErrorCallback = std::function<void(const QString &)>;

    // Recognises all text of the image; exactly one callback runs, later, on the GUI
    // thread: onText with the text (possibly empty) or onError with a message.
    void recognize(const QPixmap &image, TextCallback onText, ErrorCallback onError, Engine engine = Configured);
    // True when some engine can answer: the local engine is installed.
    bool isConfigured() const;

    // Recognises the image asynchronously; exactly one of the callbacks runs, later,
    // on the GUI thread.
    void recognizeWithBoxes(const QPixmap &image, BoxesCallback onBoxes, ErrorCallback onError,
                            Engine engine = Configured);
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

    LocalOcrEngine();
    ~LocalOcrEngine() override;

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

// Translation of texts by the AI service. The AI service fills the back-end; until then
// translation is not configured and requests are refused with an error.
class TranslateService : public QObject, public Singleton<TranslateService> {
    Q_OBJECT
public:
    using DoneCallback = std::function<void(const QString &)>;
    using ErrorCallback = std::function<void(const QString &)>;
    using Backend = std::function<void(const QString &text, const QString &targetLanguage, DoneCallback onDone,
                                       ErrorCallback onError)>;

    bool isConfigured() const { return bool(m_backend); }
    void setBackend(Backend backend) { m_backend = std::move(backend); }
    // Translates into the named language; exactly one callback runs, on the GUI thread.
    void translate(const QString &text, const QString &targetLanguage, DoneCallback onDone, ErrorCallback onError);

private:
    Backend m_backend;
};

} // namespace vorpix
