#include "update/manifestfetch.h"

#include "update/updateservice.h"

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
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, done = std::move(done)] {
        reply->deleteLater();
        Answer answer;
        answer.timedOut = reply->property("vorpixTimedOut").toBool();
        if (reply->error() != QNetworkReply::NoError)
            answer.error = reply->errorString();
        else
            answer.body = reply->readAll();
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
    QObject::connect(child, &QProcess::errorOccurred, child, [child, answer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answer({{}, child->errorString(), false});
    });
    QObject::connect(child, &QProcess::finished, child, [child, answer](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0) {
            answer({child->readAllStandardOutput(), {}, false});
            return;
        }
        QString error;
        const QList<QByteArray> lines = child->readAllStandardError().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith(kChildErrorPrefix))
                error = QString::fromUtf8(line.mid(qsizetype(sizeof kChildErrorPrefix) - 1)).trimmed();
        }
        if (error.isEmpty())
            error = status == QProcess::NormalExit
                        ? QCoreApplication::translate("vorpix::manifestfetch", "检查更新的进程以代码 %1 结束").arg(code)
                        : QCoreApplication::translate("vorpix::manifestfetch", "检查更新的进程意外退出");
        answer({{}, error, false});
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
