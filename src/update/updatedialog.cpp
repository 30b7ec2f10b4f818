/*
 * Presents one new version with its notes and steers its download up to the restart. showOrFocus
 * keeps a single dialog open and fills it from the service; the constructor builds the widgets,
 * connects the service's signals and lets applyPhase set texts, bar and buttons. The click
 * handlers ask the service for its phase at that moment and pass the wish on, and the outcome
 * comes back through the signals to applyPhase and applyStats. Notices share a label with the
 * progress text, so they have to be set after applyPhase, not before.
 */
#include "update/updatedialog.h"

#include "history/bytesize.h"
#include "platform/filereveal.h"
#include "widgets/button.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"
#include "widgets/titlebar.h"
#include "widgets/vorpixmessagebox.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vorpix {

namespace {

// The one open dialog, or null. The QPointer clears itself when the dialog is deleted on closing,
// so there is nothing to reset by hand.
QPointer<UpdateDialog> &openDialog()
{
    static QPointer<UpdateDialog> dialog;
    return dialog;
}

// Every label that shows text from the manifest or the network shows it as text.
QLabel *plainLabel(const QString &text, const char *objectName, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The names with @ are placeholders that applyThemeQss fills in; one added here needs an entry
// there as well. The # names are the object names given to the widgets in the constructor and in
// buildNotes.
constexpr char kDialogTemplate[] = R"(
QDialog#UpdateDialog { background-color: @bg; border: 1px solid @border; }
QLabel { color: @text2; background: transparent; }
QLabel#HeadTitle { color: @text1; font-size: 15px; }
QLabel#HeadMeta { color: @text3; font-size: 11px; }
QLabel#SectionTitle { color: @text2; font-size: 12px; font-weight: bold; }
QLabel#NoteItem { color: @text2; font-size: 12px; }
QLabel#NoteDot { background: @text3; border-radius: 1px; }
QLabel#ProgText { color: @text3; font-size: 11px; }
QLabel#ProgStat { color: @text3; font-size: 11px; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
@scroll@
QProgressBar { background: @sunken; border: none; border-radius: 3px; height: 6px; text-align: center; }
QProgressBar::chunk { background: @primary; border-radius: 3px; }
)";

} // namespace

VersionHeadIcon::VersionHeadIcon(QWidget *parent) : QWidget(parent), m_color(ui::c(ui::Role::BrandText))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Returns whether anything changed. applyPhase calls this at each pass, and an unchanged icon
// costs no repaint.
bool VersionHeadIcon::setIcon(IconFactory::Kind kind, const QColor &color)
{
    if (kind == m_kind && color == m_color)
        return false;
    m_kind = kind;
    m_color = color;
    update();
    return true;
}

void VersionHeadIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::withAlpha(m_color, 36));
    p.drawRoundedRect(QRectF(0, 0, width(), height()), 10, 10);
    // The icon sits in a centred 20-pixel square; in the 40-pixel header icon it starts at 10, 10,
    // over a rounded tint of its own colour.
    IconFactory::make(m_kind, m_color, 24)
        .paint(&p, QRect((width() - 20) / 2, (height() - 20) / 2, 20, 20), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

// Version, notes, address and date are taken once here and the phase callbacks do not change them.
// What does change, such as the phase and the byte counts, is read from the service when needed.
UpdateDialog::UpdateDialog(const QString &version, const QString &notes, const QString &downloadUrl,
                           const QString &pubDate, QWidget *parent, UpdateService *service)
    : QDialog(parent), m_service(service ? service : &UpdateService::instance()), m_downloadUrl(downloadUrl),
      m_version(version)
{
    setObjectName(QStringLiteral("UpdateDialog"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("发现新版本"));
    setFixedSize(440, 380);
    applyThemeQss();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_titleBar = new ui::TitleBar(this);
    m_titleBar->setTitle(tr("发现新版本"));
    m_titleBar->setButtons(ui::TitleBar::Button::Close);
    // Closing the window does not cancel a running download; that is left to the dismiss button.
    connect(m_titleBar, &ui::TitleBar::closeRequested, this, &QDialog::reject);
    root->addWidget(m_titleBar);

    auto *body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 18, 20, 16);
    bodyLayout->setSpacing(0);
    root->addWidget(body, 1);

    // Header: icon, "Vorpix x.y.z released", current version · date · size.
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    m_headIcon = new VersionHeadIcon(body);
    m_headIcon->setObjectName(QStringLiteral("HeadIcon"));
    m_headIcon->setFixedSize(40, 40);
    header->addWidget(m_headIcon, 0, Qt::AlignTop);
    auto *headText = new QVBoxLayout;
    headText->setSpacing(2);
    m_headTitle = plainLabel(tr("Vorpix %1 已发布").arg(version), "HeadTitle", body);
    QStringList meta{tr("当前版本 v%1").arg(UpdateService::currentVersion())};
    // Ten characters keep the year, month and day of an ISO 8601 timestamp and drop the time.
    if (!pubDate.isEmpty())
        meta << tr("发布于 %1").arg(pubDate.left(10));
    // An unknown size is left out instead of being shown as zero.
    if (m_service->downloadSize() > 0)
        meta << bytesize::forDisplay(m_service->downloadSize());
    m_headMeta = plainLabel(meta.join(QStringLiteral("  ·  ")), "HeadMeta", body);
    headText->addWidget(m_headTitle);
    headText->addWidget(m_headMeta);
    header->addLayout(headText, 1);
    bodyLayout->addLayout(header);

    // Progress block: state line and statistics over the bar.
    bodyLayout->addSpacing(16);
    auto *progress = new QWidget(body);
    // This holder is never hidden and keeps its height while applyPhase hides the bar and labels
    // in it, so the notes below do not jump when the phase changes.
    progress->setFixedHeight(30);
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(6);
    auto *progressLine = new QHBoxLayout;
    progressLine->setContentsMargins(0, 0, 0, 0);
    m_progText = plainLabel(QString(), "ProgText", progress);
    m_progStat = plainLabel(QString(), "ProgStat", progress);
    progressLine->addWidget(m_progText);
    progressLine->addStretch();
    progressLine->addWidget(m_progStat, 0, Qt::AlignRight | Qt::AlignVCenter);
    progressLayout->addLayout(progressLine);
    m_progress = new QProgressBar(progress);
    // Whole percents, so applyPhase can pass on the service's value as it is.
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_progress->setAccessibleName(QStringLiteral("update-progress"));
    progressLayout->addWidget(m_progress);
    bodyLayout->addWidget(progress);
    bodyLayout->addSpacing(16);

    auto *sectionTitle = plainLabel(tr("更新内容"), "SectionTitle", body);
    bodyLayout->addWidget(sectionTitle);
    bodyLayout->addSpacing(6);
    auto *scroll = new QScrollArea(body);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the notes take the width of the view, so that their labels wrap.
    scroll->setWidgetResizable(true);
    auto *notesHost = new QWidget(scroll);
    m_notesLayout = new QVBoxLayout(notesHost);
    m_notesLayout->setContentsMargins(0, 0, 6, 0);
    m_notesLayout->setSpacing(4);
    scroll->setWidget(notesHost);
    bodyLayout->addWidget(scroll, 1);
    buildNotes(notes);

    bodyLayout->addSpacing(14);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The three buttons start without text; applyPhase at the end of the constructor labels them
    // and decides which are shown.
    m_secondary = new ui::Button(QString(), ui::Button::Variant::Ghost, body);
    m_secondary->setAccessibleName(QStringLiteral("update-secondary"));
    m_dismiss = new ui::Button(QString(), ui::Button::Variant::Default, body);
    m_dismiss->setAccessibleName(QStringLiteral("update-dismiss"));
    m_action = new ui::Button(QString(), ui::Button::Variant::Primary, body);
    m_action->setAccessibleName(QStringLiteral("update-action"));
    buttons->addWidget(m_secondary);
    buttons->addStretch();
    buttons->addWidget(m_dismiss);
    buttons->addWidget(m_action);
    bodyLayout->addLayout(buttons);
    connect(m_action, &QPushButton::clicked, this, &UpdateDialog::onActionClicked);
    connect(m_secondary, &QPushButton::clicked, this, &UpdateDialog::onSecondaryClicked);
    connect(m_dismiss, &QPushButton::clicked, this, &UpdateDialog::onDismissClicked);

    connect(m_service, &UpdateService::phaseChanged, this, &UpdateDialog::applyPhase);
    connect(m_service, &UpdateService::downloadStats, this, &UpdateDialog::applyStats);
    // The order matters: applyPhase with Available hides the progress label and clears its colour,
    // then showNotice fills and shows it again. The other way round the reason would vanish at
    // once.
    connect(m_service, &UpdateService::downloadFailed, this, [this](const QString &reason) {
        applyPhase(UpdateService::Available, -1);
        showNotice(tr("下载失败：%1").arg(reason), true);
    });
    // Same order as for a failure, but without the danger colour, since the user asked for it.
    connect(m_service, &UpdateService::downloadCanceled, this, [this] {
        applyPhase(UpdateService::Available, -1);
        showNotice(tr("已取消下载"), false);
    });
    // The style sheet covers the named labels and the bar; the header icon's colour is set in
    // applyPhase, which therefore has to run again too.
    ui::subscribeTheme(this, [this] {
        applyThemeQss();
        applyPhase(m_service->phase(), -1);
    });
    // The dialog can be opened in the middle of a download or after it, so it takes on the present
    // state without waiting for a signal.
    applyPhase(m_service->phase(), -1);
}

UpdateDialog::~UpdateDialog() = default;

UpdateDialog *UpdateDialog::current()
{
    return openDialog();
}

// Brings the open dialog to the front or makes a new one in the middle of the screen the pointer
// is on. A dialog that is already open keeps its texts and the service it was built with.
void UpdateDialog::showOrFocus(QWidget *parent, UpdateService *service)
{
    UpdateService &s = service ? *service : UpdateService::instance();
    // No known version means there is nothing to present.
    if (s.latestVersion().isEmpty())
        return;
    UpdateDialog *dialog = openDialog();
    if (dialog) {
        dialog->raise();
    } else {
        dialog = new UpdateDialog(s.latestVersion(), s.notes(), s.downloadUrl(), s.pubDate(), parent, &s);
        // Closing deletes the dialog, which empties openDialog(), so the next call builds a new
        // one with the service's current data.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        openDialog() = dialog;
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        // The pointer may lie on no screen; then the primary one serves. With no screen at all the
        // dialog is shown without being moved.
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QPoint centre = screen->availableGeometry().center();
            // A 1920 by 1040 area at 0, 0 has its centre at 959, 519, which puts the 440 by 380
            // dialog at 739, 329.
            dialog->move(centre.x() - dialog->width() / 2, centre.y() - dialog->height() / 2);
        }
        dialog->show();
        dialog->raise();
    }
    dialog->activateWindow();
}

void UpdateDialog::applyThemeQss()
{
    QString qss = QString::fromUtf8(kDialogTemplate);
    // @text2 and @text3 get the same role here, so the smaller labels differ from the others by
    // size and not by colour. @scroll@ takes in a whole block of rules, not a single colour.
    qss = ui::replaceTokens(qss, {{"@bg", ui::c(ui::Role::SurfaceBase).name()},
                                  {"@border", ui::c(ui::Role::Border).name()},
                                  {"@text1", ui::c(ui::Role::TextPrimary).name()},
                                  {"@text2", ui::c(ui::Role::TextSecondary).name()},
                                  {"@text3", ui::c(ui::Role::TextSecondary).name()},
                                  {"@sunken", ui::c(ui::Role::SurfaceSunken).name()},
                                  {"@primary", ui::c(ui::Role::BrandFill).name()},
                                  {"@scroll@", ui::scrollBarQss()}});
    setStyleSheet(qss);
}

// Words for the remaining seconds: 45 gives seconds alone, 125 gives 2 minutes 5 seconds, 120
// gives 2 minutes without a seconds part, and 3600 or more gives "over an hour". Below 0 the time
// is unknown and the text is empty.
QString UpdateDialog::etaText(qint64 eta)
{
    if (eta < 0)
        return {};
    if (eta < 60)
        return QObject::tr("剩 %n 秒", nullptr, int(eta));
    if (eta > 3599)
        return QObject::tr("剩 >1 小时");
    const qint64 m = eta / 60;
    const qint64 s = eta % 60;
    // tr() fills %n with the seconds, which also picks the plural form; arg() then puts the
    // minutes into %1.
    return s != 0 ? QObject::tr("剩 %1 分 %n 秒", nullptr, int(s)).arg(m) : QObject::tr("剩 %1 分").arg(m);
}

// Joins just the parts that are known, so no separator is left hanging. With an unknown total the
// received bytes stand alone; with nothing received, no speed and an eta of -1 the result is
// empty, and applyStats hides the label.
QString UpdateDialog::statsText(qint64 received, qint64 total, double bytesPerSec, qint64 etaSeconds)
{
    QStringList parts;
    if (total > 0)
        parts << QStringLiteral("%1 / %2").arg(bytesize::forDisplay(received), bytesize::forDisplay(total));
    else if (received > 0)
        parts << bytesize::forDisplay(received);
    if (bytesPerSec > 0)
        parts << QStringLiteral("%1/s").arg(bytesize::forDisplay(qint64(bytesPerSec)));
    if (etaSeconds >= 0)
        parts << etaText(etaSeconds);
    return parts.join(QStringLiteral("  ·  "));
}

void UpdateDialog::applyStats(qint64 received, qint64 total, double bytesPerSec, qint64 etaSeconds)
{
    // Statistics that arrive after a pause or cancel would overwrite the paused line or bring back
    // a label that applyPhase has hidden. The service's phase counts here, not the one last drawn.
    if (m_service->phase() != UpdateService::Downloading)
        return;
    const QString text = statsText(received, total, bytesPerSec, etaSeconds);
    m_progStat->setText(text);
    m_progStat->setVisible(!text.isEmpty());
}

// Splits the notes into items and takes off one leading list marker each, as buildNotes draws its
// own dot. "- Faster start", a blank line and "  * Fewer crashes" become the two items "Faster
// start" and "Fewer crashes".
QStringList UpdateDialog::noteLines(const QString &notes)
{
    QStringList lines;
    for (QString line : notes.split(u'\n', Qt::SkipEmptyParts)) {
        // Trimming comes before the marker test, so indented items are recognised; it also removes
        // the carriage return of CRLF text.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Hyphen, asterisk, bullet and middle dot.
        static const QString markers = QStringLiteral("-*\u2022\u00b7");
        if (line.size() > 1 && markers.contains(line.at(0))) {
            line = line.mid(1).trimmed();
            if (line.isEmpty())
                continue;
        }
        lines << line;
    }
    return lines;
}

// Adds to the layout without emptying it first, so it is meant to run once per dialog, from the
// constructor. The layout must already belong to a widget, which becomes the parent of the labels.
void UpdateDialog::buildNotes(const QString &notes)
{
    const QStringList lines = noteLines(notes);
    QWidget *host = m_notesLayout->parentWidget();
    for (const QString &line : lines) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->setContentsMargins(2, 0, 0, 0);
        auto *dotColumn = new QVBoxLayout;
        // The top margin sets the 3-pixel dot against the first line of text, and the stretch
        // under it keeps it there when the text wraps.
        dotColumn->setContentsMargins(0, 7, 0, 0);
        auto *dot = new QLabel(host);
        dot->setObjectName(QStringLiteral("NoteDot"));
        dot->setFixedSize(3, 3);
        dotColumn->addWidget(dot);
        dotColumn->addStretch();
        row->addLayout(dotColumn);
        // Notes come from the download server: shown as text, never as markup.
        auto *text = plainLabel(line, "NoteItem", host);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(text, 1);
        m_notesLayout->addLayout(row);
    }
    if (lines.isEmpty()) {
        auto *none = plainLabel(tr("（暂无更新说明）"), "NoteItem", host);
        none->setWordWrap(true);
        m_notesLayout->addWidget(none);
    }
    // Takes up the spare height, so a few short notes stay at the top instead of being spread out.
    m_notesLayout->addStretch();
}

// Borrows the progress label for a message, which stays until applyPhase replaces or hides it. The
// label's holder is always visible, so the message shows even while the bar is hidden.
void UpdateDialog::showNotice(const QString &text, bool failure)
{
    m_progText->setText(text);
    // The label's own sheet overrides the dialog's; an empty one gives it back the dialog's
    // ProgText colour.
    m_progText->setStyleSheet(failure ? QStringLiteral("color:%1;font-size:11px;").arg(ui::c(ui::Role::Danger).name())
                                      : QString());
    m_progText->show();
}

// Widgets keep what the last phase gave them, so a case has to undo what others did: Downloading
// hides the secondary button that Ready and the default case show. A percent below 0 means it is
// not known.
void UpdateDialog::applyPhase(UpdateService::Phase phase, int percent)
{
    // The action button is the last widget the constructor makes, so once it is set the others
    // exist too.
    if (!m_action)
        return;
    // Drops the danger colour a failure notice may have left behind.
    m_progText->setStyleSheet(QString());
    const QColor brand = ui::c(ui::Role::BrandText);
    const QColor success = ui::c(ui::Role::Success);
    switch (phase) {
    case UpdateService::Downloading:
        m_headIcon->setIcon(IconFactory::Download, brand);
        m_progress->show();
        // Without a percentage the bar stays where it was.
        if (percent >= 0)
            m_progress->setValue(percent);
        m_progText->setText(tr("正在下载安装包…"));
        m_progText->show();
        // Fills in the figures at once instead of leaving the line blank or outdated until the
        // next downloadStats signal.
        applyStats(m_service->receivedBytes(), m_service->totalBytes(), m_service->bytesPerSec(),
                   m_service->downloadEtaSeconds());
        m_secondary->hide();
        m_dismiss->show();
        m_dismiss->setVariant(ui::Button::Variant::Danger);
        m_dismiss->setText(tr("取消下载"));
        m_action->setEnabled(true);
        m_action->clearLeadingIcon();
        m_action->setText(tr("暂停"));
        break;
    case UpdateService::Paused: {
        m_headIcon->setIcon(IconFactory::Download, brand);
        m_progress->show();
        if (percent >= 0)
            m_progress->setValue(percent);
        else if (m_service->totalBytes() > 0)
            m_progress->setValue(int(m_service->receivedBytes() * 100 / m_service->totalBytes()));
        m_progText->setText(tr("已暂停，已下载的部分会保留"));
        m_progText->show();
        const qint64 received = m_service->receivedBytes();
        const qint64 total = m_service->totalBytes();
        m_progStat->setText(total > 0 ? QStringLiteral("%1 / %2").arg(bytesize::forDisplay(received),
                                                                       bytesize::forDisplay(total))
                                      : bytesize::forDisplay(received));
        // A pause before the first byte has no amount worth showing.
        m_progStat->setVisible(received > 0);
        m_secondary->hide();
        m_dismiss->show();
        m_dismiss->setVariant(ui::Button::Variant::Danger);
        m_dismiss->setText(tr("取消下载"));
        m_action->setEnabled(true);
        m_action->setLeadingIcon(IconFactory::Download);
        m_action->setText(tr("继续下载"));
        break;
    }
    case UpdateService::Ready:
        m_headIcon->setIcon(IconFactory::CircleCheckBig, success);
        m_progress->show();
        // The dialog may have been opened after the download ended, so the bar is filled here and
        // does not rely on earlier percentages.
        m_progress->setValue(100);
        m_progText->setText(tr("下载完成，点「立即重启更新」升级"));
        m_progText->show();
        m_progStat->setText(bytesize::forDisplay(m_service->totalBytes()));
        m_progStat->show();
        m_secondary->show();
        m_secondary->setLeadingIcon(IconFactory::Folder);
        m_secondary->setText(tr("打开所在文件夹"));
        m_dismiss->show();
        m_dismiss->setVariant(ui::Button::Variant::Default);
        m_dismiss->setText(tr("稍后再说"));
        m_action->setEnabled(true);
        m_action->setLeadingIcon(IconFactory::Refresh);
        m_action->setText(tr("立即重启更新"));
        break;
    // Leaves the bar and its texts as the previous phase set them and takes away each button's
    // use: two are hidden and the third is disabled.
    case UpdateService::Installing:
        m_headIcon->setIcon(IconFactory::CircleCheckBig, success);
        m_secondary->hide();
        m_dismiss->hide();
        m_action->setEnabled(false);
        m_action->clearLeadingIcon();
        m_action->setText(tr("正在安装…"));
        break;
    // Available, and any phase without a case of its own: the offer to download, with no progress
    // to show.
    default:
        m_headIcon->setIcon(IconFactory::Download, brand);
        m_progress->hide();
        // A cancelled download leaves its value in the bar; the next one would start from there if
        // its first percentage is unknown.
        m_progress->setValue(0);
        m_progText->hide();
        m_progStat->hide();
        m_secondary->show();
        m_secondary->clearLeadingIcon();
        m_secondary->setText(tr("跳过此版本"));
        m_dismiss->show();
        m_dismiss->setVariant(ui::Button::Variant::Default);
        m_dismiss->setText(tr("稍后再说"));
        // Without an address there is nothing to download, but skipping and putting off still
        // work.
        m_action->setEnabled(!m_downloadUrl.isEmpty());
        m_action->setLeadingIcon(IconFactory::Download);
        m_action->setText(UpdateService::isPortableInstall() ? tr("下载绿色版") : tr("立即下载"));
        break;
    }
}

void UpdateDialog::onActionClicked()
{
    switch (m_service->phase()) {
    case UpdateService::Paused:
        m_service->resumeDownload();
        return;
    case UpdateService::Ready: {
        // The hook names work that a restart would interrupt. No hook, or an empty text, counts as
        // idle and goes on to the restart without asking.
        const QString busy = m_service->busyHook ? m_service->busyHook() : QString();
        if (!busy.isEmpty()
            && VorpixMessageBox::confirm(
                   this, tr("现在重启更新？"),
                   tr("%1。重启更新会关闭 Vorpix，正在进行的操作会被中断。\n\n也可以先点「稍后」，忙完再从托盘菜单点「重启更新」。")
                       .arg(busy),
                   tr("立即重启"), tr("稍后"))
                   != VorpixMessageBox::Yes)
            return;
        m_service->installAndRestart();
        return;
    }
    case UpdateService::Downloading:
        m_service->pauseDownload();
        return;
    default:
        // The default label offers a download, so this is where one starts. The address is tested
        // here as well as in applyPhase, so the handler does not depend on the button's state.
        if (!m_downloadUrl.isEmpty())
            m_service->downloadUpdate();
        // Set after downloadUpdate, because a phase change signalled during that call would run
        // applyPhase and hide or replace the notice.
        if (UpdateService::isPortableInstall())
            showNotice(tr("已在浏览器里开始下载。解压到当前文件夹覆盖即可，data 文件夹里的设置和历史会保留。"), false);
        return;
    }
}

void UpdateDialog::onSecondaryClicked()
{
    // The button has two meanings: when Ready it shows the package in the file manager and leaves
    // the dialog open, otherwise it skips the version. applyPhase hides it while downloading,
    // paused or installing.
    if (m_service->phase() == UpdateService::Ready) {
        if (!m_service->readyPath().isEmpty())
            revealFileInManager(m_service->readyPath());
        return;
    }
    // Skips the version this dialog presents, which is the one the user has read about, and not
    // whatever the service holds by now.
    m_service->skipVersion(m_version);
    reject();
}

void UpdateDialog::onDismissClicked()
{
    const UpdateService::Phase phase = m_service->phase();
    if (phase == UpdateService::Downloading || phase == UpdateService::Paused) {
        // The dialog stays open: the service's downloadCanceled signal turns it back to the offer
        // and shows the notice.
        m_service->cancelDownload();
        return;
    }
    // "Later" just closes; unlike the secondary button it marks nothing as skipped.
    reject();
}

} // namespace vorpix
