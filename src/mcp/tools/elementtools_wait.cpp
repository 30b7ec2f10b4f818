// Waiting on one window's pixels: until its content changes (wait_for_change, which
// returns the changed frame) or until it settles (wait_for_ui_idle), and the change
// grid both the waits and the click verification rest on.
#include "mcp/tools/elementtools_p.h"

#include "desktop/winquery.h"
#include "mcp/mcptargets.h"
#include "mcp/mcptools.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>

#include <algorithm>
#include <bit>

namespace vorpix::mcptools {

namespace {

constexpr int kFingerprintSide = kFingerprintGrid * 8; // 384 px: 8 × 8 pixels per cell
constexpr int kChangedLevels = 10;                      // 9 grey levels is still the same

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

QList<unsigned short> changeFingerprint(const QPixmap &image)
{
    if (image.isNull())
        return {};
    const QImage grey = image.toImage()
                            .scaled(kFingerprintSide, kFingerprintSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    if (grey.width() != kFingerprintSide || grey.height() != kFingerprintSide)
        return {};
    QList<unsigned short> cells;
    cells.reserve(kFingerprintCells);
    for (int row = 0; row < kFingerprintGrid; ++row) {
        for (int column = 0; column < kFingerprintGrid; ++column) {
            uchar darkest = 255;
            uchar brightest = 0;
            for (int y = row * 8; y < row * 8 + 8; ++y) {
                const uchar *line = grey.constScanLine(y);
                for (int x = column * 8; x < column * 8 + 8; ++x) {
                    darkest = std::min(darkest, line[x]);
                    brightest = std::max(brightest, line[x]);
                }
            }
            cells.append(static_cast<unsigned short>(darkest * 256 + brightest));
        }
    }
    return cells;
}

FingerprintDiff diffFingerprints(const QList<unsigned short> &before, const QList<unsigned short> &after)
{
    FingerprintDiff diff;
    if (before.isEmpty() || before.size() != after.size())
        return diff;
    int left = kFingerprintGrid, top = kFingerprintGrid, right = -1, bottom = -1;
    for (int i = 0; i < int(before.size()); ++i) {
        const int darkest = std::abs(int(before.at(i) >> 8) - int(after.at(i) >> 8));
        const int brightest = std::abs(int(before.at(i) & 0xff) - int(after.at(i) & 0xff));
        if (darkest < kChangedLevels && brightest < kChangedLevels)
            continue;
        ++diff.changedCells;
        const int row = i / kFingerprintGrid;
        const int column = i % kFingerprintGrid;
        left = std::min(left, column);
        right = std::max(right, column);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    }
    if (diff.changedCells > 0)
        diff.box = QRect(QPoint(left, top), QPoint(right, bottom));
    return diff;
}

QString changeLocationPhrase(const QRect &box)
{
    const int width = box.right() - box.left() + 1;
    const int height = box.bottom() - box.top() + 1;
    if (width * height > kFingerprintCells / 2 - 1)
        return QStringLiteral("most of the window (a full re-render / navigation, not a toast)");
    // The box's centre in thirds of the grid, in sums to stay in integers.
    const int v = box.top() + box.bottom();
    const int h = box.left() + box.right();
    const QString vertical = v <= 31 ? QStringLiteral("top") : v <= 63 ? QStringLiteral("middle") : QStringLiteral("bottom");
    const QString horizontal = h <= 31 ? QStringLiteral("left") : h <= 63 ? QStringLiteral("centre") : QStringLiteral("right");
    if (vertical == QLatin1String("middle") && horizontal == QLatin1String("centre"))
        return QStringLiteral("centre");
    return vertical + QLatin1Char('-') + horizontal;
}

quint64 brightnessHash(const QPixmap &image)
{
    if (image.isNull())
        return 0;
    const QImage thumb =
        image.toImage().scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    if (thumb.width() != 8 || thumb.height() != 8)
        return 0;
    int sum = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            sum += thumb.constScanLine(y)[x];
    const int mean = sum / 64;
    quint64 hash = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (thumb.constScanLine(y)[x] >= mean)
                hash |= quint64(1) << (y * 8 + x);
    return hash;
}

namespace elementtools {

QPixmap captureInPlace(quint64 hwnd, bool settle, FrameConfidence *confidence)
{
    return ScreenCaptureService::instance().captureWindow(hwnd, confidence,
                                                          settle ? FramePolicy::SettleInPlace : FramePolicy::SingleFrame);
}

QString minimisedTargetText(const winquery::WindowInfo &window)
{
    return QStringLiteral("The window \"%1\" (hwnd=%2) is MINIMISED, so there is nothing on screen to look at — it was "
                          "left minimised and nothing was captured (capturing it would restore it). If you meant to "
                          "watch or read it, bring it back first with activate_window{hwnd:%2}.")
        .arg(window.title, QString::number(window.hwnd));
}

namespace {

bool goneOrHidden(const winquery::WindowInfo &info)
{
    return info.hwnd == 0 || info.minimized || !info.visible;
}

QString closedOrMinimisedText(qint64 afterMs, const QString &title)
{
    return QStringLiteral("CHANGED after %1ms — the window \"%2\" was CLOSED or MINIMISED (no image: capturing it would "
                          "restore it, undoing exactly what just happened). If you clicked something that closes or "
                          "hides the window, this is the confirmation it worked.")
        .arg(QString::number(afterMs), title);
}

} // namespace

QJsonObject toolWaitForChange(const QJsonObject &args)
{
    winquery::WindowInfo window;
    QString error;
    QString note;
    if (!resolveTargetWindow(args, &window, &error, &note))
        return mcpError(error);
    const int timeoutMs = std::clamp(argInt(args, "timeout_ms", 6000), 300, 30000);
    const int settleArg = argInt(args, "settle_ms", 250);
    const int threshold = std::clamp(argInt(args, "min_changed_cells", 8), 1, kFingerprintCells);
    // A minimised target is answered as it is: a capture would restore it.
    if (window.minimized)
        return mcpOkText(minimisedTargetText(window) + note);

    const qint64 t0 = nowMs();
    const QList<unsigned short> baseline = changeFingerprint(captureInPlace(window.hwnd, false));
    if (baseline.isEmpty())
        return mcpError(QStringLiteral("Could not capture a baseline frame for \"%1\" (hwnd=%2) — the window may have "
                                       "closed.")
                            .arg(window.title, QString::number(window.hwnd)));
    int samples = 1;
    bool changed = false;
    FingerprintDiff diff;
    qint64 detectedMs = 0;
    while (nowMs() - t0 < timeoutMs) {
        sleepResponsive(60);
        ++samples;
        if (goneOrHidden(winquery::windowInfo(window.hwnd)))
            return mcpOkText(closedOrMinimisedText(nowMs() - t0, window.title));
        const QList<unsigned short> current = changeFingerprint(captureInPlace(window.hwnd, false));
        if (current.isEmpty())
            continue;
        // Always against the baseline: a slow fade still adds up to a change.
        const FingerprintDiff d = diffFingerprints(baseline, current);
        if (d.changedCells >= threshold) {
            changed = true;
            diff = d;
            detectedMs = nowMs() - t0;
            break;
        }
    }
    int settleMs = 0;
    if (changed && settleArg > 0) {
        settleMs = std::min(settleArg, 3000);
        sleepResponsive(settleMs);
    }
    if (goneOrHidden(winquery::windowInfo(window.hwnd)))
        return mcpOkText(closedOrMinimisedText(nowMs() - t0, window.title));
    FrameConfidence confidence = FrameConfidence::Stable;
    const QPixmap frame = captureInPlace(window.hwnd, true, &confidence);
    if (frame.isNull())
        return mcpError(QStringLiteral("Change detection finished but the final capture failed."));
    const qint64 totalMs = nowMs() - t0;

    QString text;
    if (changed) {
        text = QStringLiteral("CHANGED after %1ms — %2% of \"%3\" changed, concentrated at the %4. The image above was "
                              "taken a further %5ms later so any fade-in animation had finished: a toast / snackbar / "
                              "notification here should be fully opaque and readable. (%6ms total, %7 samples.)")
                   .arg(QString::number(detectedMs), QString::number(diff.changedCells * 100.0 / kFingerprintCells, 'f', 1),
                        window.title, changeLocationPhrase(diff.box), QString::number(settleMs),
                        QString::number(totalMs), QString::number(samples));
    } else {
        text = QStringLiteral("NO CHANGE in \"%1\" within %2ms (%3 samples) — this is the window as it looks now. Two "
                              "readings, check the image before picking one: (a) nothing happened — the action never "
                              "reached the app, or it is still waiting on a slow request (retry with a larger "
                              "timeout_ms); (b) it had ALREADY happened before this tool captured its baseline — if the "
                              "popup/result you were looking for is visible in this image, that is what occurred, not a "
                              "failure.")
                   .arg(window.title, QString::number(timeoutMs), QString::number(samples));
    }
    if (confidence == FrameConfidence::Blank)
        text += QStringLiteral("\n\n⚠ FRAME WARNING: the final capture came back as one flat colour — for a "
                               "Chromium or Electron window that usually means a DROPPED FRAME, not an empty UI. "
                               "Verify with list_ui_elements before concluding anything from this image.");
    text += note;
    return {{QStringLiteral("content"), QJsonArray{pixmapToImageContent(frame), textContent(text)}}};
}

QJsonObject toolWaitForUiIdle(const QJsonObject &args)
{
    winquery::WindowInfo window;
    QString note;
    if (hwndArg(args) != 0 || !args.value(QStringLiteral("title_contains")).toString().trimmed().isEmpty()) {
        QString error;
        if (!resolveTargetWindow(args, &window, &error, &note))
            return mcpError(error);
    } else {
        window = winquery::foregroundWindow();
        if (window.hwnd == 0)
            return mcpError(QStringLiteral("No foreground window to wait on — pass 'hwnd' (from list_visible_windows)."));
        note = QStringLiteral("\n\nNOTE — no hwnd/title_contains given, so the FOREGROUND window \"%1\" (hwnd=%2) was "
                              "used.")
                   .arg(window.title, QString::number(window.hwnd));
    }
    const int timeoutMs = std::clamp(argInt(args, "timeout_ms", 3000), 200, 15000);
    const int stableMs = std::clamp(argInt(args, "stable_ms", 350), 100, 5000);
    // Identical frames settle sooner than frames that differ by a bit or two.
    const int exactQuietMs = std::max(120, stableMs / 2);

    const qint64 t0 = nowMs();
    int samples = 0;
    bool havePrevious = false;
    quint64 previous = 0;
    bool streak = false;
    bool exact = false;
    qint64 streakStart = 0;
    bool settled = false;
    for (;;) {
        const qint64 sampleAt = nowMs();
        // A minimised window is left so: a capture would restore it.
        if (winquery::windowInfo(window.hwnd).minimized)
            return mcpOkText(minimisedTargetText(window) + note);
        const QPixmap frame = captureInPlace(window.hwnd, false);
        ++samples;
        if (!frame.isNull()) {
            const quint64 hash = brightnessHash(frame);
            if (!havePrevious) {
                previous = hash;
                havePrevious = true;
            } else {
                const int bits = std::popcount(hash ^ previous);
                if (bits > 2) {
                    streak = false;
                    exact = false;
                } else if (!streak) {
                    streak = true;
                    streakStart = sampleAt;
                    exact = bits == 0;
                } else if (bits == 0 && exact) {
                    settled = sampleAt - streakStart >= exactQuietMs;
                } else {
                    exact = false;
                    settled = sampleAt - streakStart >= stableMs;
                }
                if (!settled)
                    previous = hash;
            }
        }
        if (settled || sampleAt - t0 >= timeoutMs)
            break;
        sleepResponsive(samples <= 2 ? 45 : 90);
    }
    const qint64 elapsed = nowMs() - t0;
    return mcpOkText(
        QStringLiteral("%1 for window \"%2\" after %3ms (%4 samples). %5%6")
            .arg(settled ? QStringLiteral("UI SETTLED") : QStringLiteral("TIMEOUT — still changing"), window.title,
                 QString::number(elapsed), QString::number(samples),
                 settled ? QStringLiteral("Safe to screenshot now.")
                         : QStringLiteral("It kept changing until timeout; a screenshot may catch mid-animation. "
                                          "Consider a larger timeout_ms."),
                 note));
}

} // namespace elementtools

} // namespace vorpix::mcptools
