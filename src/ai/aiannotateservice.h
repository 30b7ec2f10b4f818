#pragma once

#include "base/singleton.h"
#include "ocr/ocrservice.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <QCoreApplication>

namespace vorpix {

// Marks the most important UI elements of a screenshot with AI. A run first asks the
// OCR service for the text boxes of the image, then sends one vision request with the
// image and a prompt listing those boxes, so that the model can point at a text by
// its index; the reply, a JSON array, becomes marks in image coordinates (device-
// independent pixels, like the boxes and the editor). Without boxes (OCR failed) the
// model gives fractions of the image. One run at a time: a run is busy from its
// acceptance to its end, in either stage, and ends exactly once (onDone or onError,
// with stageChanged(Done) and annotationFinished). GUI thread.
class AiAnnotateService : public QObject, public Singleton<AiAnnotateService> {
    Q_OBJECT
public:
    enum Stage { Ocr = 1, Reasoning = 2, Done = 3 };
    Q_ENUM(Stage)
    enum MarkType { Error = 0, Action = 1, Input = 2, Info = 3, Other = 4 };

    struct Annotation {
        QString label; // at most 32 characters
        QRect box;     // inside the image
        int type = Other;
        bool callout = false;
        bool operator==(const Annotation &) const = default;
    };

    AiAnnotateService();
    ~AiAnnotateService() override;

    bool isConfigured() const;
    bool isBusy() const { return m_run != nullptr; }
    // Ends the running run, in whichever stage, with abortedText().
    void abort();
    void annotate(const QPixmap &image, const QString &intent, std::function<void(const QList<Annotation> &)> onDone,
                  std::function<void(const QString &)> onError);

    static QString annotatePromptHybrid(const QList<OcrService::TextBox> &boxes, const QSize &imageSize,
                                        const QString &intent);
    static std::optional<QList<Annotation>> parseAnnotations(const QString &reply, const QSize &imageSize,
                                                             const QList<OcrService::TextBox> &boxes);
    static int typeFromString(const QString &text);
    static QPixmap renderAnnotationAsLayer(const Annotation &mark, const QSize &size);

    static QString busyText() { return QCoreApplication::translate("vorpix::AiAnnotateService", "已有标注任务进行中"); }
    static QString abortedText() { return QCoreApplication::translate("vorpix::AiAnnotateService", "AI 标注已中止"); }

Q_SIGNALS:
    void annotationStarted();
    void annotationFinished();
    void stageChanged(vorpix::AiAnnotateService::Stage stage);

private:
    struct Run;
    void reason(const QList<OcrService::TextBox> &boxes);
    // Ends the run once: clears it, emits Done and annotationFinished, then calls back.
    void finish(const std::function<void(Run &)> &callBack);

    std::unique_ptr<Run> m_run;
    quint64 m_nextRun = 0;
};

} // namespace vorpix
