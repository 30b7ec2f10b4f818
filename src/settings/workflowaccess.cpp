#include "settings/workflowaccess.h"

#include "workflow/workflowstore.h"

namespace vorpix::settingsworkflows {

namespace {

// Over the workflow store as it is: it lists workflows with their hotkeys; export,
// merge and removal wait for its saving interface, so they count as not ready.
Access storeAccess()
{
    Access a;
    a.isReady = [] { return WorkflowStore::instance().isReady(); };
    a.list = [] {
        QList<Summary> out;
        for (const WorkflowRecord &w : WorkflowStore::instance().list(0))
            out.append({w.id, w.name, w.hotkey, 0, 0});
        return out;
    };
    return a;
}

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

} // namespace vorpix::settingsworkflows
