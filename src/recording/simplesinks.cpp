// The two sinks without sound: the GIF sink over GifEncoder and the PNG dump sink that
// writes every frame as a numbered PNG for the later gifski export.

#include "recording/gifencoder.h"
#include "recording/mediainterfaces.h"

#include "base/logger.h"
#include "platform/heldroomfile.h"
#include "recording/recordingfiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorpix {

namespace {

class GifSink : public VideoSink
{
public:
    GifSink(const QString &path, int width, int height) : m_path(path), m_width(width), m_height(height) {}

    bool open(QString *error) override
    {
        m_encoder = std::make_unique<GifEncoder>(m_path, m_width, m_height);
        if (!m_encoder->open()) {
            m_encoder.reset();
            if (error)
                *error = QCoreApplication::translate("RecordingService", "无法写入 GIF 文件：%1").arg(m_path);
            return false;
        }
        return true;
    }

    void writeFrame(const QImage &frame, int delayMs) override
    {
        if (!m_encoder || m_encoder->outOfRoom())
            return;
        if (m_encoder->addFrame(frame, delayMs)) {
            ++m_written;
        } else if (m_encoder->outOfRoom()) {
            qCWarning(vpService).noquote() << "GifSink · the disk is full · the GIF ends after frame" << m_written
                                           << "·" << m_path;
        } else if (!m_encoder->writeError().isEmpty() && !m_loggedWriteError) {
            m_loggedWriteError = true;
            qCWarning(vpService) << "GifSink · writing failed ·" << m_path << m_encoder->writeError();
        }
    }

    bool outOfRoom() const override { return m_encoder && m_encoder->outOfRoom(); }
    qint64 framesWritten() const override { return m_written; }

    bool close(QString *error) override
    {
        if (!m_encoder)
            return true;
        const bool ok = m_encoder->close();
        const QString reason = m_encoder->writeError();
        m_encoder.reset();
        if (ok)
            return true;
        // A GIF without its end is no recording: it goes, the reason is reported.
        if (QFileInfo(m_path).isFile())
            QFile::remove(m_path);
        if (error)
            *error = QCoreApplication::translate("RecordingService", "写入 GIF 文件失败：%1（%2）").arg(m_path, reason);
        return false;
    }

    QString name() const override { return QStringLiteral("gif"); }

private:
    QString m_path;
    int m_width;
    int m_height;
    std::unique_ptr<GifEncoder> m_encoder;
    qint64 m_written = 0;
    bool m_loggedWriteError = false;
};

class PngDumpSink : public VideoSink
{
public:
    explicit PngDumpSink(const QString &dir) : m_dir(dir) {}

    bool open(QString *error) override
    {
        if (m_dir.isEmpty() || !QFileInfo(m_dir).isDir()) {
            if (error)
                *error = QCoreApplication::translate("RecordingService", "PNG 输出目录不存在：%1").arg(m_dir);
            return false;
        }
        m_counter = 0;
        m_failures = 0;
        m_full = false;
        // Each frame's delay, listed as it is written: a recording cut short is made
        // into its GIF at the next start, the frames lasting as long as they did.
        m_delays.setFileName(m_dir + QLatin1Char('/') + QLatin1String(recordingfiles::kFrameDelaysFile));
        if (!m_delays.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            qCWarning(vpService) << "PngDumpSink · the frames' delays cannot be listed ·" << m_delays.errorString();
        return true;
    }

    void writeFrame(const QImage &frame, int delayMs) override
    {
        if (m_full)
            return;
        const QString path = m_dir + QLatin1Char('/')
                             + QStringLiteral("frame_%1.png").arg(m_counter, 6, 10, QLatin1Char('0'));
        // Frames stream in during the recording: each write and its close are checked
        // so that a full disk shows at once instead of as a silently shorter clip.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!frame.save(&buffer, "PNG")) {
            ++m_failures;
            qCWarning(vpService) << "PngDumpSink · a frame could not be saved ·" << path;
            return;
        }
        platform::HeldRoomFile file;
        const bool ok = file.open(path) && file.write(bytes.constData(), bytes.size()) && file.close();
        if (ok) {
            ++m_counter;
            if (m_delays.isOpen())
                m_delays.write(QByteArray::number(delayMs) + '\n');
            return;
        }
        // A frame is there whole or not at all; on a full disk the frames so far are
        // the recording.
        QFile::remove(path);
        if (file.failedForRoom()) {
            m_full = true;
            qCWarning(vpService).noquote() << "PngDumpSink · the disk is full · frames end after" << m_counter << "·"
                                           << m_dir;
            return;
        }
        ++m_failures;
        qCWarning(vpService) << "PngDumpSink · a frame could not be saved ·" << path << file.errorString();
    }

    bool outOfRoom() const override { return m_full; }
    qint64 framesWritten() const override { return m_counter; }

    bool close(QString *error) override
    {
        if (m_failures == 0)
            return true;
        if (error)
            *error = QCoreApplication::translate("RecordingService", "有 %n 帧未能写入 PNG 输出目录：%1", nullptr, m_failures)
                         .arg(m_dir);
        m_failures = 0;
        return false;
    }

    QString name() const override { return QStringLiteral("png-dump"); }

private:
    QString m_dir;
    QFile m_delays;
    int m_counter = 0;
    int m_failures = 0;
    bool m_full = false;
};

} // namespace

std::unique_ptr<VideoSink> makeGifSink(const QString &path, int width, int height)
{
    return std::make_unique<GifSink>(path, width, height);
}

std::unique_ptr<VideoSink> makePngDumpSink(const QString &dir)
{
    return std::make_unique<PngDumpSink>(dir);
}

} // namespace vorpix
