// Region capture requests: opening one region overlay per screen, the delayed
// capture and the overlay's save-as dialog.
//
// Seam: the region overlay is not part of this build yet. Until it arrives these
// requests log that they cannot run and leave everything as it was; an AI-chat attach
// request answers with no image so the chat does not wait for one.

#include "capture/capturemanager.h"

#include "app/logger.h"

namespace vorpix {

namespace {

void logRegionUnavailable(const char *request)
{
    qCWarning(vpCapture).noquote() << "Region capture not available in this build ·" << request;
}

} // namespace

void CaptureManager::requestRegion()
{
    logRegionUnavailable("requestRegion");
    intent = IntentCapture;
}

void CaptureManager::requestDelayed(int seconds)
{
    Q_UNUSED(seconds)
    logRegionUnavailable("requestDelayed");
}

void CaptureManager::requestRegionForOcr()
{
    intent = IntentOcr;
    requestRegion();
}

void CaptureManager::requestRegionForAi()
{
    intent = IntentAi;
    requestRegion();
}

void CaptureManager::requestRegionForAiAttach()
{
    intent = IntentAiAttach;
    requestRegion();
    emit aiAttachRequested(QPixmap());
}

void CaptureManager::requestRegionForAnnotate()
{
    intent = IntentAnnotate;
    requestRegion();
}

void CaptureManager::requestRegionForPin()
{
    intent = IntentPin;
    requestRegion();
}

void CaptureManager::requestRegionForGifRecording()
{
    intent = IntentRecording;
    requestRegion();
}

void CaptureManager::requestRegionForScrollCapture()
{
    intent = IntentScrollCapture;
    requestRegion();
}

QString CaptureManager::savePixmap(const QPixmap &shot, bool saveAs, const QString &sourceLabel, bool announce)
{
    Q_UNUSED(shot)
    Q_UNUSED(saveAs)
    Q_UNUSED(sourceLabel)
    Q_UNUSED(announce)
    logRegionUnavailable("savePixmap");
    return {};
}

void CaptureManager::onOverlaySaveRequested(const QPixmap &pixmap)
{
    Q_UNUSED(pixmap)
    logRegionUnavailable("onOverlaySaveRequested");
    recordLastRegionFrom_(sender());
    dismissAllOverlays();
    intent = IntentCapture;
}

} // namespace vorpix
