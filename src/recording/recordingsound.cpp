// The sound of a recording: which source an MP4 opens, its gain, the level meter, the
// loudness check at stop, and the input monitor that tests a source while idle.
#include "recording/recordingservice.h"

#include "base/logger.h"
#include "config/configmanager.h"
#include "recording/audiocapture.h"
#include "recording/audiomixer.h"
#include "recording/recordingencoder.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cmath>

namespace vorpix {

namespace {

// Raises the shared maximum without a lock. A failed exchange reloads `seen`, so the loop ends
// once another thread has stored a value at least as high.
void raiseTo(std::atomic<int> &peak, int value)
{
    int seen = peak.load();
    while (value > seen && !peak.compare_exchange_weak(seen, value)) {
    }
}

} // namespace

// Maps a peak to a meter position in decibels. For example, 3277 is a tenth of full scale, so -20
// dB, which gives (-20 + 60) / 60, about 0.67.
double RecordingService::levelFromPeak(int peak)
{
    const double r = peak / 32767.0;
    if (r > 1.0)
        return 1.0;
    // Zero has to leave before the logarithm, which would be minus infinity.
    if (r <= 0.0)
        return 0.0;
    return std::clamp((20.0 * std::log10(r) + 60.0) / 60.0, 0.0, 1.0);
}

// Parses the setting without regard to case or outer spaces. "-6" selects Manual at -6 dB, while
// text that is neither a keyword nor a number, such as "loud", ends up as Auto.
void RecordingService::applyGainSetting(AudioGain &g, const QString &setting)
{
    const QString s = setting.trimmed().toLower();
    if (s == QLatin1String("off")) {
        g.mode = AudioGain::Off;
    } else if (s.isEmpty() || s == QLatin1String("auto")) {
        g.mode = AudioGain::Auto;
    } else {
        bool ok = false;
        const double db = s.toDouble(&ok);
        if (ok) {
            g.mode = AudioGain::Manual;
            g.setManualDb(db);
        } else {
            g.mode = AudioGain::Auto;
        }
    }
    g.limited = false;
}

void RecordingService::applyGainFromConfig(AudioGain &g)
{
    applyGainSetting(g, ConfigManager::instance().recordingGain());
}

// Opens the source the settings name, without starting it. A default AudioFormat always comes with
// an empty m_audioSource, which is how startAudioCapture() knows there is nothing to start. A
// setting other than "system", "mic" or "both" means pictures only and is not reported.
AudioFormat RecordingService::setupAudioSource()
{
    m_audioSource.reset();
    if (m_audioMode == Audio::ForceOff) {
        qCInfo(vpService).noquote() << "Recording · no sound for this recording · no sound device is opened";
        return {};
    }
    const QString which = ConfigManager::instance().recordingAudio();
    std::unique_ptr<AudioSource> source;
    if (which == QLatin1String("system"))
        source = makeAudioSource(AudioSourceKind::System);
    else if (which == QLatin1String("mic"))
        source = makeAudioSource(AudioSourceKind::Microphone);
    else if (which == QLatin1String("both"))
        source = makeMixedAudioSource(makeAudioSource(AudioSourceKind::System),
                                      makeAudioSource(AudioSourceKind::Microphone));
    else
        return {};
    AudioFormat format;
    QString error;
    if (!source->open(&format, &error)) {
        qCWarning(vpService).noquote() << "Recording · the sound device could not be opened · recording pictures only ·"
                                       << error;
        tellRecordingWithoutSound(error);
        return {};
    }
    // Stored only once open() has succeeded, so a source that failed to open is destroyed with the
    // local pointer.
    m_audioSource = std::move(source);
    return format;
}

void RecordingService::tellRecordingWithoutSound(const QString &reason)
{
    // Every later recording fails the same way until a device comes or the user picks
    // another source: the user hears of it once, not at every start.
    const QString source = ConfigManager::instance().recordingAudio();
    // Only the latest setting is remembered: failures with "mic", "mic", then "both" are told
    // twice, and going back to "mic" is told again.
    if (m_toldWithoutSoundFor == source)
        return;
    m_toldWithoutSoundFor = source;
    // The reasons of both sources of a mix come joined by ';'.
    emit recordingDegraded(QCoreApplication::translate("RecordingService",
                                                       "录屏只录画面、不带声音：声音设备打不开。接上设备或在设置里换一个录音来源之前，之后的录像也都没有声音。")
                           + u'\n' + QString(reason).replace(u';', u'\n'));
}

void RecordingService::startAudioCapture()
{
    if (!m_audioSource)
        return;
    // Peak, log flag and gain are reset before start(), because blocks may arrive from the capture
    // thread as soon as it runs.
    m_recordingPeak.store(0);
    m_signalLogged.store(false);
    applyGainFromConfig(m_gain);
    // The callback keeps its own copy of the pointer, so the capture thread does not read
    // m_encoder, which belongs to the GUI thread.
    RecordingEncoder *enc = m_encoder;
    auto onPcm = [this, enc](const QByteArray &pcm, qint64 timestampUs) {
        QByteArray block = pcm;
        m_gain.process(block);
        // Measured after the gain, so the meter and the check at stop judge the sound as it is
        // encoded, not as the device delivered it.
        const int peak = pcm16Peak(block);
        raiseTo(m_recordingPeak, peak);
        if (peak > 500 && !m_signalLogged.exchange(true))
            qCInfo(vpService) << "Recording · sound is coming in · first clear peak =" << peak;
        // Both calls are queued: the level goes to this object's thread and the block to the
        // encoder's. The lambda holds `block` by value, which keeps the samples alive until the
        // encoder gets to them.
        QMetaObject::invokeMethod(this, [this, peak] { reportAudioLevel(peak); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(enc, [enc, block, timestampUs] { enc->encodeAudio(block, timestampUs); },
                                  Qt::QueuedConnection);
    };
    QString error;
    if (!m_audioSource->start(onPcm, &error)) {
        qCWarning(vpService).noquote() << "Recording · sound capture could not start ·" << error;
        tellRecordingWithoutSound(error);
        m_audioSource.reset();
        return;
    }
    m_toldWithoutSoundFor.clear(); // a device that fails again later is told again
}

// Passes on at most one level per 50 ms, so at most 20 a second. Blocks in between are dropped
// rather than merged; the loudest one still counts in m_recordingPeak.
void RecordingService::reportAudioLevel(int peak)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastLevelMs < 50)
        return;
    m_lastLevelMs = now;
    emit audioLevel(levelFromPeak(peak));
}

void RecordingService::reportSoundAtStop()
{
    const int p = m_recordingPeak.load();
    // -99 replaces the logarithm of zero when no sound came in.
    const double db = p > 0 ? 20.0 * std::log10(p / 32767.0) : -99.0;
    qCInfo(vpService).noquote() << "Recording · loudest sound of the recording =" << p << "/ 32767"
                                << QStringLiteral("(%1 dB)").arg(db, 0, 'f', 1);
    if (p == 0) {
        // A peak of exactly 0 means that not one non-zero sample arrived, which gets a different
        // message from sound that is merely quiet.
        emit recordingDegraded(QCoreApplication::translate(
            "RecordingService", "这次完全没有采到声音。检查录音设备是否被静音，或在设置里换一个录音来源。"));
    } else if (p <= 3276) {
        // 3276 of 32767 is about -20 dB. A peak of 1000, for example, is reported as -30 dB.
        emit recordingDegraded(
            QCoreApplication::translate("RecordingService",
                                        "这次录到的声音很轻（峰值仅 %1 dB） —— 放出来可能几乎听不见。\n"
                                        "去系统的声音设置（音量控制的「输入设备」）把麦克风输入音量调大，或确认要录的系统声音确实在本机播放（远程桌面会把声音带走）。")
                .arg(db, 0, 'f', 0));
    }
}

// Asking again for the kind already running succeeds without reopening the device; another kind
// closes the running one first. On failure no monitor is left running.
bool RecordingService::startInputMonitor(AudioSourceKind kind)
{
    if (m_recording)
        return false;
    if (m_monitorSource && m_monitorKind == kind)
        return true;
    stopInputMonitor();
    std::unique_ptr<AudioSource> source = makeAudioSource(kind);
    AudioFormat format;
    QString error;
    if (!source->open(&format, &error)) {
        qCInfo(vpService).noquote() << "InputMonitor · the device could not be opened ·" << error;
        return false;
    }
    // The gain is read here only, so a changed setting takes effect when the monitor is next
    // started.
    applyGainFromConfig(m_monitorGain);
    m_monitorPeak.store(0);
    auto onPcm = [this](const QByteArray &pcm, qint64) {
        QByteArray block = pcm;
        m_monitorGain.process(block);
        const int peak = pcm16Peak(block);
        raiseTo(m_monitorPeak, peak);
        QMetaObject::invokeMethod(this, [this, peak] { reportMonitorLevel(peak); }, Qt::QueuedConnection);
    };
    if (!source->start(onPcm, &error)) {
        qCInfo(vpService).noquote() << "InputMonitor · capture could not start ·" << error;
        return false;
    }
    // Levels queued since start() are handled after this method returns to the event loop, so
    // reportMonitorLevel() finds the source already set.
    m_monitorSource = std::move(source);
    m_monitorKind = kind;
    qCInfo(vpService).noquote() << "InputMonitor · level meter started ·"
                                << (kind == AudioSourceKind::Microphone ? "mic" : "loopback");
    return true;
}

void RecordingService::reportMonitorLevel(int peak)
{
    // A level queued before the monitor stopped can still arrive afterwards; dropping it keeps the
    // meter at the 0 that stopInputMonitor() sent.
    if (m_recording || !m_monitorSource)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_monitorLastLevelMs < 50)
        return;
    m_monitorLastLevelMs = now;
    emit audioLevel(levelFromPeak(peak));
}

void RecordingService::stopInputMonitor()
{
    if (!m_monitorSource)
        return;
    m_monitorSource->stop();
    m_monitorSource.reset();
    qCInfo(vpService).noquote() << "InputMonitor · level meter stopped (capture closed)";
    // No more blocks will come to bring the meter down, so it is set to 0 explicitly.
    emit audioLevel(0.0);
}

} // namespace vorpix
