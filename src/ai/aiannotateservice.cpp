/*
 * Turns a screenshot into a list of labelled boxes by combining text recognition with one streamed
 * request to an AI model. annotate stores a Run and starts recognition, reason builds the prompt
 * and collects the reply, parseAnnotations turns the reply into marks, and finish ends the run and
 * calls back. Recognition failure is not fatal: the model then works from the image alone.
 * Everything about a run lives in m_run, and callbacks compare run ids before touching it, so late
 * results of an ended run are dropped. Success, failure and abort all end through finish.
 */
#include "ai/aiannotateservice.h"

#include "ai/aiapiservice.h"
#include "annotate/aimark.h"
#include "base/logger.h"
#include "history/storageservice.h"
#include "config/configmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QCoreApplication>

namespace vorpix {

namespace {

// A label is cut to this many characters, whether it comes from the model or from recognised text.
constexpr int kLabelLimit = 32;
// These two limits bound the prompt: at most 60 recognised boxes are listed, each with up to 40
// characters of its text.
constexpr int kPromptBoxes = 60;
constexpr int kPromptBoxText = 40;
// A box measured by the model that covers more than this share of the image is dropped as too
// coarse to point at anything.
constexpr double kMaxAreaFraction = 0.45;

// Size in logical pixels: a 3840x2160 pixmap with a device pixel ratio of 2 gives 1920x1080. Marks
// are scaled and clipped to this size, so they use logical coordinates too.
QSize imageSizeOf(const QPixmap &image)
{
    return image.deviceIndependentSize().toSize();
}

} // namespace

// State of one annotation from start to callback. The id tells runs apart after m_run has been
// replaced, and boxes must stay as they were sent because the reply refers to them by index.
struct AiAnnotateService::Run {
    quint64 id = 0;
    QPixmap image;
    QString intent;
    std::function<void(const QList<Annotation> &)> onDone;
    std::function<void(const QString &)> onError;
    QList<OcrService::TextBox> boxes;
    QString buffer;
    std::unique_ptr<AiRequestHandle> handle;
};

AiAnnotateService::AiAnnotateService() = default;
AiAnnotateService::~AiAnnotateService() = default;

bool AiAnnotateService::isConfigured() const
{
    return AiApiService::instance().hasApiKey();
}

// Refusals call onError directly, before this function returns and without any signal. Once a run
// has been accepted, its outcome is reported through finish.
void AiAnnotateService::annotate(const QPixmap &image, const QString &intent,
                                 std::function<void(const QList<Annotation> &)> onDone,
                                 std::function<void(const QString &)> onError)
{
    if (image.isNull()) {
        if (onError)
            onError(QCoreApplication::translate("vorpix::AiAnnotateService", "空图像"));
        return;
    }
    if (isBusy()) {
        if (onError)
            onError(busyText());
        return;
    }
    if (!isConfigured()) {
        if (onError)
            onError(QCoreApplication::translate("vorpix::AiAnnotateService", "未配置 AI API Key — 请打开设置 · AI 填入"));
        return;
    }
    m_run = std::make_unique<Run>();
    // Callbacks capture this number instead of a pointer to the run, so one that arrives after the
    // run has ended, or after another has begun, recognises that it is stale.
    const quint64 id = m_run->id = ++m_nextRun;
    m_run->image = image;
    m_run->intent = intent;
    m_run->onDone = std::move(onDone);
    m_run->onError = std::move(onError);
    const auto current = [this, id] { return m_run && m_run->id == id; };
    Q_EMIT annotationStarted();
    qCInfo(vpService) << "Annotate · start · image =" << image.size();
    // A slot connected to the signal may have aborted the run or begun another, so the id is
    // checked after each emission before going on.
    if (!current())
        return;
    Q_EMIT stageChanged(Ocr);
    if (!current())
        return;
    OcrService::instance().recognizeWithBoxes(
        image,
        [this, current, image](const QList<OcrService::TextBox> &boxes) {
            // The capture's history row gets the text where it has none yet.
            QStringList lines;
            for (const OcrService::TextBox &box : boxes)
                lines << box.text;
            // Done before the check below, so the recognised text is kept even if the run was
            // aborted while recognition was working.
            StorageService::instance().keepRecognisedText(image.toImage(), lines.join(u'\n'), -1, false);
            if (current())
                reason(boxes);
        },
        [this, current](const QString &message) {
            if (!current())
                return;
            qCWarning(vpService).noquote() << "Annotate · OCR failed, falling back to vision-only ·" << message;
            // An empty list switches the prompt to its image-only rules, and every mark then needs
            // coordinates from the model.
            reason({});
        },
        OcrService::Configured);
}

// Needs a run in flight, since it reads m_run at once; both callers check current() immediately
// before.
void AiAnnotateService::reason(const QList<OcrService::TextBox> &boxes)
{
    const quint64 id = m_run->id;
    const auto current = [this, id] { return m_run && m_run->id == id; };
    // Kept in full, although the prompt lists only the first boxes, because parseAnnotations looks
    // up the model's indexes in this list.
    m_run->boxes = boxes;
    Q_EMIT stageChanged(Reasoning);
    if (!current())
        return;
    qCInfo(vpService) << "Annotate · reasoning · ocr_boxes =" << boxes.size() << "· intent_len =" << m_run->intent.size();
    const QSize size = imageSizeOf(m_run->image);
    AiRequest request;
    request.messages = {AiMessage{0, annotatePromptHybrid(boxes, size, m_run->intent), m_run->image}};
    // Read when the request is built, so a provider changed during recognition already applies to
    // this run.
    request.provider = aiRequestProviderFor(ConfigManager::instance().aiProvider());
    auto handle = std::make_unique<AiRequestHandle>(AiApiService::instance().sendStreaming(
        request,
        [this, current, size](const AiChunk &chunk) {
            if (!current())
                return;
            // A JSON array cannot be parsed in pieces, so text is only gathered until the final
            // chunk, whose own text is included.
            m_run->buffer += chunk.text;
            if (!chunk.done)
                return;
            // Parsed before finish, which moves the run out of m_run and would leave no buffer or
            // boxes to read here. An empty list counts as success; only a missing value is
            // reported as an error.
            const std::optional<QList<Annotation>> marks = parseAnnotations(m_run->buffer, size, m_run->boxes);
            finish([&marks](Run &run) {
                if (marks) {
                    qCInfo(vpService) << "Annotate · done · items =" << marks->size();
                    if (run.onDone)
                        run.onDone(*marks);
                } else {
                    qCWarning(vpService) << "Annotate · JSON parse failed";
                    if (run.onError)
                        run.onError(QCoreApplication::translate("vorpix::AiAnnotateService",
                                                                "AI 返回内容无法解析为标注 JSON,请重试"));
                }
            });
        },
        [this, current](const QString &message) {
            if (!current())
                return;
            qCWarning(vpService).noquote() << "Annotate · vision failed ·" << message;
            finish([&message](Run &run) {
                if (run.onError)
                    run.onError(message);
            });
        }));
    // A refused request has ended the run already.
    if (current())
        m_run->handle = std::move(handle);
}

// Signals go out first and the caller's callback last, on failure and abort as well. A second call
// finds no run and does nothing, so a run cannot report twice.
void AiAnnotateService::finish(const std::function<void(Run &)> &callBack)
{
    if (!m_run)
        return;
    // Taking the run out first makes current() false for anything still arriving. The local
    // pointer keeps the callbacks alive even if a slot starts a new run during the signals.
    const std::unique_ptr<Run> run = std::move(m_run);
    Q_EMIT stageChanged(Done);
    Q_EMIT annotationFinished();
    callBack(*run);
}

void AiAnnotateService::abort()
{
    if (!m_run)
        return;
    // There is no handle while recognition is still working. That work is not stopped here; its
    // result is dropped later by the id check.
    if (m_run->handle)
        m_run->handle->cancel();
    qCInfo(vpService) << "Annotate · aborted";
    // Should cancelling have reported an error at once, the run is already over and this call does
    // nothing.
    finish([](Run &run) {
        if (run.onError)
            run.onError(abortedText());
    });
}

QString AiAnnotateService::annotatePromptHybrid(const QList<OcrService::TextBox> &boxes, const QSize &imageSize,
                                                const QString &intent)
{
    Q_UNUSED(imageSize);
    QString p = QStringLiteral("Analyze the screenshot and identify the most important UI elements. Return ONLY a JSON "
                               "array, no markdown fences or commentary.\n\n");
    const QString trimmed = intent.trimmed();
    // A blank intent leaves the section out altogether, so the model falls back on general
    // importance.
    if (!trimmed.isEmpty())
        p += QStringLiteral("USER INTENT (prioritize this over generic salience):\n  %1\n\n").arg(trimmed);
    p += QStringLiteral(
        "Schema:\n  {\"label\":\"short Chinese description\",\n   \"type\":\"error|action|input|info|highlight\",\n   "
        "\"shape\":\"box|callout\",\n   \"ocr_idx\": <integer> | \"box\": [x,y,w,h] }\n\nRules:\n- Maximum 5 "
        "most-important items (fewer is better — avoid clutter)\n- label: ≤ 12 Chinese chars, describe element "
        "function/content\n- type: error=error msg/warning, action=clickable button/link, input=text field, "
        "info=hint/description, highlight=other notable\n- shape: pick per element. \"box\" = element has clear bounds "
        "and is big enough to enclose (button, field, error line, region) — draw a rectangle around it. \"callout\" = "
        "element is a small icon / a precise point / too tiny to box clearly, where a labeled bubble with a leader line "
        "pointing at it reads better. Default to box; use callout only when boxing would be unclear or the target is a "
        "tiny point\n- TIGHT bbox: wrap exactly ONE concrete element (a single button, one error line, one field/icon) "
        "— NOT a whole panel, table, paragraph or large region. Precise-and-small beats large-and-loose\n- If the "
        "salient thing is a big region, pick the single most important line/control inside it rather than boxing the "
        "whole area\n");
    // With recognised text the model is asked for an index, since a measured rectangle is more
    // exact than an estimated one. Without it, only fractional coordinates are possible.
    if (!boxes.isEmpty()) {
        p += QStringLiteral("- PREFER ocr_idx: when the element corresponds to one of the OCR text boxes below, set "
                            "\"ocr_idx\" to its index (precise bbox)\n- ONLY use \"box\":[x,y,w,h] (normalized 0..1) "
                            "when element is non-text (icon button, region) and no OCR box matches\n\nOCR text boxes "
                            "(index | text):\n");
        // Numbering starts at 0 and skips nothing, so a printed index is also the position in
        // boxes. The text is inserted last, so a place marker inside it is left as it stands.
        for (qsizetype i = 0; i < boxes.size() && i < kPromptBoxes; ++i)
            p += QStringLiteral("  %1 | %2\n").arg(i).arg(boxes.at(i).text.left(kPromptBoxText));
    } else {
        p += QStringLiteral("- box: [x,y,w,h] normalized to [0,1] relative to image dimensions, tight around the "
                            "element\n");
    }
    p += QStringLiteral("- Skip decorative chrome (title bars, scrollbars, generic bg)\n- If nothing notable, return []\n");
    return p;
}

int AiAnnotateService::typeFromString(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("error"))
        return Error;
    if (t == QLatin1String("action"))
        return Action;
    if (t == QLatin1String("input"))
        return Input;
    if (t == QLatin1String("info"))
        return Info;
    // The prompt's highlight type ends up here, together with missing and unknown types, so an
    // unexpected word never costs a mark.
    return Other;
}

// Returns no value when the reply is not a JSON array, and a possibly empty list when it is. A
// faulty element is skipped without losing the others.
std::optional<QList<AiAnnotateService::Annotation>> AiAnnotateService::parseAnnotations(
    const QString &reply, const QSize &imageSize, const QList<OcrService::TextBox> &boxes)
{
    // Strips code fences that a model may add despite the prompt; multiline mode lets them match
    // at the start and end of a line. Other text around the array still makes parsing fail.
    static const QRegularExpression fences(QStringLiteral("^```(?:json)?\\s*|\\s*```$"),
                                           QRegularExpression::MultilineOption);
    QString text = reply.trimmed();
    text.remove(fences);
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        qCWarning(vpService).noquote() << "Annotate · JSON parse failed:"
                                       << (error.error != QJsonParseError::NoError ? error.errorString()
                                                                                   : QStringLiteral("not an array"));
        return std::nullopt;
    }
    const QRect clip(QPoint(0, 0), imageSize);
    QList<Annotation> marks;
    for (const QJsonValue &v : doc.array()) {
        // An element that is not an object becomes an empty one here, has no box and is skipped
        // further down.
        const QJsonObject o = v.toObject();
        Annotation a;
        a.label = o.value(QLatin1String("label")).toString().left(kLabelLimit);
        a.type = typeFromString(o.value(QLatin1String("type")).toString());
        a.callout = o.value(QLatin1String("shape")).toString().trimmed().toLower() == QLatin1String("callout");
        bool fromOcr = false;
        const QJsonValue index = o.value(QLatin1String("ocr_idx"));
        // The index must be a JSON number; a quoted one is ignored. A fraction is cut off, so 2.7
        // means box 2. An index out of range, or a box entirely outside the image, falls through
        // to the element's own coordinates.
        if (index.isDouble()) {
            const int i = int(index.toDouble());
            if (i >= 0 && i < boxes.size()) {
                const QRect r = boxes.at(i).rect.intersected(clip);
                if (r.isValid()) {
                    a.box = r;
                    fromOcr = true;
                    // A mark without a label from the model takes the recognised text, so it still
                    // says something.
                    if (a.label.isEmpty())
                        a.label = boxes.at(i).text.left(kLabelLimit);
                }
            }
        }
        if (!fromOcr) {
            const QJsonArray b = o.value(QLatin1String("box")).toArray();
            // No usable index and no array of exactly four entries leaves nothing to draw, so the
            // element is skipped.
            if (!o.value(QLatin1String("box")).isArray() || b.size() != 4)
                continue;
            // Fractions become pixels, rounded towards zero: [0.25, 0.5, 0.25, 0.125] on 1000x800
            // gives x 250, y 400, width 250 and height 100. An entry that is not a number counts
            // as 0.
            const QRect r(int(b.at(0).toDouble() * imageSize.width()), int(b.at(1).toDouble() * imageSize.height()),
                          int(b.at(2).toDouble() * imageSize.width()), int(b.at(3).toDouble() * imageSize.height()));
            a.box = r.intersected(clip);
        }
        // Checked after clipping, so a box mostly outside the image is judged by what remains. It
        // applies to recognised boxes as well.
        if (a.box.width() < 4 || a.box.height() < 4)
            continue;
        if (!fromOcr) {
            // The conversion to double comes before the multiplication, which keeps large sizes
            // from overflowing. A 750x600 box on 1000x800 gives 0.5625 and is dropped, while
            // 250x100 gives 0.03125 and stays. Recognised boxes are exempt because their bounds
            // were measured.
            const double fraction = double(a.box.width()) * a.box.height()
                                    / (double(imageSize.width()) * imageSize.height());
            if (fraction > kMaxAreaFraction) {
                qCInfo(vpService).noquote() << "Annotate · drop oversized box · label =" << a.label << "· areaFrac ="
                                            << fraction;
                continue;
            }
        }
        marks.append(a);
    }
    return marks;
}

QPixmap AiAnnotateService::renderAnnotationAsLayer(const Annotation &mark, const QSize &size)
{
    QPixmap layer(size);
    // A new pixmap has undefined content, so it is cleared first. A mark without a valid box
    // yields this transparent layer unchanged.
    layer.fill(Qt::transparent);
    if (mark.box.isValid()) {
        QPainter painter(&layer);
        aimark::render(painter, mark.callout, mark.box, mark.label, mark.type, size);
    }
    return layer;
}

} // namespace vorpix
