#include "mcp/screenpreview.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace vorpix::screenpreview {

namespace {

int clampedInt(const QJsonObject &args, const char *key, int def, int lo, int hi)
{
    const QJsonValue v = args.value(QLatin1String(key));
    if (!v.isDouble())
        return def;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d))
        return def;
    return int(std::clamp(d, double(lo), double(hi)));
}

} // namespace

bool parseParams(const QJsonObject &args, Params *out, QString *error)
{
    Params p;
    p.maxEdge = clampedInt(args, "max_edge", 1280, 320, 1920);
    p.quality = clampedInt(args, "quality", 70, 30, 90);
    const QJsonValue screen = args.value(QStringLiteral("screen"));
    if (!screen.isUndefined() && !screen.isNull()) {
        const double d = screen.toDouble(std::nan(""));
        if (!screen.isDouble() || !std::isfinite(d) || d != std::floor(d) || std::abs(d) > 1000000) {
            if (error)
                *error = QStringLiteral("'screen' must be an integer screen index (0-based, in the order of "
                                        "get_screen_info's 'screens'); omit it to use the screen the cursor is on.");
            return false;
        }
        p.hasScreen = true;
        p.screen = int(d);
    }
    if (out)
        *out = p;
    return true;
}

QSize outputSize(const QSize &size, int maxEdge)
{
    if (size.width() <= 0 || size.height() <= 0 || maxEdge <= 0)
        return QSize(-1, -1);
    const int longer = std::max(size.width(), size.height());
    if (maxEdge >= longer)
        return size;
    const double scale = double(maxEdge) / longer;
    return QSize(std::max(1, int(std::lround(size.width() * scale))), std::max(1, int(std::lround(size.height() * scale))));
}

QByteArray encodeJpeg(const QImage &image, const QSize &size, int quality)
{
    if (image.isNull() || size.width() <= 0 || size.height() <= 0)
        return {};
    QImage out = image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (out.hasAlphaChannel())
        out = out.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!out.save(&buffer, "JPEG", std::clamp(quality, 30, 90)))
        return {};
    return bytes;
}

QString screenOutOfRangeText(int index, int count)
{
    if (count < 1)
        return QStringLiteral("screen %1 is out of range: no screens are available right now.").arg(index);
    if (count == 1)
        return QStringLiteral("screen %1 is out of range: there is 1 screen, so the only valid index is 0 (or omit "
                              "'screen').")
            .arg(index);
    return QStringLiteral("screen %1 is out of range: there are %2 screens, valid indexes are 0..%3 (same order as "
                          "get_screen_info's 'screens').")
        .arg(index)
        .arg(count)
        .arg(count - 1);
}

QString captionText(int index, const QString &name, const QSize &imageSize, const QSize &logicalSize,
                    const QDateTime &at)
{
    return QStringLiteral("Preview of screen %1 (%2): %3x%4 px (logical %5x%6), captured %7. Not saved to disk or "
                          "history.")
        .arg(index)
        .arg(name)
        .arg(imageSize.width())
        .arg(imageSize.height())
        .arg(logicalSize.width())
        .arg(logicalSize.height())
        .arg(at.toLocalTime().toOffsetFromUtc(at.toLocalTime().offsetFromUtc()).toString(Qt::ISODateWithMs));
}

bool continues(const Session &session, const Frame &frame)
{
    if (session.frames <= 0 || session.caller != frame.caller || session.origin != frame.origin
        || session.locked != frame.locked || session.verdict != frame.verdict)
        return false;
    if (!session.lastAt.isValid() || !frame.at.isValid())
        return false;
    const qint64 gap = session.lastAt.msecsTo(frame.at);
    return gap >= 0 && gap <= 59999;
}

Session advance(const Session &session, const Frame &frame, bool *started)
{
    if (continues(session, frame)) {
        Session next = session;
        next.lastAt = frame.at;
        ++next.frames;
        if (started)
            *started = false;
        return next;
    }
    if (started)
        *started = true;
    return {-1, frame.caller, frame.origin, frame.locked, frame.verdict, frame.at, frame.at, 1};
}

QString summaryText(const Session &session, const QString &last)
{
    const QString range = QStringLiteral("%1–%2").arg(session.firstAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")),
                                                       session.lastAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    QString text = QStringLiteral("screen preview · %1 frame(s) · %2").arg(session.frames).arg(range);
    if (!last.isEmpty())
        text += QStringLiteral(" · last: ") + last;
    if (text.size() > 200)
        text = text.left(200) + QStringLiteral("…");
    return text;
}

void Merger::record(const Frame &frame, const QString &last, const Insert &insert, const Update &update)
{
    // Sessions no frame can continue any more (their caller's connections ended long
    // ago) are dropped.
    if (frame.at.isValid()) {
        m_sessions.removeIf([&frame](const QHash<QString, Session>::iterator it) {
            return it->lastAt.isValid() && it->lastAt.msecsTo(frame.at) > 59999;
        });
    }
    const Session stored = m_sessions.value(frame.caller);
    bool started = false;
    Session next = advance(stored, frame, &started);
    const QString summary = summaryText(next, last);
    if (!started && next.auditId > 0) {
        if (update)
            update(next, summary);
    } else {
        next.auditId = insert ? insert(next, summary) : -1;
    }
    m_sessions.insert(frame.caller, next);
}

Merger &merger()
{
    static Merger m;
    return m;
}

} // namespace vorpix::screenpreview
