#pragma once

// Helpers of the recording tests: ffprobe's view of a media file (the file size limit
// that makes writes fail as on a full disk is in testsupport.h).

#include "recording/mediainterfaces.h"
#include "testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace vorpix::test {

// ffprobe's report of the file's streams (with frames counted) and its format, or an
// empty object when ffprobe cannot read the file.
inline QJsonObject ffprobe(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
             QStringLiteral("-show_streams"), QStringLiteral("-show_format"),
             QStringLiteral("-of"), QStringLiteral("json"), path});
    if (!p.waitForFinished(test::scaledMs(120000)) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

inline QJsonObject probedStream(const QJsonObject &probe, const QString &codecType)
{
    for (const QJsonValue &v : probe.value(QStringLiteral("streams")).toArray()) {
        if (v.toObject().value(QStringLiteral("codec_type")).toString() == codecType)
            return v.toObject();
    }
    return {};
}

inline double probedDuration(const QJsonObject &probe)
{
    return probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
}

inline int probedFrames(const QJsonObject &stream)
{
    return stream.value(QStringLiteral("nb_read_frames")).toString().toInt();
}

#define VORPIX_REQUIRE_FFPROBE()                                                                  \
    do {                                                                                          \
        if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())                  \
            QFAIL("ffprobe is missing: scripts/setup.sh installs it");                            \
    } while (0)

// Writes an MP4 of `frames` 320 × 240 frames at `fps`, frame i filled with color(i), with
// quiet sound at `sampleRate` (mono) unless it is 0.
inline bool writeColourClip(const QString &path, int frames, int fps, const std::function<QRgb(int)> &color,
                            int sampleRate)
{
    std::unique_ptr<VideoSink> sink = makeMp4Sink(path, 320, 240, fps, 0);
    if (sampleRate && !sink->audioTrack()->beginAudio(sampleRate, 1, nullptr))
        return false;
    if (!sink->open(nullptr))
        return false;
    for (int i = 0; i < frames; ++i) {
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(color(i));
        sink->writeFrame(frame, 0); // lasts 1 / fps
        if (sampleRate)
            sink->audioTrack()->writeAudio(QByteArray(sampleRate / fps * 2, '\x20'), qint64(i) * 1000000 / fps);
    }
    return sink->close(nullptr);
}

// A Matroska video of a few kilobytes whose pictures claim `claimed` × `claimed` pixels
// (tests/common/craftedfile.py: FFV1, a codec that takes its size from the container,
// written by ffmpeg at 1000 × 1000 and its container's size then set to the claimed one).
inline bool writeClaimingMkv(const QString &path, int claimed)
{
    QProcess maker;
    maker.start(QStringLiteral("python3"), {QStringLiteral(VORPIX_SOURCE_DIR "/tests/common/craftedfile.py"),
                                           QStringLiteral("mkvclaim"), QString::number(claimed), path});
    return maker.waitForFinished(scaledMs(60000)) && maker.exitStatus() == QProcess::NormalExit && maker.exitCode() == 0;
}

// A file that holds `bytes` and is no media of any kind.
inline bool writeJunkFile(const QString &path, const QByteArray &bytes = "this is no video")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// 16-bit little-endian PCM of these samples, and back.
inline QByteArray pcmOf(const QList<int> &samples)
{
    QByteArray bytes(samples.size() * 2, Qt::Uninitialized);
    for (int i = 0; i < samples.size(); ++i)
        qToLittleEndian(qint16(samples[i]), bytes.data() + 2 * i);
    return bytes;
}

inline QList<int> samplesOf(const QByteArray &bytes)
{
    QList<int> out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(qFromLittleEndian<qint16>(bytes.constData() + i));
    return out;
}

} // namespace vorpix::test
