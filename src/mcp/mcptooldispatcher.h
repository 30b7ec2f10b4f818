#pragma once

#include "base/singleton.h"

#include <QJsonArray>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vorpix {

// One MCP tool: what clients see of it and the handler that runs it.
struct ToolSpec {
    QString name;
    QString description;
    QJsonObject inputSchema;
    int kind = 0; // 0 reads, 1 changes state without driving the desktop, 2 drives the desktop
    std::function<QJsonObject(const QJsonObject &args)> handler;
    bool screen = false;      // captures the screen: screenshot switch, marker hidden first
    // Hands over what the user's screen or screenshot history shows without capturing
    // anything now (window titles, element names, recognised text, stored pictures):
    // screenshot switch.
    bool readsScreen = false;
    bool recording = false;   // starts a screen recording: recording switch
    bool destructive = false; // "destructiveHint" of kind 1
    bool imageOutput = false; // accepts "max_edge" and "image_format"
    bool humanPreview = false; // images for a person watching; left out of the chat catalogues
    // For a tool of kind 1: what of the user's own a call with these arguments would
    // remove ("shot id=5, a capture of the user's whose only copy the history holds"),
    // or empty when it acts on the program's own data only. Such a call needs the grant
    // of every tool that changes what the user owns.
    std::function<QString(const QJsonObject &args)> usersOwn;
};

// Tests: how often the watchdog of a running call looks, and after how long it warns.
void setDispatchWatchdogTimingForTesting(int beatMs, int warnMs);

ToolSpec destructive(ToolSpec spec);
ToolSpec humanPreview(ToolSpec spec);
ToolSpec readsScreen(ToolSpec spec);
ToolSpec withImageOutput(ToolSpec spec);

// The registry of every MCP tool of the main program and the only road by which one
// runs. Tool families register their specifications at start (registerBuiltinTools);
// the bridge, the AI chat and the workflow player call dispatch(), which applies the
// user's permission gates in a fixed order, runs the handler on the GUI thread,
// strips the private result keys and writes one audit row per call.
class McpToolDispatcher : public QObject, public Singleton<McpToolDispatcher> {
    Q_OBJECT
    friend class Singleton<McpToolDispatcher>;

public:
    // The marker of desktop actions; an empty callback is not called.
    struct ActionOverlayHooks {
        // Marks `rect`, or `point` when `rect` is not valid, with a verb and a detail.
        std::function<void(const QRect &rect, const QPoint &point, const QString &verb, const QString &detail)>
            show;
        std::function<void(bool ok, const QString &text)> result;
        std::function<void()> hide;
        // Automation waits for the user (`on`); `usersReplay`: it is the user's own replay.
        std::function<void(bool on, bool usersReplay)> yielding;
    };

    // Replaces all four marker callbacks; members left empty become empty.
    static void setActionOverlayHooks(ActionOverlayHooks hooks);
    static ActionOverlayHooks &actionOverlayHooks();

    // Text recognition lent by the main program: the lines of an image, waited for
    // at most `timeoutMs`. True when the engine answered (the list may be empty).
    struct OcrTextBox {
        QString text;
        QRect rect; // pixels of the given image
    };
    using OcrHook = std::function<bool(const QPixmap &image, QList<OcrTextBox> *boxes, QString *error, int timeoutMs)>;
    static void setOcrHook(OcrHook hook);
    static OcrHook &ocrHook();

    // One window of the hidden background desktop.
    struct BgWindow {
        quint64 hwnd = 0;
        QString title;
        QRect rect; // physical pixels
        quint64 pid = 0;
    };
    // One clickable element of a hidden-desktop window; its id is valid only until
    // the next `elements` call of the same desktop.
    struct BgElement {
        QString id;
        QString name;
        QString controlType;
        QStringList patterns;
        bool enabled = false;
    };
    // The hidden background desktop, lent by the main program. Every member blocks
    // the GUI thread until the desktop's worker answers.
    struct BackgroundHooks {
        std::function<bool()> available;
        std::function<bool()> running;
        // Why the desktop stopped by itself (its server ended); empty otherwise.
        std::function<QString()> lostReason;
        std::function<bool(QString *error)> start;
        std::function<void()> stop;
        std::function<quint64(const QString &program, const QStringList &args, QString *error)> launch;
        std::function<QList<BgWindow>()> windows;
        std::function<QImage(quint64 hwnd, QString *error)> screenshot;
        std::function<QList<BgElement>(quint64 hwnd, int limit, QString *error)> elements;
        std::function<bool(const QString &id, QString *method, QString *error)> clickElement;
        std::function<bool(const QString &id, const QString &text, QString *error)> setElementText;
        // Window-relative physical pixels; button 0 left, 1 right, 2 middle.
        std::function<bool(quint64 hwnd, int x, int y, int button, bool doubleClick, QString *error)> clickPoint;
        std::function<bool(quint64 hwnd, int x, int y, int steps, bool horizontal, QString *error)> scroll;
        std::function<bool(quint64 hwnd, const QString &key, bool ctrl, bool shift, bool alt, int repeat,
                           QString *error)>
            pressKey;
        std::function<bool(quint64 hwnd, const QString &text, QString *error)> typeText;
    };
    static void setBackgroundHooks(BackgroundHooks hooks);
    static BackgroundHooks &backgroundHooks();

    // The screen recorder, lent by the recording flow.
    struct RecordingHooks {
        // True while a recording runs, with its figures; false with every given
        // out-value zeroed when none runs.
        std::function<bool(int *elapsedMs, int *frames, bool *paused, bool *startedByMcp)> status;
        std::function<bool(const QRect &region, bool mp4, int maxSeconds, QString *error)> start;
        // Stops, waits at most `timeoutMs` for the file; historyId <= 0 when it has none.
        std::function<bool(int timeoutMs, QString *path, qint64 *bytes, int *durationMs, qint64 *historyId,
                           QString *error)>
            stop;
    };
    static void setRecordingHooks(RecordingHooks hooks);
    static RecordingHooks &recordingHooks();

    void registerTool(ToolSpec spec);
    bool hasTool(const QString &name) const;
    bool isHumanPreview(const QString &name) const;
    bool pinShotConnected() const;
    void registerBuiltinTools();
    QJsonObject errorResult(const QString &text) const;
    int depth() const { return m_depth; }

    // Catalogues, in registration order.
    QJsonArray toolsList() const;
    QJsonArray toolsListForClaude() const;
    QJsonArray toolsListForOpenAiChat() const;
    QJsonArray toolsListForOpenAi() const;

    // Shrinks (max_edge) or re-encodes (image_format) the images of a result, with a
    // note per shrunk image; other content and members stay.
    static QJsonObject applyImageOutputOptions(const QJsonObject &result, const QJsonObject &args);

    // Never throws; refusals and failures are results with "isError".
    QJsonObject dispatch(const QString &caller, const QString &tool, const QJsonObject &args);
    // The answer to a call that cannot start while another one runs (the bridge gives
    // it to a request that waited too long), audited as such.
    QJsonObject refuseAsBusy(const QString &caller, const QString &tool, const QJsonObject &args);
    // A call its caller refuses before it reaches the gates (the chat's own bounds):
    // the refusal `text` ("Refused: …"), audited as denied with `detail`.
    QJsonObject refuseCall(const QString &caller, const QString &tool, const QJsonObject &args, const QString &detail,
                           const QString &text);
    // The most a call's arguments may take, as compact JSON in UTF-8 bytes; a larger
    // call is refused before it reaches its tool.
    static constexpr qsizetype kMaxArgumentBytes = 256 * 1024;
    // How soon a call refused for keys held down may be tried again.
    static constexpr int kHeldKeysRetryMs = 150;
    // The refusal of a call whose arguments take `bytes`, past that bound.
    static QString oversizedArgumentsText(qsizetype bytes);
    // Whether the tool captures the screen (the screenshot switch's own tools).
    bool capturesScreen(const QString &name) const;

    // The screenshot history as MCP resources. Both are audited; a read needs the
    // screenshot switch, and without it the list leaves out recognised text.
    QJsonArray resourcesList(int limit, const QString &caller = QStringLiteral("external_mcp"));
    QJsonObject resourceRead(const QString &uri, const QString &caller = QStringLiteral("external_mcp"));

    // One audit row (screen previews of one caller share one).
    void audit(const QString &caller, const QString &tool, const QJsonObject &args, const QString &detail,
               const QString &verdict, const QJsonObject &result);
    // The row of a call that acts (kind 1 or 2), written before it runs with the
    // verdict "pending": its id, or 0 with the reason in `why` (the call is then refused).
    qint64 auditBeforeActing(const QString &caller, const QString &tool, const QJsonObject &args, QString *why);
    // Gives that row the call's outcome.
    void auditOutcome(qint64 row, const QString &detail, const QString &verdict, const QJsonObject &result);
    // The refusal of an acting call whose row could not be written, for `why`.
    static QString unauditedRefusalText(const QString &why);
    QString summarizeForAudit(const QJsonObject &result) const;
    static QByteArray auditThumbFrom(const QJsonObject &result);
    // The arguments as the audit stores them: typed and clipboard texts as their
    // length only, the whole cut to 300 characters plus "…".
    static QString auditParams(const QString &tool, const QJsonObject &args);

    // The grant a desktop-driving call needs, in one place for every road that drives
    // the desktop for an AI: the automation switch, then "always allow" or a running
    // time-limited grant, or a grant given to this caller alone (the chat's consent).
    // Empty when the call may go on; otherwise the audit detail and the refusal text.
    struct Refusal {
        QString detail;
        QString text;
        bool isEmpty() const { return text.isEmpty(); }
    };
    static Refusal automationGrantRefusal(const QString &caller);

    // Open while the program replays what the user started themselves (a workflow from
    // its hotkey, its page or the command line): the calls made right in it are the
    // user's own action, so neither the AI's grant nor the switches that limit what an
    // AI may do are asked for. A call that runs inside one of those calls (another
    // caller's, let in while it waits) is not covered. The kill switch still ends such
    // a replay, and every other gate (yielding, the locked screen, sensitive windows)
    // still applies.
    class UserActionScope {
    public:
        UserActionScope();
        ~UserActionScope();
        UserActionScope(const UserActionScope &) = delete;
        UserActionScope &operator=(const UserActionScope &) = delete;
        // Whether a call dispatched now is the user's own.
        static bool active();

    private:
        int m_saved;
    };
    // The call running now (the innermost one) was made as the user's own action.
    static bool currentCallIsUsers();

    // The dispatcher's own reader of "config.ini", re-read at most every 200 ms.
    static bool readConfigBool(const char *key, bool def);
    static int readConfigInt(const char *key, int def);
    static qint64 readConfigLongLong(const char *key, qint64 def);
    // Tests: forget the settings read so far (the file is read again at once).
    static void resyncConfigForTesting();

Q_SIGNALS:
    void pinShotRequested(qint64 id, QPixmap pixmap);

private:
    McpToolDispatcher() = default;
    ~McpToolDispatcher() override = default;
    const ToolSpec *find(const QString &name) const;
    QJsonObject runGatesAndTool(const QString &caller, const QString &tool, const QJsonObject &given, bool userAction);
    // The refusal of a call that drives the desktop while `held` keys are down, audited.
    QJsonObject heldKeysRefusal(const QString &caller, const QString &tool, const QJsonObject &args,
                                const QStringList &held);
    QJsonObject presenceState(const QJsonObject &args);

    int m_depth = 0;
    std::vector<ToolSpec> m_tools;
    bool m_builtinsRegistered = false;
};

} // namespace vorpix
