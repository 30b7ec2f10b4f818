#include "base/decodepool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace vorpix {

QThreadPool *imageDecodePool()
{
    // Destroyed at exit, after waiting for the decodes still running.
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        pool.setObjectName(QStringLiteral("imageDecodePool"));
        return true;
    }();
    Q_UNUSED(configured);
    return &pool;
}

} // namespace vorpix
