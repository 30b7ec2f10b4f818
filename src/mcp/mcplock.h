#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Whether a desktop-automation call may run while the session is locked, and where
// the current caller runs (this session, another one, or unknown).
namespace vorpix::mcplock {

inline constexpr const char *kConfigKey = "ai/mcpAllowWhileLocked";

enum class CallerOrigin { Local = 0, Remote = 1, Unknown = 2 };
enum class Decision { Unlocked = 0, AllowedWhileLocked = 1, SwitchOff = 2, CallerNotRemote = 3, ToolNotAllowed = 4,
                      SecureContext = 5 };

struct Input {
    bool locked = false;
    bool allowWhileLocked = false;
    QString tool;
    QJsonObject args;
    int secureKind = 0;
    CallerOrigin origin = CallerOrigin::Local;
};

QString originKey(CallerOrigin origin);
CallerOrigin classifyOrigin(bool peerKnown, quint32 peerSession, quint32 ownSession);
CallerOrigin currentOrigin();

class CallerOriginScope {
public:
    explicit CallerOriginScope(CallerOrigin origin);
    ~CallerOriginScope();
    CallerOriginScope(const CallerOriginScope &) = delete;
    CallerOriginScope &operator=(const CallerOriginScope &) = delete;

private:
    CallerOrigin m_saved;
};

QStringList toolsUsableWhileLocked();
bool usableWhileLocked(const QString &tool, const QJsonObject &args, QString *reason = nullptr);
Decision decide(const Input &input);
QString rejectionText(Decision decision, const QString &tool, const QString &reason);
QString readOnlyNoteWhileLocked(const QString &tool);

} // namespace vorpix::mcplock
