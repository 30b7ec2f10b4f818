#pragma once

// Stand-ins for the sound side of playback: a renderer that writes down what it is
// asked to do, and a clip-sound source whose blocks say which frame they belong to.

#include "recording/mediainterfaces.h"

#include <QStringList>

#include <memory>

namespace vorpix::test {

struct RendererLog {
    QStringList calls;
    QList<QByteArray> written;
    bool failOpen = false;
};

class LoggingRenderer : public AudioRenderer
{
public:
    explicit LoggingRenderer(RendererLog *log) : m_log(log) {}
    bool open(int rate, int channels, qint64 bufferUs, QString *error) override
    {
        m_log->calls << QStringLiteral("open %1 %2 %3").arg(rate).arg(channels).arg(bufferUs);
        if (m_log->failOpen && error)
            *error = QStringLiteral("no output device");
        m_open = !m_log->failOpen;
        return m_open;
    }
    bool isOpen() const override { return m_open; }
    void write(const QByteArray &pcm) override
    {
        m_log->calls << QStringLiteral("write");
        m_log->written << pcm;
    }
    void pause() override { m_log->calls << QStringLiteral("pause"); }
    void resume() override { m_log->calls << QStringLiteral("resume"); }
    void flush() override { m_log->calls << QStringLiteral("flush"); }
    void close() override { m_log->calls << QStringLiteral("close"); }
    qint64 framesRendered() const override { return 0; }
    QString name() const override { return QStringLiteral("logging"); }

private:
    RendererLog *m_log;
    bool m_open = false;
};

// Frame i's block: 100 + i samples of value i + 1 (never silent), mono 8 kHz.
class NumberedClipSound : public TrimAudioSource
{
public:
    bool isValid() const override { return true; }
    int sampleRate() const override { return 8000; }
    int channels() const override { return 1; }
    QByteArray pcmForFrame(int index) override
    {
        QByteArray block((100 + index) * 2, '\0');
        for (int i = 0; i < block.size(); i += 2)
            block[i] = char(index + 1);
        return block;
    }
    // A span's samples at 8 kHz, of the value of the tenth of a second it starts in
    // plus one.
    QByteArray pcmBetween(qint64 fromUs, qint64 toUs) override
    {
        QByteArray block((toUs * 8000 / 1000000 - fromUs * 8000 / 1000000) * 2, '\0');
        for (int i = 0; i < block.size(); i += 2)
            block[i] = char(fromUs / 100000 + 1);
        return block;
    }
    QString name() const override { return QStringLiteral("numbered"); }
};

} // namespace vorpix::test
