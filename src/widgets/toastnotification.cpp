/*
 * Shows small cards that delete themselves once closed. The static notify functions close the
 * toast in g_current, build a new one and make it current; a sticky failure is not closed, and is
 * then found by walking the top-level windows. notifyOutcome() first looks for a visible toast of
 * the same action and either merges into it or replaces it, carrying its earlier steps along. A
 * timed toast passes from its timer to the fade-out to close(), and makeSticky() breaks that
 * chain. These are widgets, so notices belong on the GUI thread.
 */
#include "widgets/toastnotification.h"

#include "app/application.h"
#include "base/logger.h"
#include "base/pathdisplay.h"
#include "platform/filereveal.h"
#include "platform/windowfunctions.h"
#include "widgets/iconfactory.h"
#include "widgets/opaqueshape.h"
#include "widgets/shownbound.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>

namespace vorpix {

namespace {

// Toasts delete themselves, and the QPointer turns null when that happens. Between close() and the
// deletion it still points at the hidden toast.
QPointer<ToastNotification> g_current;
// Counts up atomically, so any thread can draw an id. The first one is 1, which leaves 0 free to
// mean "no action".
std::atomic<quint64> g_lastAction{0};
// One value for each thread: a scope opened on one thread is not seen by work running on another.
thread_local quint64 t_actionInScope = 0;

// Every toast window that shows now, fading ones included.
QList<ToastNotification *> shownToasts()
{
    QList<ToastNotification *> toasts;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *toast = qobject_cast<ToastNotification *>(w); toast && toast->isVisible())
            toasts << toast;
    return toasts;
}

const QStringList &spinnerFrames()
{
    static const QStringList frames = {
        QStringLiteral("\u280B"), QStringLiteral("\u2819"), QStringLiteral("\u2839"), QStringLiteral("\u2838"),
        QStringLiteral("\u283C"), QStringLiteral("\u2834"), QStringLiteral("\u2826"), QStringLiteral("\u2827"),
        QStringLiteral("\u2807"), QStringLiteral("\u280F"),
    };
    return frames;
}

using ui::Role;

} // namespace

ToastNotification::ToastNotification(const QString &title, const QString &body, int durationMs)
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("ToastNotification"));
    // close() ends in the object's deletion, so a toast has to be created with new, and a pointer
    // to it must not be kept past a close unless it is a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    ui::keepOpaqueShape(this, [this] { return ui::roundedRegion(QRectF(rect()), 8); });
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(360);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(12);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setPixmap(IconFactory::appLogo(28));
    m_iconLabel->setFixedSize(28, 28);
    m_iconLabel->setAlignment(Qt::AlignTop);
    row->addWidget(m_iconLabel, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    // Titles and bodies carry file names, paths and AI replies: never read them as markup.
    m_titleLabel = new QLabel(ui::shownText(title), this);
    m_titleLabel->setObjectName(QStringLiteral("ToastTitle"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setWordWrap(true);
    m_bodyLabel = new QLabel(ui::shownText(body), this);
    m_bodyLabel->setObjectName(QStringLiteral("ToastBody"));
    m_bodyLabel->setTextFormat(Qt::PlainText);
    m_bodyLabel->setWordWrap(true);
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_bodyLabel);
    // Held at the top by a stretch, not by an alignment: an aligned layout gets only
    // its preferred height, which cuts a body of more lines (a long path).
    texts->addStretch(1);
    row->addLayout(texts, 1);

    m_closeButton = new QToolButton(this);
    m_closeButton->setText(QStringLiteral("✕"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setFixedSize(20, 20);
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
    row->addWidget(m_closeButton, 0, Qt::AlignTop);

    // A persistent toast gets the spinner in the logo's place and no dismiss timer, so the code
    // that uses m_spinnerLabel or m_dismissTimer has to check for null.
    m_persistent = durationMs < 1;
    if (m_persistent) {
        m_spinnerLabel = new QLabel(QStringLiteral("\u23F3"), this);
        m_spinnerLabel->setFixedSize(28, 28);
        m_spinnerLabel->setAlignment(Qt::AlignCenter);
        row->insertWidget(0, m_spinnerLabel, 0, Qt::AlignTop);
        m_iconLabel->hide();
        m_spinnerTimer = new QTimer(this);
        m_spinnerTimer->setInterval(120);
        connect(m_spinnerTimer, &QTimer::timeout, this, [this] {
            const QStringList &frames = spinnerFrames();
            // The index moves before it is used, so the hourglass stands for the first 120 ms and
            // frame 1 follows it. After frame 9 comes (9 + 1) % 10 = 0; a full turn takes 1.2 s.
            m_spinnerIndex = (m_spinnerIndex + 1) % frames.size();
            m_spinnerLabel->setText(frames.at(m_spinnerIndex));
        });
        m_spinnerTimer->start();
    }

    // Comes after the spinner label is made, which it styles only if there is one, and before the
    // sizing below, which depends on the font sizes it sets.
    applyThemeStyles();
    if (Application *app = Application::instance()) {
        connect(app, &Application::effectiveThemeChanged, this, [this] {
            applyThemeStyles();
            update();
        });
    }

    // A timed toast starts out letting the mouse through and without a close button. notify(),
    // notifyThumbnail() and makeSticky() switch that off when the toast has to take clicks.
    setClickThrough(!m_persistent);

    // Sized with the style sheets' fonts.
    ensurePolished();
    adjustSize();
    // Raises a shorter toast to 78 px at once. It stands before the placing because the toast is
    // positioned by its full size.
    setMinimumHeight(78);
    layoutToScreen();

    if (!m_persistent) {
        m_dismissTimer = new QTimer(this);
        m_dismissTimer->setSingleShot(true);
        m_dismissTimer->setInterval(durationMs);
        connect(m_dismissTimer, &QTimer::timeout, this, &ToastNotification::startFadeOut);
        // The time counts from here and includes the fade-in: with 3500 ms the toast begins to
        // fade at 3.5 s and closes 280 ms later.
        m_dismissTimer->start();
    }

    // Transparent before the caller shows it, so that the card doesn't flash at full strength
    // ahead of the fade-in.
    setWindowOpacity(0.0);
    auto *fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
    fadeIn->setDuration(180);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
}

ToastNotification::~ToastNotification() = default;

ToastNotification *ToastNotification::current()
{
    return g_current.data();
}

QString ToastNotification::title() const
{
    return m_titleLabel->text();
}

QString ToastNotification::body() const
{
    return m_bodyLabel->text();
}

// Leaves g_current as it is; the callers put their new toast there right after. A sticky toast
// passed over here is still on screen and is found through shownToasts().
void ToastNotification::closeCurrent()
{
    // A failure stays until the user closes it; the new toast shows above it.
    if (g_current && !g_current->m_sticky)
        g_current->close();
}

quint64 ToastNotification::newAction()
{
    return ++g_lastAction;
}

// Saving the old id lets scopes nest: inside scope 5 a scope 7 gives 7, and its end brings back 5.
// Scopes must therefore end in reverse order and on the thread that opened them.
ToastNotification::ActionScope::ActionScope(quint64 action)
    : m_saved(t_actionInScope)
{
    t_actionInScope = action;
}

ToastNotification::ActionScope::~ActionScope()
{
    t_actionInScope = m_saved;
}

// Outside a scope each call draws a new id. A flow that wants several notices joined has to ask
// once and keep the answer.
quint64 ToastNotification::actionInScope()
{
    return t_actionInScope != 0 ? t_actionInScope : newAction();
}

// A toast already fading doesn't count, so a late outcome gets a toast of its own instead of text
// on a card that is about to vanish.
ToastNotification *ToastNotification::showingFor(quint64 action)
{
    for (ToastNotification *toast : shownToasts())
        if (toast->m_action == action && (toast->m_sticky || !toast->m_fadeOut))
            return toast;
    return nullptr;
}

void ToastNotification::notifyOutcome(quint64 action, Outcome outcome, const QString &title, const QString &body,
                                      int durationMs, std::function<void()> onClick)
{
    // Plain toasts carry action 0. Looking that up would find some unrelated notice, so an outcome
    // without an action gets a fresh id first.
    if (action == 0)
        action = newAction();
    const Step step{outcome, title, body};
    ToastNotification *existing = showingFor(action);
    // A failure of the action, or any word of an action whose failure shows: one
    // notice that says it all, the failure last, and stays.
    if (existing && (existing->m_sticky || outcome == Outcome::Failed)) {
        qCInfo(vpUi).noquote() << "Toast ·" << ui::shownText(title, 200) << "· with the other outcomes of its action";
        existing->mergeStep(step, durationMs, std::move(onClick));
        g_current = existing;
        return;
    }
    // Otherwise the newest word of the action takes the place of the one before, which
    // it remembers should a failure follow.
    QList<Step> carried;
    // Progress steps are dropped, finished ones stay. With "copied" (Done), then "uploading"
    // (Progress), then a failure, the second toast holds both steps, and the merge then leaves
    // "copied" and the failure.
    if (existing) {
        for (const Step &s : std::as_const(existing->m_steps))
            if (s.outcome != Outcome::Progress)
                carried << s;
        // notify() closes only the current toast. This one may not be current: a merge into an
        // older failure makes that failure current while this toast is still up.
        if (existing != g_current)
            existing->close();
    }
    notify(title, body, durationMs, std::move(onClick));
    // notify() has just set g_current to the new toast, so it can't be null here. The id and the
    // steps go in afterwards because notify() knows nothing of actions.
    g_current->m_action = action;
    g_current->m_steps = carried;
    g_current->m_steps << step;
    // Reached with a failure only when no toast of the action was showing; otherwise the merge
    // above has dealt with it.
    if (outcome == Outcome::Failed)
        g_current->makeSticky();
}

// Rewrites the whole notice from its list of steps. If a failed upload is followed by a "saved",
// the title stays that of the failure, and the body has the "saved" line first and the failure's
// own text below it.
void ToastNotification::mergeStep(const Step &step, int durationMs, std::function<void()> onClick)
{
    m_steps.removeIf([](const Step &s) { return s.outcome == Outcome::Progress; });
    m_steps << step;
    // What went well first, the failures after it, the newest failure last: the title
    // is the worst outcome's.
    QList<Step> ordered;
    for (const Step &s : std::as_const(m_steps))
        if (s.outcome != Outcome::Failed)
            ordered << s;
    for (const Step &s : std::as_const(m_steps))
        if (s.outcome == Outcome::Failed)
            ordered << s;
    // Never empty: the new step was added above, and it lands in one of the two passes.
    const Step &headline = ordered.last();
    QStringList lines;
    for (qsizetype i = 0; i + 1 < ordered.size(); ++i) {
        QString stepTitle = ordered.at(i).title;
        if (const QString prefix = QStringLiteral("Vorpix · "); stepTitle.startsWith(prefix))
            stepTitle = stepTitle.mid(prefix.size());
        // Both texts go in with a single arg() call. Chained calls would also replace a "%2" that
        // happens to stand in a step's title, such as one with a file name.
        lines << tr("%1：%2").arg(stepTitle, ordered.at(i).body);
    }
    lines << headline.body;
    m_titleLabel->setText(ui::shownText(headline.title));
    m_bodyLabel->setText(ui::shownText(lines.join(u'\n')));
    // Without a new click action the notice keeps the one it had.
    if (onClick) {
        m_onLeftClick = std::move(onClick);
        setCursor(Qt::PointingHandCursor);
    }
    if (step.outcome == Outcome::Failed || m_sticky) {
        makeSticky();
    } else if (m_dismissTimer) {
        m_dismissTimer->start(durationMs);
    }
    // Size first, then place: the toast hangs from the bottom of the screen, so one that grows
    // from 78 to 110 px has to move up by 32.
    adjustSize();
    layoutToScreen();
    raise();
}

void ToastNotification::makeSticky()
{
    // Set first, since startFadeOut() refuses to run from then on. The rest undoes a dismissal
    // already under way.
    m_sticky = true;
    m_passing = false;
    if (m_dismissTimer)
        m_dismissTimer->stop();
    if (m_fadeOut) {
        // Stopping it halfway doesn't emit finished(), so the close() connected to that signal
        // doesn't run. The opacity has to be put back by hand.
        m_fadeOut->stop(); // it goes by itself once stopped
        m_fadeOut = nullptr;
        setWindowOpacity(1.0);
    }
    // It takes clicks from now on: its close button is how it goes.
    if (windowFlags().testFlag(Qt::WindowTransparentForInput)) {
        // Changing a window flag hides a visible window. Whether it was up is noted beforehand, so
        // that it is shown again only in that case.
        const bool shown = isVisible();
        setClickThrough(false);
        if (shown)
            show();
    }
}

void ToastNotification::notify(const QString &title, const QString &body, int durationMs,
                               std::function<void()> onClick)
{
    closeCurrent();
    qCInfo(vpUi).noquote() << "Toast ·" << ui::shownText(title, 200);
    auto *toast = new ToastNotification(title, body, durationMs);
    if (onClick) {
        toast->m_onLeftClick = std::move(onClick);
        toast->setCursor(Qt::PointingHandCursor);
        // Has to come before show(), as a change of window flags would hide the toast again.
        toast->setClickThrough(false);
    }
    g_current = toast;
    toast->show();
}

// Gives way only to a visible toast that is neither passing, fading nor sticky, which includes a
// persistent one. A passing toast or one on its way out is replaced.
bool ToastNotification::notifyPassing(const QString &title, const QString &body, int durationMs)
{
    // A failure that stays keeps its place; the passing notice shows above it.
    if (g_current && g_current->isVisible() && !g_current->m_passing && !g_current->m_fadeOut && !g_current->m_sticky) {
        qCInfo(vpUi).noquote() << "Toast ·" << ui::shownText(title, 200) << "· not shown over" << g_current->title();
        return false;
    }
    notify(title, body, durationMs, {});
    // Marked after notify(), which builds the new toast, so the next passing notice can recognise
    // and replace it.
    g_current->m_passing = true;
    return true;
}

void ToastNotification::notifyCopied(const QString &text)
{
    if (text.isEmpty())
        return;
    QString preview = ui::shownText(text);
    preview.replace(QLatin1Char('\n'), QLatin1Char(' '));
    preview = preview.simplified();
    // The preview is measured at 12 px because applyThemeStyles() gives the body that size. Its
    // 236 px stay below the 260 left for text even with a close button: 360 less 28 for margins,
    // 28 for the logo, 24 for gaps and 20 for the button.
    QFont font;
    font.setPixelSize(12);
    preview = ui::elided(QFontMetrics(font), preview, Qt::ElideRight, 236);
    // The number is the size of the whole text, not of the shortened preview. QString counts
    // UTF-16 units, so a character outside the basic plane counts as two.
    notify(tr("Vorpix · 已复制 %n 字", nullptr, int(text.size())), tr("「%1」", "quoted text").arg(preview), 3500, {});
}

void ToastNotification::notifyFile(const QString &title, const QString &path, int durationMs)
{
    // The body shows the path as prepared for display, while the click uses the original, copied
    // into the lambda so that it outlives the caller.
    notify(title, tr("%1 · 点击打开位置").arg(pathdisplay::forDisplay(path)), durationMs,
           [path] { revealFileInManager(path); });
}

// No timer ends this one. It goes through its close button, through dismissPersistent() or
// dismissAll(), or when the next notify() replaces it.
void ToastNotification::notifyPersistent(const QString &title, const QString &body)
{
    closeCurrent();
    auto *toast = new ToastNotification(title, body, -1);
    g_current = toast;
    toast->show();
}

void ToastNotification::notifyThumbnail(const QString &title, const QPixmap &thumbnail,
                                        std::function<void()> onLeftClick, std::function<void()> onRightClick,
                                        int durationMs, quint64 action)
{
    // With nothing to show it falls back to a plain notice, which has no click actions and doesn't
    // belong to the action.
    if (thumbnail.isNull()) {
        notify(title, tr("（无内容）"), 3500, {});
        return;
    }
    closeCurrent();
    const QString body = tr("%1×%2 · 左键打开目录 / 右键编辑").arg(thumbnail.width()).arg(thumbnail.height());
    auto *toast = new ToastNotification(title, body, durationMs);
    // Scaled once to fit 64 by 48: a 1920×1080 capture is kept as 64×36. The emptied icon label
    // only reserves the space, and paintEvent() draws the picture over its geometry.
    toast->m_thumbnail = thumbnail.scaled(64, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    toast->m_iconLabel->clear();
    toast->m_iconLabel->setFixedSize(64, 48);
    toast->m_onLeftClick = std::move(onLeftClick);
    toast->m_onRightClick = std::move(onRightClick);
    toast->m_action = action;
    // Recorded as a finished step, so a later failure of the same action can list it.
    if (action != 0)
        toast->m_steps << Step{Outcome::Done, title, body};
    g_current = toast;
    toast->setCursor(Qt::PointingHandCursor);
    toast->setClickThrough(false);
    // Sized a second time: the wider picture and the close button leave less room for the text
    // than the constructor counted on, so it may need more lines.
    toast->adjustSize();
    toast->layoutToScreen();
    toast->show();
}

void ToastNotification::dismissAll()
{
    // Fading ones too: every toast window of the program leaves the screen now.
    bool any = false;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<ToastNotification *>(w); toast && toast->isVisible()) {
            toast->hide();
            toast->close();
            any = true;
        }
    }
    // Sticky failures are gone as well, so no toast is current any more.
    g_current = nullptr;
    // Lets the hiding take effect before the caller goes on. Timers and posted events run here
    // too, so other code of the program may execute before this returns.
    if (any)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Fades the toasts out instead of closing them. One that has become sticky stays, as
// startFadeOut() returns early for it.
void ToastNotification::dismissPersistent()
{
    // Also one a failure that stays has become the newest notice over.
    for (ToastNotification *toast : shownToasts())
        if (toast->m_persistent)
            toast->startFadeOut();
    // Once forgotten, it is out of reach of closeCurrent(), so a notice that follows at once
    // doesn't cut the fade short.
    if (g_current && g_current->m_persistent)
        g_current = nullptr;
}

void ToastNotification::startFadeOut()
{
    // A failure goes when the user closes it.
    if (m_fadeOut || m_sticky)
        return;
    // Also serves as the mark of a toast on its way out, which showingFor() and notifyPassing()
    // test. Starting from the present opacity avoids a jump when the fade-in isn't over yet.
    m_fadeOut = new QPropertyAnimation(this, "windowOpacity", this);
    m_fadeOut->setDuration(280);
    m_fadeOut->setStartValue(windowOpacity());
    m_fadeOut->setEndValue(0.0);
    connect(m_fadeOut, &QPropertyAnimation::finished, this, &QWidget::close);
    m_fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
}

// The colours are written into the style sheets as text, so they don't follow the theme by
// themselves; the constructor connects this to the theme change.
void ToastNotification::applyThemeStyles()
{
    m_titleLabel->setStyleSheet(QStringLiteral("color:%1;font-weight:bold;font-size:%2px;")
                                    .arg(ui::c(Role::TextPrimary).name())
                                    .arg(13));
    m_bodyLabel->setStyleSheet(
        QStringLiteral("color:%1;font-size:%2px;").arg(ui::c(Role::TextSecondary).name()).arg(12));
    m_closeButton->setStyleSheet(
        QStringLiteral("QToolButton{background:transparent;color:%1;border:none;font-size:11px;}"
                       "QToolButton:hover{color:%2;}")
            .arg(ui::c(Role::TextSecondary).name(), ui::c(Role::TextPrimary).name()));
    if (m_spinnerLabel)
        m_spinnerLabel->setStyleSheet(QStringLiteral("font-size:20px;color:%1;").arg(ui::c(Role::BrandText).name()));
}

namespace {

QList<QPointer<QWidget>> &keptClear()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

} // namespace

// A window is registered once and can be hidden and shown freely, as its visibility is checked at
// each placing. Destroyed ones turn null and are cleared out at the next registration.
void ToastNotification::keepClearOf(QWidget *window)
{
    QList<QPointer<QWidget>> &list = keptClear();
    list.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
    if (window && !list.contains(window))
        list.append(window);
}

// In an area of 1920×1040 at 0,0 a toast of 360×78 goes to x = 1919 - 360 - 16 = 1543 and y = 1039
// - 78 - 16 = 945. If a toast already sits there, the new one gets y = 851.
QPoint ToastNotification::placement(const QRect &area, const QSize &size, const QList<QRect> &avoid)
{
    constexpr int kMargin = 16;
    QRect r(QPoint(area.right() - size.width() - kMargin, area.bottom() - size.height() - kMargin), size);
    const auto blocking = [&](const QRect &candidate) {
        for (const QRect &a : avoid) {
            if (a.intersects(candidate))
                return a;
        }
        return QRect();
    };
    // Each step moves the toast above what it covered; a toast pushed off the top goes
    // to the top-right corner, or the top-left when that is covered too.
    for (int step = 0; step < avoid.size() + 1; ++step) {
        const QRect hit = blocking(r);
        if (hit.isNull())
            return r.topLeft();
        // bottom() is the last row inside a QRect, hence the extra 1. A hit at 945 gives a bottom
        // of 928, with the 16 rows from 929 to 944 left free.
        r.moveBottom(hit.top() - kMargin - 1);
        if (r.top() < area.top())
            break;
    }
    r.moveTopRight(QPoint(area.right() - kMargin, area.top() + kMargin));
    if (!blocking(r).isNull())
        r.moveTopLeft(QPoint(area.left() + kMargin, area.top() + kMargin));
    return r.topLeft();
}

void ToastNotification::layoutToScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Collects only what is visible now. The toast leaves itself out: a sticky one is placed again
    // after each merge while it shows, and would otherwise dodge its own frame.
    QList<QRect> avoid;
    for (const QPointer<QWidget> &w : std::as_const(keptClear())) {
        if (w && w->isVisible())
            avoid << platform::frameOf(w);
    }
    // A failure that stays is not covered by the notices after it.
    for (ToastNotification *toast : shownToasts())
        if (toast != this && toast->m_sticky)
            avoid << platform::frameOf(toast);
    move(placement(screen->availableGeometry(), size(), avoid));
}

void ToastNotification::setClickThrough(bool on)
{
    // Hides the window if it is showing, so the caller has to show it again. The close button
    // appears only when clicks can reach it.
    setWindowFlag(Qt::WindowTransparentForInput, on);
    m_closeButton->setVisible(!on);
}

bool ToastNotification::event(QEvent *event)
{
    // The base class goes first, so the layout has taken in the new fonts and texts by the time it
    // is measured.
    const bool handled = QWidget::event(event);
    // The texts settle their fonts and lines after the first layout: a body that then
    // needs more lines (a long path) makes the toast taller instead of being cut.
    if (event->type() == QEvent::LayoutRequest && layout() && layout()->hasHeightForWidth()) {
        const int needed = layout()->totalHeightForWidth(width());
        // Only ever grows the toast. The layout request that a resize may cause then finds enough
        // height, and the matter ends there.
        if (needed > height()) {
            resize(width(), needed);
            layoutToScreen();
        }
    }
    return handled;
}

void ToastNotification::mousePressEvent(QMouseEvent *event)
{
    // The action is moved out of the toast, which is about to be deleted. A button without an
    // action leaves the toast open.
    std::function<void()> action;
    if (event->button() == Qt::LeftButton && m_onLeftClick)
        action = std::move(m_onLeftClick);
    else if (event->button() == Qt::RightButton && m_onRightClick)
        action = std::move(m_onRightClick);
    if (action) {
        // Runs from the event loop once the toast is gone, so it may open windows or
        // show another toast.
        QTimer::singleShot(0, std::move(action));
        // Deletion is only scheduled by this, so the call to the base class below still has a live
        // object.
        close();
    }
    QWidget::mousePressEvent(event);
}

void ToastNotification::enterEvent(QEnterEvent *event)
{
    // Only a toast with a left click action lights up, so the highlight always means that a click
    // does something.
    if (m_onLeftClick) {
        m_hovered = true;
        update();
    }
    QWidget::enterEvent(event);
}

void ToastNotification::leaveEvent(QEvent *event)
{
    if (m_hovered) {
        m_hovered = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void ToastNotification::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // One pixel less each way keeps the right and bottom border lines inside the widget.
    const QRectF card(0, 0, width() - 1, height() - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::c(Role::SurfaceRaised));
    p.drawRoundedRect(card, 8, 8);
    p.setBrush(Qt::NoBrush);
    if (m_hovered)
        p.setPen(QPen(ui::c(Role::BrandFill), 1.5));
    else
        p.setPen(QPen(ui::c(Role::Border), 1.0));
    p.drawRoundedRect(card, 8, 8);

    if (!m_thumbnail.isNull() && m_iconLabel) {
        const QRectF frame = m_iconLabel->geometry();
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        QPainterPath clip;
        clip.addRoundedRect(frame, 3, 3);
        p.save();
        p.setClipPath(clip);
        // The capture keeps its proportions inside the frame: a long strip is shown as
        // a strip, centred on the sunken ground, not stretched into the frame's shape.
        p.fillPath(clip, ui::c(Role::SurfaceSunken));
        const QSizeF fitted = QSizeF(m_thumbnail.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        // Centred in the label's frame: a picture of 64×36 in the 64×48 frame starts 6 px below
        // its top.
        const QRectF picture(frame.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
        p.drawPixmap(picture, m_thumbnail, QRectF(m_thumbnail.rect()));
        // Ends the clipping, which would halve the frame line drawn next.
        p.restore();
        p.setPen(QPen(ui::c(Role::Border), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, 3, 3);
    }
}

} // namespace vorpix
