/*
 * Sends one object to an S3-compatible bucket: upload() checks its input, has s3sig sign a PUT,
 * sends it through http::Exchange and reports the outcome with one succeeded or failed signal. The
 * request path, its URL and the public link are all derived from objectKeyFor, so they name the
 * same object. The signature covers the host and path from hostAndPathFor, and requestUrlFor
 * builds the URL from those same values; changing one side alone makes the server refuse the
 * request. Failures become translated text, by S3 error code first, then by HTTP status or network
 * error.
 */
#include "capture/output/s3uploader.h"

#include "base/httpexchange.h"
#include "base/logger.h"
#include "capture/output/s3signer.h"
#include "config/configmanager.h"
#include "history/bytesize.h"

#include <QCoreApplication>

#include <cmath>
#include <QDateTime>

#include <algorithm>

namespace vorpix {

namespace {

// Must equal the context given to QT_TRANSLATE_NOOP at the call sites: the macro only marks the
// text for extraction, and the lookup at run time uses this name.
const char *const kGeneralContext = "vorpix";

QString general(const char *text)
{
    return QCoreApplication::translate(kGeneralContext, text);
}

QString withoutSlashesAround(QString text)
{
    while (text.startsWith(u'/'))
        text.remove(0, 1);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

QString schemeOf(const S3Config &config)
{
    return config.useHttps ? QStringLiteral("https") : QStringLiteral("http");
}

// The S3 error code of an error body ("<Code>NoSuchBucket</Code>"); empty when none.
QString errorCodeIn(const QByteArray &body)
{
    const QByteArray open = QByteArrayLiteral("<Code>");
    const qsizetype start = body.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    // The search starts behind the opening tag, so a stray closing tag earlier in the body cannot
    // make the length negative.
    const qsizetype end = body.indexOf(QByteArrayLiteral("</Code>"), from);
    if (end < 0)
        return {};
    return QString::fromUtf8(body.mid(from, end - from));
}

} // namespace

S3Config s3ConfigFromSettings(const ConfigManager &config)
{
    S3Config s3;
    s3.endpoint = config.s3Endpoint();
    s3.bucket = config.s3Bucket();
    // A region of blanks counts as empty and leaves "us-east-1" from the struct in place. The
    // other values are taken as the settings return them.
    if (const QString region = config.s3Region().trimmed(); !region.isEmpty())
        s3.region = region;
    s3.prefix = config.s3Prefix();
    s3.publicBaseUrl = config.s3PublicBaseUrl();
    s3.pathStyle = config.s3PathStyle();
    s3.useHttps = config.s3UseHttps();
    s3.accessKeyId = config.s3AccessKeyId();
    s3.secretAccessKey = config.s3SecretKey();
    return s3;
}

bool isUploadSetUp(const ConfigManager &config, const S3Config &s3)
{
    // The switch is read from the settings but the fields from `s3`, so the caller should pass a
    // configuration made from the same settings. The region is not checked because it has a
    // default.
    return config.s3Enabled() && !s3.endpoint.isEmpty() && !s3.bucket.isEmpty() && !s3.accessKeyId.isEmpty()
           && !s3.secretAccessKey.isEmpty();
}

S3Uploader::S3Uploader(QObject *parent)
    : QObject(parent)
{
}

QString S3Uploader::objectKeyFor(const S3Config &config, const QString &objectName)
{
    const QString prefix = withoutSlashesAround(config.prefix);
    const QString name = withoutSlashesAround(objectName);
    // Prefix "/shots/" and name "a.png" give "shots/a.png". Slashes inside either part are kept.
    return prefix.isEmpty() ? name : prefix + u'/' + name;
}

void S3Uploader::hostAndPathFor(const S3Config &config, const QString &objectName, QString *host, QString *path)
{
    const QString key = objectKeyFor(config, objectName);
    // With endpoint "store:9000", bucket "pics" and key "shots/a.png", path style gives host
    // "store:9000" and path "/pics/shots/a.png"; the other style gives "pics.store:9000" and
    // "/shots/a.png". The port stays in the host, as the signed Host header needs it.
    if (config.pathStyle) {
        if (host)
            *host = config.endpoint;
        if (path)
            *path = u'/' + config.bucket + u'/' + key;
    } else {
        if (host)
            *host = config.bucket + u'.' + config.endpoint;
        if (path)
            *path = u'/' + key;
    }
}

QUrl S3Uploader::requestUrlFor(const S3Config &config, const QString &objectName)
{
    QString host;
    QString path;
    hostAndPathFor(config, objectName, &host, &path);

    // QUrl takes host and port separately, so a port is cut off the host here; −1 leaves the
    // scheme's default port.
    int port = -1;
    const qsizetype colon = host.lastIndexOf(u':');
    // A colon inside the brackets of an IPv6 address is not a port separator: in "[::1]" the last
    // colon comes before "]", in "[::1]:9000" it comes after.
    if (colon > 0 && colon > host.lastIndexOf(u']')) {
        bool ok = false;
        const QString digits = host.mid(colon + 1);
        const int value = digits.toInt(&ok, 10);
        // toInt alone would also accept a sign, as in "+80". Text that is no port from 1 to 65535
        // stays part of the host.
        const bool allDigits = !digits.isEmpty() && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        if (ok && allDigits && value >= 1 && value <= 65535) {
            port = value;
            host.truncate(colon);
        }
    }

    QUrl url;
    url.setScheme(schemeOf(config));
    url.setHost(host);
    url.setPort(port);
    // The path goes on the wire exactly as it is signed. Qt would leave characters
    // such as "+" and "(" unencoded, and a server that checks the signature against
    // the path as received would then refuse the request.
    url.setPath(s3sig::encodedPath(path), QUrl::TolerantMode);
    return url;
}

QString S3Uploader::publicUrlFor(const S3Config &config, const QString &objectName)
{
    // Encoded like the path of the PUT, so a name with spaces or "+" leads to the object that was
    // stored.
    const QString encodedKey = s3sig::encodedPath(objectKeyFor(config, objectName));
    if (!config.publicBaseUrl.isEmpty()) {
        QString base = config.publicBaseUrl;
        while (base.endsWith(u'/'))
            base.chop(1);
        return base + u'/' + encodedKey;
    }
    if (config.pathStyle)
        return QStringLiteral("%1://%2/%3/%4").arg(schemeOf(config), config.endpoint, config.bucket, encodedKey);
    return QStringLiteral("%1://%2.%3/%4").arg(schemeOf(config), config.bucket, config.endpoint, encodedKey);
}

QString S3Uploader::humanErrorFor(int httpStatus, const QByteArray &body, const QString &networkError)
{
    // The code goes first because it is more exact than the status: several causes share 403. A
    // code without a text of its own is shown as the service sent it.
    const QString code = errorCodeIn(body);
    if (code == QLatin1String("SignatureDoesNotMatch"))
        return general(QT_TRANSLATE_NOOP("vorpix", "密钥不对（SecretAccessKey 或 AccessKeyId 有误）"));
    if (code == QLatin1String("InvalidAccessKeyId"))
        return general(QT_TRANSLATE_NOOP("vorpix", "AccessKeyId 不存在"));
    if (code == QLatin1String("NoSuchBucket"))
        return general(QT_TRANSLATE_NOOP("vorpix", "桶不存在，检查 bucket 名和 region 是否匹配"));
    if (code == QLatin1String("AccessDenied"))
        return general(QT_TRANSLATE_NOOP("vorpix", "这对密钥没有写入权限（需要 s3:PutObject）"));
    if (code == QLatin1String("RequestTimeTooSkewed"))
        return general(QT_TRANSLATE_NOOP("vorpix", "本机时钟与服务器相差太多，校准系统时间后重试"));
    if (!code.isEmpty())
        return general(QT_TRANSLATE_NOOP("vorpix", "服务器拒绝：%1")).arg(code);

    if (httpStatus == 403)
        return general(QT_TRANSLATE_NOOP("vorpix", "被拒绝（403）—— 多半是密钥或权限问题"));
    if (httpStatus == 404)
        return general(QT_TRANSLATE_NOOP("vorpix", "找不到（404）—— 检查 endpoint 和 bucket"));
    if (httpStatus >= 500)
        return general(QT_TRANSLATE_NOOP("vorpix", "服务器出错（%1），稍后再试")).arg(httpStatus);
    // A status below 1 stands for no answer at all, and only here does the network error reach the
    // user. What remains, such as 301 or 400 without a code, is reported by its number.
    if (httpStatus < 1)
        return general(QT_TRANSLATE_NOOP("vorpix", "连不上服务器：%1")).arg(networkError);
    return general(QT_TRANSLATE_NOOP("vorpix", "上传失败，HTTP %1")).arg(httpStatus);
}

QString S3Uploader::timeoutMessage(int timeoutMs)
{
    // Rounded up, so 1500 ms reads as 2 seconds and a time-out under a second never as 0. The
    // divisor is a double because an integer division would drop the fraction before ceil sees it.
    const int seconds = int(std::ceil(timeoutMs / 1000.0));
    return tr("服务器 %n 秒没有回应，上传已停止", nullptr, seconds);
}

QString S3Uploader::tooLongMessage(int totalMs)
{
    const int minutes = int(std::ceil(totalMs / 60000.0));
    return tr("上传 %n 分钟还没有完成，已停止", nullptr, minutes);
}

QString S3Uploader::tooLargeMessage()
{
    return tr("服务器的回答超过了 %1 MB 还没有结束，上传已停止").arg(kMaxAnswerBytes / (1024 * 1024));
}

void S3Uploader::upload(const S3Config &config, const QString &objectName, const QByteArray &data,
                        const QString &contentType)
{
    if (config.endpoint.isEmpty() || config.bucket.isEmpty() || config.accessKeyId.isEmpty()
        || config.secretAccessKey.isEmpty()) {
        // Emitted inside the call, so the signals have to be connected before upload() is called.
        Q_EMIT failed(tr("上传配置不完整：endpoint / bucket / 密钥都要填"));
        return;
    }
    if (data.isEmpty()) {
        Q_EMIT failed(tr("没有可上传的内容"));
        return;
    }

    s3sig::Request signing;
    signing.method = QStringLiteral("PUT");
    // Signed with the path unencoded: s3sig encodes it once itself, and encoding it here too would
    // turn "%20" into "%2520".
    hostAndPathFor(config, objectName, &signing.host, &signing.path);
    signing.payload = data;
    signing.region = config.region;
    signing.service = QStringLiteral("s3");
    signing.time = QDateTime::currentDateTimeUtc();
    signing.headers.insert(QStringLiteral("content-type"), contentType);
    const QMap<QString, QString> headers = s3sig::signedHeaders(signing, config.accessKeyId, config.secretAccessKey);

    const QUrl url = requestUrlFor(config, objectName);
    http::Request request;
    request.method = "PUT";
    request.url = url;
    // The headers are passed on just as they were signed, with Authorization among them. One
    // changed after this point would no longer match the signature.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setHeader(it.key().toUtf8(), it.value().toUtf8());
    request.body = data;
    // A redirect would carry the signed request and the data to a host the settings
    // do not name: it is not followed, and ends the upload as a failure. The answer is
    // bounded, and so is the time: nothing moving for the time-out, or too long in all.
    request.bounds.maxBytes = kMaxAnswerBytes;
    request.bounds.idleMs = m_timeoutMs;
    // For 32 MB this is 300000 + 33554432 / 32 = 1348576 ms, which tooLongMessage rounds up to 23
    // minutes. The value is kept so that the message names the limit this upload had.
    const int totalMs = totalTimeMsFor(data.size());
    request.bounds.totalMs = totalMs;

    qCInfo(vpService).noquote()
        << QStringLiteral("S3 upload · PUT %1 · %2").arg(url.toString(), bytesize::forDisplay(data.size()));
    http::Exchange *reply = http::Exchange::send(request, this);
    // Worked out now and captured by value, because `config` is the caller's reference and may be
    // gone when the exchange finishes.
    const QString publicUrl = publicUrlFor(config, objectName);
    connect(reply, &http::Exchange::uploadProgress, this, &S3Uploader::progress);
    // With `this` as the context object, the handler is not run once the uploader has been
    // destroyed.
    connect(reply, &http::Exchange::finished, this, [this, reply, publicUrl, totalMs] {
        reply->deleteLater();
        const int status = reply->status();
        QString message;
        // This looks only at how the exchange ended. None means a complete answer, which can still
        // be a refusal, so `message` stays empty and the status is judged below.
        switch (reply->failure()) {
        case http::Failure::None:
            break;
        case http::Failure::Idle:
            message = timeoutMessage(m_timeoutMs);
            break;
        case http::Failure::TimedOut:
            message = tooLongMessage(totalMs);
            break;
        case http::Failure::TooLarge:
            message = tooLargeMessage();
            break;
        default:
            // A status that came with a body cut short still names what the service said.
            message = humanErrorFor(reply->headReceived() ? status : 0, reply->readAll(), reply->errorText());
            break;
        }
        // An empty message here means the exchange itself completed. Only a 2xx status counts as
        // stored; a redirect, which is not followed, ends here as a failure.
        if (message.isEmpty() && (status < 200 || status > 299)) {
            const QByteArray body = reply->readAll();
            message = humanErrorFor(status, body, reply->errorText());
            // At most 300 bytes of the body are logged, since an answer may run up to
            // kMaxAnswerBytes.
            qCWarning(vpService).noquote() << QStringLiteral("S3 upload failed · HTTP %1 · %2 · body=%3")
                                                  .arg(status)
                                                  .arg(message, QString::fromUtf8(body.left(300)));
            Q_EMIT failed(message);
            return;
        }
        if (!message.isEmpty()) {
            qCWarning(vpService).noquote() << QStringLiteral("S3 upload failed · HTTP %1 · %2").arg(status).arg(message);
            Q_EMIT failed(message);
            return;
        }
        qCInfo(vpService).noquote() << "S3 upload done ·" << publicUrl;
        Q_EMIT succeeded(publicUrl);
    });
}

} // namespace vorpix
