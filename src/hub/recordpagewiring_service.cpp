// The record page and the recording service: gifski's state, starting and stopping,
// the page's recording state and levels, and the input level test.

#include "history/bytesize.h"
#include "hub/controlcenter.h"
#include "hub/recordpagewiring.h"
#include "platform/childprocess.h"
#include "recording/recordingservice.h"

#include <QFileInfo>
#include <QProcess>

namespace vorpix::app {

void probeGifski(RecordPanel *page, QObject *processParent)
{
    const QString gifski = RecordingService::findGifski();
    page->setGifskiInfo(!gifski.isEmpty(), QString());
    if (gifski.isEmpty())
        return;
    auto *process = new QProcess(processParent);
    QPointer<RecordPanel> guard = page;
    QObject::connect(process, &QProcess::finished, process, [process, guard](int exitCode) {
        const QString output = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
        process->deleteLater();
        if (!guard)
            return;
        const QStringList words = output.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        guard->setGifskiInfo(true, exitCode == 0 && !words.isEmpty() ? words.last() : QString());
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, guard](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        if (guard)
            guard->setGifskiInfo(true, QString());
    });
    platform::prepareChild(*process, platform::ChildLife::EndsWithThisProgram);
    process->start(gifski, {QStringLiteral("--version")});
}

void connectRecordingService(RecordPanel *page, ControlCenter *hub)
{
    RecordingService &service = RecordingService::instance();
    probeGifski(page, hub);
    QObject::connect(page, &RecordPanel::stopRecordingRequested, &service, &RecordingService::stop);
    QObject::connect(&service, &RecordingService::recordingStarted, page, [page] { page->setRecordingState(true); });
    QObject::connect(&service, &RecordingService::recordingFinished, page, [page](const QString &path, qint64 bytes) {
        page->setRecordingState(false);
        page->setLastRecording(QStringLiteral("%1 · %2").arg(QFileInfo(path).fileName(), bytesize::forDisplay(bytes)));
    });
    QObject::connect(&service, &RecordingService::recordingFailed, page, [page] { page->setRecordingState(false); });
    QObject::connect(&service, &RecordingService::recordingDiscarded, page, [page] { page->setRecordingState(false); });
    QObject::connect(&service, &RecordingService::audioLevel, page, &RecordPanel::setAudioLevel);
    QObject::connect(page, &RecordPanel::inputMonitorRequested, page, [page](bool on, bool microphone) {
        RecordingService &svc = RecordingService::instance();
        bool monitoring = false;
        if (on)
            monitoring = svc.startInputMonitor(microphone ? AudioSourceKind::Microphone : AudioSourceKind::System);
        else
            svc.stopInputMonitor();
        page->setMonitoring(monitoring);
    });
}

} // namespace vorpix::app
