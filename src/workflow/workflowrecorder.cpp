#include "workflow/workflowrecorder.h"

#include "base/logger.h"
#include "desktop/a11y.h"
#include "workflow/workflowreview.h"
#include <QCoreApplication>

namespace vorpix {

void WorkflowRecorder::start(const QString &name, Initiator initiator)
{
    m_steps.clear();
    m_atStepLimit = false;
    m_pendingName = name;
    m_initiator = initiator;
    m_recording = true;
    qCInfo(vpService) << "Workflow recording started ·" << (name.isEmpty() ? QStringLiteral("(no name)") : name)
                      << "· started by =" << (initiator == Ai ? "AI" : "user");
    Q_EMIT recordingChanged(true);
    Q_EMIT stepRecorded(0);
}

void WorkflowRecorder::cancel()
{
    if (!m_recording)
        return;
    m_recording = false;
    const qsizetype discarded = m_steps.size();
    m_steps.clear();
    m_pendingName.clear();
    qCInfo(vpService) << "Workflow recording cancelled · steps dropped =" << discarded;
    Q_EMIT recordingChanged(false);
}

qint64 WorkflowRecorder::stopAndSave(const QString &name, const QString &description)
{
    if (!m_recording)
        return -1;
    if (m_steps.isEmpty()) {
        m_recording = false;
        m_pendingName.clear();
        qCInfo(vpService).noquote() << "Workflow recording ended · no steps recorded · nothing saved";
        Q_EMIT recordingChanged(false);
        return -1;
    }
    WorkflowStore &store = WorkflowStore::instance();
    WorkflowRecord record;
    // Names and notes come from an AI client or the page: one line each, bounded, as
    // those from files are.
    record.name = WorkflowRecord::boundedLine(name, WorkflowRecord::kMaxNameChars);
    if (record.name.isEmpty())
        record.name = WorkflowRecord::boundedLine(m_pendingName, WorkflowRecord::kMaxNameChars);
    if (record.name.isEmpty()) {
        // The year keeps takes of different years apart; two takes in one second get
        // the import rule's counter.
        record.name = store.freeName(
            QCoreApplication::translate("vorpix::WorkflowRecorder", "录制 %1")
                .arg(WorkflowStore::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }
    record.description = WorkflowRecord::boundedLine(description, WorkflowRecord::kMaxDescriptionChars);
    record.steps = m_steps;
    if (!store.save(record)) {
        qCWarning(vpService) << "Workflow recording could not be saved (name taken?) ·" << record.name
                             << "· recording goes on, the steps are kept";
        return -1;
    }
    m_recording = false;
    m_steps.clear();
    m_pendingName.clear();
    qCInfo(vpService) << "Workflow saved · id =" << record.id << "·" << record.name
                      << "· steps =" << record.steps.size();
    Q_EMIT recordingChanged(false);
    return record.id;
}

void WorkflowRecorder::noteCall(const QString &tool, const QJsonObject &args, bool ok, const QString &actedElement)
{
    if (!m_recording || !ok || !shouldRecord(tool))
        return;
    if (m_steps.size() >= WorkflowRecord::kMaxSteps) {
        if (!m_atStepLimit) {
            m_atStepLimit = true;
            qCWarning(vpService) << "Workflow recording · reached the limit of" << WorkflowRecord::kMaxSteps
                                 << "steps · further calls are not recorded";
            Q_EMIT stepRecorded(int(m_steps.size()));
        }
        return;
    }
    WorkflowStep step;
    step.tool = tool;
    step.args = enrichArgs(tool, args);
    // A click that closed its window (a dialog's Yes) leaves nothing to describe
    // afterwards: the label the click tool read just before it acted serves instead.
    if (!actedElement.isEmpty() && isElementIdTool(tool) && !step.args.contains(QStringLiteral("_elementName"))
        && !args.value(QStringLiteral("id")).toString().isEmpty())
        step.args.insert(QStringLiteral("_elementName"), actedElement);
    if (targetsControlElement(tool, step.args, controlElementNames(), actedElement)) {
        qCDebug(vpService) << "Workflow recording · skipped (a click on the recorder's own controls) ·" << tool
                           << "· target =" << actedElement;
        return;
    }
    // What goes into a password field is never kept: not in history.db, not in an
    // export, not in a settings bundle.
    // The field typed into is the one an "id" names or, as typing leaves it, the
    // focused one; either being a password field is enough.
    const QString id = args.value(QStringLiteral("id")).toString();
    if (typesText(tool) && step.args.contains(QStringLiteral("text"))
        && ((!id.isEmpty() && a11y::isPasswordField(id)) || a11y::isPasswordField(QString()))) {
        step.args.remove(QStringLiteral("text"));
        step.args.insert(QLatin1String(kSecretTextKey), true);
    }
    m_steps.append(step);
    qCDebug(vpService) << "Workflow recording · step" << m_steps.size() << "·" << tool;
    Q_EMIT stepRecorded(int(m_steps.size()));
}

bool WorkflowRecorder::shouldRecord(const QString &tool)
{
    return workflowreview::isRecordableTool(tool);
}

bool WorkflowRecorder::isElementIdTool(const QString &tool)
{
    static const QSet<QString> tools{QStringLiteral("click_element_by_id"), QStringLiteral("type_into_element"),
                                     QStringLiteral("get_element_state"), QStringLiteral("scroll_element_into_view")};
    return tools.contains(tool);
}

bool WorkflowRecorder::typesText(const QString &tool)
{
    return tool == QLatin1String("type_text") || tool == QLatin1String("type_into_element");
}

QJsonObject WorkflowRecorder::enrichArgs(const QString &tool, const QJsonObject &args)
{
    // The label of the element an "id" names, so that a replay finds the element again
    // after its id has gone stale. An element that can no longer be described only
    // leaves the step without it.
    QJsonObject out = args;
    const QString id = args.value(QStringLiteral("id")).toString();
    if (id.isEmpty() || !isElementIdTool(tool))
        return out;
    QString label;
    if (a11y::elementBriefById(id, nullptr, nullptr, &label) && !label.isEmpty())
        out.insert(QStringLiteral("_elementName"), label);
    return out;
}

bool WorkflowRecorder::targetsControlElement(const QString &tool, const QJsonObject &args,
                                             const QSet<QString> &names, const QString &actedElement)
{
    if (names.isEmpty() || !tool.startsWith(QLatin1String("click")))
        return false;
    if (!actedElement.isEmpty() && names.contains(actedElement))
        return true;
    if (names.contains(args.value(QStringLiteral("_elementName")).toString()))
        return true;
    return names.contains(args.value(QStringLiteral("text")).toString());
}

QSet<QString> WorkflowRecorder::controlElementNames() const
{
    return QSet<QString>(m_controlNames.cbegin(), m_controlNames.cend());
}

void WorkflowRecorder::setControlElementName(const QString &key, const QString &name)
{
    if (name.isEmpty())
        m_controlNames.remove(key);
    else
        m_controlNames.insert(key, name);
}

} // namespace vorpix
