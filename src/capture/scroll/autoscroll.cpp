// Auto scroll: the scrolling capture turns the wheel itself at the centre of the
// rectangle, waits for the content to settle, stitches a frame and chooses the next
// step from the outcome, until the document ends, nothing moves, it keeps losing
// track, injection or capture fails, the size limit or the step limit is reached.
#include "capture/scroll/scrollcaptureservice.h"

#include "base/logger.h"
#include "desktop/winquery.h"
#include "platform/wheelinjection.h"

#include <QTimer>

#include <cmath>

namespace vorpix {

namespace {

// In notches, counted as positive numbers; scrolling forward passes them to injectWheel_()
// negated, stepping back passes them as they are.
constexpr int kFirstStepNotches = 2;
constexpr int kMaxStepNotches = 10;
constexpr int kMaxSteps = 600;

enum NextAction { ScrollForward = 0, StepBack = 1, End = 2 };

} // namespace

// Returns false without touching a running session when a precondition fails. If the first wheel
// turn fails, listeners still get a matching pair of running signals, true then false, followed by
// the stop reason.
bool ScrollCaptureService::startAutoScroll()
{
    if (!active || autoRunning || limitHit || !autoScrollSupported())
        return false;
    debounceTimer->stop();
    autoRunning = true;
    autoRealInput = false;
    autoRealInputTried = false;
    // A run stopped between the two halves of a step back leaves its forward notches here;
    // uncleared, they would be injected before the first frame.
    autoPendingNotches = 0;
    autoStepNotches = kFirstStepNotches;
    // The first step counts before it is injected, because the first stitch divides its advance by
    // this number.
    autoNotchesSinceStitch = kFirstStepNotches;
    autoStitchedFrames = 0;
    autoNoMotionStreak = 0;
    autoLostStreak = 0;
    autoSteps = 0;
    qCInfo(vpService).noquote() << "ScrollCapture · auto scroll start · region =" << region;
    emit autoScrollRunningChanged(true);
    if (injectWheel_(-kFirstStepNotches)) {
        settleTimer->start();
        return true;
    }
    endAutoScroll_(CannotInjectOrCapture, false);
    return false;
}

void ScrollCaptureService::stopAutoScroll()
{
    if (!autoRunning)
        return;
    qCInfo(vpService) << "ScrollCapture · auto scroll stopped by user";
    settleTimer->stop();
    autoRunning = false;
    emit autoScrollRunningChanged(false);
}

// The flag is cleared before the signals go out, so a slot that calls stopAutoScroll() finds
// nothing left to stop. Reason 0 sends no autoScrollStopped.
void ScrollCaptureService::endAutoScroll_(int reason, bool logLine)
{
    if (logLine)
        qCInfo(vpService).noquote() << "ScrollCapture · auto scroll stopped · reason =" << reason
                                    << "· stitched =" << autoStitchedFrames;
    if (!autoRunning)
        return;
    settleTimer->stop();
    autoRunning = false;
    emit autoScrollRunningChanged(false);
    if (reason != 0)
        emit autoScrollStopped(reason);
}

bool ScrollCaptureService::injectWheel_(int notches)
{
    const QPoint centre((region.left() + region.right()) / 2, (region.top() + region.bottom()) / 2);
    const QPoint point = winquery::logicalToPhysical(centre);
    if (!autoRealInput) {
        if (platform::postWheelAt(point, notches))
            return true;
        // One refused post switches the rest of the run to real input; marking it as tried also
        // rules out the second attempt in onAutoSettled_().
        autoRealInput = autoRealInputTried = true;
        qCInfo(vpService) << "ScrollCapture · auto · post failed → real input";
    }
    return platform::sendWheelAt(point, notches);
}

// Handles one turn: finish a step back or capture a frame, then inject the next wheel step and
// restart settleTimer, or end the run.
void ScrollCaptureService::onAutoSettled_()
{
    if (!active || !autoRunning)
        return;

    // Second half of a step back: the content has settled at the earlier place, so now go forward
    // and settle again before any frame is captured.
    if (autoPendingNotches > 0) {
        const int pending = autoPendingNotches;
        autoPendingNotches = 0;
        if (injectWheel_(-pending))
            settleTimer->start();
        else
            endAutoScroll_(CannotInjectOrCapture, false);
        return;
    }

    const int heightBefore = accumulatedHeight;
    int result = captureFrame(false);
    noteResult(StitchResult(std::clamp(result, 0, int(LimitReached))));
    // The run may have ended during the two calls above; going on would turn the wheel for a
    // stopped session.
    if (!active || !autoRunning)
        return;
    // Invalid has no case of its own below, so an out-of-range result ends the run through the
    // default branch.
    if (result < 0 || result > LimitReached)
        result = Invalid;

    const int h = frameHeight - std::max(0, footerRows);
    const int maxRows = std::max(1, maxStitchableScrollRows(h));
    ++autoSteps;

    NextAction next = ScrollForward;
    int endReason = 0;
    int step = 0, back = 0, forward = 0;
    int advanced = 0;
    if (autoSteps > kMaxSteps) {
        next = End;
        endReason = StepLimit;
    } else {
        switch (result) {
        case Stitched: {
            advanced = accumulatedHeight - heightBefore;
            const int notches = std::max(1, autoNotchesSinceStitch);
            ++autoStitchedFrames;
            autoNoMotionStreak = autoLostStreak = 0;
            // Aims for half of the stitchable rows, at most doubling the last step. With maxRows
            // 800 and 80 rows gained over 2 notches, a notch is worth 40 rows and the target is
            // 10, but the step becomes 4.
            const double rowsPerNotch = std::max(1.0, double(advanced) / double(notches));
            const int target = int(std::round(maxRows * 0.5 / rowsPerNotch));
            step = std::max(1, std::min({kMaxStepNotches, 2 * autoStepNotches, target}));
            autoStepNotches = autoNotchesSinceStitch = step;
            break;
        }
        case NoMotion:
            // The first still frame repeats the step, whose notches replace the ones that moved
            // nothing: 6 since the stitch with a step of 4 stays 6. A second in a row ends the
            // run.
            if (++autoNoMotionStreak == 1) {
                step = std::max(1, std::min(autoStepNotches, kMaxStepNotches));
                autoNotchesSinceStitch = std::max(0, autoNotchesSinceStitch - autoStepNotches) + step;
                autoStepNotches = step;
            } else {
                next = End;
                endReason = autoStitchedFrames > 0 ? ReachedEnd : NothingMoved;
            }
            break;
        case TooLittleMotion:
            autoNoMotionStreak = 0;
            step = std::clamp(2 * autoStepNotches, 1, kMaxStepNotches);
            // The small movement still counts towards the next stitch, so the doubled step is
            // added: 2 notches become 2 + 4 = 6.
            autoNotchesSinceStitch += step;
            autoStepNotches = step;
            break;
        case TrackingLost:
            // Only a stitched frame resets this count, so the third loss since the last stitch
            // ends the run even with other results in between.
            if (++autoLostStreak > 2) {
                next = End;
                endReason = LostTrack;
            } else {
                // Returns to where the last stitch was made, then goes forward half as far for
                // more overlap: 6 notches back, 3 forward. A single notch can't be halved and is
                // simply retried.
                back = autoNotchesSinceStitch;
                if (back > 1) {
                    forward = std::min(kMaxStepNotches, back / 2);
                } else {
                    back = forward = 1;
                }
                autoNoMotionStreak = 0;
                autoStepNotches = autoNotchesSinceStitch = forward;
                next = StepBack;
            }
            break;
        case LimitReached:
            next = End;
            endReason = SizeLimit;
            break;
        default:
            next = End;
            endReason = CannotInjectOrCapture;
            break;
        }
    }

    qCInfo(vpService).noquote() << "ScrollCapture · auto step" << autoSteps << "· result =" << result
                                << "· advanced =" << advanced << "· next action =" << int(next)
                                << "notches =" << (next == StepBack ? forward : step) << "back =" << back;

    switch (next) {
    case ScrollForward:
        if (injectWheel_(-step))
            settleTimer->start();
        else
            endAutoScroll_(CannotInjectOrCapture, false);
        return;
    case StepBack:
        if (injectWheel_(back)) {
            autoPendingNotches = forward;
            settleTimer->start();
        } else {
            endAutoScroll_(CannotInjectOrCapture, false);
        }
        return;
    case End:
        // NothingMoved means no frame was stitched, so the run can start over with fresh counters;
        // the tried flag limits this to once.
        if (endReason == NothingMoved && !autoRealInputTried) {
            // Posted wheel events that the window ignores: try once more with real input.
            autoRealInput = autoRealInputTried = true;
            qCInfo(vpService) << "ScrollCapture · auto · synthetic wheel moved nothing → real input";
            autoStepNotches = autoNotchesSinceStitch = kFirstStepNotches;
            autoStitchedFrames = autoNoMotionStreak = autoLostStreak = autoSteps = 0;
            if (injectWheel_(-kFirstStepNotches))
                settleTimer->start();
            else
                endAutoScroll_(CannotInjectOrCapture, false);
            return;
        }
        endAutoScroll_(endReason);
        return;
    }
}

} // namespace vorpix
