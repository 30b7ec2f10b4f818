#pragma once

#include "platform/vdesk.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;
class QTreeWidget;

namespace vorpix {

namespace ui {
class Badge;
class Banner;
class Button;
class Card;
class Empty;
} // namespace ui

// The control center's page of the isolated desktop (the hidden desktop service): it
// starts, stops and restarts the desktop, launches programs into it, lists its windows
// with four actions each, previews the selected window every two seconds while the
// page is visible, and hands window screenshots to its owner (saveImageRequested); it
// stores nothing itself. Every desktop operation is a bounded blocking call of the
// service on the GUI thread.
class SandboxPanel : public QWidget {
    Q_OBJECT
public:
    explicit SandboxPanel(QWidget *parent = nullptr);
    ~SandboxPanel() override;

    static bool isSupported();
    static QString panelStyleSheet();
    void applyTheme();
    void refreshIcons();
    static int actionableControlCount(const QWidget *root);
    // "mm:ss" below an hour, else "h:mm:ss"; "--:--" for an invalid or future start.
    static QString formatUptime(const QDateTime &start, const QDateTime &now = QDateTime::currentDateTime());

    void refreshStatus();
    void refreshSummary();
    void refreshWindows();
    void refreshPreview();
    void setPreviewPaused(bool paused);
    void updatePreviewDot();
    bool isRunningNow() const;
    bool previewIsLive() const;
    vdesk::DeskWindow selectedWindow() const;

    void startDesktop();
    void stopDesktop();
    void restartDesktop();
    void launchPath(const QString &path, const QStringList &arguments = {});
    void launchTyped();
    // What the launch field holds: the program and its arguments, or why the text
    // cannot be read as a command (a quote left open).
    struct Command {
        QString program;
        QStringList arguments;
        QString problem;
    };
    static Command commandOf(const QString &typed);
    void browseForExe();

    // Render states the service is not in (for the gallery and the state walk).
    void renderStateForTest(bool running, bool restore);
    void renderPreviewStateForTest(bool running, bool paused, bool ok);
    void walkAllVisualStates();

    // The quick-launch table: label (translated in this class's context) and program.
    struct QuickApp {
        const char *label;
        const char *exe;
    };
    static const QList<QuickApp> &quickApps();

Q_SIGNALS:
    void mcpPageRequested();
    void saveImageRequested(const QImage &image, const QString &title);
    void summaryChanged(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ui::Card *buildStatusCard();
    ui::Banner *buildIntroBanner();
    ui::Card *buildLauncherCard();
    ui::Card *buildWindowsCard();
    ui::Banner *buildLimitBanner();
    ui::Card *buildPreviewCard();
    ui::Card *buildCleanCard();
    static QString isolationNote();
    ui::Empty *buildUnsupportedPage();
    QWidget *buildRowActions(const vdesk::DeskWindow &window);
    void uptimeTick();
    // Reads the window list again after a launch until a window of `pid` is in it.
    static constexpr int kLaunchReads = 15;
    void followLaunch(quint64 pid, int readsLeft);
    void captureSelected();
    void handOverPreview();
    void rowScreenshot(quint64 hwnd);
    void rowBringToFront(quint64 hwnd);
    void rowReadElements(quint64 hwnd, const QString &title);
    void rowClose(quint64 hwnd, const QString &title);

    ui::Card *statusCard = nullptr;
    QLabel *statusDot = nullptr;
    QLabel *statusIcon = nullptr;
    QLabel *statusTitle = nullptr;
    QLabel *statusLine = nullptr;
    QLabel *uptimeValue = nullptr;
    QLabel *windowCountValue = nullptr;
    QLabel *processCountValue = nullptr;
    ui::Button *restartButton = nullptr;
    ui::Button *startStopButton = nullptr;
    QLineEdit *pathEdit = nullptr;
    ui::Button *launchButton = nullptr;
    QTreeWidget *windowTable = nullptr;
    ui::Badge *windowCountBadge = nullptr;
    ui::Button *refreshButton = nullptr;
    ui::Button *captureButton = nullptr;
    ui::Empty *windowsEmpty = nullptr;
    QList<vdesk::DeskWindow> windows;
    QLabel *previewImageLabel = nullptr;
    QLabel *previewTag = nullptr;
    QLabel *previewNote = nullptr;
    QLabel *previewDot = nullptr;
    ui::Button *pauseButton = nullptr;
    ui::Button *zoomButton = nullptr;
    ui::Button *saveButton = nullptr;
    QTimer *previewTimer = nullptr;
    QTimer *uptimeTimer = nullptr;
    bool previewPaused = false;
    bool previewOk = false;
    QImage previewImage;
    bool testRunning = false;
    bool testOverride = false;
    QWidget *contentRoot = nullptr;

    friend class TestSandboxPanel;
};

} // namespace vorpix
