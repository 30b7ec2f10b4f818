// The JSON answers of the AI services outside the event stream: the model list (ids
// and the limits each model reports), and the bodies of answers the connection test
// and the chat judge (failure diagnosis, a 2xx that is no JSON, context overflow).
// For every body: a model with reported limits is one of the listed ids, its limits
// lie in 1..2^32-1; the cleaned list has no blank or repeated id and drops nothing
// it does not name.

#include "fuzzsupport.h"

#include "ai/aiverifier.h"
#include "ai/modellist.h"

#include <QSet>

using namespace vorpix::aiprofile;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int status = in.ConsumeIntegralInRange(0, 599);
    const QByteArray body = fuzz::restBytes(in);
    const Rules &rules = Spec::instance().rules;

    const QStringList ids = parseModelIds(body);
    const QSet<QString> idSet(ids.cbegin(), ids.cend());
    for (const auto &[id, limits] : parseModelLimits(body, rules)) {
        fuzz::check(idSet.contains(id), "limits for a model that is not listed", id);
        fuzz::check(limits.hasValue(), "an entry of limits without a limit", id);
        fuzz::check(limits.contextWindow.value_or(1) >= 1 && limits.maxOutput.value_or(1) >= 1,
                    "a reported limit of 0", id);
    }

    const CleanedModels cleaned = cleanFetchedModels(ids, rules);
    QSet<QString> seen;
    for (const QString &id : cleaned.models + cleaned.droppedModels) {
        fuzz::check(!id.isEmpty() && id == id.trimmed(), "a blank or untrimmed id in the cleaned list", id);
        fuzz::check(!seen.contains(id), "a repeated id in the cleaned list", id);
        seen.insert(id);
    }
    fuzz::check(cleaned.dropped == cleaned.droppedModels.size(), "the dropped count differs from the list");
    fuzz::check(!ids.isEmpty() || cleaned.models.isEmpty(), "models out of an empty list");

    const QString text = QString::fromUtf8(body);
    const QString url = QStringLiteral("https://api.example.com/v1/models");
    diagnose(status, text, url, QStringLiteral("https://api.example.com/v1"));
    diagnoseSuccess(body, url, QStringLiteral("https://api.example.com"));
    isContextOverflow(status, text, rules);
    return 0;
}
