#pragma once

#include "app/singleton.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <functional>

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

// The local OCR engine. The engine process and its installer are not part of the
// program yet: the engine is unavailable until its back-end is installed with
// setBackend, and recognition requests are refused with an error meanwhile.
class LocalOcrEngine : public QObject, public Singleton<LocalOcrEngine> {
    Q_OBJECT
public:
    // Recognises an image and calls exactly one of the callbacks (on the GUI thread).
    using Backend = std::function<void(const QImage &image, OcrService::BoxesCallback onBoxes,
                                       OcrService::ErrorCallback onError)>;

    bool isAvailable() const { return bool(m_backend); }
    void setBackend(Backend backend) { m_backend = std::move(backend); }
    const Backend &backend() const { return m_backend; }

private:
    Backend m_backend;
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
