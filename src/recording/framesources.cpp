// Frame sources of recorded clips: folders of PNG frames and the empty source, the
// factory that picks one for a path, and the helpers of the gifski export.

#include "recording/framesources.h"

#include "base/logger.h"

#include <QDir>
#include <QFileInfo>
#include <QMovie>
#include <QSet>

namespace vorpix {

namespace {

// Lists the folder once, at construction, and loads pictures on demand; files added later are not
// seen.
class PngDirFrameSource : public TrimFrameSource
{
public:
    explicit PngDirFrameSource(const QString &dir)
    {
        const QDir folder(dir);
        // The order is that of the names as text, so frame numbers need equal width: frame_10.png
        // sorts before frame_9.png.
        const QStringList names = folder.entryList({QString::fromLatin1(gifskiframes::kFramePattern)},
                                                   QDir::Files, QDir::Name);
        for (const QString &name : names)
            m_files.append(folder.filePath(name));
    }

    int frameCount() const override { return int(m_files.size()); }

    QPixmap frameAt(int index) override
    {
        if (index < 0 || index >= m_files.size())
            return {};
        // Only the last picture is kept, so repeated calls for one index read the file once. A
        // picture that fails to load is kept as a null pixmap until another index is asked for.
        if (index != m_cachedIndex) {
            m_cached = QPixmap(m_files[index]);
            m_cachedIndex = index;
        }
        return m_cached;
    }

    QString name() const override { return QStringLiteral("png-dir"); }

private:
    QStringList m_files;
    QPixmap m_cached;
    int m_cachedIndex = -1;
};

class EmptyFrameSource : public TrimFrameSource
{
public:
    int frameCount() const override { return 0; }
    QPixmap frameAt(int) override { return {}; }
    QString name() const override { return QStringLiteral("empty"); }
};

} // namespace

std::unique_ptr<TrimFrameSource> makePngDirFrameSource(const QString &dir)
{
    return std::make_unique<PngDirFrameSource>(dir);
}

std::unique_ptr<TrimFrameSource> makeTrimFrameSource(const QString &path, int fps)
{
    const QFileInfo info(path);
    if (info.isDir())
        return makePngDirFrameSource(path);
    if (info.isFile())
        return makeVideoFrameSource(path, fps);
    qCWarning(vpService) << "TrimFrameSource · the source is neither a folder nor a file ·" << path;
    return std::make_unique<EmptyFrameSource>();
}

QMetaObject::Connection makeMoviePlayOnce(QMovie *movie)
{
    if (!movie)
        return {};
    // The movie is also the context object, so the connection goes away with it. Frame numbers
    // start at 0: a movie of 12 frames stops at 11. A count of 0 means unknown, and the movie
    // keeps looping.
    return QObject::connect(movie, &QMovie::frameChanged, movie, [movie](int frame) {
        const int count = movie->frameCount();
        if (count > 0 && frame >= count - 1 && movie->state() == QMovie::Running)
            movie->stop();
    });
}

bool gifskiframes::setAsideUnselected(const QString &dir, const QStringList &allFrames,
                                      const QStringList &keep)
{
    QSet<QString> kept;
    qsizetype at = 0;
    for (const QString &name : keep) {
        if (kept.contains(name))
            return false;
        kept.insert(name);
        // The position only moves forward, which checks order and membership together: with frames
        // a, b, c and keep c, a, finding c uses up the list and a is not found. All checks end
        // before the first move.
        while (at < allFrames.size() && allFrames[at] != name)
            ++at;
        if (at == allFrames.size())
            return false;
        ++at;
    }
    // The names in keep are distinct and all found, so equal sizes mean nothing is cut and no
    // subfolder is needed.
    if (keep.size() == allFrames.size())
        return true;
    const QString cut = dir + QLatin1Char('/') + QLatin1String(kCutSubdir);
    if (!QDir().mkpath(cut))
        return false;
    for (const QString &name : allFrames) {
        if (kept.contains(name))
            continue;
        // QFile::rename does not overwrite, so a file of the same name already in the subfolder
        // makes this fail.
        if (!QFile::rename(dir + QLatin1Char('/') + name, cut + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

} // namespace vorpix
