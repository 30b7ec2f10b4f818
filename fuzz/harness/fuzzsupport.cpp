/*
 * Sends Qt's fatal messages and failed checks alike to stderr and then abort(), which libFuzzer
 * reports as a crash.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace fuzz {

namespace {

void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // A fatal message still ends the run, and says why.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void init(int *argc, char ***argv)
{
    // Set before the application exists, so warnings from its construction are dropped too.
    qInstallMessageHandler(&dropMessage);
    // Static, so it outlives this call and serves every later input.
    static QCoreApplication app(*argc, *argv);
}

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "\n*** property failed: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "    %s\n", detail.toUtf8().constData());
    // abort() need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
