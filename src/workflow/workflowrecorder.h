#pragma once

#include "base/singleton.h"
#include "workflow/workflowstore.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace vorpix {

// Turns MCP tool calls into the steps of a new workflow. The tool dispatcher reports
// every call whose handler ran, from any caller, to noteCall; while a recording runs,
// the successful calls that act on the desktop (and four waits and queries a replay
// needs) are kept as steps. The user's own input never reaches it, and clicks on the
// program's own recording controls are left out. GUI thread only.
class WorkflowRecorder : public QObject, public Singleton<WorkflowRecorder> {
    Q_OBJECT
    friend class Singleton<WorkflowRecorder>;

public:
    enum Initiator { Ai = 0, User = 1 };
    Q_ENUM(Initiator)

    // Starts (or restarts, dropping the steps so far) a recording.
    void start(const QString &name, Initiator initiator);
    // Ends a recording and discards its steps.
    void cancel();
    // Saves the take as a new workflow and ends the recording: the id it was stored
    // under, or -1. The name is `name` trimmed, else the name given at start, else
    // "录制 <date and time>" (with " (2)", " (3)" … when taken). Nothing recorded: the
    // recording ends and -1. A failed save (a name already taken, the store not open)
    // keeps the recording and its steps, so the caller can try again under another
    // name or discard it.
    qint64 stopAndSave(const QString &name, const QString &description);
    void noteCall(const QString &tool, const QJsonObject &args, bool ok, const QString &actedElement);

    static bool shouldRecord(const QString &tool);
    // The four tools whose "id" is an element id of the last listing, and whose steps
    // keep the element's label ("_elementName") for the replay to find it again.
    static bool isElementIdTool(const QString &tool);
    // Tools whose "text" is typed into a field. When that field is a password field
    // the step keeps no text, only the marker kSecretTextKey, and a replay stops
    // there and leaves the typing to the user.
    static bool typesText(const QString &tool);
    static constexpr const char *kSecretTextKey = "_secretText";
    static QJsonObject enrichArgs(const QString &tool, const QJsonObject &args);
    static bool targetsControlElement(const QString &tool, const QJsonObject &args, const QSet<QString> &names,
                                      const QString &actedElement);

    QSet<QString> controlElementNames() const;
    // A non-empty name registers or replaces the control under `key`; empty removes it.
    void setControlElementName(const QString &key, const QString &name);

    bool isRecording() const { return m_recording; }
    Initiator initiator() const { return m_initiator; }
    QString pendingName() const { return m_pendingName; }
    int stepCount() const { return int(m_steps.size()); }
    // The take holds WorkflowRecord::kMaxSteps steps and a later call was left out.
    bool atStepLimit() const { return m_atStepLimit; }
    const QList<WorkflowStep> &steps() const { return m_steps; }

Q_SIGNALS:
    void recordingChanged(bool recording);
    void stepRecorded(int totalSteps);

private:
    WorkflowRecorder() = default;
    ~WorkflowRecorder() override = default;

    bool m_recording = false;
    bool m_atStepLimit = false;
    Initiator m_initiator = Ai;
    QString m_pendingName;
    QList<WorkflowStep> m_steps;
    QHash<QString, QString> m_controlNames;
};

} // namespace vorpix
