/*
 * Keeps one built effect for one source image, identified by the pixmap's cache key. `prepare`
 * hands the build to a worker and `effectFor` collects the result, or builds it on the spot when
 * the key differs.
 */
#include "annotate/tools/preparedeffect.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent>

#include <vector>

namespace vorpix {

namespace {
std::vector<PreparedEffect *> &instances()
{
    static std::vector<PreparedEffect *> all;
    return all;
}
} // namespace

PreparedEffect::PreparedEffect(Builder build) : m_build(build)
{
    // The kept pixmaps must go while the application still exists.
    if (instances().empty())
        qAddPostRoutine([] {
            for (PreparedEffect *effect : instances())
                effect->clear();
        });
    instances().push_back(this);
}

void PreparedEffect::prepare(const QPixmap &source)
{
    if (source.isNull())
        return;
    // The same key is skipped only while a job or a finished pixmap exists.
    if (m_key == source.cacheKey() && (m_future.isValid() || !m_effect.isNull()))
        return;
    m_key = source.cacheKey();
    m_effect = QPixmap();
    m_future = QtConcurrent::run(QThreadPool::globalInstance(), m_build, source.toImage());
}

QPixmap PreparedEffect::effectFor(const QPixmap &source)
{
    if (source.isNull())
        return {};
    if (m_key != source.cacheKey()) {
        m_key = source.cacheKey();
        m_future = {};
        m_effect = QPixmap::fromImage(m_build(source.toImage()));
    } else if (m_effect.isNull() && m_future.isValid()) {
        // `result()` blocks until the worker is done. The pixmap is made here because QPixmap
        // belongs to the GUI thread.
        m_effect = QPixmap::fromImage(m_future.result());
        m_future = {};
    }
    return m_effect;
}

void PreparedEffect::clear()
{
    // Zero matches no source, since only a null pixmap has that cache key.
    m_key = 0;
    m_future = {};
    m_effect = QPixmap();
}

} // namespace vorpix
