#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QSize>
#include <QString>

#include <functional>

// Screen previews: a client watching a screen as small JPEG frames that are never
// stored. What the preview tool and the audit share: its arguments, output size and
// encoding, its texts, and the folding of consecutive frames of one caller into one
// audit row.
namespace vorpix::screenpreview {

inline constexpr const char *kToolName = "screen_preview";

struct Params {
    int maxEdge = 1280;
    int quality = 70;
    bool hasScreen = false;
    int screen = 0;
};

bool parseParams(const QJsonObject &args, Params *out, QString *error);
// Fits the longer edge into maxEdge, never enlarging; (-1, -1) for empty input.
QSize outputSize(const QSize &size, int maxEdge);
QByteArray encodeJpeg(const QImage &image, const QSize &size, int quality);
QString screenOutOfRangeText(int index, int count);
QString captionText(int index, const QString &name, const QSize &imageSize, const QSize &logicalSize,
                    const QDateTime &at);

// One audited preview call. `caller` names who is watching: the caller string and
// the client's launching chain, so the separate connections of one client's frames
// fold together (each request of a client arrives on a connection of its own).
struct Frame {
    QString caller;
    QString origin;
    bool locked = false;
    QString verdict;
    QDateTime at;
};

struct Session {
    qint64 auditId = -1;
    QString caller;
    QString origin;
    bool locked = false;
    QString verdict;
    QDateTime firstAt;
    QDateTime lastAt;
    int frames = 0;
};

bool continues(const Session &session, const Frame &frame);
Session advance(const Session &session, const Frame &frame, bool *started);
QString summaryText(const Session &session, const QString &last);

class Merger {
public:
    using Insert = std::function<qint64(const Session &, const QString &summary)>;
    using Update = std::function<void(const Session &, const QString &summary)>;
    void record(const Frame &frame, const QString &last, const Insert &insert, const Update &update);
    void forgetCaller(const QString &caller) { m_sessions.remove(caller); }
    void clear() { m_sessions.clear(); }
    // The callers remembered now. A caller whose last frame is too old for a session to
    // go on is forgotten with the next frame recorded: every sidecar process is a caller
    // of its own, and the map would otherwise grow for the life of the program.
    qsizetype callers() const { return m_sessions.size(); }

private:
    QHash<QString, Session> m_sessions;
};

Merger &merger();

} // namespace vorpix::screenpreview
