// The words for a failed start of a program. Apart from the starting itself
// (childprocess_linux.cpp, which the sidecar shares) because these texts are the main
// program's, in its catalogue.
#include "platform/childprocess.h"

#include "base/wording.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace vorpix::platform {

namespace {

const char *const kStartFailureContext = "vorpix::platform::ChildProcess";

// The errno a start of the program would meet, judged from its file: ENOENT when there
// is no such program, EACCES when it may not run; 0 when the file looks startable.
int fileProblem(const QString &program)
{
    const QString file = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (file.isEmpty())
        return ENOENT;
    const QFileInfo info(file);
    if (!info.exists())
        return ENOENT;
    if (info.isDir())
        return EISDIR;
    if (!info.isExecutable())
        return EACCES;
    return 0;
}

} // namespace

Wording startFailureWording(const QString &program, int errorCode)
{
    const QString name = QFileInfo(program).fileName().isEmpty() ? program : QFileInfo(program).fileName();
    const char *text = nullptr;
    // A folder is refused as though it may not run (EACCES), or not found on PATH ("."):
    // it is no program at all.
    const bool path = program.contains(u'/') || program == u'.' || program == QLatin1String("..");
    const QString file = path ? program : QString();
    if (!file.isEmpty() && QFileInfo(file).isDir())
        errorCode = EISDIR;
    switch (errorCode) {
    case EISDIR:
        text = QT_TRANSLATE_NOOP("vorpix::platform::ChildProcess", "「%1」是文件夹，不是程序");
        break;
    case ENOENT:
    case ENOTDIR:
        text = QT_TRANSLATE_NOOP("vorpix::platform::ChildProcess", "「%1」没有安装");
        break;
    case EACCES:
    case EPERM:
        text = QT_TRANSLATE_NOOP("vorpix::platform::ChildProcess", "「%1」没有运行的权限");
        break;
    case ENOEXEC:
    case ELIBBAD:
        text = QT_TRANSLATE_NOOP("vorpix::platform::ChildProcess", "「%1」不是这台电脑能运行的程序");
        break;
    case ETXTBSY:
        text = QT_TRANSLATE_NOOP("vorpix::platform::ChildProcess", "「%1」正在被改写，现在不能运行");
        break;
    case E2BIG:
        text = QT_TRANSLATE_NOOP("vorpix::platform::ChildProcess", "给「%1」的参数太长，它没能启动");
        break;
    case ENOMEM:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
        text = QT_TRANSLATE_NOOP("vorpix::platform::ChildProcess", "系统资源不够，「%1」没能启动");
        break;
    default:
        text = QT_TRANSLATE_NOOP("vorpix::platform::ChildProcess", "「%1」没能启动");
        break;
    }
    return Wording::of(kStartFailureContext, text).arg(name);
}

QString startFailureText(const QString &program, int errorCode)
{
    return startFailureWording(program, errorCode).text();
}

Wording startFailureWording(const QProcess &process)
{
    if (const int problem = fileProblem(process.program()))
        return startFailureWording(process.program(), problem);
    // QProcess words the errno of the failed step as the system does ("execvp: …").
    const QString said = process.errorString();
    for (int code = 1; code < 134; ++code) {
        const QString system = QString::fromLocal8Bit(std::strerror(code));
        if (!system.isEmpty() && said.endsWith(system))
            return startFailureWording(process.program(), code);
    }
    return startFailureWording(process.program(), 0);
}

QString startFailureText(const QProcess &process)
{
    return startFailureWording(process).text();
}

} // namespace vorpix::platform
