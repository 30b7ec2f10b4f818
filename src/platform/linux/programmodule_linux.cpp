#include "platform/programmodule.h"

#include "platform/linux/sharedlibraries.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace vorpix::platform {

namespace {

// The folder of the running executable, read without Qt: modules are opened from
// worker threads too.
QString runningProgramFolder()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    return QFileInfo(QString::fromLocal8Bit(path, int(n))).absolutePath();
}

} // namespace

ProgramModule::ProgramModule()
    : m_library(std::make_unique<SharedLibraries>())
{
}

ProgramModule::~ProgramModule() = default;

bool ProgramModule::open(const char *stem)
{
    const QString file = QStringLiteral("lib%1.so").arg(QString::fromLatin1(stem));
    QStringList folders{runningProgramFolder()};
#ifdef VORPIX_MODULE_BUILD_DIR
    // Only a development build looks in the folder it was built in (tests run from
    // folders of their own); an installed program never opens a module from a path
    // fixed at build time, which another user might be able to write.
    folders << QStringLiteral(VORPIX_MODULE_BUILD_DIR);
#endif
    QStringList tried;
    for (const QString &folder : std::as_const(folders)) {
        if (folder.isEmpty())
            continue;
        const QString candidate = folder + u'/' + file;
        if (!QFile::exists(candidate))
            continue;
        const QByteArray name = QFile::encodeName(candidate);
        const char *names[] = {name.constData()};
        if (m_library->open(names))
            return true;
        tried << candidate + QStringLiteral(": ") + QString::fromLocal8Bit(::dlerror());
    }
    m_error = tried.isEmpty() ? QStringLiteral("%1 not found beside the program").arg(file)
                              : tried.join(QStringLiteral("; "));
    return false;
}

void *ProgramModule::find(const char *symbol) const
{
    return m_library->find(symbol);
}

} // namespace vorpix::platform
