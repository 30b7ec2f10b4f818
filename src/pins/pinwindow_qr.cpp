// Barcodes in a pin's image: the background scan, the badge and opening a code.
#include "capture/grab/clipboardservice.h"
#include "platform/filereveal.h"
#include "config/configmanager.h"
#include "pins/pinwindow.h"
#include "pins/qrcodebadge.h"
#include "widgets/toastnotification.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFutureWatcher>
#include <QMenu>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent>

namespace vorpix {

namespace {

// Finds codes in the pin's image on a worker thread and lets the user open them from a badge.
// scanQrCodesAsync hands the result of the newest scan to applyQrCodes, which stores the codes and
// shows or hides the badge. A click on the badge goes through onQrBadgeClicked to activateQrCode,
// by way of a menu when there are several codes.
QString cut(const QString &text, int keep, int limit)
{
    // With keep 58 and limit 60, a text of 60 stays whole and one of 61 becomes 58 characters and
    // an ellipsis.
    return text.size() > limit ? text.left(keep) + QChar(0x2026) : text;
}

} // namespace

void PinWindow::scanQrCodesAsync()
{
    if (m_pixmap.isNull())
        return;
    if (!ConfigManager::instance().pinQrBadge()) {
        if (m_qrBadge)
            m_qrBadge->hide();
        m_qrCodes.clear();
        return;
    }
    // QPixmap belongs to the GUI thread, so the worker gets a QImage and never touches the pin.
    const QImage copy = m_pixmap.toImage();
    // If scan 1 finishes after scan 2 has started, its number no longer matches and its codes are
    // dropped.
    const int generation = ++m_qrScanGeneration;
    auto *watcher = new QFutureWatcher<QList<QrDecodeUtil::Code>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        const QList<QrDecodeUtil::Code> codes = watcher->result();
        watcher->deleteLater();
        if (generation == m_qrScanGeneration)
            applyQrCodes(codes);
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [copy] { return QrDecodeUtil::decode(copy); }));
}

void PinWindow::applyQrCodes(const QList<QrDecodeUtil::Code> &codes)
{
    m_qrCodes = codes;
    if (codes.isEmpty()) {
        if (m_qrBadge)
            m_qrBadge->hide();
        return;
    }
    // The badge is made once and later only hidden, so clicked is connected a single time.
    if (!m_qrBadge) {
        m_qrBadge = new QrCodeBadge(this);
        connect(m_qrBadge, &QrCodeBadge::clicked, this, &PinWindow::onQrBadgeClicked);
    }
    const int n = int(codes.size());
    m_qrBadge->setCodeCount(n);
    const QString first = cut(codes.first().text, 58, 60);
    m_qrBadge->setToolTip(n == 1 ? first : tr("%n 个码 · %1", nullptr, n).arg(first));
    positionQrBadge();
    m_qrBadge->show();
    m_qrBadge->raise();
}

void PinWindow::positionQrBadge()
{
    if (!m_qrBadge)
        return;
    m_qrBadge->resize(m_qrBadge->sizeHint());
    const int m = m_shadowMargin;
    // A pin 300 px high with margin 10 and a badge of 24 gives 299 - 10 - 24 - 12 = 253.
    m_qrBadge->move(m + 12, (height() - 1) - m - m_qrBadge->height() - 12);
}

void PinWindow::onQrBadgeClicked()
{
    if (m_qrCodes.isEmpty())
        return;
    if (m_qrCodes.size() == 1) {
        activateQrCode(m_qrCodes.first());
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("QrCodeMenu"));
    for (const QrDecodeUtil::Code &code : std::as_const(m_qrCodes)) {
        connect(menu.addAction(cut(code.text, 40, 42)), &QAction::triggered, this,
                [this, code] { activateQrCode(code); });
    }
    menu.exec(QCursor::pos());
}

void PinWindow::activateQrCode(const QrDecodeUtil::Code &code)
{
    if (code.text.isEmpty())
        return;
    ClipboardService::instance().setText(code.text);
    // Trimming serves only the link test and the opening; the clipboard keeps the text unchanged.
    const QString u = code.text.trimmed();
    const bool web = u.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || u.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
        || u.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
    if (!web) {
        ToastNotification::notify(tr("Vorpix · 二维码"), tr("已复制内容：%1").arg(cut(code.text, 38, 40)), 3500);
        return;
    }
    // The link is on the clipboard either way; a browser that does not come says so.
    ToastNotification::notify(tr("Vorpix · 二维码"), tr("链接已复制，正在用浏览器打开"), 3500);
    openWebAddress(QUrl::fromUserInput(u));
}

} // namespace vorpix
