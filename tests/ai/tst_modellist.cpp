/*
 * Checks how a model service's replies are turned into data: ids and token limits parsed from a
 * body, chat ids told from others, a fetched list cleaned, and an error reply judged as context
 * overflow or not. QTest runs a slot that has a matching _data function once per row, so a new
 * case is normally one more row. Everything but the plain id parsing reads its patterns from the
 * one rule set that rules() hands out. Parsing keeps ids raw; trimming, removing repeats and
 * filtering are expected from the cleaning step alone.
 */
#include "ai/modellist.h"
#include "testsupport.h"

#include <QTest>

using namespace vorpix;
using namespace vorpix::aiprofile;

namespace {
const Rules &rules()
{
    return Spec::instance().rules;
}
// Flattens parsed limits into one line so a row can state its expectation as text. List order is
// kept and entries are parted by a space: a model with no window and an output of 4096 becomes
// "a:-/4096".
QString limitsText(const QList<std::pair<QString, TokenLimits>> &list)
{
    QStringList out;
    for (const auto &[id, l] : list) {
        // An absent limit prints "-", not 0, so a parser that stored a zero as a real limit would
        // fail the comparison.
        out << QStringLiteral("%1:%2/%3").arg(id, l.contextWindow ? QString::number(*l.contextWindow) : QStringLiteral("-"),
                                             l.maxOutput ? QString::number(*l.maxOutput) : QStringLiteral("-"));
        // Folds the origin into the text: an entry not marked as coming from the endpoint adds
        // words that no expected string contains, which fails the row.
        if (l.source != LimitSource::Endpoint)
            out << QStringLiteral("wrong source");
    }
    return out.join(u' ');
}
} // namespace

class TestModelList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ids_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("openai list") << QByteArray(R"({"object":"list","data":[{"id":"gpt-4o","object":"model"},{"id":"gpt-4o-mini"}]})")
                                     << QStringList {"gpt-4o", "gpt-4o-mini"};
        // Ids come back untouched: " x " keeps its spaces beside "x", since trimming belongs to
        // cleanFetchedModels.
        QTest::newRow("bare strings") << QByteArray(R"(["gpt-4o","deepseek-flash"," x ","x",""])")
                                      << QStringList {"gpt-4o", "deepseek-flash", " x ", "x", ""};
        // Elements without a usable id are skipped without ending the parse: the number, the
        // object with just a name and the nested array go, and "b" after them is still found.
        QTest::newRow("mixed elements") << QByteArray(R"([{"id":"a"},1,{"name":"n"},[{"id":"c"}],{"id":"b"}])") << QStringList {"a", "b"};
        QTest::newRow("html") << QByteArray("<!doctype html><html></html>") << QStringList {};
        // A lone object under "data" is not taken as a list of one model.
        QTest::newRow("data not an array") << QByteArray(R"({"data":{"id":"a"}})") << QStringList {};
    }
    void ids()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, ids);
        QCOMPARE(parseModelIds(body), ids);
    }

    void limits_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("limits");
        // The provider's own window of 200000 beats the model's 1000000, as the smaller figure is
        // what this endpoint serves.
        QTest::newRow("nested wins") << QByteArray(R"({"data":[{"id":"anthropic/claude-opus-5","context_length":1000000,"top_provider":{"context_length":200000,"max_completion_tokens":32000}}]})")
                                     << "anthropic/claude-opus-5:200000/32000";
        // Values that are not positive count as absent. "a" loses its window but keeps 4096, "b"
        // has nothing left and drops out of the result, and 131072.9 is cut to 131072, not rounded
        // up.
        QTest::newRow("zero, negative, fraction") << QByteArray(R"({"data":[{"id":"a","context_length":0,"max_tokens":4096},{"id":"b","context_length":-1},{"id":"c","context_length":131072.9}]})")
                                                  << "a:-/4096 c:131072/-";
        // A number in a string is accepted with spaces around it, but not with a decimal point, so
        // "b" ends up without limits and is left out.
        QTest::newRow("strings") << QByteArray(R"({"data":[{"id":"a","context_length":" 65536 "},{"id":"b","context_length":"65536.0"}]})")
                                 << "a:65536/-";
        // Window and output are looked up separately: a nested window does not hide an output
        // limit given at the top level.
        QTest::newRow("nested window, top-level output") << QByteArray(R"({"data":[{"id":"m","context_length":1000000,"max_completion_tokens":8192,"top_provider":{"context_length":200000}}]})")
                                                         << "m:200000/8192";
        // The preferred field wins even when it comes later in the object: context_window over
        // max_input_tokens (200, not 100) and max_output_tokens over max_tokens (20, not 10).
        QTest::newRow("field order") << QByteArray(R"([{"id":"m","max_input_tokens":100,"context_window":200,"max_tokens":10,"max_output_tokens":20}])")
                                     << "m:200/20";
        // The largest window accepted is 4294967295, the top of an unsigned 32-bit value; one more
        // is dropped, not wrapped to 0. The 0.5 has a whole part of 0 and is dropped too.
        QTest::newRow("range") << QByteArray(R"([{"id":"a","context_length":4294967295},{"id":"b","context_length":4294967296},{"id":"c","context_length":0.5}])")
                               << "a:4294967295/-";
        QTest::newRow("html") << QByteArray("<!doctype html><html></html>") << "";
    }
    void limits()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, limits);
        QCOMPARE(limitsText(parseModelLimits(body, rules())), limits);
    }

    void chatModels()
    {
        // Several ids here have a near twin in the rejected list, so a broad pattern breaks one
        // side: "seed" alone would also hit doubao-seed, and "omni" or "audio" would lose real
        // chat models.
        for (const char *id : {"deepseek-flash", "gpt-4o", "claude-opus-5", "qwen-plus", "glm-4.6", "Qwen/Qwen3-VL-32B-Instruct",
                               "Qwen3-Omni-30B-A3B-Instruct", "doubao-seed-1-6-250615", "gpt-4o-audio-preview"})
            QVERIFY2(isChatModelId(QLatin1String(id), rules()), id);
        // bge-m3 appears in both cases because matching must ignore case. The LoRA entry is
        // rejected for its prefix, although the rest reads like a chat model.
        for (const char *id : {"Qwen3-Omni-30B-A3B-Captioner", "Qwen/Qwen-Image-Edit-2509", "BAAI/bge-large-zh-v1.5", "bge-m3", "BGE-M3",
                               "text-embedding-3-large", "FunAudioLLM/CosyVoice2-0.5B", "Kwai-Kolors/Kolors", "black-forest-labs/FLUX.1-dev",
                               "whisper-1", "gpt-4o-transcribe", "tts-1", "dall-e-3", "doubao-seedream-4-0-250828",
                               "doubao-seedance-1-0-pro-250528", "wan2.2-t2i-flash", "Wan-AI/Wan2.2-I2V-A14B", "vidu/viduq3-pro_img2video",
                               "cogvideox-3", "MiniMax-Hailuo-02", "fishaudio/fish-speech-1.5", "omni-moderation-latest",
                               "Llama-Guard-4-12B", "LoRA/Qwen/Qwen2.5-7B-Instruct", "", "   "})
            QVERIFY2(!isChatModelId(QLatin1String(id), rules()), id);
    }

    void clean_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("models");
        QTest::addColumn<QStringList>("dropped");
        QTest::newRow("filtered") << QStringList {"deepseek-flash", "BAAI/bge-large-zh-v1.5", "Qwen/Qwen3-VL-32B-Instruct",
                                                  "FunAudioLLM/CosyVoice2-0.5B", "Kwai-Kolors/Kolors"}
                                  << QStringList {"deepseek-flash", "Qwen/Qwen3-VL-32B-Instruct"}
                                  << QStringList {"BAAI/bge-large-zh-v1.5", "FunAudioLLM/CosyVoice2-0.5B", "Kwai-Kolors/Kolors"};
        // Ids are trimmed before they are compared, and the comparison respects case, so "GPT-4o"
        // survives next to "gpt-4o". Repeats and blanks vanish without being reported as dropped.
        QTest::newRow("duplicates") << QStringList {" gpt-4o ", "gpt-4o", "gpt-4o", "GPT-4o", " "} << QStringList {"gpt-4o", "GPT-4o"}
                                    << QStringList {};
        // If the filter would leave nothing, the list is kept whole and nothing is reported as
        // dropped.
        QTest::newRow("only non-chat kept") << QStringList {"bge-m3", "text-embedding-3-large"}
                                            << QStringList {"bge-m3", "text-embedding-3-large"} << QStringList {};
        QTest::newRow("empty") << QStringList {} << QStringList {} << QStringList {};
    }
    void clean()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, models);
        QFETCH(QStringList, dropped);
        const CleanedModels c = cleanFetchedModels(ids, rules());
        QCOMPARE(c.models, models);
        QCOMPARE(c.droppedModels, dropped);
        QCOMPARE(c.dropped, dropped.size());
    }

    // A service naming 1,200,000 distinct ids (12 MB, inside the byte bound): cleaned in
    // time linear in their number (a search of the list per id took the window for
    // half an hour), cut at the bound of a list, and how many were named is kept.
    void aMillionIdsAreCutAtTheBound()
    {
        QStringList ids;
        ids.reserve(1200000);
        for (int i = 0; i < 1200000; ++i)
            ids << QStringLiteral("model-%1").arg(i);
        // Trimmed, this repeats model-1. It sits between model-2 and model-3, so a missed repeat
        // would shift every later index by one.
        ids.insert(3, QStringLiteral(" model-1 "));
        const CleanedModels c = cleanFetchedModels(ids, rules());
        QCOMPARE(c.models.size(), kMaxListedModels);
        QCOMPARE(c.models.first(), QStringLiteral("model-0"));
        QCOMPARE(c.models.at(3), QStringLiteral("model-3")); // the repeat is gone
        // The repeat took no place in the bounded list: the last entry is still the bound minus
        // one.
        QCOMPARE(c.models.last(), QStringLiteral("model-%1").arg(kMaxListedModels - 1));
        // Counts entries as received, the repeat included: 1,200,001.
        QCOMPARE(c.named, qint64(ids.size()));
        // A list within the bound is not called cut, repeats and all.
        const CleanedModels whole = cleanFetchedModels(ids.mid(0, kMaxListedModels + 1) + ids.mid(0, 10), rules());
        // The first bound + 1 entries hold exactly as many distinct ids as the bound, because one
        // is the repeat; the ten appended ones are repeats as well.
        QCOMPARE(whole.models.size(), kMaxListedModels);
        // 0 stands for "not cut", even though more entries than the bound came in.
        QCOMPARE(whole.named, 0);
    }

    void overflow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("overflow");
        QTest::newRow("413") << 413 << "Request Entity Too Large" << true;
        // The status is weighed before the words: the same phrase that would count under 400 means
        // nothing under 401 or 500.
        QTest::newRow("401 with the words") << 401 << "maximum context length" << false;
        QTest::newRow("500 with the words") << 500 << "maximum context length" << false;
        // A rate limit also speaks of too many tokens, but a shorter prompt is not the cure, so
        // 429 must not match.
        QTest::newRow("429 tokens per minute") << 429 << "Rate limit reached: too many tokens per min" << false;
        QTest::newRow("names the context") << 400 << "max_tokens + messages exceed the context length" << true;
        // Like the row before, this names max_tokens, but the complaint is about the output limit,
        // not the context.
        QTest::newRow("output limit too large") << 400 << "max_tokens is too large: 50000. This model supports at most 8192 completion tokens." << false;
        QTest::newRow("upper case") << 400 << "CONTEXT WINDOW EXCEEDED" << true;
        QTest::newRow("422") << 422 << "Input is too long for requested model." << true;
        QTest::newRow("chinese") << 400 << "Prompt 超长" << true;
        QTest::newRow("openai code") << 400 << R"({"error":{"code":"context_length_exceeded"}})" << true;
        QTest::newRow("anthropic") << 400 << R"({"type":"error","error":{"type":"invalid_request_error","message":"prompt is too long: 210000 tokens > 200000 maximum"}})" << true;
        QTest::newRow("unrelated 400") << 400 << "bad request" << false;
    }
    void overflow()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, overflow);
        QCOMPARE(isContextOverflow(status, body, rules()), overflow);
    }
};

QTEST_GUILESS_MAIN(TestModelList)
#include "tst_modellist.moc"
