#pragma once

// Shared by the tests of the AI service configuration: what a label shows a reader,
// model-list answers of the loopback service, and a stored profile.

#include "ai/aiprofile.h"
#include "aitestutil.h"
#include "config/configmanager.h"
#include "loopbackaiserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTcpServer>
#include <QTextDocument>

namespace accesstest {

// The text a label shows: rich text rendered to plain text, plain text as it is.
inline QString shown(const QLabel *label)
{
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

struct Model {
    QString id;
    int contextWindow = 0; // 0: not reported
    int maxOutput = 0;
};

// An OpenAI-style model list.
inline LoopbackAiServer::Answer models(const QList<Model> &list)
{
    QJsonArray data;
    for (const Model &m : list) {
        QJsonObject o {{QStringLiteral("id"), m.id}, {QStringLiteral("object"), QStringLiteral("model")}};
        if (m.contextWindow)
            o.insert(QStringLiteral("context_length"), m.contextWindow);
        if (m.maxOutput)
            o.insert(QStringLiteral("max_completion_tokens"), m.maxOutput);
        data.append(o);
    }
    return LoopbackAiServer::status(200, QJsonDocument(QJsonObject {{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact));
}

inline LoopbackAiServer::Answer chatAnswer(const QStringList &pieces)
{
    return LoopbackAiServer::sse(aitest::chatStream(pieces));
}

inline LoopbackAiServer::Answer unauthorized()
{
    return LoopbackAiServer::status(401, R"({"error":{"message":"Incorrect API key provided"}})");
}

// An answer whose head goes out at once and whose body never comes.
inline LoopbackAiServer::Answer hang()
{
    LoopbackAiServer::Answer a = LoopbackAiServer::status(200, QByteArray(), "text/event-stream");
    a.holdOpen = true;
    return a;
}

// The sockets the server still has open (a client that gave up closes its own).
inline int openConnections(const LoopbackAiServer &server)
{
    int n = 0;
    for (QTcpSocket *s : server.findChildren<QTcpSocket *>())
        n += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return n;
}

inline vorpix::AiProfile profile(const QString &id, const QString &name, const QString &endpoint,
                                 const QString &model = QStringLiteral("m1"),
                                 const QString &preset = vorpix::aiprofile::kCustomPresetKey,
                                 const QString &provider = QStringLiteral("custom"))
{
    vorpix::AiProfile p;
    p.id = id;
    p.name = name;
    p.preset = preset;
    p.provider = provider;
    p.endpoint = endpoint;
    p.model = model;
    return p;
}

} // namespace accesstest
