#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QImage;
class QPixmap;
class QWidget;

namespace vorpix {

class CaptureManager;
class ControlCenter;
class PinManager;
class PinsPanel;

namespace app {

// What the hub needs of the start function: its two managers and the flows it
// reaches only through callbacks. Every callback must be set.
struct HubDeps {
    CaptureManager *captureManager = nullptr;
    PinManager *pinManager = nullptr;
    std::function<void(int tab)> openSettingsTab;
    std::function<void()> startRecording;
    std::function<void(const QString &scope)> startRecordingIn;
    std::function<void()> startScrollCapture;
    std::function<void()> startScreenAnnotation;
    std::function<void(QWidget *anchor)> pickAndCaptureWindow;
    std::function<void()> refreshSummaries;
    // Only the start page's MCP line (it follows every call of an outside client).
    std::function<void()> refreshMcpSummary;
    std::function<void()> applyCloseAction;
    std::function<void()> pinFromClipboard;
    // A new editor window on an image (the history page's "edit").
    std::function<void(const QPixmap &image)> openEditor;
};

// The hub window and its pages while they live; empty otherwise. GUI thread.
extern QPointer<ControlCenter> hubGuard;
extern QPointer<QWidget> hubHistoryPanel;
extern QPointer<QWidget> hubWorkflowPanel;
extern QPointer<QWidget> hubMcpPanel;
extern QPointer<QWidget> hubSandboxPanel;
extern QPointer<PinsPanel> hubPinsPanel;
extern QPointer<QWidget> hubRecordPanel;
extern QPointer<QWidget> hubSettingsPanel;

// Creates the hub and its wiring on first use, then (every call) refreshes the start
// page's summaries and brings the window to the front, at the page of `pageKey` when
// one is given (in place before the window shows, so the window's first paint is that
// page). Every other page is built and wired when it is first shown.
void ensureControlCenter(const HubDeps &deps, const QString &pageKey = QString());

// Refills the pins page from the pin manager and the stored pin sessions; nothing
// while the page or the manager is gone.
void syncPinsPage(PinManager *pins);

// Keeps an image of the hidden desktop that the user asked for on the sandbox page in
// the history, as the user's capture, and says so in a toast; a null image is ignored.
void keepHiddenDesktopImage(const QImage &image, const QString &label);

// The hotkey summary of the status bar: "%n 个全局热键已注册", or how many of `total`
// are registered and why the others are not: `refused` of them the program's own key
// rule never registers, the rest are taken by other programs.
QString hotkeySummaryText(int registered, int total, int refused = 0);

} // namespace app
} // namespace vorpix
