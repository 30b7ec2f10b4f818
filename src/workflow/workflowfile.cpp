/*
 * Turns workflow records into export files and back. parse checks in a fixed order (a JSON object,
 * its kind, the step count, then the built record) and returns at the first failure, so a record
 * is built only after the cheaper checks pass. serialize writes a record's own JSON, and
 * exportFileName proposes the name to save it under.
 */
#include "workflow/workflowfile.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vorpix::workflowfile {

Parsed parse(const QByteArray &bytes)
{
    Parsed out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        out.error = ParseError::NotJson;
        out.detail = error.errorString();
        return out;
    }
    const QJsonObject object = doc.object();
    if (object.value(QStringLiteral("kind")).toString() != QLatin1String("vorpix.workflow")) {
        out.error = ParseError::NotWorkflow;
        return out;
    }
    // Counted before any step is read: a file of a few hundred thousand steps is refused
    // without building them.
    for (const QJsonValue &step : object.value(QStringLiteral("steps")).toArray())
        out.stepCount += step.isObject() ? 1 : 0;
    // Only entries that are objects were counted: an array of three objects and two numbers gives
    // 3.
    if (out.stepCount > WorkflowRecord::kMaxSteps) {
        out.error = ParseError::TooManySteps;
        return out;
    }
    out.record = WorkflowRecord::fromJson(object);
    if (out.record.name.trimmed().isEmpty() || out.record.steps.isEmpty()) {
        out.error = ParseError::NoSteps;
        out.record = {};
    }
    return out;
}

QByteArray serialize(const WorkflowRecord &record)
{
    return QJsonDocument(record.toJson()).toJson(QJsonDocument::Indented);
}

QString exportFileName(const QString &workflowName)
{
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString name;
    name.reserve(workflowName.size());
    for (const QChar c : workflowName)
        name += (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || kRefused.contains(c))
                    ? QChar(u'_')
                    : c;
    // ".." and hidden names begin with dots; a name cannot begin or end with blanks.
    qsizetype start = 0;
    while (start < name.size() && (name.at(start) == u'.' || name.at(start).isSpace()))
        ++start;
    name = name.mid(start);
    // A cut at 120 could split a surrogate pair, so it falls at 119 when that unit is a pair's
    // first half. The trim comes after, since the cut can leave a blank at the end.
    if (name.size() > 120)
        name.truncate(name.at(119).isHighSurrogate() ? 119 : 120);
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("workflow");
    return name + QStringLiteral(".workflow.json");
}

} // namespace vorpix::workflowfile
