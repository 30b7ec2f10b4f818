#include "mcp/jsonrpclines.h"

#include "mcp/clientbounds.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cerrno>

#include <unistd.h>

namespace vorpix::jsonrpc {

namespace {

Line finished(QByteArray bytes)
{
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return Line{std::move(bytes), false};
}

// One message of a line (or of a batch): the request to act on, or the error owed.
std::optional<QJsonObject> checkMessage(const QJsonValue &value, QList<QJsonObject> *errors)
{
    if (!value.isObject()) {
        errors->append(errorReply(QJsonValue::Null, kInvalidRequest, QStringLiteral("Invalid Request: not an object")));
        return std::nullopt;
    }
    const QJsonObject message = value.toObject();
    const QJsonValue id = message.value(QStringLiteral("id"));
    // An id is a string, a number or null; anything else is no id to echo.
    const bool idValid = id.isUndefined() || id.isNull() || id.isString() || id.isDouble();
    if (!idValid) {
        errors->append(errorReply(QJsonValue::Null, kInvalidRequest,
                                  QStringLiteral("Invalid Request: the id must be a string, a number or null")));
        return std::nullopt;
    }
    // An id is echoed in the reply: one past its bound is no id to echo either.
    if (const QString why = clientbounds::overlong(QStringLiteral("the id"), id.toString(), clientbounds::kMaxIdChars);
        !why.isEmpty()) {
        errors->append(errorReply(QJsonValue::Null, kInvalidRequest, QStringLiteral("Invalid Request: ") + why));
        return std::nullopt;
    }
    const QJsonValue replyId = id.isUndefined() ? QJsonValue(QJsonValue::Null) : id;
    const QJsonValue method = message.value(QStringLiteral("method"));
    if (!method.isString() || method.toString().isEmpty()) {
        // A reply of the client (a result or an error with an id) asks for nothing.
        if (message.contains(QStringLiteral("result")) || message.contains(QStringLiteral("error")))
            return std::nullopt;
        errors->append(errorReply(replyId, kInvalidRequest, QStringLiteral("Invalid Request: no method")));
        return std::nullopt;
    }
    if (const QString why = clientbounds::overlong(QStringLiteral("the method"), method.toString(), clientbounds::kMaxNameChars);
        !why.isEmpty()) {
        errors->append(errorReply(replyId, kInvalidRequest, QStringLiteral("Invalid Request: ") + why));
        return std::nullopt;
    }
    // The names and texts of the parameters that the servers read, log or pass on.
    const QString name = method.toString();
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();
    QString why = clientbounds::overlong(
        QStringLiteral("the progress token"),
        params.value(QStringLiteral("_meta")).toObject().value(QStringLiteral("progressToken")).toString(),
        clientbounds::kMaxIdChars);
    if (why.isEmpty() && name == QLatin1String("tools/call"))
        why = clientbounds::overlong(QStringLiteral("the tool name"), params.value(QStringLiteral("name")).toString(),
                                     clientbounds::kMaxNameChars);
    if (why.isEmpty() && name == QLatin1String("prompts/get"))
        why = clientbounds::overlong(QStringLiteral("the prompt name"), params.value(QStringLiteral("name")).toString(),
                                     clientbounds::kMaxNameChars);
    if (why.isEmpty() && name == QLatin1String("resources/read"))
        why = clientbounds::overlong(QStringLiteral("the resource URI"), params.value(QStringLiteral("uri")).toString(),
                                     clientbounds::kMaxUriChars);
    if (!why.isEmpty()) {
        errors->append(errorReply(replyId, kInvalidParams, QStringLiteral("Invalid params: ") + why));
        return std::nullopt;
    }
    // A missing "jsonrpc" member is let pass: clients in use leave it out.
    return message;
}

} // namespace

QList<Line> takeLines(LineBuffer &buffer, QByteArrayView bytes, qsizetype maxBytes)
{
    QList<Line> out;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', from);
        const QByteArrayView piece = bytes.sliced(from, (lf < 0 ? bytes.size() : lf) - from);
        if (!buffer.overflowing) {
            if (buffer.pending.size() + piece.size() > maxBytes) {
                buffer.overflowing = true;
                buffer.pending.clear();
                buffer.pending.squeeze();
            } else {
                buffer.pending.append(piece.data(), piece.size());
            }
        }
        if (lf < 0)
            break;
        if (buffer.overflowing)
            out.append(Line{QByteArray(), true});
        else
            out.append(finished(std::exchange(buffer.pending, QByteArray())));
        buffer.overflowing = false;
        from = lf + 1;
    }
    return out;
}

std::optional<Line> finishLines(LineBuffer &buffer)
{
    if (buffer.overflowing) {
        buffer.overflowing = false;
        return Line{QByteArray(), true};
    }
    if (buffer.pending.isEmpty())
        return std::nullopt;
    return finished(std::exchange(buffer.pending, QByteArray()));
}

bool versionHasBatches(const QString &protocolVersion)
{
    return protocolVersion == QLatin1String("2025-03-26");
}

QJsonObject errorReply(const QJsonValue &id, int code, const QString &message)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("id"), id},
            {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}

Incoming parseLine(const Line &line, const QString &protocolVersion)
{
    Incoming in;
    if (line.tooLong) {
        in.errors.append(errorReply(QJsonValue::Null, kParseError,
                                    QStringLiteral("Parse error: the line is longer than %1 bytes").arg(kMaxLineBytes)));
        return in;
    }
    const QByteArray text = line.bytes.trimmed();
    if (text.isEmpty())
        return in;
    if (text.contains('\0')) {
        in.errors.append(errorReply(QJsonValue::Null, kParseError, QStringLiteral("Parse error: the line holds a NUL byte")));
        return in;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull()) {
        // A bare value ("42", "\"x\"") is JSON, only no request.
        QJsonParseError wrapped;
        QJsonDocument::fromJson('[' + text + ']', &wrapped);
        if (wrapped.error == QJsonParseError::NoError)
            in.errors.append(errorReply(QJsonValue::Null, kInvalidRequest, QStringLiteral("Invalid Request: not an object")));
        else
            in.errors.append(errorReply(QJsonValue::Null, kParseError, QStringLiteral("Parse error: ") + error.errorString()));
        return in;
    }
    if (doc.isArray()) {
        const QJsonArray batch = doc.array();
        if (!versionHasBatches(protocolVersion)) {
            in.errors.append(errorReply(QJsonValue::Null, kInvalidRequest,
                                        QStringLiteral("Invalid Request: batches are not part of protocol version %1")
                                            .arg(protocolVersion.isEmpty() ? QStringLiteral("(none yet)") : protocolVersion)));
            return in;
        }
        if (batch.isEmpty()) {
            in.errors.append(errorReply(QJsonValue::Null, kInvalidRequest, QStringLiteral("Invalid Request: empty batch")));
            return in;
        }
        in.batch = true;
        for (const QJsonValue &value : batch) {
            if (const std::optional<QJsonObject> request = checkMessage(value, &in.errors))
                in.requests.append(*request);
        }
        return in;
    }
    if (const std::optional<QJsonObject> request = checkMessage(doc.object(), &in.errors))
        in.requests.append(*request);
    return in;
}

void readStdinLines(const std::function<void(const Line &line)> &handle)
{
    LineBuffer buffer;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(0, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (const Line &line : takeLines(buffer, QByteArrayView(chunk, n)))
            handle(line);
    }
    if (const std::optional<Line> last = finishLines(buffer))
        handle(*last);
}

} // namespace vorpix::jsonrpc
