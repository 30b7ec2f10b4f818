/*
 * Draws one AI turn as a card and keeps it current while the turn runs. What is shown comes from
 * m_record, with m_tally as a running count over its steps that has to change along with it.
 * start, beginRound, appendText, stepStarted and stepFinished grow a live turn and touch just the
 * newest row or label where they can; finish, setRecord and setLegacyText replace the record and
 * redraw the card. Step images are decoded on a pool and shared between cards through caches
 * outside them, and the user's choices leave the card as signals.
 */
#include "widgets/aichat/turncard.h"

#include "widgets/aichat/longanswerview.h"

#include "ai/aichatsession.h"
#include "ai/aishot.h"
#include "base/decodepool.h"
#include "base/durationtext.h"
#include "capture/grab/clipboardservice.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "platform/filereveal.h"
#include "widgets/iconfactory.h"
#include "widgets/shownbound.h"
#include "widgets/theme.h"
#include "mcp/automationnotice.h"

#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QStyle>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace vorpix {

namespace {

// Also the width readThumbnail decodes to, so the cached picture needs no further scaling when a
// detail shows it uncropped.
constexpr int kThumbWidth = 240; // the widest a step image is shown in a card

// Counted for the ForTesting getters. g_shotLoads is raised on the decode pool as well as on the
// GUI thread, hence the atomics.
std::atomic<int> g_shotLoads{0};
std::atomic<int> g_shotLookups{0};

// Dynamic properties that carry an icon's kind, colour role and size on its label or button.
// refreshIconsOf can then draw it again in the current theme's colours without knowing which
// method made the widget.
const char *kIconKind = "vxTurnIconKind";
const char *kIconRole = "vxTurnIconRole";
const char *kIconPx = "vxTurnIconPx";

QLabel *textLabel(const QString &text, const char *objectName, QWidget *parent = nullptr)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(objectName));
    // The card's texts come from the model and the service as often as from the
    // program (narration, tool names and arguments, results, errors): none is read as
    // markup, which could show any local picture. The answer sets its own format.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

// `inner` in a plain widget with these margins (a step's detail and the grant box sit
// indented under the step rail).
QWidget *indented(QWidget *inner, const QMargins &margins)
{
    auto *wrap = new QWidget;
    auto *h = new QHBoxLayout(wrap);
    h->setContentsMargins(margins);
    h->addWidget(inner);
    return wrap;
}

// Card-sized thumbnails of step images, shared by every card, bounded in memory; the
// key holds the file path, so a changed path is read again.
QCache<QString, QPixmap> &thumbCache()
{
    // The cost given with each entry is its size in bytes at 4 per pixel, so the limit is 48 MiB.
    // A 240 by 150 thumbnail costs 144,000, and about 349 of that size fit before the least
    // recently used ones go.
    static QCache<QString, QPixmap> cache(48 * 1024 * 1024);
    return cache;
}

// Runs on the image decode pool: a 4K PNG takes tens of milliseconds to decode, and
// a stored conversation may hold hundreds of them.
QImage readThumbnail(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Asked before decoding, so that the reader can scale while it reads: 3840 by 2160 comes out
    // as 240 by 135. The height bound of 1 << 20 is there to let the width decide, and a narrower
    // picture keeps its size.
    const QSize full = reader.size();
    if (full.isValid() && full.width() > kThumbWidth)
        reader.setScaledSize(full.scaled(kThumbWidth, 1 << 20, Qt::KeepAspectRatio));
    ++g_shotLoads;
    return reader.read();
}

// Thumbnails being decoded and those that could not be, by cache key; the cards alive.
QSet<QString> &thumbsInFlight()
{
    // A key stays here from the start of a decode until its watcher has finished. Another card
    // that asks for the same picture in between waits for that result instead of decoding it
    // again.
    static QSet<QString> keys;
    return keys;
}

QSet<QString> &thumbsFailed()
{
    // Nothing here removes a key again, so a picture that could not be read is not tried a second
    // time under the same id and path.
    static QSet<QString> keys;
    return keys;
}

QSet<TurnCard *> &liveCards()
{
    // Lets a finished decode reach the cards that asked for the picture while it was under way.
    // The constructor enters a card and the destructor takes it out, so a result that comes late
    // finds no deleted card.
    static QSet<TurnCard *> cards;
    return cards;
}

// Kept on a thumbnail label: thumbnailArrived finds the labels of a shot by the first, and
// fillThumb cuts the picture to the size in the second.
const char *kThumbShot = "vxTurnThumbShot";
const char *kThumbCrop = "vxTurnThumbCrop";

// The card's icons by kind, colour and size: a card draws the same few icons on every
// rebuild and every rail paint, and the icon engine renders each from its SVG anew.
QPixmap iconPixmap(int kind, const QColor &colour, int px)
{
    static QHash<QString, QPixmap> cache;
    // The key holds the colour itself and not the role, so after a theme change the icons get new
    // entries and no stale colour is returned.
    const QString key = QStringLiteral("%1|%2|%3").arg(kind).arg(colour.rgba()).arg(px);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    // A plain bound: past 512 entries all are dropped at once, and the icons still in use are
    // rendered again when next asked for.
    if (cache.size() > 512)
        cache.clear();
    const QPixmap p = IconFactory::make(IconFactory::Kind(kind), colour, px).pixmap(px, px);
    cache.insert(key, p);
    return p;
}

QPixmap coverCrop(const QPixmap &p, int w, int h)
{
    // Scales until both sides cover the box, then keeps the top left part. A 240 by 120 picture
    // for a 30 by 20 box becomes 40 by 20, and the right 10 columns are cut off.
    return p.scaled(w, h, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(0, 0, w, h);
}

// A step rail: the line that joins a round's steps and the state icon on it.
class StepRail : public QWidget {
public:
    StepRail(int kind, int role, bool last)
        : m_kind(kind), m_role(role), m_last(last)
    {
        setObjectName(QStringLiteral("TurnStepRail"));
        setFixedWidth(22);
    }
    void setLast(bool last)
    {
        if (last != m_last) {
            m_last = last;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ui::c(ui::Role::Border), 1));
        // The last rail's line ends at y 14, beneath the disc drawn next; the others run the full
        // height to meet the rail of the row below.
        p.drawLine(QPointF(11, 0), QPointF(11, m_last ? 14 : height()));
        p.setPen(Qt::NoPen);
        // The filled disc covers the line, which would otherwise show through the icon drawn on
        // top of it.
        p.setBrush(ui::c(ui::Role::SurfaceSunken));
        p.drawEllipse(QRectF(2.5, 6, 17, 17));
        p.drawPixmap(4, 7, iconPixmap(m_kind, ui::c(ui::Role(m_role)), 15));
    }

private:
    int m_kind;
    int m_role;
    bool m_last;
};

// What the card lays out as Markdown, and what it shows streaming in a label: longer
// answers go into a LongAnswerView, which measures only the lines in view. A label
// lays 16,000 characters out in about 0.1 s even in lines without a break
// (bench_ai_chatwindow), twice as many take three times as long, megabytes minutes.
constexpr qsizetype kMarkdownAnswerChars = 16 * 1024;
constexpr qsizetype kLiveLabelChars = 8 * 1024;
// A round's narration above its steps is a sentence or two; more is cut for display.
constexpr int kNarrationChars = 2000;

// The local file a Markdown picture of this name is read from, as the label reads it: a
// file address or a path, either of them percent-decoded; empty for anything else (a
// web address, inline data).
QString pictureFile(const QString &name)
{
    QUrl url(name);
    const QString scheme = url.scheme().toLower();
    // A name without a scheme is taken as a path: "/a/b.png" becomes a file address and comes back
    // as "/a/b.png". A name with any other scheme, such as "https", gives an empty string.
    if (scheme.isEmpty())
        url.setScheme(QStringLiteral("file"));
    else if (scheme != QLatin1String("file"))
        return {};
    return url.toLocalFile();
}

// Whether a picture a model's Markdown names may show: a web address (the chat fetches
// nothing, so it only shows as a placeholder), or a file that is one of the program's
// own pictures, under the save folders of screenshots, annotated images or AI
// pictures. Any other local file ("file:///…", a path, a relative name) may not.
bool isAllowedPicture(const QString &name)
{
    const QString scheme = QUrl(name).scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    const QString path = pictureFile(name);
    // A relative name would depend on the directory the program happens to run in, so it is
    // refused before the file system is asked.
    if (path.isEmpty() || QFileInfo(path).isRelative())
        return false;
    // Resolves links and ".." parts, so a link inside a save folder is judged by the file it
    // points to. The result is empty for a file that does not exist, which is refused as well.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    ConfigManager &config = ConfigManager::instance();
    for (const ConfigManager::SaveCategory category :
         {ConfigManager::Screenshot, ConfigManager::Annotated, ConfigManager::Ai}) {
        // The folder is resolved the same way. A save folder reached through a link would
        // otherwise never be a prefix of the resolved file path.
        const QString dir = QFileInfo(config.saveDirFor(category)).canonicalFilePath();
        // The added slash makes the match end at a folder name: with "/home/shots" as the folder,
        // "/home/shots-old/a.png" does not pass.
        if (!dir.isEmpty() && canonical.startsWith(dir + u'/'))
            return true;
    }
    return false;
}

// Markdown reads no address with a space in it unless it stands in angle brackets: a
// picture written as a plain path holding a space (a folder like "my shots") would show
// as raw text. Outside code, such paths of pictures and of picture references are put
// in brackets, so they are read as the pictures they name (and judged like any other).
QString bracketPathsWithSpaces(const QString &text)
{
    // Takes a path only if it has a blank inside, and none that holds angle brackets, quotes or
    // parentheses, so addresses already in brackets or followed by a quoted title are left as they
    // are. "![a](/my shots/1.png)" becomes "![a](</my shots/1.png>)".
    static const QRegularExpression inline_(
        QStringLiteral(R"((!\[[^\]\n]*\]\()[ \t]*((?:/|file:)[^()<>"'\n]*?[ \t][^()<>"'\n]*?)[ \t]*\))"));
    // The same for a reference line: "[a]: /my shots/1.png" becomes "[a]: </my shots/1.png>". It
    // has to fill the line, unlike the inline form, which can occur several times in one.
    static const QRegularExpression reference(
        QStringLiteral(R"(^( {0,3}\[[^\]\n]+\]:)[ \t]*((?:/|file:)[^()<>"'\n]*?[ \t][^()<>"'\n]*?)[ \t]*$)"));
    static const QRegularExpression fence(QStringLiteral("^ {0,3}(```|~~~)"));
    if (!text.contains(u'/'))
        return text;
    QStringList lines = text.split(u'\n');
    bool inFence = false;
    for (QString &line : lines) {
        // A fence line switches between text and code and is kept unchanged itself; the lines
        // inside a fence are skipped below.
        if (fence.match(line).hasMatch()) {
            inFence = !inFence;
            continue;
        }
        if (inFence)
            continue;
        QString out;
        qsizetype from = 0;
        for (auto it = inline_.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Inside a code span (an odd number of backticks before it) it stays text.
            if (line.left(m.capturedStart()).count(u'`') % 2 == 1)
                continue;
            // Copies the text since the last replacement, then the bracketed picture. A match
            // skipped above leaves `from` where it was, so its text goes along unchanged with the
            // next copy or with the rest of the line.
            out += line.mid(from, m.capturedStart() - from) + m.captured(1) + u'<' + m.captured(2) + QStringLiteral(">)");
            from = m.capturedEnd();
        }
        line = out + line.mid(from);
        if (const QRegularExpressionMatch m = reference.match(line); m.hasMatch())
            line = m.captured(1) + QStringLiteral(" <") + m.captured(2) + u'>';
    }
    return lines.join(u'\n');
}

// Links in model output open only when they are web or mail links.
void openModelLink(const QString &link)
{
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        openWebAddress(url);
    else if (scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(url);
}

const QHash<int, QString> &kGlyph()
{
    // Keyed by the numbers refreshHeader picks for the status pill; a number that is not listed
    // gives an empty glyph.
    static const QHash<int, QString> glyphs{{40, QStringLiteral("⟳")}, {21, QStringLiteral("✓")},
                                            {47, QStringLiteral("■")}, {65, QStringLiteral("✂")},
                                            {59, QStringLiteral("‖")}, {57, QStringLiteral("⚠")},
                                            {20, QStringLiteral("✗")}, {79, QStringLiteral("○")}};
    return glyphs;
}

void setStateProperty(QWidget *w, const QString &state)
{
    // An unset property also reads as an empty string, so isValid() is needed for the first
    // setting of an empty state to go through.
    if (w->property("state").toString() == state && w->property("state").isValid())
        return;
    w->setProperty("state", state);
    // Style sheet rules that select on a property are matched when a widget is polished. Without
    // these two calls it would keep the look of its former state.
    w->style()->unpolish(w);
    w->style()->polish(w);
}

} // namespace

namespace markdown {

// Collects lines in a buffer and closes it at each rule line, so "A", a blank line, "---", a blank
// line and "B" give the pieces A and B. The rule itself is not returned. Blank pieces are dropped
// at the end, so a text that begins with a rule or has two in a row yields no empty piece.
QStringList splitAtRules(const QString &text)
{
    static const QRegularExpression rule(QStringLiteral("^ {0,3}([-*_])(?:[ \\t]*\\1){2,}[ \\t]*$"));
    static const QRegularExpression fence(QStringLiteral("^ {0,3}(```|~~~)"));
    QStringList pieces;
    QStringList buffer;
    bool inFence = false;
    bool afterBlank = true;
    for (const QString &line : text.split(u'\n')) {
        const bool isFence = fence.match(line).hasMatch();
        if (isFence)
            inFence = !inFence;
        // A rule counts only at the start of the text, after a blank line or after another rule:
        // "Title" directly above "---" is a heading in Markdown and has to stay in one piece.
        // Dashes inside a code fence stay text too.
        if (afterBlank && !isFence && !inFence && rule.match(line).hasMatch()) {
            pieces << buffer.join(u'\n');
            buffer.clear();
            continue;
        }
        buffer << line;
        afterBlank = line.trimmed().isEmpty();
    }
    pieces << buffer.join(u'\n');
    QStringList out;
    for (const QString &p : std::as_const(pieces)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Parses the text, puts a short notice in place of each picture that may not show, and writes the
// document out as Markdown again. A text without such a picture skips that round trip and comes
// back with its own wording, apart from the added angle brackets.
QString withoutForeignPictures(const QString &text)
{
    const QString bracketed = bracketPathsWithSpaces(text);
    // Parsing lays nothing out, so no picture is read here.
    QTextDocument doc;
    doc.setMarkdown(bracketed);
    QList<int> positions;
    QList<QPair<int, QTextImageFormat>> own; // local pictures that may show
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!isAllowedPicture(image.name())) {
                // A picture takes one character in the document, and neighbours with the same
                // format share a fragment, so one fragment can stand for several pictures.
                for (int i = 0; i < fragment.length(); ++i)
                    positions.append(fragment.position() + i);
            } else if (const QString file = pictureFile(image.name()); !file.isEmpty()) {
                // Written back as a file address: the Markdown written out has no angle
                // brackets, and a path with a space would no longer be read as a picture.
                image.setName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
                own.append({fragment.position(), image});
            }
        }
    if (positions.isEmpty())
        return bracketed;
    // Has to run before the notices go in: the positions are those of the document as parsed, and
    // changing a format moves nothing.
    for (const auto &[position, image] : std::as_const(own)) {
        QTextCursor cursor(&doc);
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(image);
    }
    // From the last position to the first, because a notice is longer than the one character it
    // replaces and would shift the positions behind it.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
        QTextCursor cursor(&doc);
        cursor.setPosition(*it);
        cursor.setPosition(*it + 1, QTextCursor::KeepAnchor);
        // The plain format matters: the inserted text would otherwise take over the format of the
        // picture beside it.
        cursor.insertText(QCoreApplication::translate("vorpix::TurnCard", "〔本地图片未显示〕"), QTextCharFormat());
    }
    return doc.toMarkdown().trimmed();
}

} // namespace markdown

int TurnCard::shotLoadsForTesting()
{
    return g_shotLoads.load();
}

int TurnCard::shotLookupsForTesting()
{
    return g_shotLookups.load();
}

// 850 gives "850ms" and 2500 gives "2.5s". From 60,000 on, the time is cut to whole seconds and
// written by duration::elapsed.
QString TurnCard::fmtMs(qint64 ms)
{
    if (ms < 1000)
        return QStringLiteral("%1ms").arg(ms);
    if (ms < 60000)
        return QStringLiteral("%1s").arg(double(ms) / 1000.0, 0, 'f', 1);
    return duration::elapsed(ms / 1000);
}

// 999 stays "999", while 1234 becomes "1.2k".
QString TurnCard::fmtTokens(int n)
{
    if (n < 1000)
        return QString::number(n);
    return QStringLiteral("%1k").arg(double(n) / 1000.0, 0, 'f', 1);
}

// Line breaks become blanks so that the text fits one row. The ellipsis comes on top of the n
// characters, so a clipped text is n + 1 long.
QString TurnCard::clipLine(const QString &text, int n)
{
    QString t = text;
    t.replace(u'\n', u' ');
    return t.size() > n ? t.left(n) + QStringLiteral("…") : t;
}

TurnCard::TurnCard(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TurnCard"));
    setAttribute(Qt::WA_StyledBackground);
    // First, because the timer and the theme callback set up below both work on the widgets made
    // here.
    buildSkeleton();
    // Brings the elapsed time in the header up to date once a second. start sets it going; finish
    // and setLegacyText stop it.
    m_tickTimer = new QTimer(this);
    m_tickTimer->setInterval(1000);
    connect(m_tickTimer, &QTimer::timeout, this, &TurnCard::refreshHeader);
    ui::subscribeTheme(this, [this] { refreshIcons(); });
    liveCards().insert(this);
}

TurnCard::~TurnCard()
{
    liveCards().remove(this);
}

// Stores what to draw, not the picture. The label stays empty until refreshIconsOf has run over it
// or over a widget that contains it.
QLabel *TurnCard::makeIconLabel(int kind, int role, int px)
{
    auto *l = new QLabel;
    l->setProperty(kIconKind, kind);
    l->setProperty(kIconRole, role);
    l->setProperty(kIconPx, px);
    l->setFixedSize(px, px);
    return l;
}

// Like makeIconLabel it just notes the icon, so a caller that adds such a button has to see to a
// refresh afterwards.
QPushButton *TurnCard::makeAct(const QString &text, int kind)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QStringLiteral("TurnAct"));
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty(kIconKind, kind);
    b->setProperty(kIconRole, int(ui::Role::TextSecondary));
    b->setProperty(kIconPx, 13);
    return b;
}

// Builds the fixed frame once, from top to bottom: head, process, answer, notice and footer. Later
// rebuilds empty and refill the layouts inside these parts and leave the parts themselves alone.
// All but the head start hidden and appear when there is something to put into them.
void TurnCard::buildSkeleton()
{
    auto *card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);

    auto *head = new QFrame;
    head->setObjectName(QStringLiteral("TurnHead"));
    auto *h = new QHBoxLayout(head);
    h->setContentsMargins(16, 8, 16, 8);
    h->setSpacing(8);
    QLabel *avatar = makeIconLabel(IconFactory::Sparkles, int(ui::Role::Ai), 14);
    avatar->setObjectName(QStringLiteral("TurnAvatar"));
    // Widens the label around its icon. The stored icon size stays 14, so refreshes still draw 14
    // px, centred in the 24.
    avatar->setFixedSize(24, 24);
    avatar->setAlignment(Qt::AlignCenter);
    h->addWidget(avatar);
    h->addWidget(textLabel(QStringLiteral("Vorpix AI"), "TurnWho"));
    m_modelLabel = textLabel(QString(), "TurnModel");
    h->addWidget(m_modelLabel);
    m_statusPill = textLabel(QString(), "TurnPill");
    h->addWidget(m_statusPill);
    m_warnPill = textLabel(QString(), "TurnPill");
    m_warnPill->setProperty("state", QStringLiteral("mute"));
    h->addWidget(m_warnPill);
    h->addStretch(1);
    m_statsLabel = textLabel(QString(), "TurnStats");
    h->addWidget(m_statsLabel);
    m_stopButton = new QPushButton(tr("停止"));
    m_stopButton->setObjectName(QStringLiteral("TurnStop"));
    m_stopButton->setAccessibleName(tr("停止"));
    m_stopButton->setCursor(Qt::PointingHandCursor);
    m_stopButton->setProperty(kIconKind, int(IconFactory::Stop));
    m_stopButton->setProperty(kIconRole, int(ui::Role::Danger));
    m_stopButton->setProperty(kIconPx, 12);
    connect(m_stopButton, &QPushButton::clicked, this, &TurnCard::stopRequested);
    h->addWidget(m_stopButton);
    card->addWidget(head);

    m_process = new QFrame;
    m_process->setObjectName(QStringLiteral("TurnProcess"));
    m_process->setAttribute(Qt::WA_StyledBackground);
    auto *proc = new QVBoxLayout(m_process);
    proc->setContentsMargins(0, 0, 0, 0);
    proc->setSpacing(0);
    m_procBar = new QWidget;
    m_procBar->setObjectName(QStringLiteral("TurnProcBar"));
    m_procBar->setAttribute(Qt::WA_StyledBackground);
    m_procBar->setCursor(Qt::PointingHandCursor);
    // The bar is a plain widget without a click signal. eventFilter recognises it by this
    // property, as it recognises step rows by their id.
    m_procBar->setProperty("vxTurnProcBar", true);
    m_procBar->installEventFilter(this);
    auto *bar = new QHBoxLayout(m_procBar);
    bar->setContentsMargins(16, 8, 16, 8);
    bar->setSpacing(8);
    m_chevron = makeIconLabel(IconFactory::ChevronDown, int(ui::Role::TextSecondary), 14);
    bar->addWidget(m_chevron);
    bar->addWidget(textLabel(tr("执行过程"), "TurnProcTitle"));
    m_procSummary = textLabel(QString(), "TurnProcSum");
    bar->addWidget(m_procSummary);
    m_chips = new QWidget;
    m_chips->setObjectName(QStringLiteral("TurnProcChips"));
    auto *chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(4);
    bar->addWidget(m_chips);
    bar->addStretch(1);
    m_procHint = textLabel(QString(), "TurnProcHint");
    bar->addWidget(m_procHint);
    proc->addWidget(m_procBar);
    m_stepsBody = new QWidget;
    m_stepsLayout = new QVBoxLayout(m_stepsBody);
    m_stepsLayout->setContentsMargins(16, 0, 16, 12);
    m_stepsLayout->setSpacing(0);
    proc->addWidget(m_stepsBody);
    card->addWidget(m_process);

    m_answerArea = new QWidget;
    m_answerLayout = new QVBoxLayout(m_answerArea);
    m_answerLayout->setContentsMargins(16, 12, 16, 8);
    m_answerLayout->setSpacing(0);
    card->addWidget(m_answerArea);

    m_noticeArea = new QWidget;
    m_noticeLayout = new QVBoxLayout(m_noticeArea);
    m_noticeLayout->setContentsMargins(16, 0, 16, 0);
    m_noticeLayout->setSpacing(4);
    card->addWidget(m_noticeArea);

    m_footer = new QFrame;
    m_footer->setObjectName(QStringLiteral("TurnFoot"));
    m_footerLayout = new QHBoxLayout(m_footer);
    m_footerLayout->setContentsMargins(12, 4, 12, 4);
    m_footerLayout->setSpacing(2);
    card->addWidget(m_footer);

    m_process->hide();
    m_answerArea->hide();
    m_noticeArea->hide();
    m_footer->hide();
    m_stopButton->hide();
    m_warnPill->hide();
    m_modelLabel->hide();
}

void TurnCard::fullRefresh()
{
    refreshHeader();
    rebuildBody();
}

void TurnCard::rebuildBody()
{
    rebuildProcess();
    rebuildAnswer();
    rebuildNotice();
    rebuildFooter();
    // Last, since the rebuilds above create labels and buttons whose icons are not drawn yet.
    refreshIcons();
}

// Clears what an earlier turn may have left, including the user's folding choice and the opened
// steps, and then draws the empty card.
void TurnCard::start(const QString &model)
{
    m_record = AiTurnRecord();
    m_record.model = model;
    recount();
    m_legacy = false;
    m_processTouched = false;
    m_processExpanded = true;
    m_expandedSteps.clear();
    // Set before the redraw below, which subtracts it from the current time to show how long the
    // turn has run.
    m_startedAtMs = QDateTime::currentMSecsSinceEpoch();
    m_tickTimer->start();
    fullRefresh();
}

void TurnCard::beginRound(int)
{
    m_record.rounds.append(AiTurnRound());
    // Without this the text of the new round would go on in the label of the round before;
    // appendText makes a new label when there is none.
    m_liveAnswerLabel = nullptr;
    refreshHeader();
}

void TurnCard::stepStarted(const AiToolStep &step)
{
    // A step may come without a beginRound before it, and last() needs a list that is not empty.
    if (m_record.rounds.isEmpty())
        m_record.rounds.append(AiTurnRound());
    m_record.rounds.last().steps.append(step);
    // The first step with an id keeps the entry, as in recount, so findStep leads to the first one
    // if an id comes twice.
    if (!m_tally.at.contains(step.id))
        m_tally.at.insert(step.id, {int(m_record.rounds.size() - 1), int(m_record.rounds.last().steps.size() - 1)});
    tallyStep(step, 1);
    if (!m_tally.perName.contains(step.name))
        m_tally.names << step.name;
    ++m_tally.perName[step.name];
    m_liveAnswerLabel = nullptr;
    // The step is already in the record at this point, so the full rebuild shows it as well when
    // no single row can be added.
    if (!appendStepRow(step))
        rebuildProcess();
    // Text that streamed in as the answer turns into the round's narration once the round has a
    // step. This clears the answer area, and the heading's box shows the text above the rows.
    rebuildAnswer();
    refreshHeader();
}

// A live turn only grows at its end: the new step's row (and its round's heading) is
// added to the list as it stands, instead of rebuilding every row of every round.
bool TurnCard::appendStepRow(const AiToolStep &step)
{
    // These are the cases without a list to extend: an old text, a finished turn, or a process
    // part that is still hidden or empty. The caller then rebuilds.
    if (m_legacy || m_record.end != AiTurnEnd::Running || m_process->isHidden() || m_stepsLayout->count() == 0)
        return false;
    const int round = int(m_record.rounds.size());
    const AiTurnRound &last = m_record.rounds.last();
    QVBoxLayout *box = nullptr;
    // The first step of a round needs a box with a heading. A later one goes into the newest box,
    // whose heading then has to name the higher count.
    if (last.steps.size() == 1) {
        box = addRoundBox(round, last);
    } else if (m_roundTitle && m_lastRoundBox) {
        m_roundTitle->setText(tr("第 %1 轮").arg(round) + tr(" · 本轮 %n 个工具，依次执行", nullptr, int(last.steps.size())));
        box = static_cast<QVBoxLayout *>(m_lastRoundBox->layout());
    } else {
        return false;
    }
    // The rail that was last has to run on down to the new row. This comes before makeStepRow,
    // which points m_lastRail at the new rail.
    if (m_lastRail)
        static_cast<StepRail *>(m_lastRail.data())->setLast(false);
    QWidget *row = makeStepRow(step, true);
    box->addWidget(row);
    refreshIconsOf(row);
    refreshProcessBar();
    return true;
}

// A round's heading, narration and rows share a box of their own: when the list grows
// only the newest box is laid out again, not the wrapped text of every earlier round.
QVBoxLayout *TurnCard::addRoundBox(int round, const AiTurnRound &data)
{
    auto *boxWidget = new QWidget;
    boxWidget->setObjectName(QStringLiteral("TurnRoundBox"));
    auto *box = new QVBoxLayout(boxWidget);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    QString title = tr("第 %1 轮").arg(round);
    // The number of tools is named from two on; with a single step the heading is just the round's
    // number.
    if (data.steps.size() >= 2)
        title += tr(" · 本轮 %n 个工具，依次执行", nullptr, int(data.steps.size()));
    m_roundTitle = textLabel(title, "TurnRound");
    box->addWidget(m_roundTitle);
    const QString narration = AiTurnRecord::clip(data.text.trimmed(), kNarrationChars);
    if (!narration.isEmpty()) {
        QLabel *narr = textLabel(narration, "TurnNarr");
        narr->setWordWrap(true);
        narr->setTextInteractionFlags(Qt::TextSelectableByMouse);
        narr->setContentsMargins(26, 2, 0, 2);
        box->addWidget(narr);
    }
    m_stepsLayout->addWidget(boxWidget);
    // Remembered together with m_roundTitle, so that appendStepRow can add the round's next step
    // to this box and correct its heading.
    m_lastRoundBox = boxWidget;
    return box;
}

// Looks the id up in the tally instead of walking the rounds. The result points into m_record, so
// it must not be kept beyond the next change of the record; an unknown id gives null.
AiToolStep *TurnCard::findStep(const QString &id)
{
    const auto it = m_tally.at.constFind(id);
    if (it == m_tally.at.constEnd())
        return nullptr;
    return &m_record.rounds[it->first].steps[it->second];
}

// Counts from nothing whenever the whole record is replaced; a live turn updates the tally step by
// step instead. Walking rounds and steps in order puts the names in the order of their first use
// and makes firstShots the first three images of the turn.
void TurnCard::recount()
{
    m_tally = Tally();
    for (int r = 0; r < m_record.rounds.size(); ++r) {
        const QList<AiToolStep> &steps = m_record.rounds.at(r).steps;
        for (int i = 0; i < steps.size(); ++i) {
            const AiToolStep &s = steps.at(i);
            tallyStep(s, 1);
            if (!m_tally.at.contains(s.id))
                m_tally.at.insert(s.id, {r, i});
            if (!m_tally.perName.contains(s.name))
                m_tally.names << s.name;
            ++m_tally.perName[s.name];
            for (const qint64 shot : s.shots)
                if (m_tally.firstShots.size() < 3)
                    m_tally.firstShots << shot;
        }
    }
}

// With sign -1 it takes a step out of the counts again, which is how stepFinished swaps the old
// version of a step for the new one. Names and positions are not handled here, since finishing a
// step changes neither.
void TurnCard::tallyStep(const AiToolStep &step, int sign)
{
    m_tally.steps += sign;
    // Guards the index into byState; a state outside 0 to 3 still counts in the total.
    if (step.state >= 0 && step.state < 4)
        m_tally.byState[step.state] += sign;
    if (step.gate == QLatin1String("automation"))
        m_tally.automation += sign;
}

// The condition behind both grant boxes: the newest card, its turn over, with a step whose gate is
// "automation", and the user has not answered yet. The two methods below split it by whether the
// permission is there now, so at most one of them is true.
bool TurnCard::endedOnRefusedControl() const
{
    return m_isLatest && !m_record.grantAnswered && !m_legacy && m_record.end != AiTurnEnd::Running && m_tally.automation > 0;
}

bool TurnCard::isWaitingForGrant() const
{
    return endedOnRefusedControl() && !m_automationPermitted;
}

bool TurnCard::isReadyToContinue() const
{
    return endedOnRefusedControl() && m_automationPermitted;
}

void TurnCard::setAutomationPermitted(bool permitted)
{
    if (permitted == m_automationPermitted)
        return;
    // Stored even when nothing on the card changes now, because a turn that ends later chooses its
    // box and status by it.
    m_automationPermitted = permitted;
    // Only a card that ended on a refused step shows it.
    if (!endedOnRefusedControl())
        return;
    // Swaps the question for the continue box, or back again if the permission has been withdrawn.
    rebuildProcess();
    refreshHeader();
}

void TurnCard::stepFinished(const AiToolStep &step)
{
    AiToolStep *found = findStep(step.id);
    if (found) {
        // The old version has to leave the counts before it is overwritten below. A step that goes
        // from Running to Ok lowers one state's count, raises the other's and leaves the total as
        // it was.
        tallyStep(*found, -1);
        tallyStep(step, 1);
        // Live steps end in their order, so their images come in step order.
        for (const qint64 shot : step.shots)
            if (m_tally.firstShots.size() < 3 && !m_tally.firstShots.contains(shot))
                m_tally.firstShots << shot;
        *found = step;
    }
    // A step that was never started has no row to swap and is not added to the record; the list is
    // then simply drawn again from what is there.
    if (!found || !replaceStepRow(step))
        rebuildProcess();
    refreshHeader();
}

// The finished step's row replaced where it stands (its detail closed, the turn live).
bool TurnCard::replaceStepRow(const AiToolStep &step)
{
    // An opened detail stands below its row and shows the step's result, so swapping the row alone
    // would leave the old result on display.
    if (m_legacy || m_record.end != AiTurnEnd::Running || m_expandedSteps.contains(step.id))
        return false;
    QWidget *w = m_stepRows.value(step.id);
    // A hidden row is one that clearLayout has already given up, and a row outside any layout has
    // no place where the new one could go.
    if (!w || w->isHidden() || !w->parentWidget() || !w->parentWidget()->layout())
        return false;
    const bool last = !m_record.rounds.last().steps.isEmpty() && m_record.rounds.last().steps.last().id == step.id;
    QWidget *row = makeStepRow(step, last);
    // replaceWidget hands back the layout item of the old row, which the caller owns. Deleting it
    // does not delete the widget, which is hidden and released below.
    delete w->parentWidget()->layout()->replaceWidget(w, row);
    // makeStepRow keeps the entry of a row that is still showing, so the new row has to be entered
    // here.
    m_stepRows.insert(step.id, row);
    w->hide();
    w->deleteLater();
    refreshIconsOf(row);
    refreshProcessBar();
    return true;
}

void TurnCard::stepImage(qint64 shotId, const QString &path)
{
    // Shot ids start at 1; smaller ones and an empty path are ignored.
    if (shotId < 1 || path.isEmpty())
        return;
    // Spares shotPath the lookup and overwrites an earlier answer of "none".
    m_resolvedPaths.insert(shotId, path);
    // An earlier failure would otherwise keep shotThumbnail from trying the new path.
    m_failedShots.remove(shotId);
    // A live turn's image belongs to the step that has just ended: only its row changes.
    if (!m_record.rounds.isEmpty() && !m_record.rounds.last().steps.isEmpty()) {
        const AiToolStep &latest = m_record.rounds.last().steps.last();
        // If the newest step does not hold the shot, or its row cannot be swapped, the whole list
        // is built again below.
        if (latest.shots.contains(shotId) && replaceStepRow(latest))
            return;
    }
    rebuildProcess();
}

void TurnCard::finish(const AiTurnRecord &record)
{
    m_tickTimer->stop();
    m_record = record;
    recount();
    m_liveAnswerLabel = nullptr;
    // A choice the user made during the turn wins; without one the record decides whether the
    // steps stay open.
    if (!m_processTouched)
        m_processExpanded = m_record.keepsProcessOpen();
    // A question for the user is never folded away, whatever the steps were before.
    if (isWaitingForGrant())
        m_processExpanded = true;
    fullRefresh();
}

void TurnCard::setRecord(const AiTurnRecord &record)
{
    // Cleared before finish, because the waiting test and the rebuilds in there all look at it.
    m_legacy = false;
    finish(record);
}

// Wraps the old text as a completed record of one round without steps, so the usual rebuilds can
// draw it. m_legacy then keeps the process part, the figures and the notice away.
void TurnCard::setLegacyText(const QString &text)
{
    m_tickTimer->stop();
    m_legacy = true;
    m_record = AiTurnRecord();
    m_record.end = AiTurnEnd::Completed;
    m_record.rounds = {AiTurnRound{text, {}}};
    recount();
    m_liveAnswerLabel = nullptr;
    fullRefresh();
}

void TurnCard::setIsLatest(bool latest)
{
    if (latest == m_isLatest)
        return;
    m_isLatest = latest;
    // While the turn runs nothing on the card depends on the flag; finish draws by it later.
    if (m_record.end == AiTurnEnd::Running && !m_legacy)
        return;
    if (isWaitingForGrant())
        m_processExpanded = true;
    // The grant box and the buttons to continue, retry or generate again belong to the newest card
    // alone, so these parts are rebuilt. The answer does not depend on it and stays.
    rebuildProcess();
    rebuildNotice();
    rebuildFooter();
    refreshIcons();
    refreshHeader();
}

void TurnCard::setProcessExpanded(bool expanded)
{
    m_processExpanded = expanded;
    // Counts as the user's choice, so finish will not fold or unfold the steps by the record.
    m_processTouched = true;
    refreshProcessBar();
}

QString TurnCard::statusText() const
{
    if (m_legacy)
        return tr("旧版记录");
    switch (m_record.end) {
    case AiTurnEnd::Running:
        // With a step still running the text names the current round; between steps the turn shows
        // as thinking.
        return m_tally.count(AiToolStep::Running) > 0 ? tr("调用工具 · 第 %1 轮").arg(m_record.rounds.size()) : tr("思考中");
    case AiTurnEnd::Completed:
        // An answer that follows a refused step is no finished task, whatever it says.
        if (isWaitingForGrant())
            return tr("等你许可");
        if (isReadyToContinue())
            return tr("已获许可 · 可以继续");
        return m_tally.count(AiToolStep::Denied) > 0 ? tr("部分步骤未执行") : tr("已完成");
    case AiTurnEnd::Stopped: return tr("已停止");
    case AiTurnEnd::Interrupted: return tr("已中断");
    // Who ended the answer: the model at its own limit, or this program at its bound.
    case AiTurnEnd::Truncated: return tr("输出被模型的上限截断");
    case AiTurnEnd::CutOff: return tr("输出被 Vorpix 截断");
    case AiTurnEnd::LoopLimit: return tr("达到批次上限，已暂停");
    case AiTurnEnd::Stuck: return tr("原地打转，已暂停");
    case AiTurnEnd::Error: return tr("请求失败");
    }
    return {};
}

QString TurnCard::statsText() const
{
    if (m_legacy)
        return {};
    QStringList parts;
    const int steps = m_tally.steps;
    // The number of rounds appears from two on and only beside a number of steps.
    if (steps > 0 && m_record.rounds.size() > 1)
        parts << tr("%n 轮", nullptr, int(m_record.rounds.size()));
    if (steps > 0)
        parts << tr("%n 次工具", nullptr, steps);
    const bool running = m_record.end == AiTurnEnd::Running;
    // While the turn runs the time is measured from start; afterwards the record's own figure is
    // used.
    qint64 ms = running ? QDateTime::currentMSecsSinceEpoch() - m_startedAtMs : m_record.ms;
    if (ms >= 1) {
        // Cut to whole seconds so that the figure moves in step with the timer: 12,345 ms shows as
        // "12.0s".
        if (running)
            ms = ms / 1000 * 1000;
        parts << fmtMs(ms);
    }
    if (m_record.tokensIn + m_record.tokensOut > 0)
        parts << QStringLiteral("%1↑ %2↓").arg(fmtTokens(m_record.tokensIn), fmtTokens(m_record.tokensOut));
    return parts.join(QStringLiteral(" · "));
}

void TurnCard::refreshHeader()
{
    // Serves only as a key into kGlyph here; unlike the kinds in makeStepRow it is not passed to
    // iconPixmap.
    int kind = 40;
    QString pill;
    if (m_legacy) {
        kind = 79;
        pill = QStringLiteral("mute");
    } else {
        switch (m_record.end) {
        case AiTurnEnd::Running: kind = 40; pill = QStringLiteral("run"); break;
        case AiTurnEnd::Completed:
            // A completed turn with refused steps gets the warning look and not the success look,
            // in line with statusText, which does not call it done either.
            if (m_tally.count(AiToolStep::Denied) > 0) {
                kind = 57;
                pill = QStringLiteral("wait");
            } else {
                kind = 21;
                pill = QStringLiteral("ok");
            }
            break;
        case AiTurnEnd::Stopped: kind = 47; pill = QStringLiteral("mute"); break;
        case AiTurnEnd::Interrupted: kind = 47; pill = QStringLiteral("wait"); break;
        case AiTurnEnd::Truncated:
        case AiTurnEnd::CutOff: kind = 65; pill = QStringLiteral("wait"); break;
        case AiTurnEnd::LoopLimit: kind = 59; pill = QStringLiteral("wait"); break;
        case AiTurnEnd::Stuck: kind = 57; pill = QStringLiteral("wait"); break;
        case AiTurnEnd::Error: kind = 20; pill = QStringLiteral("err"); break;
        }
    }
    m_statusPill->setText(kGlyph().value(kind) + u' ' + statusText());
    m_statusPill->setProperty("state", pill);
    m_statusPill->style()->unpolish(m_statusPill);
    m_statusPill->style()->polish(m_statusPill);

    const bool running = !m_legacy && m_record.end == AiTurnEnd::Running;
    QString cardState;
    // An open question comes before the plain states, but a turn that also failed keeps the error
    // look.
    if (isWaitingForGrant())
        cardState = m_record.end == AiTurnEnd::Error ? QStringLiteral("error") : QStringLiteral("waiting");
    else if (running)
        cardState = QStringLiteral("running");
    else if (!m_legacy && m_record.end == AiTurnEnd::Error)
        cardState = QStringLiteral("error");
    setStateProperty(this, cardState);

    QString warn;
    if (!running && m_record.end != AiTurnEnd::Error && !m_legacy) {
        const int denied = m_tally.count(AiToolStep::Denied);
        const int failed = m_tally.count(AiToolStep::Error);
        // One warning at a time: refused steps come first, and failed ones are named if none was
        // refused.
        if (denied > 0)
            warn = QStringLiteral("⚠ ") + tr("%n 步未获许可", nullptr, denied);
        else if (failed > 0)
            warn = QStringLiteral("⚠ ") + tr("%n 步失败", nullptr, failed);
    }
    m_warnPill->setText(warn);
    m_warnPill->setVisible(!warn.isEmpty());
    m_modelLabel->setText(m_record.model);
    m_modelLabel->setVisible(!m_record.model.isEmpty());
    m_statsLabel->setText(statsText());
    m_stopButton->setVisible(running);
}

// Empties a layout for refilling. The widgets are hidden at once and deleted later, because the
// call may come from a click on one of them. The hidden state also tells the row methods that a
// row is on its way out.
void TurnCard::clearLayout(QBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            // Widgets in an inner layout belong to the surrounding widget and not to that layout,
            // so they would stay on the card if just the layout were deleted. This goes one level
            // deep.
            while (QLayoutItem *child = inner->takeAt(0)) {
                if (QWidget *w = child->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete child;
            }
        }
        delete item;
    }
}

// Draws the step list anew from the record: a box for each round that has steps, their rows, the
// details of opened steps and, at most once, the grant box. Opened steps survive because they are
// kept by id and not by widget.
void TurnCard::rebuildProcess()
{
    clearLayout(m_stepsLayout);
    // Rows, rail and box remembered from the old list go with it, so that no later call changes a
    // widget about to be deleted.
    m_stepRows.clear();
    m_lastRail = nullptr;
    m_authBox = nullptr;
    if (m_legacy || m_tally.steps == 0) {
        m_process->hide();
        return;
    }
    m_process->show();
    // The same test as endedOnRefusedControl without the gate, which is checked step by step
    // below; an old text has already left above.
    const bool canAuthorize = m_isLatest && !m_record.grantAnswered && m_record.end != AiTurnEnd::Running;
    bool authPlaced = false;
    QString lastId;
    if (!m_record.rounds.isEmpty() && !m_record.rounds.last().steps.isEmpty())
        lastId = m_record.rounds.last().steps.last().id;
    for (int r = 0; r < m_record.rounds.size(); ++r) {
        const AiTurnRound &round = m_record.rounds.at(r);
        if (round.steps.isEmpty())
            continue;
        // Numbered by the place in the record, so a skipped round without steps leaves a gap and
        // the other numbers keep their meaning.
        QVBoxLayout *box = addRoundBox(r + 1, round);
        for (const AiToolStep &step : round.steps) {
            box->addWidget(makeStepRow(step, !lastId.isEmpty() && step.id == lastId));
            if (m_expandedSteps.contains(step.id))
                box->addWidget(makeStepDetail(step));
            // Placed below the first step that needed the permission. Further refused steps get no
            // box, as one answer covers the turn.
            if (canAuthorize && !authPlaced && step.gate == QLatin1String("automation")) {
                m_authBox = m_automationPermitted ? makeContinueBox() : makeAuthBox();
                box->addWidget(m_authBox);
                authPlaced = true;
            }
        }
    }
    refreshIconsOf(m_stepsBody);
    refreshProcessBar();
}

QString TurnCard::processSummary() const
{
    if (m_record.end == AiTurnEnd::Running && !m_legacy)
        return tr("进行中 · 正常完成后自动收起");
    QString s = tr("%n 轮", nullptr, int(m_record.rounds.size())) + tr(" · %n 个工具", nullptr, m_tally.steps);
    const int failed = m_tally.count(AiToolStep::Error);
    const int denied = m_tally.count(AiToolStep::Denied);
    // With 5 steps of which 1 failed and 1 was refused, the counts read 3 succeeded, 1 failed, 1
    // refused. A count of zero failures or refusals is left out.
    if (failed > 0 || denied > 0) {
        s += tr(" · %1 成功").arg(m_tally.count(AiToolStep::Ok));
        if (failed > 0)
            s += tr(" %1 失败").arg(failed);
        if (denied > 0)
            s += tr(" %1 未获许可").arg(denied);
    } else {
        s += tr(" · 全部成功");
    }
    return s;
}

void TurnCard::refreshProcessBar()
{
    // Folding hides the rows and keeps them, so opening the list again needs no rebuild.
    m_stepsBody->setVisible(m_processExpanded);
    m_procSummary->setText(processSummary());
    m_procHint->setText(m_processExpanded ? tr("点击收起") : tr("点击展开"));
    // Just the kind is stored here; the refresh on the next line draws it.
    m_chevron->setProperty(kIconKind, m_processExpanded ? int(IconFactory::ChevronDown) : int(IconFactory::ArrowRight));
    refreshIconsOf(m_chevron);
    auto *chips = static_cast<QHBoxLayout *>(m_chips->layout());
    clearLayout(chips);
    // Chips stand in for the list while it is folded. Five different tools give three chips and
    // "+2", and a tool used twice reads "name ×2".
    if (!m_processExpanded) {
        const QStringList &names = m_tally.names;
        for (int i = 0; i < names.size() && i < 3; ++i) {
            const int n = m_tally.perName.value(names.at(i));
            chips->addWidget(textLabel(n >= 2 ? QStringLiteral("%1 ×%2").arg(names.at(i)).arg(n) : names.at(i), "TurnChip"));
        }
        if (names.size() > 3)
            chips->addWidget(textLabel(QStringLiteral("+%1").arg(names.size() - 3), "TurnChip"));
        for (const qint64 shot : m_tally.firstShots)
            if (QLabel *thumb = thumbLabel(shot, QSize(30, 20)))
                chips->addWidget(thumb);
    }
    refreshIconsOf(m_procBar);
}

QWidget *TurnCard::makeStepRow(const AiToolStep &step, bool last)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("TurnStepRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setCursor(Qt::PointingHandCursor);
    row->setProperty("vxTurnStepId", step.id);
    row->installEventFilter(this);
    // An entry whose row is still showing is left alone: replaceStepRow builds the new row while
    // the old one stands and enters it itself.
    QPointer<QWidget> &listed = m_stepRows[step.id];
    if (!listed || listed->isHidden())
        listed = row;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 8, 0);
    h->setSpacing(8);
    // Both start out as the look of a running step, which the switch leaves unchanged. The numbers
    // are icon kinds, passed on to iconPixmap by the rail.
    int kind = 40, role = int(ui::Role::BrandText);
    switch (step.state) {
    case AiToolStep::Ok: kind = 75; role = int(ui::Role::Success); break;
    case AiToolStep::Error: kind = 20; role = int(ui::Role::Danger); break;
    case AiToolStep::Denied: kind = 29; role = int(ui::Role::Warning); break;
    default: break;
    }
    auto *rail = new StepRail(kind, role, last);
    // appendStepRow needs this rail to lengthen its line when another step follows.
    if (last)
        m_lastRail = rail;
    h->addWidget(rail);
    h->addWidget(textLabel(step.name, step.state == AiToolStep::Error ? "TurnToolNameErr" : "TurnToolName"));
    // "{}" is a call without arguments and is not worth a label.
    if (!step.args.isEmpty() && step.args != QLatin1String("{}"))
        h->addWidget(textLabel(clipLine(step.args, 48), "TurnArg"));
    if (!step.shots.isEmpty())
        if (QLabel *thumb = thumbLabel(step.shots.first(), QSize(36, 22)))
            h->addWidget(thumb);
    QString text;
    const char *name = "TurnStepRes";
    switch (step.state) {
    case AiToolStep::Running:
        text = tr("执行中…");
        name = "TurnStepResRun";
        break;
    case AiToolStep::Ok:
        text = clipLine(step.resultHeadline(), 90);
        break;
    case AiToolStep::Error:
        text = clipLine(step.resultHeadline(), 90);
        name = "TurnStepResErr";
        break;
    case AiToolStep::Denied:
        name = "TurnStepResWait";
        if (step.gate == QLatin1String("automation"))
            text = tr("没有操作电脑的许可 · 未执行");
        else if (step.gate == QLatin1String("screenshot"))
            text = tr("读屏未开启 · 未执行");
        else if (step.gate == QLatin1String("recording"))
            text = tr("录屏未开启 · 未执行");
        else
            text = tr("删除未开启 · 未执行");
        break;
    }
    QLabel *result = textLabel(text, name);
    // Ignoring the label's own width lets a long result be cut at the edge of the row instead of
    // widening the card.
    result->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    result->setMinimumWidth(40);
    h->addWidget(result, 1);
    // A finished step without a measured time shows a dash; a running one shows no time at all.
    if (step.state != AiToolStep::Running)
        h->addWidget(textLabel(step.ms > 0 ? fmtMs(step.ms) : QStringLiteral("—"), "TurnDur"));
    return row;
}

void TurnCard::showCopiedTip(QWidget *anchor)
{
    QToolTip::showText(anchor->mapToGlobal(QPoint(0, anchor->height())), tr("已复制"), anchor);
}

void TurnCard::addDetailSection(QVBoxLayout *layout, const QString &label, const QString &text, bool isError)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(textLabel(label, "TurnDetailLabel"));
    row->addStretch(1);
    auto *copy = new QPushButton(tr("复制"));
    copy->setObjectName(QStringLiteral("TurnLink"));
    copy->setCursor(Qt::PointingHandCursor);
    // Holds the whole text, so copying gives all of it even when the label below shows just the
    // beginning.
    connect(copy, &QPushButton::clicked, this, [this, copy, text] {
        ClipboardService::instance().setText(text);
        showCopiedTip(copy);
    });
    row->addWidget(copy);
    layout->addLayout(row);
    const QStringList lines = text.split(u'\n');
    QString shown = text;
    // A text of 25 lines shows its first 20 and a note that 5 more follow.
    if (lines.size() > 20)
        shown = lines.mid(0, 20).join(u'\n') + tr("\n… 还有 %n 行，点「复制」拿到完整内容", nullptr, int(lines.size() - 20));
    QLabel *pre = textLabel(shown, isError ? "TurnDetailPreErr" : "TurnDetailPre");
    pre->setWordWrap(true);
    pre->setTextFormat(Qt::PlainText);
    pre->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(pre);
}

QWidget *TurnCard::makeStepDetail(const AiToolStep &step)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("TurnDetail"));
    auto *v = new QVBoxLayout(frame);
    v->setContentsMargins(12, 4, 12, 8);
    v->setSpacing(4);
    if (!step.args.isEmpty() && step.args != QLatin1String("{}"))
        addDetailSection(v, tr("参数"), step.args, false);
    // A running step has no result yet. A refused one has its text listed under the error heading,
    // but without the error style.
    if (step.state != AiToolStep::Running)
        addDetailSection(v, step.state == AiToolStep::Ok ? tr("结果") : tr("错误"), step.result,
                         step.state == AiToolStep::Error);
    // The "automation" gate is answered by the box that rebuildProcess adds; for the other gates
    // the switch is on the settings page this button asks for.
    if (step.state == AiToolStep::Denied && step.gate != QLatin1String("automation")) {
        auto *row = new QHBoxLayout;
        QPushButton *mcp = makeAct(tr("去 MCP 页开启"), IconFactory::SlidersHorizontal);
        connect(mcp, &QPushButton::clicked, this, &TurnCard::mcpSettingsRequested);
        row->addWidget(mcp);
        row->addStretch(1);
        v->addLayout(row);
    }
    for (const qint64 id : step.shots) {
        // An empty QSize is invalid and means no cropping, so the detail shows the whole picture
        // up to the thumbnail width.
        QLabel *image = thumbLabel(id, QSize());
        if (!image)
            continue;
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(image, 0, Qt::AlignTop);
        auto *acts = new QVBoxLayout;
        acts->setSpacing(4);
        QPushButton *copy = makeAct(tr("复制"), IconFactory::Copy);
        // The three buttons hold the shot's id and not a picture, so the full image is read when
        // one is clicked and takes no memory before that.
        connect(copy, &QPushButton::clicked, this, [this, id] {
            const QPixmap full = shotFullPixmap(id);
            if (!full.isNull())
                ClipboardService::instance().setImage(full);
        });
        QPushButton *edit = makeAct(tr("编辑"), IconFactory::Pencil);
        connect(edit, &QPushButton::clicked, this, [this, id] {
            const QPixmap full = shotFullPixmap(id);
            if (!full.isNull())
                Q_EMIT editImageRequested(full);
        });
        QPushButton *preview = makeAct(tr("预览"), IconFactory::Eye);
        connect(preview, &QPushButton::clicked, this, [this, id] {
            const QPixmap full = shotFullPixmap(id);
            if (!full.isNull())
                Q_EMIT previewImageRequested(full);
        });
        acts->addWidget(copy);
        acts->addWidget(edit);
        acts->addWidget(preview);
        acts->addStretch(1);
        row->addLayout(acts);
        row->addStretch(1);
        v->addLayout(row);
    }
    return indented(frame, QMargins(11, 0, 0, 4));
}

QString TurnCard::shotPath(qint64 shotId)
{
    if (const auto it = m_resolvedPaths.constFind(shotId); it != m_resolvedPaths.constEnd())
        return it.value();
    // One lookup by id per shot and card; the answer (also "none") is kept.
    ++g_shotLookups;
    const QString path = StorageService::instance().findShot(shotId).path;
    // An empty path is kept too, which spares further lookups; stepImage can still put a real path
    // in its place.
    m_resolvedPaths.insert(shotId, path);
    return path;
}

// Joins id and path, for example "7|/a/b.png", and is empty when the shot has no known file.
QString TurnCard::thumbKey(qint64 shotId)
{
    const QString path = shotPath(shotId);
    return path.isEmpty() ? QString() : QString::number(shotId) + u'|' + path;
}

// Answers from the cache or sees to it that the picture gets decoded. A null pixmap with `pending`
// set will be followed by thumbnailArrived; a null pixmap without it means there is no picture to
// show.
QPixmap TurnCard::shotThumbnail(qint64 shotId, bool *pending)
{
    if (pending)
        *pending = false;
    if (shotId < 1 || m_failedShots.contains(shotId))
        return {};
    const QString key = thumbKey(shotId);
    if (key.isEmpty() || thumbsFailed().contains(key)) {
        // Noted per card as well, so the next call ends at the first test without building the
        // key.
        m_failedShots.insert(shotId);
        return {};
    }
    if (const QPixmap *hit = thumbCache().object(key))
        return *hit;
    // Not here yet: decoded off the GUI thread, every card waiting for it told.
    if (pending)
        *pending = true;
    // Before the test below, since this card has to be noted as waiting even when another one
    // started the decode.
    m_pendingThumbs.insert(shotId);
    if (thumbsInFlight().contains(key))
        return {};
    thumbsInFlight().insert(key);
    // Owned by the application and not by the card, and the handler captures no card either, so a
    // card may be deleted while its picture is still being decoded.
    auto *watcher = new QFutureWatcher<QImage>(QCoreApplication::instance());
    // Connected before setFuture below, because a future that is already done could otherwise
    // finish unnoticed.
    connect(watcher, &QFutureWatcher<QImage>::finished, watcher, [watcher, key, shotId] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        thumbsInFlight().remove(key);
        if (image.isNull()) {
            thumbsFailed().insert(key);
        } else {
            const int cost = int(qMax<qint64>(1, qint64(image.width()) * image.height() * 4));
            thumbCache().insert(key, new QPixmap(QPixmap::fromImage(image)), cost);
        }
        // A copy, so that the loop does not depend on the shared set staying unchanged while the
        // cards react.
        const QSet<TurnCard *> cards = liveCards();
        for (TurnCard *card : cards)
            card->thumbnailArrived(shotId, key);
    });
    // A picture a tool has just returned may still be on its way to the disk.
    const QString path = shotPath(shotId);
    // Waits for the file first and decodes on the pool afterwards. The path is taken out
    // beforehand, so the work there touches no member of the card.
    watcher->setFuture(aishot::whenWritten(path).then(imageDecodePool(), [path] { return readThumbnail(path); }));
    return {};
}

// Returns null when there is nothing to show, and the callers then leave the image out. For a
// picture still on its way it returns an empty label; a cropped one already has its final size, so
// the row does not move when the picture arrives.
QLabel *TurnCard::thumbLabel(qint64 shotId, const QSize &crop)
{
    bool pending = false;
    const QPixmap p = shotThumbnail(shotId, &pending);
    if (p.isNull() && !pending)
        return nullptr;
    QLabel *label = textLabel(QString(), "TurnThumb");
    // Noted before the picture is set, since fillThumb reads the crop back from the label.
    label->setProperty(kThumbShot, shotId);
    label->setProperty(kThumbCrop, crop);
    if (crop.isValid())
        label->setFixedSize(crop);
    if (!p.isNull())
        fillThumb(label, p);
    return label;
}

void TurnCard::fillThumb(QLabel *label, const QPixmap &p)
{
    const QSize crop = label->property(kThumbCrop).toSize();
    if (crop.isValid())
        label->setPixmap(coverCrop(p, crop.width(), crop.height()));
    else
        label->setPixmap(p.width() > kThumbWidth ? p.scaledToWidth(kThumbWidth, Qt::SmoothTransformation) : p);
}

void TurnCard::thumbnailArrived(qint64 shotId, const QString &key)
{
    // stepImage may have given the shot another path since the decode began. A result under the
    // old key is then not the one this card waits for.
    if (!m_pendingThumbs.contains(shotId) || thumbKey(shotId) != key)
        return;
    m_pendingThumbs.remove(shotId);
    const QPixmap *p = thumbCache().object(key);
    if (!p) {
        // Unreadable: the step shows no image (rebuilt without its placeholders).
        m_failedShots.insert(shotId);
        // Deferred, so the rows are not taken down in the middle of the round through the cards.
        QTimer::singleShot(0, this, &TurnCard::rebuildProcess);
        return;
    }
    // One shot can have several labels on the card, in its row, in its detail and in the folded
    // bar, each with its own crop.
    const QList<QLabel *> labels = findChildren<QLabel *>(QStringLiteral("TurnThumb"));
    for (QLabel *l : labels)
        if (l->property(kThumbShot).toLongLong() == shotId)
            fillThumb(l, *p);
}

int TurnCard::thumbnailsPendingForTesting()
{
    return int(thumbsInFlight().size());
}

// Reads the file in full on the calling thread and keeps nothing. No path or an unreadable file
// gives a null pixmap, which the buttons test for.
QPixmap TurnCard::shotFullPixmap(qint64 shotId)
{
    const QString path = shotPath(shotId);
    if (path.isEmpty())
        return {};
    ++g_shotLoads;
    return QPixmap(path);
}

void TurnCard::refreshIcons()
{
    refreshIconsOf(this);
}

void TurnCard::refreshIconsOf(QWidget *root)
{
    QList<QLabel *> labels = root->findChildren<QLabel *>();
    // findChildren leaves out the root itself, which matters when the root is the icon label, as
    // with the chevron.
    if (auto *self = qobject_cast<QLabel *>(root))
        labels << self;
    for (QLabel *l : std::as_const(labels)) {
        const QVariant kind = l->property(kIconKind);
        // Labels without the property are ordinary texts and thumbnails; setting a pixmap would
        // wipe out their contents.
        if (!kind.isValid())
            continue;
        const int px = l->property(kIconPx).toInt();
        // The role is turned into a colour at this moment, which is what makes the icons follow a
        // theme change.
        l->setPixmap(iconPixmap(kind.toInt(), ui::c(ui::Role(l->property(kIconRole).toInt())), px));
    }
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        const QVariant kind = b->property(kIconKind);
        if (!kind.isValid())
            continue;
        const int px = b->property(kIconPx).toInt();
        b->setIcon(QIcon(iconPixmap(kind.toInt(), ui::c(ui::Role(b->property(kIconRole).toInt())), px)));
        b->setIconSize(QSize(px, px));
    }
}

// Turns left clicks on the process bar and on step rows into folding. Both are told apart by their
// properties, and a handled click goes no further.
bool TurnCard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched->property("vxTurnProcBar").toBool()) {
            m_processExpanded = !m_processExpanded;
            m_processTouched = true;
            refreshProcessBar();
            return true;
        }
        const QString id = watched->property("vxTurnStepId").toString();
        if (!id.isEmpty()) {
            // remove() says whether the id was there, so the two lines together switch between
            // open and closed.
            if (!m_expandedSteps.remove(id))
                m_expandedSteps.insert(id);
            // The rebuild gives up the row that is handling this very click, so it waits until the
            // event is done.
            QTimer::singleShot(0, this, &TurnCard::rebuildProcess);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// ---- authorisation box and notices

QFrame *TurnCard::makeAuthFrame(int icon, int role, const QString &title, QVBoxLayout **body)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("TurnAuth"));
    box->setAttribute(Qt::WA_StyledBackground);
    // Handed back through `body`, so the callers put their own text and buttons below the title
    // row.
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(12, 8, 12, 8);
    v->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(makeIconLabel(icon, role, 15));
    row->addWidget(textLabel(title, "TurnAuthTitle"), 1);
    v->addLayout(row);
    *body = v;
    return box;
}

namespace {

QPushButton *authButton(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

QWidget *TurnCard::makeAuthBox()
{
    QVBoxLayout *v = nullptr;
    QFrame *box = makeAuthFrame(IconFactory::Hand, int(ui::Role::Warning), tr("AI 需要操作鼠标键盘的许可才能做这一步"), &v);
    // At least one second, so a setting of zero or less still gives a usable text.
    const int secs = std::max(1, ConfigManager::instance().mcpAutomationArmDefaultSecs());
    // 45 is written in seconds and 300 as 5 minutes.
    const QString d = secs > 59 ? tr("%n 分钟", nullptr, int(secs / 60)) : tr("%n 秒", nullptr, int(secs));
    // The sentence about taking the permission back names this key; with an empty text the shorter
    // wording without it is used.
    const QString keys = mcptools::automationKillSwitchText();
    QLabel *desc = textLabel(keys.isEmpty() ? tr("授权期间它可以点击、输入、切换窗口；你一动鼠标它就让路。"
                                                 "与输入栏的「允许操作电脑」是同一份状态。")
                                            : tr("授权期间它可以点击、输入、切换窗口；你一动鼠标它就让路，随时按 %1 收回。"
                                                 "与输入栏的「允许操作电脑」是同一份状态。")
                                                  .arg(keys),
                             "TurnAuthDesc");
    desc->setWordWrap(true);
    v->addWidget(desc);
    // Which callers each answer lets through: the chat's own grant is not the one outside
    // AI clients need.
    QLabel *scope = textLabel(tr("「授权 %1 并继续」只放行这个对话里的 AI；通过 MCP 接入的外部 AI 客户端仍要在「MCP 接入」页另行授权。"
                                 "「一直允许」会打开那一页的「始终允许（不限时）」，对所有 AI 都有效，外部 AI 客户端也包括在内。")
                                  .arg(d),
                              "TurnAuthDesc");
    scope->setWordWrap(true);
    v->addWidget(scope);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPushButton *grant = authButton(tr("授权 %1 并继续").arg(d), "TurnBtnPrimary");
    QPushButton *always = authButton(tr("一直允许"), "TurnBtn");
    QPushButton *deny = authButton(tr("不允许"), "TurnLink");
    // The question is settled first and the signal follows, so a listener finds the turn already
    // marked as answered. The flag tells the standing permission (true) from the one limited in
    // time (false); refusing just settles the question.
    connect(grant, &QPushButton::clicked, this, [this] {
        answerAuth();
        Q_EMIT authorizeRequested(false);
    });
    connect(always, &QPushButton::clicked, this, [this] {
        answerAuth();
        Q_EMIT authorizeRequested(true);
    });
    connect(deny, &QPushButton::clicked, this, &TurnCard::answerAuth);
    buttons->addWidget(grant);
    buttons->addWidget(always);
    buttons->addWidget(deny);
    buttons->addStretch(1);
    v->addLayout(buttons);
    return indented(box, QMargins(11, 4, 0, 8));
}

// Takes the place of makeAuthBox when the permission is there by now, though the step was refused
// at the time. The user then has nothing to allow, just to say that the turn should go on.
QWidget *TurnCard::makeContinueBox()
{
    QVBoxLayout *v = nullptr;
    QFrame *box = makeAuthFrame(IconFactory::Check, int(ui::Role::Success), tr("已允许 AI 操作鼠标键盘"), &v);
    QLabel *desc = textLabel(tr("这一步当时没有许可；现在已经允许了，点「继续」让它接着做。"), "TurnAuthDesc");
    desc->setWordWrap(true);
    v->addWidget(desc);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPushButton *go = authButton(tr("继续"), "TurnBtnPrimary");
    connect(go, &QPushButton::clicked, this, [this] {
        answerAuth();
        Q_EMIT continueRequested();
    });
    buttons->addWidget(go);
    buttons->addStretch(1);
    v->addLayout(buttons);
    return indented(box, QMargins(11, 4, 0, 8));
}

void TurnCard::answerAuth()
{
    // Makes endedOnRefusedControl false, so the box and the waiting status both go away with the
    // redraw below.
    m_record.grantAnswered = true;
    // Deferred, because the button that was clicked sits in the box this rebuild removes.
    QTimer::singleShot(0, this, [this] {
        rebuildProcess();
        refreshHeader();
    });
    // The answer is kept with the turn: shown again, the card asks no more.
    Q_EMIT grantAnswered();
}

void TurnCard::rebuildNotice()
{
    clearLayout(m_noticeLayout);
    m_noticeArea->hide();
    // These ends need no explanation below the answer; the area stays hidden.
    if (m_legacy || m_record.end == AiTurnEnd::Running || m_record.end == AiTurnEnd::Completed)
        return;
    const char *name = "TurnNoticeWarn";
    int kind = 0, role = int(ui::Role::Warning);
    QString text;
    struct Act {
        QString text;
        int kind;
        // Picks the object name "TurnActOn" instead of "TurnAct" for the button, which marks the
        // suggested action.
        bool on;
        std::function<void()> run;
    };
    QList<Act> acts;
    const int rounds = int(m_record.rounds.size());
    // Going on is an ordinary message with the translated word for "continue" as its text.
    const auto sendContinue = [this] { Q_EMIT sendRequested(tr("继续")); };
    switch (m_record.end) {
    case AiTurnEnd::Stopped:
    case AiTurnEnd::Interrupted:
        name = "TurnNoticeInfo";
        kind = IconFactory::Info;
        role = int(ui::Role::TextSecondary);
        // Stopped by the user, or cut off because the program ended.
        text = (m_record.end == AiTurnEnd::Stopped
                    ? tr("你在第 %1 轮停止了这次回复，已收到的内容和工具结果都保留了。")
                    : tr("Vorpix 在第 %1 轮回复途中退出了，这次回复被中断；退出前收到的内容和工具结果都保留了。"))
                   .arg(std::max(1, rounds));
        if (m_isLatest)
            acts << Act{tr("继续"), IconFactory::Play, true, sendContinue};
        break;
    case AiTurnEnd::LoopLimit:
        kind = IconFactory::Pause;
        text = tr("这次任务已连续跑了 %n 轮，按批次自动暂停，防止单次无限消耗 token。", nullptr, int(rounds));
        if (m_isLatest)
            acts << Act{tr("接着跑一批"), IconFactory::Play, true, sendContinue};
        break;
    case AiTurnEnd::Stuck:
        kind = IconFactory::TriangleAlert;
        text = tr("同一个动作连续几轮都得到同样的结果，判断为卡住，已停下。可能某一步没成功——换个说法，或告诉它屏幕上现在是什么样。");
        if (m_isLatest)
            acts << Act{tr("补充说明后继续"), IconFactory::Pencil, true, [this] { Q_EMIT focusInputRequested(); }};
        break;
    case AiTurnEnd::Error: {
        name = "TurnNoticeErr";
        kind = IconFactory::Close;
        role = int(ui::Role::Danger);
        text = m_record.error.isEmpty() ? tr("请求失败") : m_record.error;
        // Needs the text that was sent, so without a prompt there is no retry. The two buttons
        // below do not depend on it and stay on older cards too.
        if (m_isLatest && !prompt.isEmpty())
            acts << Act{tr("重试"), IconFactory::Refresh, true, [this] { Q_EMIT resendRequested(prompt); }};
        acts << Act{tr("去 AI 设置"), IconFactory::SlidersHorizontal, false, [this] { Q_EMIT aiSettingsRequested(); }};
        acts << Act{tr("复制错误"), IconFactory::Copy, false, [text] { ClipboardService::instance().setText(text); }};
        break;
    }
    case AiTurnEnd::Truncated:
        kind = IconFactory::Crop;
        text = tr("模型达到了它单次输出的上限，回答没写完。");
        if (m_isLatest)
            acts << Act{tr("继续生成"), IconFactory::Play, true, sendContinue};
        break;
    case AiTurnEnd::CutOff:
        // The model was still writing: asking it to go on would only send more.
        kind = IconFactory::Crop;
        text = tr("回答超过了 Vorpix 单次接收的上限（%n 字），后面的内容 Vorpix 没有接收。", nullptr,
                  int(AiChatSession::kMaxTurnTextChars));
        break;
    default:
        return;
    }
    auto *frame = new QFrame;
    frame->setObjectName(QLatin1String(name));
    frame->setAttribute(Qt::WA_StyledBackground);
    auto *h = new QHBoxLayout(frame);
    h->setContentsMargins(12, 8, 8, 8);
    h->setSpacing(8);
    h->addWidget(makeIconLabel(kind, role, 15), 0, Qt::AlignTop);
    QLabel *label = textLabel(text, "TurnNoticeText");
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    h->addWidget(label, 1);
    for (const Act &a : std::as_const(acts)) {
        QPushButton *b = makeAct(a.text, a.kind);
        b->setObjectName(a.on ? QStringLiteral("TurnActOn") : QStringLiteral("TurnAct"));
        connect(b, &QPushButton::clicked, this, a.run);
        h->addWidget(b, 0, Qt::AlignTop);
    }
    m_noticeLayout->addWidget(frame);
    m_noticeArea->show();
    // The skeleton sets no lower margin; a shown notice needs some space above the footer.
    m_noticeLayout->setContentsMargins(16, 0, 16, 8);
}

// ---- answer, footer and Markdown

QString TurnCard::answerOfTurn() const
{
    if (m_legacy)
        return m_record.rounds.isEmpty() ? QString() : m_record.rounds.first().text;
    return m_record.answerText();
}

// Adds a streamed piece to the record at once and to the display with a small delay. The first
// piece of a round creates the label and shows right away; later ones wait for the timer.
void TurnCard::appendText(const QString &piece)
{
    if (m_record.rounds.isEmpty())
        m_record.rounds.append(AiTurnRound());
    AiTurnRound &last = m_record.rounds.last();
    last.text += piece;
    // A round that has steps shows its text as narration above them, so a late piece is kept in
    // the record but does not open the answer area.
    if (!last.steps.isEmpty())
        return;
    if (!m_liveAnswerLabel && !m_liveLongView) {
        clearLayout(m_answerLayout);
        m_answerArea->show();
        // A text that is already long when the label would be made, as after a rebuild, goes
        // straight to the long view.
        if (last.text.size() > kLiveLabelChars) {
            showLongAnswer(last.text, true);
            return;
        }
        QLabel *label = textLabel(QString(), "TurnAnswer");
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ui::setShownChars(label, kLiveLabelChars);
        m_answerLayout->addWidget(label);
        m_liveAnswerLabel = label;
        label->setText(last.text);
        return;
    }
    // Streamed pieces arrive far faster than anyone reads; the label is set
    // again at most every 40 ms instead of once per piece.
    if (!m_liveTextTimer) {
        m_liveTextTimer = new QTimer(this);
        m_liveTextTimer->setSingleShot(true);
        m_liveTextTimer->setInterval(40);
        connect(m_liveTextTimer, &QTimer::timeout, this, &TurnCard::flushLiveText);
    }
    // Not started again while it runs: restarting with each piece would put the update off for as
    // long as pieces keep coming within 40 ms.
    if (!m_liveTextTimer->isActive())
        m_liveTextTimer->start();
}

// Takes the whole text from the record and not a single piece, so whatever came in since the last
// run is included.
void TurnCard::flushLiveText()
{
    if (m_record.rounds.isEmpty())
        return;
    const QString &text = m_record.rounds.last().text;
    if (m_liveLongView) {
        m_liveLongView->showGrown(text);
        if (m_liveLongNote)
            m_liveLongNote->setText(longAnswerNote(text.size()));
        return;
    }
    // The timer can still fire after a step or the end of the turn has dropped the label; there is
    // nothing to update then.
    if (!m_liveAnswerLabel)
        return;
    if (text.size() <= kLiveLabelChars) {
        m_liveAnswerLabel->setText(text);
        return;
    }
    // Grown past what a label lays out quickly: the rest streams into the long view.
    clearLayout(m_answerLayout);
    // The label has just been given up by clearLayout, and a later run must take the path through
    // the long view.
    m_liveAnswerLabel = nullptr;
    showLongAnswer(text, true);
}

QString TurnCard::longAnswerNote(qsizetype chars)
{
    return tr("回答很长（%n 字），这里按纯文本显示；「复制」可拿到全文。", nullptr, int(chars));
}

void TurnCard::showLongAnswer(const QString &text, bool live)
{
    auto *note = textLabel(longAnswerNote(text.size()), "TurnLongNote");
    note->setWordWrap(true);
    m_answerLayout->addWidget(note);
    auto *view = new LongAnswerView;
    view->showText(text);
    m_answerLayout->addWidget(view);
    // A live view is remembered so that flushLiveText can extend it and correct the count in the
    // note; a finished one does not change any more.
    if (live) {
        m_liveLongView = view;
        m_liveLongNote = note;
    }
}

// Redraws the answer in the form the turn calls for: a long plain text, Markdown pieces, a note
// that nothing came, or the streaming label while the turn runs.
void TurnCard::rebuildAnswer()
{
    clearLayout(m_answerLayout);
    // The widgets behind these pointers are on their way out. appendText creates new ones only
    // when both the label and the long view are null.
    m_liveAnswerLabel = nullptr;
    m_liveLongView = nullptr;
    m_liveLongNote = nullptr;
    const QString text = answerOfTurn();
    const bool running = !m_legacy && m_record.end == AiTurnEnd::Running;
    if (!running) {
        // A text of exactly 16,384 characters is still laid out as Markdown; one more sends it to
        // the plain view.
        if (text.size() > kMarkdownAnswerChars) {
            m_answerArea->show();
            showLongAnswer(text, false);
        } else if (!text.trimmed().isEmpty()) {
            m_answerArea->show();
            const QStringList pieces = markdown::splitAtRules(text);
            for (int i = 0; i < pieces.size(); ++i) {
                // Draws the line that splitAtRules took out as a widget of its own, so three
                // pieces get two lines.
                if (i > 0) {
                    auto *wrap = new QWidget;
                    auto *v = new QVBoxLayout(wrap);
                    v->setContentsMargins(0, 14, 0, 14);
                    auto *rule = new QFrame;
                    rule->setObjectName(QStringLiteral("TurnRule"));
                    rule->setFixedHeight(1);
                    v->addWidget(rule);
                    m_answerLayout->addWidget(wrap);
                }
                // Only the program's own pictures show (model output is untrusted).
                QLabel *label = textLabel(markdown::withoutForeignPictures(pieces.at(i)), "TurnAnswer");
                label->setWordWrap(true);
                label->setTextFormat(Qt::MarkdownText);
                // The answer's own markup, as long as the card lays out as Markdown.
                ui::setShownChars(label, 2 * kMarkdownAnswerChars);
                label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
                // Only web and mail links leave the program.
                label->setOpenExternalLinks(false);
                connect(label, &QLabel::linkActivated, label, &openModelLink);
                m_answerLayout->addWidget(label);
            }
        } else if (m_record.end == AiTurnEnd::Completed && m_tally.steps == 0) {
            // A turn that ran steps, or that ended in another way, gets no such note: the step
            // list or the notice shows what happened.
            m_answerArea->show();
            m_answerLayout->addWidget(textLabel(tr("（模型没有返回任何内容）"), "TurnEmpty"));
        } else {
            m_answerArea->hide();
        }
        return;
    }
    m_answerArea->hide();
    // The empty piece leaves the record as it is and makes appendText build the live label again
    // from the text received so far.
    if (!m_record.rounds.isEmpty() && m_record.rounds.last().steps.isEmpty() && !m_record.rounds.last().text.isEmpty())
        appendText(QString());
}

// Fills the footer once the turn is over; a running turn has none, as its text is not complete
// yet.
void TurnCard::rebuildFooter()
{
    clearLayout(m_footerLayout);
    const bool running = !m_legacy && m_record.end == AiTurnEnd::Running;
    m_footer->setVisible(!running);
    if (running)
        return;
    QPushButton *copy = makeAct(tr("复制"), IconFactory::Copy);
    connect(copy, &QPushButton::clicked, this, [this, copy] {
        // The text is put together at the click, so it follows the record and not the state when
        // the button was made.
        ClipboardService::instance().setText(toMarkdown(false));
        showCopiedTip(copy);
    });
    m_footerLayout->addWidget(copy);
    if (!m_legacy && m_tally.steps > 0) {
        QPushButton *withSteps = makeAct(tr("复制含工具过程"), IconFactory::FileText);
        connect(withSteps, &QPushButton::clicked, this, [this, withSteps] {
            ClipboardService::instance().setText(toMarkdown(true));
            showCopiedTip(withSteps);
        });
        m_footerLayout->addWidget(withSteps);
    }
    // A failed turn is left out, because its notice already offers a retry with the same prompt.
    if (m_isLatest && !prompt.isEmpty() && m_record.end != AiTurnEnd::Error) {
        QPushButton *again = makeAct(tr("重新生成"), IconFactory::Refresh);
        connect(again, &QPushButton::clicked, this, [this] { Q_EMIT resendRequested(prompt); });
        m_footerLayout->addWidget(again);
    }
    m_footerLayout->addStretch(1);
}

// Builds the text for the two copy buttons. With steps it begins with a heading and, for each
// round that has any, the narration as a quote and one list line per step; the answer comes last
// either way.
QString TurnCard::toMarkdown(bool withSteps) const
{
    QStringList lines;
    if (withSteps && m_record.toolCount() > 0) {
        lines << QStringLiteral("#### %1").arg(tr("执行过程"));
        for (const AiTurnRound &round : m_record.rounds) {
            if (round.steps.isEmpty())
                continue;
            const QString narration = round.text.trimmed();
            if (!narration.isEmpty())
                lines << QStringLiteral("> ") + narration;
            for (const AiToolStep &s : round.steps) {
                QString glyph = QStringLiteral("…");
                if (s.state == AiToolStep::Ok)
                    glyph = QStringLiteral("✓");
                else if (s.state == AiToolStep::Error)
                    glyph = QStringLiteral("✗");
                else if (s.state == AiToolStep::Denied)
                    glyph = QStringLiteral("⊘");
                // A finished step reads like "- ✓ `name` `args` → headline(1.2s)"; arguments,
                // result and time are left out where there are none.
                QString line = QStringLiteral("- %1 `%2`").arg(glyph, s.name);
                if (!s.args.isEmpty() && s.args != QLatin1String("{}"))
                    line += QStringLiteral(" `%1`").arg(clipLine(s.args, 120));
                if (!s.result.isEmpty())
                    line += QStringLiteral(" → ") + clipLine(s.resultHeadline(), 120);
                if (s.ms > 0)
                    line += QStringLiteral("(%1)").arg(fmtMs(s.ms));
                lines << line;
            }
        }
        lines << QString();
    }
    const QString answer = answerOfTurn();
    // Without an answer, as when the turn ended on a step, the record's fullText() is taken
    // instead.
    lines << (answer.trimmed().isEmpty() ? m_record.fullText() : answer.trimmed());
    return lines.join(u'\n').trimmed();
}

} // namespace vorpix
