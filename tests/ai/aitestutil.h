#pragma once

#include "ai/aiprofile.h"
#include "ai/aiprovider.h"
#include "config/configmanager.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace aitest {

inline QByteArray fixture(const QString &name)
{
    return vorpix::test::readFile(QStringLiteral(VORPIX_SOURCE_DIR "/tests/ai/fixtures/") + name);
}

inline QByteArray toCrlf(QByteArray stream)
{
    return stream.replace("\n", "\r\n");
}

// Makes one profile the active one (its key, when given, stored for it).
inline void useProfile(const QString &preset, const QString &provider, const QString &endpoint, const QString &model,
                       std::optional<quint32> userMaxOutput = std::nullopt, const QString &key = QString())
{
    vorpix::AiProfile p;
    p.id = QStringLiteral("p1");
    p.name = QStringLiteral("test");
    p.preset = preset;
    p.provider = provider;
    p.endpoint = endpoint;
    p.model = model;
    p.userMaxOutput = userMaxOutput;
    auto &config = vorpix::ConfigManager::instance();
    config.setAiProfiles({p});
    config.setActiveAiProfileId(p.id);
    config.setAiProfileKey(p.id, key);
}

inline QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A chunk as one trace entry: "text:…", "usage:in/out", "empty" (no text, no usage)
// or "done:stop[tools]".
inline QString describe(const vorpix::AiChunk &c)
{
    if (c.done) {
        QStringList tools;
        for (const vorpix::AiToolUse &t : c.toolUses)
            tools << t.id + u' ' + t.name + u' ' + compact(t.input);
        return QStringLiteral("done:%1[%2]").arg(c.stopReason, tools.join(QStringLiteral("; ")));
    }
    if (c.text.isEmpty() && (c.inputTokens || c.outputTokens))
        return QStringLiteral("usage:%1/%2").arg(c.inputTokens).arg(c.outputTokens);
    return c.text.isEmpty() ? QStringLiteral("empty") : QStringLiteral("text:") + c.text;
}

// A chat-completions event stream whose text deltas are `pieces`, then its end.
inline QByteArray chatStream(const QStringList &pieces)
{
    QByteArray stream;
    for (const QString &piece : pieces) {
        const QJsonObject choice{{"index", 0}, {"delta", QJsonObject{{"content", piece}}}};
        stream += "data: " + QJsonDocument(QJsonObject{{"choices", QJsonArray{choice}}}).toJson(QJsonDocument::Compact)
                  + "\n\n";
    }
    return stream + "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n";
}

// The text of the last message of a sent chat-completions body (a plain string, or
// the text part beside an image).
inline QString lastUserText(const QByteArray &body)
{
    const QJsonValue content = QJsonDocument::fromJson(body)
                                   .object()
                                   .value(QLatin1String("messages"))
                                   .toArray()
                                   .last()
                                   .toObject()
                                   .value(QLatin1String("content"));
    if (content.isString())
        return content.toString();
    for (const QJsonValue &part : content.toArray()) {
        if (part.toObject().value(QLatin1String("type")).toString() == QLatin1String("text"))
            return part.toObject().value(QLatin1String("text")).toString();
    }
    return {};
}

} // namespace aitest
