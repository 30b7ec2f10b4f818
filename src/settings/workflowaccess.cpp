#include "settings/workflowaccess.h"

#include "workflow/workflowstore.h"

namespace vorpix::settingsworkflows {

// Over the workflow store.
Access storeAccess()
{
    Access a;
    a.isReady = [] { return WorkflowStore::instance().isReady(); };
    a.list = [] {
        QList<Summary> out;
        for (const WorkflowSummary &w : WorkflowStore::instance().summaries())
            out.append({w.id, w.name, w.hotkey, w.stepCount, w.runCount});
        return out;
    };
    a.exportAll = [] {
        QJsonArray out;
        for (const WorkflowRecord &w : WorkflowStore::instance().list(0)) {
            QJsonObject o = w.toJson();
            if (!w.hotkey.trimmed().isEmpty())
                o.insert(QStringLiteral("hotkey"), w.hotkey.trimmed());
            out.append(o);
        }
        return out;
    };
    a.addAll = [](const QList<QJsonObject> &workflows) {
        QList<WorkflowRecord> records;
        for (const QJsonObject &workflow : workflows) {
            WorkflowRecord record = WorkflowRecord::fromJson(workflow);
            record.id = -1;
            record.hotkey = workflow.value(QStringLiteral("hotkey")).toString();
            records.append(record);
        }
        return WorkflowStore::instance().saveAll(records);
    };
    a.removeAll = [] {
        int removed = 0;
        for (const WorkflowSummary &w : WorkflowStore::instance().summaries())
            removed += WorkflowStore::instance().remove(w.id) ? 1 : 0;
        return removed;
    };
    a.watch = [](QObject *context, std::function<void()> changed) {
        QObject::connect(&WorkflowStore::instance(), &WorkflowStore::workflowsChanged, context, std::move(changed));
    };
    return a;
}

namespace {

Access &installed()
{
    static Access a = storeAccess();
    return a;
}

} // namespace

const Access &access()
{
    return installed();
}

void install(Access access)
{
    installed() = std::move(access);
}

bool ready()
{
    const Access &a = access();
    return a.isReady && a.isReady();
}

QList<Summary> list()
{
    const Access &a = access();
    return ready() && a.list ? a.list() : QList<Summary>();
}

void watch(QObject *context, std::function<void()> changed)
{
    const Access &a = access();
    if (a.watch)
        a.watch(context, std::move(changed));
}

} // namespace vorpix::settingsworkflows
