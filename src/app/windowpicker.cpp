/*
 * Shows a popup menu of windows and captures the one the user picks. pickAndCaptureWindow() takes
 * one snapshot of the window list, and rebuildEntries() fills the menu from it at opening and
 * again whenever the filter text changes. A triggered entry hands its window handle to
 * captureChosenWindow(), which publishes the image or shows a toast. The popup does not block, so
 * the callbacks carry their own copies of the snapshot and the handles.
 */
#include "app/windowpicker.h"

#include "base/logger.h"
#include "capture/capturemanager.h"
#include "capture/grab/screencaptureservice.h"
#include "widgets/menunote.h"
#include "widgets/toastnotification.h"

#include <QCoreApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>

namespace vorpix {

namespace {

QString pickerTitle()
{
    return QCoreApplication::translate("vorpix::windowpicker", "Vorpix · 窗口截图");
}

// The snapshot can be older than the click, so the window may be gone by now: a null image ends in
// a toast and nothing is published.
void captureChosenWindow(CaptureManager *manager, quint64 hwnd)
{
    const QPixmap image = ScreenCaptureService::instance().captureWindow(hwnd, nullptr, FramePolicy::Settle);
    if (image.isNull()) {
        ToastNotification::notify(pickerTitle(),
                                  QCoreApplication::translate("vorpix::windowpicker",
                                                              "这个窗口抓不到画面 —— 可能已关闭，或它拒绝被截取"),
                                  3500);
        return;
    }
    manager->publishCapturedPixmap(image, QStringLiteral("window"));
}

} // namespace

namespace windowpicker {

void rebuildEntries(QMenu *menu, QAction *filterAction, QAction *separator,
                    const QList<winquery::WindowInfo> &snapshot, const QString &needle,
                    const std::function<void(quint64)> &choose)
{
    // Iterates over a copy of the list, because the loop removes actions from the menu. Everything
    // but the filter line and its separator goes, including the separator placed above an earlier
    // overflow note.
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action == filterAction || action == separator)
            continue;
        menu->removeAction(action);
        action->deleteLater();
    }

    QList<winquery::WindowInfo> matched;
    for (const winquery::WindowInfo &w : snapshot) {
        if (w.title.trimmed().isEmpty())
            continue;
        if (needle.isEmpty() || w.title.contains(needle, Qt::CaseInsensitive)
            || w.exeName.contains(needle, Qt::CaseInsensitive))
            matched.append(w);
    }
    // With 30 matches 6 are hidden and the first 24 stay, in snapshot order; with 10 the
    // difference is negative and max() makes it 0.
    const int hidden = std::max(0, int(matched.size()) - kMaxEntries);
    if (hidden > 0)
        matched.resize(kMaxEntries);

    if (matched.isEmpty()) {
        const QString text = needle.isEmpty()
                                 ? QCoreApplication::translate("vorpix", "没有可截的窗口")
                                 : QCoreApplication::translate("vorpix", "没有标题或进程名包含「%1」的窗口").arg(needle);
        ui::addMenuNote(menu, text);
    }
    for (const winquery::WindowInfo &w : std::as_const(matched)) {
        // The cut to 60 characters comes before the minimised mark is added, so a long title
        // cannot push the mark off. The tooltip keeps the full title.
        QString label = w.title.left(kMaxLabel);
        if (w.minimized)
            label = QCoreApplication::translate("vorpix::windowpicker", "%1  （已最小化）").arg(label);
        QAction *entry = menu->addAction(label);
        // Both values go into one arg() call, so a "%2" inside a window title is not taken for a
        // placeholder.
        entry->setToolTip(w.exeName.isEmpty() ? w.title : QStringLiteral("%1 — %2").arg(w.title, w.exeName));
        const quint64 hwnd = w.hwnd;
        QObject::connect(entry, &QAction::triggered, menu, [choose, hwnd] { choose(hwnd); });
    }
    if (hidden > 0) {
        menu->addSeparator();
        ui::addMenuNote(menu, QCoreApplication::translate("vorpix", "还有 %n 个窗口未显示 —— 在上面输入关键词筛选", nullptr,
                                                          hidden));
    }
}

} // namespace windowpicker

void pickAndCaptureWindow(CaptureManager *manager, QWidget *parent)
{
    const QList<winquery::WindowInfo> snapshot = winquery::listWindowsIncludingMinimized();
    if (snapshot.isEmpty()) {
        ToastNotification::notify(pickerTitle(),
                                  QCoreApplication::translate("vorpix::windowpicker", "没有找到可截的窗口"), 3500);
        return;
    }
    qCInfo(vpCapture).noquote() << QStringLiteral("Window picker · %1 windows").arg(snapshot.size());
    auto *menu = new QMenu(parent);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("VxWindowPicker"));
    if (parent)
        menu->setStyleSheet(parent->window()->styleSheet());

    auto *filter = new QLineEdit(menu);
    filter->setPlaceholderText(QCoreApplication::translate("vorpix::windowpicker", "按窗口标题 / 程序名筛选…"));
    filter->setClearButtonEnabled(true);
    filter->setMinimumWidth(320);
    auto *filterAction = new QWidgetAction(menu);
    filterAction->setDefaultWidget(filter);
    menu->addAction(filterAction);
    QAction *separator = menu->addSeparator();

    // The manager may be destroyed while the menu is open; a choice made after that does nothing.
    QPointer<CaptureManager> target(manager);
    const auto choose = [target](quint64 hwnd) {
        if (target)
            captureChosenWindow(target, hwnd);
    };
    const auto rebuild = [menu, filterAction, separator, snapshot, choose](const QString &text) {
        // Text of spaces only trims to an empty needle, which matches every titled window.
        windowpicker::rebuildEntries(menu, filterAction, separator, snapshot, text.trimmed(), choose);
    };
    QObject::connect(filter, &QLineEdit::textChanged, menu, rebuild);
    rebuild(QString());
    menu->popup(QCursor::pos());
    filter->setFocus(Qt::OtherFocusReason);
}

} // namespace vorpix
