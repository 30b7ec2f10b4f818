#include "update/manifestfetch.h"

#include "platform/childprocess.h"
#include "update/updateservice.h"
#include "update/updatetrust.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace vorpix::manifestfetch {

QNetworkRequest request(const QString &url)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Vorpix/%1 (UpdateChecker)").arg(UpdateService::currentVersion()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    updatetrust::apply(request);
    return request;
}

void fetchHere(QNetworkAccessManager *network, const QString &url, int timeoutMs, QObject *context, Done done)
{
    QNetworkReply *reply = network->get(request(url));
    // A server that never answers must not leave the check hanging: the answer always comes.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] {
        reply->setProperty("vorpixTimedOut", true);
        reply->abort();
    });
    deadline->start(timeoutMs);
    // Nor may it make this process hold an endless body: a length declared past the
    // limit ends the request at once, and so does a body that grows past it, read as
    // it comes so that no more than the limit and the last piece is ever held.
    auto body = std::make_shared<QByteArray>();
    const auto take = [reply, body] {
        if (reply->property("vorpixTooLarge").toBool())
            return;
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->error() == QNetworkReply::NoError)
            body->append(reply->readAll());
        if ((declared.isValid() && declared.toLongLong() > kMaxBodyBytes) || body->size() > kMaxBodyBytes) {
            body->clear();
            body->squeeze();
            reply->setProperty("vorpixTooLarge", true);
            if (!reply->isFinished())
                reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, take);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, body, take, done = std::move(done)] {
        reply->deleteLater();
        take();
        Answer answer;
        answer.timedOut = reply->property("vorpixTimedOut").toBool();
        answer.tooLarge = reply->property("vorpixTooLarge").toBool();
        if (!answer.tooLarge) {
            if (reply->error() != QNetworkReply::NoError)
                answer.error = reply->errorString();
            else
                answer.body = std::move(*body);
        }
        done(answer);
    });
}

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
        if (child->bytesAvailable() <= kMaxBodyBytes)
            return;
        child->kill();
        Answer a;
        a.tooLarge = true;
        answer(a);
    });
    QObject::connect(child, &QProcess::errorOccurred, child, [child, answer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answer({{}, platform::startFailureText(*child), false});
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
        const QList<QByteArray> lines = child->readAllStandardError().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith(kChildErrorPrefix))
                failed.error = QString::fromUtf8(line.mid(qsizetype(sizeof kChildErrorPrefix) - 1)).trimmed();
            else if (line == kChildTooLargeLine)
                failed.tooLarge = true;
        }
        if (failed.tooLarge) {
            answer(failed);
            return;
        }
        QString &error = failed.error;
        if (error.isEmpty())
            error = status == QProcess::NormalExit
                        ? QCoreApplication::translate("vorpix::manifestfetch", "检查更新的进程以代码 %1 结束").arg(code)
                        : QCoreApplication::translate("vorpix::manifestfetch", "检查更新的进程意外退出");
        answer(failed);
    });
    deadline->start(timeoutMs);
    child->start();
}

int runChild(const QString &url, int timeoutMs)
{
    QNetworkAccessManager network;
    QEventLoop loop;
    Answer result;
    fetchHere(&network, url, timeoutMs, &loop, [&](const Answer &answer) {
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
        const QByteArray line = kChildErrorPrefix + result.error.simplified().toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        return 1;
    }
    const size_t written = std::fwrite(result.body.constData(), 1, size_t(result.body.size()), stdout);
    return std::fflush(stdout) == 0 && written == size_t(result.body.size()) ? 0 : 1;
}

} // namespace vorpix::manifestfetch
