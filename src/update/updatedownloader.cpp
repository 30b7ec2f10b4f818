#include "update/updatedownloader.h"

#include "base/httpexchange.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "history/bytesize.h"
#include "update/updatetrust.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace vorpix {

UpdateDownloader::UpdateDownloader(QObject *parent)
    : QObject(parent)
{
    m_stallTimer = new QTimer(this);
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, &UpdateDownloader::onStalled_);
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    // The back-off is a promise to the server: not a moment earlier.
    m_retryTimer->setTimerType(Qt::PreciseTimer);
    connect(m_retryTimer, &QTimer::timeout, this, &UpdateDownloader::attempt_);
}

UpdateDownloader::~UpdateDownloader()
{
    abortReply_();
}

void UpdateDownloader::start(const Job &job)
{
    abortReply_();
    m_retryTimer->stop();
    m_scheduled = false;
    m_job = job;
    m_sourceIndex = 0;
    m_retries = 0;
    m_sourceErrors = QStringList(job.urls.size(), QString());
    if (job.urls.isEmpty() || job.partPath.isEmpty()) {
        failNow_(tr("没有可用的下载地址"));
        return;
    }
    attempt_();
}

void UpdateDownloader::pause()
{
    if (!m_reply && !m_scheduled)
        return;
    abortReply_();
    m_retryTimer->stop();
    m_scheduled = false;
    m_file.close();
    qCInfo(vpService).noquote() << QStringLiteral("Update download paused · kept %1 bytes")
                                       .arg(QFileInfo(m_job.partPath).size());
    Q_EMIT paused();
}

void UpdateDownloader::cancel()
{
    abortReply_();
    m_retryTimer->stop();
    m_scheduled = false;
    m_file.close();
    if (!m_job.partPath.isEmpty())
        QFile::remove(m_job.partPath);
    Q_EMIT canceled();
}

int UpdateDownloader::decideOnHeaders(int status, qint64 rangeStart, qint64 resumeOffset)
{
    if (status == 0)
        return Restart;
    if (status == 206)
        return rangeStart == resumeOffset ? GoOn : Mismatch;
    if (status >= 200 && status <= 299)
        return Restart;
    if (status == 416)
        return RangeNotSatisfiable;
    if (status == 403 || status == 404 || status == 410)
        return Dead;
    return Retry;
}

bool UpdateDownloader::parseContentRange(const QString &header, ContentRange *out)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(header);
    if (!m.hasMatch())
        return false;
    bool okFirst = false;
    bool okLast = false;
    const qint64 first = m.captured(1).toLongLong(&okFirst);
    const qint64 last = m.captured(2).toLongLong(&okLast);
    bool okTotal = true;
    const qint64 total = m.captured(3) == QLatin1String("*") ? -1 : m.captured(3).toLongLong(&okTotal);
    // Digits beyond 64 bits are not a range this downloader can resume.
    if (!okFirst || !okLast || !okTotal || first > last)
        return false;
    if (out)
        *out = {first, last, total};
    return true;
}

qint64 UpdateDownloader::totalForProgress_() const
{
    return m_total > 0 ? m_total : m_job.expectedSize;
}

QString UpdateDownloader::cannotWriteText() const
{
    return tr("无法写入临时文件：%1").arg(pathdisplay::forDisplay(m_job.partPath));
}

void UpdateDownloader::attempt_()
{
    m_scheduled = false;
    m_file.close();
    // A failure here shows as the open below failing.
    QDir().mkpath(QFileInfo(m_job.partPath).absolutePath());
    m_file.setFileName(m_job.partPath);
    if (!m_file.open(QIODevice::ReadWrite)) {
        failNow_(cannotWriteText());
        return;
    }
    m_resumeOffset = m_file.size();
    if (m_job.expectedSize <= 0) {
        m_total = -1;
    } else if (m_job.expectedSize < m_resumeOffset) {
        m_file.resize(0);
        m_resumeOffset = 0;
        m_total = m_job.expectedSize;
    } else {
        m_total = m_job.expectedSize;
        if (m_resumeOffset == m_job.expectedSize) {
            // Already complete (an earlier run got every byte): no request at all.
            m_file.close();
            const int generation = ++m_generation;
            QTimer::singleShot(0, this, [this, generation] {
                if (generation == m_generation)
                    Q_EMIT finished(m_job.partPath);
            });
            return;
        }
    }
    m_file.seek(m_resumeOffset);

    const QString url = m_job.urls.at(m_sourceIndex);
    http::Request request;
    request.url = QUrl(url);
    request.setHeader("User-Agent", QStringLiteral("Vorpix/%1 (Updater)").arg(QCoreApplication::applicationVersion()).toUtf8());
    request.redirects = http::Redirects::NoLessSafe;
    // The bytes on disk must be the package's own, so offsets mean the same to both.
    request.setHeader("Accept-Encoding", "identity");
    if (m_resumeOffset > 0)
        request.setHeader("Range", "bytes=" + QByteArray::number(m_resumeOffset) + '-');
    // The body is written as it comes (a megabyte at most waits for the disk); the
    // attempt may take the package's limit with its head and framing, and its time is
    // bounded in all as well as by the stall timer.
    // A server that ignores the range sends the whole package again.
    const qint64 limit = byteLimit();
    request.bounds.maxBytes = http::Bounds::wireFor(limit);
    request.bounds.maxBodyBytes = limit + 1;
    request.bounds.readAheadBytes = 1024 * 1024;
    request.bounds.totalMs = attemptTimeMsFor(limit - m_resumeOffset);
    updatetrust::apply(request);

    m_stalled = false;
    m_headersDecided = false;
    const int generation = ++m_generation;
    qCInfo(vpService).noquote() << QStringLiteral("Update download · source %1/%2 · try %3 · from byte %4 · %5")
                                       .arg(m_sourceIndex + 1)
                                       .arg(m_job.urls.size())
                                       .arg(m_retries + 1)
                                       .arg(m_resumeOffset)
                                       .arg(url);
    http::Exchange *reply = http::Exchange::send(request, this);
    m_reply = reply;
    connect(reply, &http::Exchange::headReady, this, [this, reply, generation] { onMetaData_(reply, generation); });
    connect(reply, &http::Exchange::readyRead, this, [this, reply, generation] { onReadyRead_(reply, generation); });
    connect(reply, &http::Exchange::finished, this, [this, reply, generation] { onFinished_(reply, generation); });
    m_stallTimer->start(m_stallTimeoutMs);
    Q_EMIT progress(m_resumeOffset, totalForProgress_());
}

void UpdateDownloader::onMetaData_(http::Exchange *reply, int generation)
{
    if (generation != m_generation || m_headersDecided)
        return;
    const int status = reply->status();
    // A redirect is followed by the network layer; decide on the final response.
    if (status >= 300 && status <= 399)
        return;
    m_headersDecided = true;
    const QString contentRange = QString::fromLatin1(reply->header("Content-Range"));
    ContentRange range;
    const bool rangeParsed = parseContentRange(contentRange, &range);
    const qint64 rangeStart = rangeParsed ? range.first : -1;
    const QString statusText = tr("HTTP %1").arg(status);
    switch (decideOnHeaders(status, rangeStart, m_resumeOffset)) {
    case GoOn:
        if (rangeParsed && range.total > 0) {
            if (refuseBeyondLimit_(range.total))
                return;
            m_total = range.total;
        }
        return;
    case Restart: {
        if (m_resumeOffset > 0)
            qCInfo(vpService).noquote()
                << QStringLiteral("Update download · server ignored Range (status %1), restart from 0").arg(status);
        m_file.resize(0);
        m_file.seek(0);
        m_resumeOffset = 0;
        const qint64 length = reply->contentLength();
        if (length > 0) {
            if (refuseBeyondLimit_(length))
                return;
            m_total = length;
        }
        return;
    }
    case Mismatch:
        m_file.resize(0);
        m_resumeOffset = 0;
        abortReply_();
        retryOrNext_(tr("续传位置不一致"), false);
        return;
    case RangeNotSatisfiable: {
        static const QRegularExpression completeLength(QStringLiteral("/(\\d+)\\s*$"));
        const QRegularExpressionMatch m = completeLength.match(contentRange);
        if (m.hasMatch()) {
            const qint64 complete = m.captured(1).toLongLong();
            abortReply_();
            if (complete > 0 && complete == m_resumeOffset) {
                m_file.close();
                Q_EMIT finished(m_job.partPath);
                return;
            }
        } else {
            abortReply_();
        }
        m_file.resize(0);
        m_resumeOffset = 0;
        retryOrNext_(statusText, false);
        return;
    }
    case Dead:
        abortReply_();
        retryOrNext_(statusText, true);
        return;
    default:
        abortReply_();
        retryOrNext_(statusText, false);
        return;
    }
}

void UpdateDownloader::onReadyRead_(http::Exchange *reply, int generation)
{
    if (generation != m_generation)
        return;
    if (!m_headersDecided) {
        onMetaData_(reply, generation);
        if (generation != m_generation)
            return;
        // Still undecided: the body of a redirect, not the package's.
        if (!m_headersDecided) {
            reply->readAll();
            return;
        }
    }
    const QByteArray data = reply->readAll();
    if (data.isEmpty())
        return;
    if (refuseBeyondLimit_(m_file.pos() + data.size()))
        return;
    if (m_file.write(data) != data.size()) {
        abortReply_();
        failNow_(cannotWriteText());
        return;
    }
    m_stallTimer->start(m_stallTimeoutMs);
    Q_EMIT progress(m_file.pos(), totalForProgress_());
}

void UpdateDownloader::onStalled_()
{
    if (!m_reply)
        return;
    // The generation stays: the abort's finish reaches onFinished_ as this attempt's.
    m_stalled = true;
    m_reply->abort();
}

void UpdateDownloader::onFinished_(http::Exchange *reply, int generation)
{
    reply->deleteLater();
    if (generation != m_generation)
        return;
    m_reply = nullptr;
    m_stallTimer->stop();
    // A body that passed what is left of the limit is refused as such, whatever the head
    // said.
    if (reply->failure() == http::Failure::TooLarge && m_headersDecided) {
        refuseBeyondLimit_(byteLimit() + 1);
        return;
    }
    const bool ok = reply->failure() == http::Failure::None && reply->status() >= 200 && reply->status() <= 299;
    if (ok && !m_stalled) {
        if (!m_headersDecided) {
            onMetaData_(reply, generation);
            if (generation != m_generation)
                return;
        }
        const QByteArray rest = reply->readAll();
        if (refuseBeyondLimit_(m_file.pos() + rest.size()))
            return;
        if (!rest.isEmpty() && m_file.write(rest) != rest.size()) {
            failNow_(cannotWriteText());
            return;
        }
    }
    if (m_stalled) {
        retryOrNext_(tr("%n 秒没有收到数据", nullptr, m_stallTimeoutMs / 1000), false);
        return;
    }
    if (ok) {
        m_file.flush();
        const qint64 length = m_file.size();
        if (m_total > 0 && length < m_total) {
            // The bytes stay: the next attempt resumes after them.
            retryOrNext_(tr("连接提前结束（%1 / %n 字节）", nullptr, int(m_total)).arg(length), false);
            return;
        }
        if (m_total > 0 && length > m_total) {
            m_file.resize(0);
            retryOrNext_(tr("文件长度超出预期"), false);
            return;
        }
        m_file.close();
        qCInfo(vpService).noquote()
            << QStringLiteral("Update download · complete · %1 bytes · %2").arg(length).arg(m_job.partPath);
        Q_EMIT finished(m_job.partPath);
        return;
    }
    const int status = reply->status();
    const bool dead = status == 403 || status == 404 || status == 410;
    const QString reason = reply->failure() != http::Failure::None ? reply->errorText() : tr("HTTP %1").arg(status);
    retryOrNext_(reason, dead);
}

void UpdateDownloader::retryOrNext_(const QString &reason, bool skipRetries)
{
    m_file.close();
    if (m_sourceIndex >= 0 && m_sourceIndex < m_sourceErrors.size())
        m_sourceErrors[m_sourceIndex] = reason;
    qCWarning(vpService).noquote()
        << QStringLiteral("Update download · source %1 interrupted: %2").arg(m_sourceIndex + 1).arg(reason);
    if (!skipRetries) {
        const int before = m_retries++;
        if (m_retries <= 2) {
            m_scheduled = true;
            m_retryTimer->start(m_backoffBaseMs << before);
            return;
        }
    }
    m_retries = 0;
    ++m_sourceIndex;
    if (m_sourceIndex < m_job.urls.size()) {
        const QString url = m_job.urls.at(m_sourceIndex);
        qCInfo(vpService).noquote()
            << QStringLiteral("Update download · switch to source %1: %2").arg(m_sourceIndex + 1).arg(url);
        Q_EMIT sourceSwitched(m_sourceIndex, url);
        m_scheduled = true;
        m_retryTimer->start(0);
        return;
    }
    if (m_job.urls.size() == 1) {
        failNow_(m_sourceErrors.value(0));
        return;
    }
    QStringList parts;
    for (int i = 0; i < m_job.urls.size(); ++i)
        parts << tr("%1：%2").arg(QUrl(m_job.urls.at(i)).host(QUrl::FullyDecoded), m_sourceErrors.value(i));
    failNow_(tr("所有下载源都失败了（%1）").arg(parts.join(tr("；", "list separator"))));
}

// A package that grows past its size (or, without one, past the unsized limit) is
// never written further: its bytes go, and so does the attempt. The stated size gets
// the usual retries, as a transfer gone wrong; without one, the server is not asked
// again.
bool UpdateDownloader::refuseBeyondLimit_(qint64 total)
{
    const qint64 limit = byteLimit();
    if (total <= limit)
        return false;
    qCWarning(vpService).noquote()
        << QStringLiteral("Update download · refused · %1 bytes beyond the limit of %2").arg(total).arg(limit);
    abortReply_();
    m_file.resize(0);
    m_resumeOffset = 0;
    if (m_job.expectedSize > 0) {
        retryOrNext_(tr("文件长度超出预期"), false);
        return true;
    }
    m_file.close();
    QFile::remove(m_job.partPath);
    failNow_(tr("安装包超过 %1 仍未结束，已停止下载并删除已下载的部分").arg(bytesize::forDisplay(limit)));
    return true;
}

void UpdateDownloader::failNow_(const QString &reason)
{
    m_file.close();
    m_stallTimer->stop();
    m_retryTimer->stop();
    m_scheduled = false;
    qCWarning(vpService).noquote() << "Update download failed: " + reason;
    Q_EMIT failed(reason);
}

void UpdateDownloader::abortReply_()
{
    ++m_generation;
    m_stallTimer->stop();
    if (http::Exchange *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

} // namespace vorpix
