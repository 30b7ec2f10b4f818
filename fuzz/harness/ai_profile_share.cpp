// AI profile share texts and bundles, as the import dialog reads them from the
// clipboard. For every text: the parse ends in profiles or in one error; and a
// profile written as share text reads back with its fields (trimmed, as the reader
// normalises them).

#include "fuzzsupport.h"

#include "ai/aiprofileshare.h"

using namespace vorpix;
using namespace vorpix::aiprofile;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) {
        // A pasted text, through the dialog's reader and its error messages.
        const QString text = QString::fromUtf8(fuzz::restBytes(in));
        const AiProfileShare::ImportResult result = AiProfileShare::parseFromText(text);
        if (!result.ok) {
            fuzz::check(result.items.isEmpty(), "a failed import holds profiles");
            fuzz::check(!AiProfileShare::describeParseError(result.error).isEmpty(), "an error without a message");
        } else {
            fuzz::check(!result.items.isEmpty(), "an import without profiles reported as done");
        }
        return 0;
    }

    // Round trip of the writer.
    const QString name = QString::fromUtf8(fuzz::takeBytes(in, 32));
    const QString baseUrl = QString::fromUtf8(fuzz::takeBytes(in, 48));
    const QString apiKey = QString::fromUtf8(fuzz::takeBytes(in, 48));
    const QString model = QString::fromUtf8(fuzz::takeBytes(in, 32));
    const Protocol protocol = in.ConsumeBool() ? Protocol::Anthropic : Protocol::OpenAiCompatible;
    const QString fallback = QStringLiteral("default-model");

    const QString text = toProfile(name, protocol, baseUrl, apiKey, model);
    const ParseResult read = parseProfiles(text, fallback);
    fuzz::check(read.ok.has_value(), "a written share text does not read", text);
    fuzz::check(read.ok->profiles.size() == 1 && !read.ok->bundle, "a written share text reads as something else", text);
    const ParsedProfile &p = read.ok->profiles.first();
    fuzz::check(p.name == name.trimmed() && p.baseUrl == baseUrl.trimmed() && p.apiKey == apiKey.trimmed(),
                "a field changed on the way", text);
    if (model.trimmed().isEmpty())
        fuzz::check(p.model == fallback && p.modelFallback, "a profile without a model did not get the default", text);
    else
        fuzz::check(p.model == model.trimmed() && !p.modelFallback, "the model changed on the way", text);
    // The reader also takes a "claude-" model as the Anthropic protocol, whatever the
    // provider says.
    const bool claudeModel = textutil::asciiLower(model.trimmed()).startsWith(QLatin1String("claude-"));
    fuzz::check(p.protocol == (claudeModel ? Protocol::Anthropic : protocol), "the protocol changed on the way", text);
    return 0;
}
