#pragma once

#include "ai/aiturnrecord.h"

#include <QFrame>
#include <QHash>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vorpix {
class LongAnswerView;
}

namespace vorpix {

namespace markdown {
// The non-empty, trimmed pieces of Markdown text between thematic breaks (a line of
// three or more "-", "*" or "_" after a blank line, outside fenced code).
QStringList splitAtRules(const QString &text);
// The text with every picture it names that is neither a web address nor one of the
// program's own pictures (under its save folders) replaced by a short note; the text
// itself when it names none such.
QString withoutForeignPictures(const QString &text);
} // namespace markdown

// One assistant turn of the AI chat: its header (status, model, stats, Stop), the
// rounds of tool calls with their details and images, the request for computer
// control below the first step refused for it, the answer (plain while it streams,
// Markdown once ended; a long one plain in a scrolling box of its own), a notice for
// a turn that ended short, and footer actions. The
// chat window creates one card per user message, writes `prompt`, then feeds it the
// session's events (start, beginRound, appendText, stepStarted, stepFinished,
// stepImage, finish) or a stored turn (setRecord, setLegacyText). The card keeps its
// own copy of the record and rebuilds its sections from it; every user action leaves
// it as a signal. Styled only by the chat window's sheet, through object names and
// the "state" property. Step images are kept as card-sized thumbnails; the full
// picture is read only to copy, edit or preview it.
class TurnCard : public QFrame {
    Q_OBJECT
public:
    explicit TurnCard(QWidget *parent = nullptr);
    ~TurnCard() override;

    QString prompt;
    // The stored assistant message the card shows, when there is one.
    qint64 messageId = -1;

    void start(const QString &model);
    void beginRound(int round);
    void appendText(const QString &piece);
    void stepStarted(const AiToolStep &step);
    void stepFinished(const AiToolStep &step);
    void stepImage(qint64 shotId, const QString &path);
    void finish(const AiTurnRecord &record);
    void setRecord(const AiTurnRecord &record);
    void setLegacyText(const QString &text);
    void setIsLatest(bool latest);
    // Whether the chat's AI may use the mouse and keyboard now (a grant, "always
    // allow"), however that came about: a card whose step was refused for want of it
    // then offers to go on instead of asking for it.
    void setAutomationPermitted(bool permitted);
    void setProcessExpanded(bool expanded);
    QString toMarkdown(bool withSteps) const;

    const AiTurnRecord &turnRecord() const { return m_record; }
    bool isLatest() const { return m_isLatest; }
    bool isLegacy() const { return m_legacy; }
    bool isProcessExpanded() const { return m_processExpanded; }
    bool isRunning() const { return !m_legacy && m_record.end == AiTurnEnd::Running; }
    // The turn has ended with a step refused for want of computer control, and the
    // latest card asks the user for it: the card is not "done", and its steps are open.
    bool isWaitingForGrant() const;
    // As above, but computer control has been allowed since: the card offers to go on.
    bool isReadyToContinue() const;
    // The box that asks for computer control, while it is shown.
    QWidget *grantQuestion() const { return m_authBox; }

    static QString fmtMs(qint64 ms);
    static QString fmtTokens(int n);
    static QString clipLine(const QString &text, int n);
    // The header's stats line ("2 轮 · 3 次工具 · 1.5s · 1.2k↑ 300↓").
    QString statsText() const;
    QString statusText() const;

    // Tests and benchmarks: step images read from files or looked up in the history
    // since the process started.
    static int shotLoadsForTesting();
    static int shotLookupsForTesting();
    // Step thumbnails being decoded right now.
    static int thumbnailsPendingForTesting();

Q_SIGNALS:
    void stopRequested();
    void sendRequested(const QString &text);
    void resendRequested(const QString &text);
    void authorizeRequested(bool always);
    // Computer control was allowed elsewhere meanwhile, and the user goes on.
    void continueRequested();
    // The request for computer control was answered (any answer): the record holds it.
    void grantAnswered();
    void aiSettingsRequested();
    void mcpSettingsRequested();
    void focusInputRequested();
    void previewImageRequested(const QPixmap &pixmap);
    void editImageRequested(const QPixmap &pixmap);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSkeleton();
    void fullRefresh();
    void rebuildBody();
    void refreshHeader();
    void rebuildProcess();
    // The latest card of a turn that ended on a step refused for want of computer
    // control, before the user answered.
    bool endedOnRefusedControl() const;
    void refreshProcessBar();
    QString processSummary() const;
    QWidget *makeStepRow(const AiToolStep &step, bool last);
    QWidget *makeStepDetail(const AiToolStep &step);
    void addDetailSection(QVBoxLayout *layout, const QString &label, const QString &text, bool isError);
    AiToolStep *findStep(const QString &id);
    // The counts below, from the whole record (when it is replaced).
    void recount();
    void tallyStep(const AiToolStep &step, int sign);
    // A card-sized thumbnail of a step image; null when it cannot be read (remembered)
    // or while it is decoded (*pending), after which thumbnailArrived fills the labels.
    QPixmap shotThumbnail(qint64 shotId, bool *pending = nullptr);
    QString thumbKey(qint64 shotId);
    // A "TurnThumb" label for a step image, cropped to crop (or card-wide when crop is
    // invalid), empty until its thumbnail arrives; null when there is no image.
    QLabel *thumbLabel(qint64 shotId, const QSize &crop);
    static void fillThumb(QLabel *label, const QPixmap &p);
    void thumbnailArrived(qint64 shotId, const QString &key);
    // The full picture, read for an action only.
    QPixmap shotFullPixmap(qint64 shotId);
    QString shotPath(qint64 shotId);
    void refreshIcons();
    void refreshIconsOf(QWidget *root);
    QVBoxLayout *addRoundBox(int round, const AiTurnRound &data);
    bool appendStepRow(const AiToolStep &step);
    bool replaceStepRow(const AiToolStep &step);
    // A box of the request for computer control: its frame and title row; `body` gets
    // the layout its texts and buttons go in.
    QFrame *makeAuthFrame(int icon, int role, const QString &title, QVBoxLayout **body);
    QWidget *makeAuthBox();
    // In its place once computer control is allowed: one button that goes on.
    QWidget *makeContinueBox();
    void answerAuth();
    void rebuildNotice();
    QString answerOfTurn() const;
    void rebuildAnswer();
    void flushLiveText();
    // The note and the long view for an answer past what the card lays out as Markdown;
    // `live` when it is the answer still streaming in.
    void showLongAnswer(const QString &text, bool live);
    static QString longAnswerNote(qsizetype chars);
    void rebuildFooter();
    QPushButton *makeAct(const QString &text, int kind);
    QLabel *makeIconLabel(int kind, int role, int px);
    static void clearLayout(QBoxLayout *layout);
    void showCopiedTip(QWidget *anchor);

    AiTurnRecord m_record;
    // What the record's steps are, kept as they come so that a step of a long live turn
    // costs the same as the first: counts by state, the steps refused for want of
    // computer control, where each id first stands, and what the folded bar shows.
    struct Tally {
        int steps = 0;
        int byState[4] = {};
        int automation = 0;
        QHash<QString, QPair<int, int>> at; // step id -> round and position
        QStringList names;                  // tool names in order of first use
        QHash<QString, int> perName;
        QList<qint64> firstShots;           // the first three step images
        int count(AiToolStep::State state) const { return state >= 0 && state < 4 ? byState[state] : 0; }
    } m_tally;
    bool m_isLatest = true;
    bool m_automationPermitted = false;
    bool m_legacy = false;
    bool m_processTouched = false;
    bool m_processExpanded = true;
    QSet<QString> m_expandedSteps;
    QHash<qint64, QString> m_resolvedPaths; // path per shot id, from stepImage or one lookup
    QSet<qint64> m_failedShots;
    QSet<qint64> m_pendingThumbs;
    qint64 m_startedAtMs = 0;
    QTimer *m_tickTimer = nullptr;
    QPointer<QLabel> m_liveAnswerLabel;
    QPointer<LongAnswerView> m_liveLongView;
    QPointer<QLabel> m_liveLongNote;
    QTimer *m_liveTextTimer = nullptr;

    QLabel *m_statusPill = nullptr;
    QLabel *m_warnPill = nullptr;
    QLabel *m_modelLabel = nullptr;
    QLabel *m_statsLabel = nullptr;
    QPushButton *m_stopButton = nullptr;
    QFrame *m_process = nullptr;
    QWidget *m_procBar = nullptr;
    QLabel *m_chevron = nullptr;
    QLabel *m_procSummary = nullptr;
    QWidget *m_chips = nullptr;
    QLabel *m_procHint = nullptr;
    QWidget *m_stepsBody = nullptr;
    QVBoxLayout *m_stepsLayout = nullptr;
    QPointer<QLabel> m_roundTitle; // the newest round's heading in the step list
    QPointer<QWidget> m_lastRoundBox;
    QHash<QString, QPointer<QWidget>> m_stepRows; // step id -> its row in the list
    QPointer<QWidget> m_lastRail;                 // the rail drawn as the list's last
    QPointer<QWidget> m_authBox;
    QWidget *m_answerArea = nullptr;
    QVBoxLayout *m_answerLayout = nullptr;
    QWidget *m_noticeArea = nullptr;
    QVBoxLayout *m_noticeLayout = nullptr;
    QFrame *m_footer = nullptr;
    QHBoxLayout *m_footerLayout = nullptr;
};

} // namespace vorpix
