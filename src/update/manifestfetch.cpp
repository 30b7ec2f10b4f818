/*
 * Fetches an update manifest either inside this process or through a child process, and delivers
 * the outcome as one Answer to a callback. fetchHere() does the HTTP exchange. fetchInChild()
 * starts a program and reads its result back, and runChild() is the other end: it calls
 * fetchHere(), then writes the body to standard output or marked lines to standard error. The
 * prefixes, the too-large line and the exit code form the protocol between those two, so both must
 * change together.
 */
#include "update/manifestfetch.h"

#include "base/httpexchange.h"
#include "platform/childprocess.h"
#include "update/updateservice.h"
#include "update/updatetrust.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace vorpix::manifestfetch {

http::Request request(const QString &url, int timeoutMs)
{
    http::Request request;
    request.url = QUrl(url);
    request.setHeader("User-Agent", QStringLiteral("Vorpix/%1 (UpdateChecker)").arg(UpdateService::currentVersion()).toUtf8());
    request.redirects = http::Redirects::NoLessSafe;
    // A server that never answers must not leave the check hanging, nor may it make this
    // process hold an endless body: the answer always comes, and the body is given up at
    // its limit (a length declared past it ends the request at once).
    request.bounds.maxBytes = http::Bounds::wireFor(kMaxBodyBytes);
    request.bounds.maxBodyBytes = kMaxBodyBytes;
    request.bounds.totalMs = timeoutMs;
    updatetrust::apply(request);
    return request;
}

// The callback is tied to the context object: if that is destroyed first, the connection goes with
// it and done is not called.
void fetchHere(const QString &url, int timeoutMs, QObject *context, Done done)
{
    http::Exchange *reply = http::Exchange::send(request(url, timeoutMs), context);
    // The declared length is known once the headers are in, so an oversized body is refused before
    // it is downloaded. The abort surfaces as Cancelled, which the finished handler tells from
    // other cancellations by testing the length again.
    QObject::connect(reply, &http::Exchange::headReady, reply, [reply] {
        if (reply->contentLength() > kMaxBodyBytes)
            reply->abort();
    });
    QObject::connect(reply, &http::Exchange::finished, context, [reply, done = std::move(done)] {
        reply->deleteLater();
        Answer answer;
        answer.timedOut = reply->failure() == http::Failure::TimedOut;
        answer.tooLarge = reply->failure() == http::Failure::TooLarge
                          || (reply->failure() == http::Failure::Cancelled && reply->contentLength() > kMaxBodyBytes);
        // An oversized answer carries neither body nor error text, just the flag; a failed one has
        // its wording and no body.
        if (!answer.tooLarge) {
            answer.error = reply->errorWording();
            if (answer.error.isEmpty())
                answer.body = reply->readAll();
        }
        done(answer);
    });
}

// The process object is a child of the context and the handlers are bound to it, so destroying the
// context also ends the wait without an answer.
void fetchInChild(const QString &program, const QStringList &arguments, int timeoutMs, QObject *context, Done done)
{
    auto *child = new QProcess(context);
    child->setProgram(program);
    child->setArguments(arguments);
    child->setProcessChannelMode(QProcess::SeparateChannels);
    child->setStandardInputFile(QProcess::nullDevice());
    platform::prepareChild(*child, platform::ChildLife::EndsWithThisProgram);
    auto *deadline = new QTimer(child);
    deadline->setSingleShot(true);
    // Whichever comes first of the end, a failed start and the deadline answers.
    auto answered = std::make_shared<bool>(false);
    // Several signals can follow one another, such as the end of the process after a kill. The
    // shared flag lets the first one through and drops the rest, so done runs at most once.
    const auto answer = [child, answered, done](Answer a) {
        if (*answered)
            return;
        *answered = true;
        child->deleteLater();
        done(a);
    };
    QObject::connect(deadline, &QTimer::timeout, child, [child, answer] {
        // The end that follows the kill is not waited for: the child object goes with
        // its process, which QProcess reaps.
        child->kill();
        answer({{}, {}, true});
    });
    // The child is this program, which stops at the limit itself; whatever else writes
    // more is ended there too.
    QObject::connect(child, &QProcess::readyReadStandardOutput, child, [child, answer] {
        // Nothing reads the output before the end, so the bytes waiting are the whole output so
        // far. Exactly kMaxBodyBytes is still accepted.
        if (child->bytesAvailable() <= kMaxBodyBytes)
            return;
        child->kill();
        Answer a;
        a.tooLarge = true;
        answer(a);
    });
    QObject::connect(child, &QProcess::errorOccurred, child, [child, answer](QProcess::ProcessError error) {
        // A process that failed to start sends no finished signal, so it must be answered here.
        // Other errors, such as a crash, are left to the finished handler, which can also read
        // what the child said.
        if (error == QProcess::FailedToStart)
            answer({{}, platform::startFailureWording(*child), false});
    });
    QObject::connect(child, &QProcess::finished, child, [child, answer](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0) {
            Answer read;
            read.body = child->readAllStandardOutput();
            read.tooLarge = read.body.size() > kMaxBodyBytes;
            if (read.tooLarge)
                read.body.clear();
            answer(read);
            return;
        }
        Answer failed;
        Wording said;
        const QList<QByteArray> lines = child->readAllStandardError().split('\n');
        for (const QByteArray &line : lines) {
            // The sizeof of the prefix array counts its terminating zero, hence the minus one to
            // cut off just the prefix. Lines with no known mark are ignored.
            if (line.startsWith(kChildErrorPrefix))
                said = Wording::plain(QString::fromUtf8(line.mid(qsizetype(sizeof kChildErrorPrefix) - 1)).trimmed());
            else if (line.startsWith(kChildReasonPrefix))
                failed.error = Wording::fromStored(
                    QByteArray::fromBase64(line.mid(qsizetype(sizeof kChildReasonPrefix) - 1).trimmed(), QByteArray::Base64UrlEncoding));
            else if (line == kChildTooLargeLine)
                failed.tooLarge = true;
        }
        // The stored form of the reason is preferred, and the plain sentence is used when that
        // line is absent or yields nothing.
        if (failed.error.isEmpty())
            failed.error = said;
        if (failed.tooLarge) {
            answer(failed);
            return;
        }
        Wording &error = failed.error;
        // Without any explanation from the child, the exit itself becomes the message: a normal
        // end with code 3 names the 3, while a crash has no meaningful code to show.
        if (error.isEmpty())
            error = status == QProcess::NormalExit
                        ? Wording::of("vorpix::manifestfetch",
                                      QT_TRANSLATE_NOOP("vorpix::manifestfetch", "检查更新的进程以代码 %1 结束"))
                              .arg(code)
                        : Wording::of("vorpix::manifestfetch", QT_TRANSLATE_NOOP("vorpix::manifestfetch", "检查更新的进程意外退出"));
        answer(failed);
    });
    deadline->start(timeoutMs);
    child->start();
}

// Blocks in its own event loop until the answer is in, and returns the exit code the parent
// checks: 0 with the body on standard output, or 1.
int runChild(const QString &url, int timeoutMs)
{
    QEventLoop loop;
    Answer result;
    fetchHere(url, timeoutMs, &loop, [&](const Answer &answer) {
        result = answer;
        loop.quit();
    });
    loop.exec();
    if (result.tooLarge) {
        const QByteArray line = QByteArray(kChildTooLargeLine) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        return 1;
    }
    if (!result.error.isEmpty()) {
        // The parent splits on line breaks, so each item has to stay on one line: simplified()
        // folds breaks in the sentence into spaces, and Base64 does the same job for the stored
        // form.
        const QByteArray line = kChildErrorPrefix + result.error.text().simplified().toUtf8() + '\n' + kChildReasonPrefix
                                + result.error.stored().toBase64(QByteArray::Base64UrlEncoding) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        return 1;
    }
    const size_t written = std::fwrite(result.body.constData(), 1, size_t(result.body.size()), stdout);
    // The flush counts too, because fwrite() may only have filled a buffer. A short write returns
    // 1, so the parent does not take a cut-off manifest for a whole one.
    return std::fflush(stdout) == 0 && written == size_t(result.body.size()) ? 0 : 1;
}

} // namespace vorpix::manifestfetch
