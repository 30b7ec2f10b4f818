#pragma once

#include "widgets/iconfactory.h"

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QScreen;
class QScrollArea;
class QStackedWidget;

namespace vorpix {

namespace platform {
class WindowMemory;
} // namespace platform

namespace ui {
class Banner;
class Button;
class Kbd;
class TitleBar;
} // namespace ui

// The sheet that holds the hub's pages: its corner overlay paints the rounded corners
// against the window tint, so the window itself stays opaque.
class HubSheet : public QFrame {
    Q_OBJECT
public:
    class Corners : public QWidget {
    public:
        explicit Corners(QWidget *parent);

    protected:
        void paintEvent(QPaintEvent *event) override;
    };

    explicit HubSheet(QWidget *parent = nullptr);
    Corners *corners() const { return m_corners; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Corners *m_corners = nullptr;
};

// A recent capture's picture: covers its box, centred, in a rounded frame.
class ThumbImage : public QWidget {
public:
    explicit ThumbImage(const QPixmap &pixmap, QWidget *parent = nullptr);
    QPixmap pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
};

// A label that elides its text in the middle to its full width.
class ElideLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The hub window: a navigation rail, a title bar that is also the page head, and a
// rounded sheet with a stack of nine pages and a status bar. Its owner (the hub
// wiring) installs the real pages, connects the requests and pushes the summaries;
// the window itself only emits signals and switches pages. It never closes or deletes
// itself: closing hides it or asks the owner to quit.
class ControlCenter : public QWidget {
    Q_OBJECT
public:
    enum class Page : int { Start = 0, History = 1, Record = 2, Pins = 3, Ai = 4, Workflow = 5, Sandbox = 6, Mcp = 7, Settings = 8 };
    Q_ENUM(Page)
    enum class CloseAction : int { MinimizeToTray = 0, Quit = 1, Ask = 2 };
    Q_ENUM(CloseAction)
    enum class TagKind : int { None = 0, Ai = 1, Recording = 2, Favorite = 3 };
    Q_ENUM(TagKind)

    // One row of the page table; the table's order is the rail's and the stack's.
    struct NavSpec {
        Page page;
        const char *key;
        const char *label;
        const char *group; // non-null: a divider above the entry
        bool pushDown;     // this and every later entry sit at the bottom of the rail
        IconFactory::Kind icon;
    };

    struct NavEntry {
        Page page;
        QPushButton *button;
        QLabel *badge;
        QLabel *text;
    };

    // One recent capture on the start page.
    struct RecentItem {
        QString path; // empty: not clickable
        QString title;
        QString timeText;
        QString tagText; // empty: no tag
        TagKind tag = TagKind::None;
        QPixmap thumbnail;
    };

    explicit ControlCenter(QWidget *parent = nullptr);
    ~ControlCenter() override;

    static const QList<NavSpec> &navSpecs();
    // The page whose key equals the trimmed key, ignoring case; Start otherwise.
    static Page pageFromKey(const QString &key);
    // The keys of the pages, in the rail's order ("start", "history", …).
    static QStringList pageKeys();
    // The first size: 78 % × 92 % of the available area, at most 1600 × 902; with no
    // screen at all 1120 × 720. A null screen means the one under the cursor.
    static QSize initialWindowSize(QScreen *screen);
    // The same rule for an available area of this size.
    static QSize initialSizeFor(const QSize &available);
    static QString hubStyleSheet();
    static QScrollArea *makePageScroll(QWidget *content);
    static QWidget *buildBlankSlot();

    // Where a page is built: a page made as a child of it is put in place without being
    // moved (moving a page of a thousand controls under the hub's style sheet resolves
    // every control's style again, which costs as much as building it).
    QWidget *pageParent() const;
    void setPageWidget(Page page, QWidget *widget);
    bool hasPageWidget(Page page) const;
    QWidget *pageWidget(Page page) const;
    QWidget *placeholder(Page page) const;
    void setPageSubtitle(Page page, const QString &text);
    void setPageHeadWidget(Page page, QWidget *widget);
    void addTitleBarTrailing(QWidget *widget);
    void setNavBadge(Page page, const QString &text);

    void showPage(Page page);
    Page currentPage() const { return m_current; }
    void bringToFront();

    // The keys of the global hotkeys that the hub's texts name, as the settings write
    // them ("Ctrl+F6"); empty for an action without a hotkey. The owner pushes them
    // again whenever a hotkey changes.
    struct HotkeyTexts {
        QString captureRegion = QStringLiteral("F6");
        QString captureFullscreen = QStringLiteral("Ctrl+F6");
        QString screenAnnotate = QStringLiteral("Ctrl+F7");
        QString pasteAsPin = QStringLiteral("F7");
        QString hidePins = QStringLiteral("F8");
        QString restorePins = QStringLiteral("F9");
        QString killSwitch = QStringLiteral("Ctrl+Alt+Esc");
        bool operator==(const HotkeyTexts &) const = default;
    };
    void setHotkeyTexts(const HotkeyTexts &keys);
    const HotkeyTexts &hotkeyTexts() const { return m_hotkeys; }

    void setHotkeySummary(const QString &text);
    void setPanelSummary(const QString &text);
    void setPinSummary(const QString &text);

    // Start page.
    void setLibrarySummary(const QString &text);
    void setRecordingDetail(const QString &text);
    void setRecordingHotkey(const QString &hotkey);
    void setRecentItems(const QList<RecentItem> &items);
    // How far outside AI clients are: none configured, a client's configuration
    // written but no call of one seen yet, or calls arriving.
    enum class McpLink { None, Configured, Connected };
    void setMcpSummary(McpLink link, const QString &detail);
    void setSandboxState(bool running, const QString &detail);
    void setWorkflowSummary(int count, const QString &detail);
    void setAutomationState(bool armed, int secondsLeft);

    CloseAction closeAction = CloseAction::MinimizeToTray;

    bool hasHeightForWidth() const override { return false; }
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void captureRegionRequested();
    void captureFullScreenRequested();
    void captureWindowRequested();
    void captureDelayedRequested(int seconds);
    void scrollCaptureRequested();
    void screenAnnotateRequested();
    void recordingRequested();
    void openSaveDirRequested();
    void settingsRequested(int tab);
    void openItemRequested(const QString &path);
    void openImageRequested();
    void extendArmRequested();
    void disarmRequested();
    void mcpHelpRequested();
    void mcpSelfTestRequested();
    void workflowHotkeyListRequested();
    void workflowHelpRequested();
    void quitRequested();
    void pageForwardRequested(vorpix::ControlCenter::Page p);
    void pageAttachRequested(vorpix::ControlCenter::Page p);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static int indexOf(Page page);
    QWidget *buildRail();
    QWidget *buildStubPage(Page page);
    QScrollArea *buildStartPage();
    QPushButton *makeActionCard(IconFactory::Kind kind, const QString &title, const QString &hint, bool primary,
                                bool isNew, const char *description, int tone, bool keyChip);
    QFrame *makeStatusCard(IconFactory::Kind kind, const QString &title, const QString &detail, bool ok, bool first);
    QFrame *makeThumbCard(const RecentItem &item);
    void openDelayMenu(QWidget *card);
    void rebuildStatusRows();

    void updateHead(Page page);
    void refreshNavSelection();
    void refreshNavIcons();
    void refreshPageIcons();
    void refreshDots();
    void refreshTagSizes();
    void applyTheme();

    void holdMinimumOnScreen();
    int contentWidthDeficit() const;
    bool userShrunkWindow() const;
    Q_INVOKABLE void growToFitContent(int passes);
    void queueGrow();
    bool needsPlacement() const;

    ui::TitleBar *m_titleBar = nullptr;
    QWidget *m_rail = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_headTitle = nullptr;
    QLabel *m_headDesc = nullptr;
    QHBoxLayout *m_headActions = nullptr;
    QFrame *m_headSep = nullptr;
    QLabel *m_hotkeyLabel = nullptr;
    QLabel *m_panelLabel = nullptr;
    QLabel *m_pinLabel = nullptr;
    QList<NavEntry> m_nav;
    QList<QWidget *> m_pageWidgets;
    QList<QWidget *> m_placeholders;
    QList<QString> m_subtitles;
    QList<QPointer<QWidget>> m_headWidgets;
    QList<QPointer<QWidget>> m_headWidgetParents;

    QWidget *m_recentGrid = nullptr;
    QLabel *m_libraryBadge = nullptr;
    ui::Banner *m_automationBanner = nullptr;
    QWidget *m_statusRows = nullptr;
    QLabel *m_recordingDetail = nullptr;
    ui::Button *m_startRecording = nullptr;
    ui::Button *m_sandboxButton = nullptr;
    QString m_recordingHotkey;
    HotkeyTexts m_hotkeys;
    // The key chips of the start page's action cards, by the card's accessible description.
    QHash<QString, QPointer<ui::Kbd>> m_actionChips;
    bool m_automationArmed = false;
    int m_automationSecondsLeft = 0;
    QList<RecentItem> m_recentItems;
    QString m_mcpDetail;
    QString m_sandboxDetail;
    QString m_workflowDetail;
    McpLink m_mcpLink = McpLink::None;
    bool m_sandboxRunning = false;
    int m_workflowCount = 0;

    Page m_current = Page::Start;
    bool m_placed = false;
    platform::WindowMemory *m_memory = nullptr;
    QSize m_lastAutoSize;
};

} // namespace vorpix
