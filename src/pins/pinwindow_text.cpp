// The pin's invisible text layer (select and copy recognised text), its text menu and
// whole-image recognition with the result dialog.
#include "base/logger.h"
#include "platform/filereveal.h"
#include "capture/grab/clipboardservice.h"
#include "history/storageservice.h"
#include "ocr/translateservice.h"
#include "pins/pintoolbar.h"
#include "pins/pinwindow.h"
#include "widgets/pagedtextview.h"
#include "widgets/theme.h"
#include "widgets/toastnotification.h"

#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vorpix {

namespace {

// The encoded search text is appended directly to this prefix, so it has to end with the open
// query parameter.
const QString kSearchPrefix = QStringLiteral("https://www.bing.com/search?q=");

} // namespace

// Puts the layer back to its unread state, after which loadTextBoxes may run again for the next
// image.
void PinWindow::resetTextLayer()
{
    m_textBoxes.clear();
    m_textLayerActive = false;
    m_textAttempted = false;
    m_selecting = false;
    // Corners (0,0) and (-1,-1) give a rectangle of width 0, which both isValid() and
    // selectedSegments treat as no selection.
    m_selection = QRect(QPoint(0, 0), QPoint(-1, -1));
    // A recognition still running belongs to the old image: its answer is dropped.
    ++m_textGeneration;
    // Cleared here because an outdated callback returns before it reaches this flag; left set, it
    // would block the next read.
    m_textRunning = false;
}

// Drops only the drag and its rectangle; the recognised boxes stay, so a new selection needs no
// new recognition.
void PinWindow::clearSelection()
{
    m_selecting = false;
    m_selection = QRect(QPoint(0, 0), QPoint(-1, -1));
}

// Reads the image with the local engine and takes the answer in one of two callbacks. An empty
// result still counts as read and is not repeated, while a failure clears m_textAttempted so that
// a later call tries again.
void PinWindow::loadTextBoxes()
{
    if (m_pixmap.isNull() || m_textRunning || m_textAttempted)
        return;
    if (!LocalOcrEngine::instance().isAvailable()) {
        // Counts as an attempt, so the engine is not asked again until resetTextLayer clears the
        // flag.
        m_textAttempted = true;
        return;
    }
    // Set before the request, so that a second call stops at the guard above and paintTextLayer
    // shows its progress pill.
    m_textRunning = true;
    m_textAttempted = true;
    update();
    // The answer may come when the pin is gone or shows another image: the guarded pointer covers
    // the first case, the generation number the second.
    QPointer<PinWindow> self(this);
    const int generation = m_textGeneration;
    OcrService::instance().recognizeWithBoxes(
        m_pixmap,
        [self, generation](const QList<OcrService::TextBox> &boxes) {
            if (!self || self->m_textGeneration != generation)
                return;
            self->m_textBoxes = boxes;
            self->m_textRunning = false;
            self->m_textLayerActive = !boxes.isEmpty();
            qCInfo(vpCapture) << "Pin · text layer · boxes =" << boxes.size();
            // Read by itself: it fills the row's text where the row has none yet.
            StorageService::instance().keepRecognisedText(self->m_pixmap.toImage(), self->layerText(),
                                                          self->m_historyShotId, false);
            self->update();
        },
        [self, generation](const QString &) {
            if (!self || self->m_textGeneration != generation)
                return;
            self->m_textRunning = false;
            self->m_textAttempted = false;
            self->update();
        },
        OcrService::Local);
}

// Keeps the order in which the recognition gave the boxes, unlike selectedSegments, which sorts
// them by position.
QString PinWindow::layerText() const
{
    QStringList lines;
    for (const OcrService::TextBox &box : m_textBoxes)
        lines << box.text;
    return lines.join(u'\n');
}

// While no boxes are there, the id is only stored; loadTextBoxes passes it along when its answer
// comes.
void PinWindow::setHistoryShotId(qint64 id)
{
    m_historyShotId = id;
    // What the text layer read before the row was known.
    if (id > 0 && !m_textBoxes.isEmpty())
        StorageService::instance().setOcrText(id, layerText(), false);
}

// Starts a read only when there are no boxes; boxes already there are kept and merely repainted.
void PinWindow::toggleTextLayer()
{
    if (m_textBoxes.isEmpty())
        loadTextBoxes();
    update();
}

// Scales a box from logical image coordinates to the widget area inside the shadow margin. With a
// margin of 10, a widget 420 wide and an image 200 wide, the factor is 400 / 200 = 2, so x = 15
// lands at 10 + 30 = 40. Without a usable image size the result is a null rectangle, which neither
// contains nor intersects anything.
QRect PinWindow::mapTextBoxToWidget(const QRect &box) const
{
    const QSize logical = logicalImageSize();
    if (logical.width() < 1 || logical.height() < 1)
        return {};
    const int m = m_shadowMargin;
    const double sx = double(width() - 2 * m) / logical.width();
    const double sy = double(height() - 2 * m) / logical.height();
    return QRect(m + int(std::trunc(box.x() * sx)), m + int(std::trunc(box.y() * sy)),
                 int(std::trunc(box.width() * sx)), int(std::trunc(box.height() * sy)));
}

// Searches from the last box to the first, so where boxes overlap the later one wins; -1 means
// that no box was hit.
int PinWindow::hitTestTextBox(const QPoint &p) const
{
    for (int i = int(m_textBoxes.size()) - 1; i >= 0; --i) {
        if (mapTextBoxToWidget(m_textBoxes[i].rect).contains(p))
            return i;
    }
    return -1;
}

// Turns the selection rectangle, in widget coordinates, into pieces of text with their highlight
// rectangles. Painting, copying and the text menu all go through it, so what is highlighted is
// also what gets copied.
QList<PinWindow::TextSegment> PinWindow::selectedSegments() const
{
    const QRect sel = m_selection;
    if (sel.right() < sel.left() || sel.bottom() < sel.top())
        return {};
    QList<OcrService::TextBox> taken;
    for (const OcrService::TextBox &box : m_textBoxes) {
        if (mapTextBoxToWidget(box.rect).intersects(sel))
            taken.append(box);
    }
    // Reading order decides which box counts as first and which as last below. Tops are compared
    // exactly: a box at top 10 comes before one at top 11, even if it lies further right.
    std::stable_sort(taken.begin(), taken.end(), [](const OcrService::TextBox &a, const OcrService::TextBox &b) {
        if (a.rect.top() != b.rect.top())
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    QList<TextSegment> segments;
    for (int i = 0; i < taken.size(); ++i) {
        const QRect r = mapTextBoxToWidget(taken[i].rect);
        const QString &text = taken[i].text;
        const int n = int(text.size());
        if (n == 0 || r.width() < 1)
            continue;
        const double w = r.width();
        // Characters are taken as equally wide. For a box at left 100, width 200, with 10
        // characters, a selection from 150 to 210 gives floor(2.5) = 2 and ceil(5.5) = 6, so
        // characters 2 to 5 are taken: a partly covered character counts as selected.
        auto startAt = [&] { return int(std::floor((sel.left() - r.left()) / w * n)); };
        auto endAt = [&] { return int(std::ceil((sel.right() - r.left()) / w * n)); };
        // The selection flows like running text: a single box is cut at both ends, the first of
        // several only at its start, the last only at its end. Boxes in between are taken whole,
        // even where the rectangle covers just a part of them.
        int s = 0, e = n;
        if (taken.size() == 1) {
            s = std::clamp(startAt(), 0, n);
            e = std::min(endAt(), n);
            if (e < 0) {
                e = s;
                s = 0;
            }
            if (s == e)
                continue;
        } else if (i == 0) {
            s = startAt();
            if (s < 0)
                s = 0;
            if (s >= n)
                continue;
        } else if (i == taken.size() - 1) {
            e = endAt();
            // Happens when the selection reaches no further than the box's first pixel column.
            if (e < 0 || e == 0)
                continue;
            e = std::min(e, n);
        }
        if (e <= s)
            continue;
        // The highlight snaps to character edges instead of following the mouse: characters 2 to 5
        // of 10 in a box 200 wide cover offsets 40 to 120. It stays at least one pixel wide so
        // that very narrow text still shows.
        const int x0 = int(std::trunc(double(s) / n * r.width()));
        const int x1 = int(std::trunc(double(e) / n * r.width()));
        segments.append({QRect(r.left() + x0, r.top(), std::max(1, x1 - x0), r.height()), text.mid(s, e - s)});
    }
    return segments;
}

// Each segment becomes its own line, also when two boxes stand side by side in the same row.
QString PinWindow::selectedBoxesText() const
{
    QStringList parts;
    for (const TextSegment &segment : selectedSegments())
        parts << segment.second;
    return parts.join(u'\n');
}

// An empty selection leaves the clipboard as it was.
void PinWindow::copySelectedTextBoxes()
{
    const QString text = selectedBoxesText();
    if (text.isEmpty())
        return;
    ClipboardService::instance().setText(text);
    ToastNotification::notifyCopied(text);
}

// Ends a drag: a selection with text is copied at once and stays highlighted, so that the text
// menu can still act on it; anything else is cleared.
void PinWindow::finishSelection()
{
    m_selecting = false;
    // A rectangle of at most 3 pixels in both directions is taken as a click, not as a selection.
    const int extent = std::max(m_selection.width(), m_selection.height());
    if (extent > 3 && !selectedBoxesText().isEmpty())
        copySelectedTextBoxes();
    else
        clearSelection();
    update();
    setCursor(Qt::IBeamCursor);
}

// Percent-encoding the UTF-8 bytes keeps characters such as & and # inside the query: "a&b c"
// becomes "a%26b%20c". The encoded form is plain ASCII, so fromLatin1 loses nothing.
QUrl PinWindow::webSearchUrl(const QString &text)
{
    return QUrl(kSearchPrefix + QString::fromLatin1(text.toUtf8().toPercentEncoding()), QUrl::TolerantMode);
}

// Blocks in the menu until a choice is made. Translation and search use the text read before it
// opened, while copying reads the selection again.
void PinWindow::showTextActionMenu(const QPoint &globalPos)
{
    const QString text = selectedBoxesText();
    if (text.isEmpty())
        return;
    QMenu menu(this);
    QAction *copy = menu.addAction(tr("复制"));
    QAction *translate = menu.addAction(tr("翻译"));
    QAction *search = menu.addAction(tr("网页搜索"));
    menu.addSeparator();
    QAction *all = menu.addAction(tr("全选"));
    QAction *chosen = menu.exec(globalPos);
    if (!chosen)
        return;
    if (chosen == copy) {
        copySelectedTextBoxes();
    } else if (chosen == translate) {
        TranslateService &service = TranslateService::instance();
        if (!service.isConfigured()) {
            ToastNotification::notify(tr("Vorpix · 需要 AI Key"), tr("翻译需要 AI API Key，请在设置中填入"), 3500);
            return;
        }
        ToastNotification::notifyPersistent(tr("Vorpix · 翻译"), tr("翻译中…"));
        QPointer<PinWindow> self(this);
        service.translate(
            text, QStringLiteral("简体中文"),
            [self](const QString &result) {
                // The persistent toast is dismissed before the pin is checked, otherwise it would
                // stay up when the pin was closed in the meantime.
                ToastNotification::dismissPersistent();
                if (!self)
                    return;
                ClipboardService::instance().setText(result);
                showTextResultDialog(self, tr("翻译结果 · 已复制"), result);
            },
            [](const QString &message) {
                ToastNotification::dismissPersistent();
                ToastNotification::notify(tr("Vorpix · 翻译失败"), message, 3500);
            });
    } else if (chosen == search) {
        openWebAddress(webSearchUrl(text));
    } else if (chosen == all) {
        // Starts as a null rectangle, which united() ignores, so the first box sets the bounds.
        QRect bounds;
        for (const OcrService::TextBox &box : std::as_const(m_textBoxes))
            bounds = bounds.united(mapTextBoxToWidget(box.rect));
        m_selection = bounds;
        update();
        // Opens the menu again at the same place, now for the whole text, so that an action can be
        // chosen for it.
        showTextActionMenu(globalPos);
    }
}

namespace {

// Whole-image recognition for a window; the text found also goes to the image's history
// rows, whether or not the window is still there: the shot `shotOf` names at that time
// (a pin learns its row late), or every row of the same picture when it names none.
void recognizeFor(QWidget *parent, const QPixmap &image, OcrService::Engine engine, std::function<qint64()> shotOf)
{
    if (image.isNull())
        return;
    QString label;
    if (engine == OcrService::Ai) {
        if (!OcrService::instance().isConfigured()) {
            ToastNotification::notify(PinWindow::tr("Vorpix · 需要 AI Key"),
                                      PinWindow::tr("AI 识别需要 AI API Key，请在设置中填入"), 3500);
            return;
        }
        label = PinWindow::tr("AI 识别");
    } else {
        if (engine == OcrService::Local && !LocalOcrEngine::instance().isAvailable()) {
            ToastNotification::notify(PinWindow::tr("Vorpix · 本地引擎缺失"),
                                      PinWindow::tr("未找到本地 OCR 引擎，请重新安装或改用 AI 识别"), 3500);
            return;
        }
        label = PinWindow::tr("本地识别");
    }
    // Stays up until dismissed, so both callbacks below have to dismiss it first.
    ToastNotification::notifyPersistent(PinWindow::tr("Vorpix · %1").arg(label), PinWindow::tr("正在 OCR…"));
    QPointer<QWidget> owner(parent);
    const bool hadParent = parent != nullptr;
    OcrService::instance().recognize(
        image,
        [owner, hadParent, label, image, shotOf](const QString &text) {
            ToastNotification::dismissPersistent();
            StorageService::instance().keepRecognisedText(image.toImage(), text, shotOf(), true);
            if (!hadParent || !owner)
                return;
            // Finding nothing is reported by a toast, and the clipboard keeps its content.
            if (text.isEmpty()) {
                ToastNotification::notify(PinWindow::tr("Vorpix · %1").arg(label), PinWindow::tr("未识别到文字"), 3500);
                return;
            }
            ClipboardService::instance().setText(text);
            // tr() fills %n with the length and arg() then fills %1 with the label. The length
            // counts UTF-16 units, so a character outside the basic plane counts as two.
            PinWindow::showTextResultDialog(
                owner, PinWindow::tr("%1 · %n 字符 · 全部已复制", nullptr, int(text.size())).arg(label), text);
        },
        [](const QString &message) {
            ToastNotification::dismissPersistent();
            ToastNotification::notify(PinWindow::tr("Vorpix · 识别失败"), message, 3500);
        },
        engine);
}

} // namespace

void PinWindow::recognizeText(OcrService::Engine engine)
{
    // The id is looked up when the text arrives; the copy taken now serves only if the pin is gone
    // by then.
    recognizeFor(this, m_pixmap, engine, [self = QPointer<PinWindow>(this), shot = m_historyShotId] {
        return self ? self->m_historyShotId : shot;
    });
}

void PinWindow::recognizeImageText(QWidget *parent, const QPixmap &image, OcrService::Engine engine)
{
    recognizeFor(parent, image, engine, [] { return qint64(-1); });
}

// Shows the dialog without waiting for it and returns it. It deletes itself on close, so a caller
// that keeps the pointer has to guard it.
QWidget *PinWindow::showTextResultDialog(QWidget *parent, const QString &title, const QString &text)
{
    auto *dialog = new QDialog(parent);
    // The object names set here and below are the selectors of the style sheet; renaming one
    // without the other loses its styling.
    dialog->setObjectName(QStringLiteral("ResultDlg"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->resize(480, 380);
    // The arguments fill %1 to %7 in this order, and several of them are used more than once.
    dialog->setStyleSheet(
        QStringLiteral(
            "#ResultDlg{background:%1;border:1px solid %2;}#ResultTitleBar{background:%3;border-top-left-radius:8px;"
            "border-top-right-radius:8px;}#ResultTitleText{color:%4;font-size:13px;font-weight:normal;}"
            "QToolButton#ResClose{background:transparent;color:%5;border:none;font-size:14px;border-radius:6px;}"
            "QToolButton#ResClose:hover{background:%6;color:#FFFFFF;}QPlainTextEdit{background:%1;color:%4;"
            "border:1px solid %2;border-radius:4px;  font-family:'Segoe UI',sans-serif;font-size:13px;padding:6px;"
            "selection-background-color:%7;selection-color:%4;}")
            .arg(ui::c(ui::Role::SurfaceBase).name(), ui::c(ui::Role::Border).name(),
                 ui::c(ui::Role::SurfaceRaised).name(), ui::c(ui::Role::TextPrimary).name(),
                 ui::c(ui::Role::TextSecondary).name(), ui::c(ui::Role::Danger).name(),
                 ui::rgba(ui::c(ui::Role::AccentSoft))));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new DragBar(dialog);
    bar->setObjectName(QStringLiteral("ResultTitleBar"));
    bar->setFixedHeight(36);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 0, 4, 0);
    auto *titleLabel = new QLabel(title, bar);
    titleLabel->setObjectName(QStringLiteral("ResultTitleText"));
    barLayout->addWidget(titleLabel);
    barLayout->addStretch();
    auto *close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("ResClose"));
    close->setText(QStringLiteral("✕"));
    close->setFixedSize(40, 36);
    close->setCursor(Qt::PointingHandCursor);
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::close);
    barLayout->addWidget(close);
    layout->addWidget(bar);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    // The whole text matters (it is also on the clipboard): it shows a page at a time.
    auto *pages = new ui::PagedTextView(dialog);
    pages->view()->setAccessibleName(title);
    pages->setText(text);
    body->addWidget(pages);
    layout->addLayout(body);
    dialog->show();
    return dialog;
}

void PinWindow::paintTextLayer(QPainter &p)
{
    // The highlight needs finished boxes and a valid selection; the progress pill further down
    // depends only on m_textRunning.
    if (m_textLayerActive && !m_textBoxes.isEmpty() && m_selection.isValid()) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 64));
        for (const TextSegment &segment : selectedSegments())
            p.drawRect(segment.first);
        // The dashed frame shows the raw drag rectangle and disappears once finishSelection clears
        // the flag, while the segment highlight remains.
        if (m_selecting) {
            QPen dashed(kAccent, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
            p.setPen(dashed);
            p.setBrush(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 14));
            p.drawRect(m_selection);
        }
        p.restore();
    }
    if (!m_textRunning)
        return;
    p.save();
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    const QString text = tr("识别文字中…");
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    const QRect content = contentRect();
    // The 30 extra pixels hold the dot, which takes 8 pixels from offset 9, and the gaps around
    // the text, which starts at offset 24.
    const int w = advance + 30;
    const QRect pill(content.left() + (content.width() - w) / 2, content.top() + 8, w, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 185));
    p.drawRoundedRect(pill, 11, 11);
    p.setBrush(kAccent);
    p.drawEllipse(QRect(pill.left() + 9, pill.center().y() - 3, 8, 8));
    p.setPen(Qt::white);
    p.drawText(pill.adjusted(24, 0, -7, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
}

} // namespace vorpix
