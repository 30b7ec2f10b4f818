// The answers of the text recognition engines: a line of the local engine, and the
// free-form reply of an AI vision model asked for text boxes (or for plain text). For
// every reply: no box of the local engine is without text, the joined text is its
// boxes' texts; every AI box has text and lies within the int range as a rectangle
// of positive size.

#include "fuzzsupport.h"

#include "ocr/aiocrreply.h"
#include "ocr/ocrservice.h"

using namespace vorpix;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) {
        const QByteArray line = fuzz::restBytes(in);
        const std::optional<LocalOcrEngine::Reply> reply = LocalOcrEngine::parseReply(line);
        if (!reply)
            return 0;
        fuzz::check(reply->code != -1, "a \"still working\" line taken as an answer");
        if (reply->code == 100) {
            QStringList texts;
            for (const LocalOcrEngine::Box &box : reply->boxes) {
                fuzz::check(!box.text.isEmpty(), "a box without text");
                fuzz::check(box.rect.isNull() || box.rect.isValid(), "a box of negative size");
                texts << box.text;
            }
            fuzz::check(reply->text == texts.join(u'\n'), "the text is not the boxes' texts");
        } else {
            fuzz::check(!reply->error.isEmpty(), "a failure without its text");
        }
        return 0;
    }

    const int width = in.ConsumeIntegralInRange(0, 20000);
    const int height = in.ConsumeIntegralInRange(0, 20000);
    const QString reply = QString::fromUtf8(fuzz::restBytes(in));
    aiocr::looksLikeNoTextResponse(reply);
    for (const OcrService::TextBox &box : OcrService::parseBoxes(reply, QSize(width, height))) {
        fuzz::check(!box.text.isEmpty(), "an AI box without text");
        fuzz::check(box.rect.width() >= 1 && box.rect.height() >= 1, "an AI box without extent");
    }
    return 0;
}
