/*
 * Builds a panel that advertises a fixed list of applications and the dialog with the details of
 * one of them. buildSection() turns the entries of promoApps() into a two-column grid of cards;
 * pressing a card opens a PromoDetailDialog on a copy of its entry, and the dialog leaves out the
 * parts whose data is empty. Both views take their look from style sheet templates matched by
 * object name, filled again when the theme changes, and draw their icons through drawPromoIcon().
 * Links either open a web address or copy an account number to the clipboard with a toast.
 */
#include "update/promo.h"
#include "platform/filereveal.h"

#include "widgets/qsstemplate.h"
#include "widgets/theme.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QSvgRenderer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace vorpix::promo {

namespace {

// Has no trailing slash: docsUrl() and the download link in buildSection() append paths that begin
// with one.
const QString kSite = QStringLiteral("https://vorpix.app");
// The community's places. The channel page goes through the product's own site; the
// account numbers are the publisher's to fill in before a release (they stay
// obviously empty until then, so no stranger's account is ever handed out).
const QString kChannelUrl = QStringLiteral("https://vorpix.app/community/bilibili");
const QString kZsxqId = QStringLiteral("000000");
const QString kQqGroup = QStringLiteral("000000000");
const QString kAuthorQq = QStringLiteral("000000000");

// The names between @ signs are left for ui::QssTemplate to fill with the theme's values. The
// rules find their widgets by object name, so a name given in buildSection() or in the helpers
// below must change together with its selector here, or the widget silently loses its look.
constexpr char kSectionTemplate[] = R"(
QWidget#PromoSection { background: transparent; }
QFrame#PromoSep { background: @border@; border: none; }
QLabel#SectionTitle { color: @textSecondary@; font-size: @fontCaption@px; font-weight: normal; }
QFrame#PromoCard { background: @surfaceRaised@; border: 1px solid @border@; border-radius: @radiusCard@px; }
QFrame#PromoCard:hover { border-color: @brandFill@; background: @surfaceOverlay@; }
QLabel#PromoTitle { color: @textPrimary@; font-size: @fontBody@px; font-weight: normal; }
QLabel#PromoSub { color: @textSecondary@; font-size: @fontCaption@px; }
QLabel#PromoArrow { color: @textSecondary@; font-size: 18px; }
QPushButton#CommunityBtn { background: transparent; color: @textSecondary@; border: 1px solid @border@;
  border-radius: @radiusControl@px; padding: 5px 2px; font-size: @fontCaption@px; }
QPushButton#CommunityBtn:hover { border-color: @brandFill@; color: @textPrimary@; }
QPushButton#SectionLinkBtn { background: transparent; color: @brandText@; border: none; font-size: @fontCaption@px; }
)";

// Repeats the PromoSep rule of the section's template: makeSeparator() serves both views, but the
// dialog hangs under the window and not under the section, so the section's style sheet does not
// reach it.
constexpr char kDialogTemplate[] = R"(
QDialog#PromoDialog { background: @surfaceBase@; border: 1px solid @border@; }
QFrame#PromoBar { background: @surfaceRaised@; border-bottom: 1px solid @border@; }
QLabel#PromoBarText { color: @textPrimary@; font-size: @fontBody@px; }
QToolButton#PromoClose { background: transparent; color: @textPrimary@; border: none; font-size: @fontMedium@px; }
QToolButton#PromoClose:hover { background: @dangerFill@; color: @onBrand@; }
QScrollArea#PromoScroll { background: transparent; border: none; }
QWidget#PromoContent { background: transparent; }
QFrame#PromoSep { background: @border@; border: none; }
QLabel#DTitle { color: @textPrimary@; font-size: 18px; font-weight: normal; }
QLabel#DSub, QLabel#DLong { color: @textSecondary@; font-size: @fontSmall@px; }
QLabel#StatNum { color: @brandText@; font-size: 18px; font-weight: normal; }
QLabel#StatLbl { color: @textSecondary@; font-size: @fontCaption@px; }
QLabel#TechTag { color: @brandText@; background: @accentSoft@; border-radius: 9px; padding: 2px 9px; font-size: 10px; }
QFrame#FeatCard { background: @surfaceRaised@; border: 1px solid @border@; border-radius: @radiusControl@px; }
QLabel#FeatTitle { color: @textPrimary@; font-size: @fontBody@px; font-weight: normal; }
QLabel#FeatDesc { color: @textSecondary@; font-size: @fontSmall@px; }
QPushButton#DialogLinkBtn { background: transparent; color: @brandText@; border: none; font-size: @fontCaption@px; }
QPushButton#DialogPrimaryBtn { background: @brandButton@; color: @onBrandStrong@; font-weight: bold; border: none;
  padding: 6px 20px; border-radius: @radiusSm@px; font-size: @fontSmall@px; }
QPushButton#DialogPrimaryBtn:hover { background: @brandFill@; }
QPushButton#DialogGhostBtn { background: transparent; color: @textSecondary@; border: 1px solid @border@;
  padding: 6px 18px; border-radius: @radiusSm@px; font-size: @fontSmall@px; }
QPushButton#DialogGhostBtn:hover { border-color: @brandFill@; color: @textPrimary@; }
)";

// Fills the template anew on each call. The theme subscription calls it again for that reason: a
// string kept from the first call would hold the old theme's colours.
QString sectionQss()
{
    return ui::QssTemplate(kSectionTemplate).fillTokens();
}

// Adds the shared scroll bar rules, which the section does without: of the two views, only the
// dialog contains a scroll area.
QString promoDialogQss()
{
    return ui::QssTemplate(kDialogTemplate).fillTokens() + ui::scrollBarQss();
}

// Applies a new style sheet to a widget that may already be on screen. The unpolish and polish
// pair makes the style drop what it worked out for the widget and compute it again, and update()
// schedules the repaint.
void restyle(QWidget *w, const QString &qss)
{
    w->setStyleSheet(qss);
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

// The outline drawings of the fallback icons (24 × 24, stroked).
QString outlineBody(const QString &key)
{
    // Built once, on the first call. The values are fragments and not whole drawings:
    // drawPromoIcon() wraps them in an svg element that sets the view box, the stroke colour and
    // no fill, so no colour belongs in here. An unknown key gives an empty string, which draws
    // nothing.
    static const QHash<QString, QString> bodies{
        {QStringLiteral("terminal"),
         QStringLiteral("<path d='m7 11 2-2-2-2'/><path d='M11 13h4'/><rect width='18' height='18' x='3' y='3' rx='2' ry='2'/>")},
        {QStringLiteral("key"),
         QStringLiteral("<circle cx='7.5' cy='15.5' r='5.5'/><path d='m21 2-9.6 9.6'/><path d='m15.5 7.5 3 3L22 7l-3-3'/>")},
        {QStringLiteral("server"),
         QStringLiteral("<rect width='20' height='8' x='2' y='2' rx='2' ry='2'/><rect width='20' height='8' x='2' y='14' rx='2' "
                        "ry='2'/><line x1='6' x2='6.01' y1='6' y2='6'/><line x1='6' x2='6.01' y1='18' y2='18'/>")},
        {QStringLiteral("rocket"),
         QStringLiteral("<path d='M4.5 16.5c-1.5 1.26-2 5-2 5s3.74-.5 5-2c.71-.84.7-2.13-.09-2.91a2.18 2.18 0 0 0-2.91-.09z'/>"
                        "<path d='m12 15-3-3a22 22 0 0 1 2-3.95A12.88 12.88 0 0 1 22 2c0 2.72-.78 7.5-6 11a22.35 22.35 0 "
                        "0 1-4 2z'/><path d='M9 12H4s.55-3.03 2-4c1.62-1.08 5 0 5 0'/><path d='M12 15v5s3.03-.55 "
                        "4-2c1.08-1.62 0-5 0-5'/>")},
        {QStringLiteral("zap"),
         QStringLiteral("<path d='M4 14a1 1 0 0 1-.78-1.63l9.9-10.2a.5.5 0 0 1 .86.46l-1.92 6.02A1 1 0 0 0 13 10h7a1 1 0 0 "
                        "1 .78 1.63l-9.9 10.2a.5.5 0 0 1-.86-.46l1.92-6.02A1 1 0 0 0 11 14z'/>")},
        {QStringLiteral("grid"),
         QStringLiteral("<rect width='7' height='7' x='3' y='3' rx='1'/><rect width='7' height='7' x='14' y='3' rx='1'/>"
                        "<rect width='7' height='7' x='14' y='14' rx='1'/><rect width='7' height='7' x='3' y='14' rx='1'/>")},
        {QStringLiteral("book"),
         QStringLiteral("<path d='M2 3h6a4 4 0 0 1 4 4v14a3 3 0 0 0-3-3H2z'/><path d='M22 3h-6a4 4 0 0 0-4 4v14a3 3 0 0 1 "
                        "3-3h7z'/>")},
        {QStringLiteral("file-text"),
         QStringLiteral("<path d='M15 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V7Z'/><path d='M14 2v4a2 2 0 0 0 2 "
                        "2h4'/><path d='M10 9H8'/><path d='M16 13H8'/><path d='M16 17H8'/>")},
    };
    return bodies.value(key);
}

// Maps an icon key to its resource path, or to an empty string for an unknown key. The file ending
// matters, because drawPromoIcon() chooses between the SVG renderer and QImage by it. A key added
// here needs an outline in outlineBody() as well, or nothing is drawn when the picture fails to
// load.
QString pictureFor(const QString &key)
{
    static const QHash<QString, QString> pictures{
        {QStringLiteral("terminal"), QStringLiteral(":/promo/terminal.png")},
        {QStringLiteral("key"), QStringLiteral(":/promo/key.png")},
        {QStringLiteral("server"), QStringLiteral(":/promo/server.png")},
        {QStringLiteral("rocket"), QStringLiteral(":/promo/rocket.png")},
        {QStringLiteral("zap"), QStringLiteral(":/promo/zap.png")},
        {QStringLiteral("grid"), QStringLiteral(":/promo/grid.svg")},
        {QStringLiteral("book"), QStringLiteral(":/promo/book.svg")},
        {QStringLiteral("file-text"), QStringLiteral(":/promo/file-text.svg")},
    };
    return pictures.value(key);
}

// Makes a square label with the icon centred at 64 % of its side: a 38 px badge on a card holds a
// 24 px icon, a 56 px badge in the dialog a 35 px one, as the fraction is cut off. The badge has
// no parent until a layout takes it. It lets the mouse through, so that a press on it lands on the
// card underneath.
QLabel *makeIconBadge(const PromoInfo &entry, int side)
{
    auto *badge = new QLabel;
    badge->setFixedSize(side, side);
    badge->setAlignment(Qt::AlignCenter);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->setPixmap(drawPromoIcon(entry.icon, entry.color, int(side * 0.64)));
    return badge;
}

// The line is a plain frame 1 px high whose colour comes from the PromoSep rule, which both style
// sheets therefore have to contain.
QFrame *makeSeparator()
{
    auto *sep = new QFrame;
    sep->setObjectName(QStringLiteral("PromoSep"));
    sep->setFixedHeight(1);
    return sep;
}

// The address is captured by value, since the click comes long after this function has returned.
// With the button as the context object, the connection ends when the button is destroyed.
QPushButton *makeLinkBtn(const QString &text, const QString &url)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QStringLiteral("SectionLinkBtn"));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, button,
                     [url] { openWebAddress(QUrl(url, QUrl::TolerantMode)); });
    return button;
}

// The callback is moved into the connection and lives as long as the button does. It is called
// without a test, so it must not be empty: an empty std::function throws when it is called.
QPushButton *makeCommunityBtn(const QString &text, std::function<void()> onClick)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QStringLiteral("CommunityBtn"));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, button, [onClick = std::move(onClick)] { onClick(); });
    return button;
}

// Puts the bare text on the clipboard and shows it again in the toast, so the user sees what was
// copied. Translations of the message have to keep %1, the place where the text goes in. The mode
// names the ordinary clipboard, as opposed to the X11 mouse selection.
void copyWithToast(const QString &text, const QString &title)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    ToastNotification::notify(title, QCoreApplication::translate("vorpix::promo", "%1 已复制到剪贴板").arg(text), 3000);
}

// Makes a label whose look depends wholly on `name`, which must equal a selector in the style
// sheet of the view it goes into. Plain text is forced because QLabel otherwise guesses the format
// and would render text that looks like markup as rich text. The label has no parent until it is
// added to a layout that belongs to a widget.
QLabel *label(const QString &text, const char *name, bool wrap = false)
{
    auto *l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

} // namespace

// The initialisers are positional: icon key, colour, title, subtitle, description, stats, tags,
// features, links, website. Where an entry lacks something, an empty value holds its place, and
// the dialog then leaves out the description, the link row or the button for the website. In a
// link, `true` as the last value means that the target is copied and not opened. Each call builds
// the list again and looks the translations up at that moment, so widgets already built keep the
// texts they were given.
QList<PromoInfo> promoApps()
{
    // The publisher's other products, in a fixed order (one per icon key). The texts
    // are product names and pitches, the same in every language.
    return {
        {QStringLiteral("terminal"), QColor(0x3b, 0x82, 0xf6), QStringLiteral("Shellnote"),
         QCoreApplication::translate("vorpix::promo", "把命令、输出和想法记在同一页的终端"),
         QCoreApplication::translate("vorpix::promo", "每条命令连同输出自动存档，可以加批注、打标签、全文搜索；出问题时回头翻，比翻 shell 历史快得多。"),
         {{QStringLiteral("12k+"), QCoreApplication::translate("vorpix::promo", "下载")}, {QStringLiteral("4.8"), QCoreApplication::translate("vorpix::promo", "评分")},
          {QStringLiteral("30+"), QCoreApplication::translate("vorpix::promo", "配色")}},
         {QStringLiteral("Rust"), QStringLiteral("PTY"), QStringLiteral("SQLite FTS5"), QCoreApplication::translate("vorpix::promo", "GPU 渲染")},
         {{QCoreApplication::translate("vorpix::promo", "命令存档"), QCoreApplication::translate("vorpix::promo", "每条命令和它的输出、退出码、耗时一起保存")},
          {QCoreApplication::translate("vorpix::promo", "随手批注"), QCoreApplication::translate("vorpix::promo", "在任意一段输出旁写下当时的判断")},
          {QCoreApplication::translate("vorpix::promo", "全文搜索"), QCoreApplication::translate("vorpix::promo", "按命令、输出或批注查找，几毫秒出结果")},
          {QCoreApplication::translate("vorpix::promo", "导出分享"), QCoreApplication::translate("vorpix::promo", "把一次排查整理成 Markdown 发给同事")}},
         {{QCoreApplication::translate("vorpix::promo", "使用文档"), QStringLiteral("https://vorpix.app/apps/shellnote/docs"), false},
          {QCoreApplication::translate("vorpix::promo", "更新日志"), QStringLiteral("https://vorpix.app/apps/shellnote/changelog"), false}},
         QStringLiteral("https://vorpix.app/apps/shellnote")},
        {QStringLiteral("key"), QColor(0xf5, 0x9e, 0x0b), QStringLiteral("Keyfold"),
         QCoreApplication::translate("vorpix::promo", "只存在你自己电脑上的密钥与令牌保险箱"), QString(),
         {{QStringLiteral("0"), QCoreApplication::translate("vorpix::promo", "云端上传")}, {QStringLiteral("256"), QCoreApplication::translate("vorpix::promo", "位加密")},
          {QStringLiteral("5k+"), QCoreApplication::translate("vorpix::promo", "用户")}},
         {QStringLiteral("C++"), QStringLiteral("Qt 6"), QStringLiteral("libsodium"), QCoreApplication::translate("vorpix::promo", "离线"),
          QCoreApplication::translate("vorpix::promo", "命令行")},
         {{QCoreApplication::translate("vorpix::promo", "本机保存"), QCoreApplication::translate("vorpix::promo", "数据只在本机，主密码派生的密钥加密")},
          {QCoreApplication::translate("vorpix::promo", "命令行注入"), QCoreApplication::translate("vorpix::promo", "把令牌临时注入到一条命令的环境变量里")},
          {QCoreApplication::translate("vorpix::promo", "到期提醒"), QCoreApplication::translate("vorpix::promo", "令牌快过期时提前提醒你更换")},
          {QCoreApplication::translate("vorpix::promo", "一键轮换"), QCoreApplication::translate("vorpix::promo", "记下每次更换的时间和原因")}},
         {{QCoreApplication::translate("vorpix::promo", "使用文档"), QStringLiteral("https://vorpix.app/apps/keyfold/docs"), false},
          {QCoreApplication::translate("vorpix::promo", "交流群 ") + kQqGroup, kQqGroup, true}},
         QStringLiteral("https://vorpix.app/apps/keyfold")},
        {QStringLiteral("server"), QColor(0x10, 0xb9, 0x81), QStringLiteral("Portlet"),
         QCoreApplication::translate("vorpix::promo", "一眼看清本机在跑哪些服务、占了哪些端口"), QString(),
         {{QStringLiteral("1s"), QCoreApplication::translate("vorpix::promo", "刷新")}, {QStringLiteral("8k+"), QCoreApplication::translate("vorpix::promo", "下载")},
          {QStringLiteral("3"), QCoreApplication::translate("vorpix::promo", "平台")}},
         {QStringLiteral("Go"), QStringLiteral("WebView"), QStringLiteral("netlink"), QCoreApplication::translate("vorpix::promo", "托盘常驻")},
         {{QCoreApplication::translate("vorpix::promo", "端口总览"), QCoreApplication::translate("vorpix::promo", "监听端口、进程和启动命令列在一张表里")},
          {QCoreApplication::translate("vorpix::promo", "一键结束"), QCoreApplication::translate("vorpix::promo", "占着端口的进程，点一下就结束")},
          {QCoreApplication::translate("vorpix::promo", "健康检查"), QCoreApplication::translate("vorpix::promo", "给常用服务配一个 URL，挂了就提醒")},
          {QCoreApplication::translate("vorpix::promo", "日志尾随"), QCoreApplication::translate("vorpix::promo", "直接看服务最近的输出")}},
         {{QCoreApplication::translate("vorpix::promo", "更新日志"), QStringLiteral("https://vorpix.app/apps/portlet/changelog"), false}},
         QStringLiteral("https://vorpix.app/apps/portlet")},
        {QStringLiteral("rocket"), QColor(0xef, 0x44, 0x44), QStringLiteral("Liftoff"),
         QCoreApplication::translate("vorpix::promo", "把一个文件夹变成可以分享的网页，一条命令上线"), QString(),
         {{QStringLiteral("10s"), QCoreApplication::translate("vorpix::promo", "上线")}, {QStringLiteral("20k+"), QCoreApplication::translate("vorpix::promo", "站点")},
          {QStringLiteral("99.9%"), QCoreApplication::translate("vorpix::promo", "可用")}},
         {QStringLiteral("TypeScript"), QStringLiteral("CDN"), QStringLiteral("HTTPS"), QCoreApplication::translate("vorpix::promo", "命令行")},
         {{QCoreApplication::translate("vorpix::promo", "一条命令"), QCoreApplication::translate("vorpix::promo", "在文件夹里运行一次就得到网址")},
          {QCoreApplication::translate("vorpix::promo", "自动证书"), QCoreApplication::translate("vorpix::promo", "HTTPS 证书自动申请和续期")},
          {QCoreApplication::translate("vorpix::promo", "版本回滚"), QCoreApplication::translate("vorpix::promo", "每次发布都保留，随时退回")},
          {QCoreApplication::translate("vorpix::promo", "访问统计"), QCoreApplication::translate("vorpix::promo", "不用 Cookie 的访问量统计")}},
         {},
         QStringLiteral("https://vorpix.app/apps/liftoff")},
        {QStringLiteral("zap"), QColor(0xea, 0xb3, 0x08), QStringLiteral("Flashkey"),
         QCoreApplication::translate("vorpix::promo", "一个快捷键打开任何程序、文件和网址"), QString(),
         {{QStringLiteral("50ms"), QCoreApplication::translate("vorpix::promo", "响应")}, {QStringLiteral("15k+"), QCoreApplication::translate("vorpix::promo", "下载")},
          {QStringLiteral("200+"), QCoreApplication::translate("vorpix::promo", "插件")}},
         {QStringLiteral("C++"), QStringLiteral("Qt 6"), QCoreApplication::translate("vorpix::promo", "模糊匹配"), QCoreApplication::translate("vorpix::promo", "插件"),
          QCoreApplication::translate("vorpix::promo", "全局热键")},
         {{QCoreApplication::translate("vorpix::promo", "模糊搜索"), QCoreApplication::translate("vorpix::promo", "敲几个字母就找到想开的东西")},
          {QCoreApplication::translate("vorpix::promo", "计算与换算"), QCoreApplication::translate("vorpix::promo", "直接在输入框里算数、换单位")},
          {QCoreApplication::translate("vorpix::promo", "剪贴板历史"), QCoreApplication::translate("vorpix::promo", "最近复制过的内容随时取回")},
          {QCoreApplication::translate("vorpix::promo", "插件"), QCoreApplication::translate("vorpix::promo", "用几十行脚本写自己的命令")}},
         {{QCoreApplication::translate("vorpix::promo", "使用文档"), QStringLiteral("https://vorpix.app/apps/flashkey/docs"), false},
          {QCoreApplication::translate("vorpix::promo", "插件市场"), QStringLiteral("https://vorpix.app/apps/flashkey/plugins"), false},
          {QCoreApplication::translate("vorpix::promo", "更新日志"), QStringLiteral("https://vorpix.app/apps/flashkey/changelog"), false},
          {QCoreApplication::translate("vorpix::promo", "作者 QQ ") + kAuthorQq, kAuthorQq, true}},
         QStringLiteral("https://vorpix.app/apps/flashkey")},
        {QStringLiteral("grid"), QColor(0x8b, 0x5c, 0xf6), QStringLiteral("Tilekit"),
         QCoreApplication::translate("vorpix::promo", "拖一下就把窗口排成整齐的格子"),
         QCoreApplication::translate("vorpix::promo", "为大屏和多屏设计的窗口排布工具：预设布局、按应用记忆位置，开会投屏时一键恢复。"),
         {{QStringLiteral("12"), QCoreApplication::translate("vorpix::promo", "预设布局")}, {QStringLiteral("6k+"), QCoreApplication::translate("vorpix::promo", "下载")},
          {QStringLiteral("4K"), QCoreApplication::translate("vorpix::promo", "多屏")}},
         {QStringLiteral("C++"), QStringLiteral("X11"), QStringLiteral("Wayland"), QCoreApplication::translate("vorpix::promo", "多显示器")},
         {{QCoreApplication::translate("vorpix::promo", "拖放吸附"), QCoreApplication::translate("vorpix::promo", "拖到屏幕边缘就落进对应格子")},
          {QCoreApplication::translate("vorpix::promo", "布局记忆"), QCoreApplication::translate("vorpix::promo", "每个应用记住它上次的位置")},
          {QCoreApplication::translate("vorpix::promo", "场景切换"), QCoreApplication::translate("vorpix::promo", "写代码、开会、看资料各一套布局")},
          {QCoreApplication::translate("vorpix::promo", "键盘操作"), QCoreApplication::translate("vorpix::promo", "不碰鼠标也能移动和缩放窗口")}},
         {{QCoreApplication::translate("vorpix::promo", "使用文档"), QStringLiteral("https://vorpix.app/apps/tilekit/docs"), false}},
         QStringLiteral("https://vorpix.app/apps/tilekit")},
        {QStringLiteral("book"), QColor(0x14, 0xb8, 0xa6), QStringLiteral("Readleaf"),
         QCoreApplication::translate("vorpix::promo", "读 PDF 和网页时顺手做的笔记，都连回原文"),
         QCoreApplication::translate("vorpix::promo", "高亮和笔记始终指回原文的那一页、那一段；复习时从笔记一步跳回上下文。"),
         {{QStringLiteral("3"), QCoreApplication::translate("vorpix::promo", "格式")}, {QStringLiteral("9k+"), QCoreApplication::translate("vorpix::promo", "下载")},
          {QStringLiteral("100%"), QCoreApplication::translate("vorpix::promo", "本地")}},
         {QStringLiteral("Rust"), QStringLiteral("PDF"), QStringLiteral("EPUB"), QStringLiteral("Markdown")},
         {{QCoreApplication::translate("vorpix::promo", "原文锚点"), QCoreApplication::translate("vorpix::promo", "每条笔记都记住它在原文的位置")},
          {QCoreApplication::translate("vorpix::promo", "双向链接"), QCoreApplication::translate("vorpix::promo", "笔记之间互相引用，形成自己的知识网")},
          {QCoreApplication::translate("vorpix::promo", "间隔复习"), QCoreApplication::translate("vorpix::promo", "按遗忘曲线安排复习")},
          {QCoreApplication::translate("vorpix::promo", "纯文本存储"), QCoreApplication::translate("vorpix::promo", "笔记就是 Markdown 文件，不被锁住")}},
         {{QCoreApplication::translate("vorpix::promo", "使用文档"), QStringLiteral("https://vorpix.app/apps/readleaf/docs"), false},
          {QCoreApplication::translate("vorpix::promo", "更新日志"), QStringLiteral("https://vorpix.app/apps/readleaf/changelog"), false}},
         QStringLiteral("https://vorpix.app/apps/readleaf")},
        {QStringLiteral("file-text"), QColor(0x64, 0x74, 0x8b), QStringLiteral("Mdpress"),
         QCoreApplication::translate("vorpix::promo", "把 Markdown 排成能直接打印的 PDF"), QString(),
         {{QStringLiteral("20+"), QCoreApplication::translate("vorpix::promo", "版式")}, {QStringLiteral("2s"), QCoreApplication::translate("vorpix::promo", "出 PDF")},
          {QStringLiteral("4k+"), QCoreApplication::translate("vorpix::promo", "下载")}},
         {QStringLiteral("Typst"), QStringLiteral("Markdown"), QCoreApplication::translate("vorpix::promo", "CJK 排版"), QCoreApplication::translate("vorpix::promo", "命令行")},
         {{QCoreApplication::translate("vorpix::promo", "中文排版"), QCoreApplication::translate("vorpix::promo", "标点挤压、行首行尾禁则都照规范来")},
          {QCoreApplication::translate("vorpix::promo", "版式模板"), QCoreApplication::translate("vorpix::promo", "简历、报告、讲义各有模板")},
          {QCoreApplication::translate("vorpix::promo", "代码高亮"), QCoreApplication::translate("vorpix::promo", "代码块带行号和高亮")},
          {QCoreApplication::translate("vorpix::promo", "批量导出"), QCoreApplication::translate("vorpix::promo", "整个文件夹一次转完")}},
         {},
         QString()},
    };
}

// Counts the real list, so the number follows when an entry is added or removed. The price is that
// the whole list is built for it.
int promoCount()
{
    return int(promoApps().size());
}

QString officialSiteUrl()
{
    return kSite;
}

QString docsUrl()
{
    return officialSiteUrl() + QStringLiteral("/guide/what-is-vorpix");
}

// Draws an icon on a transparent square of `size` logical pixels. The picture from the resources
// is tried first; if the key has none, or it does not load, the outline drawing is stroked in
// `color`. The pictures keep their own colours, so `color` has an effect in the fallback alone. A
// key unknown to both tables gives a fully transparent pixmap.
QPixmap drawPromoIcon(const QString &key, const QColor &color, int size)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the icon is drawn at a ratio of 1. Otherwise the primary screen decides,
    // whichever screen the widget ends up on.
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // The pixmap is allocated in device pixels to stay sharp on dense screens: size 24 at a ratio
    // of 1.5 gives 36 × 36.
    const int side = int(std::lround(ratio * size));
    QPixmap pixmap(side, side);
    // Has to be set before the painter is opened: from here on the painter works in logical
    // pixels, which is why the target rectangles below use `size` and not `side`.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QString picture = pictureFor(key);
    if (!picture.isEmpty()) {
        if (picture.endsWith(QLatin1String(".svg"))) {
            QSvgRenderer renderer(picture);
            // A drawing that cannot be parsed does not return here; control falls through to the
            // outline below, as it does for an image that fails to load.
            if (renderer.isValid()) {
                renderer.render(&painter, QRectF(0, 0, size, size));
                return pixmap;
            }
        } else {
            const QImage image(picture);
            if (!image.isNull()) {
                // Scales to device pixels and then converts back to logical ones, so that the
                // image is drawn one to one. A 200 × 100 image for size 24 at a ratio of 2 becomes
                // 48 × 24 device pixels, that is 24 × 12 logical ones, and is centred at (0, 6).
                const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                const qreal w = scaled.width() / ratio;
                const qreal h = scaled.height() / ratio;
                painter.drawImage(QRectF((size - w) / 2, (size - h) / 2, w, h), scaled, QRectF(scaled.rect()));
                return pixmap;
            }
        }
    }
    // The colour is reduced to its #rrggbb form, so any transparency in it is dropped. Both
    // placeholders are filled by one arg() call, which replaces them in a single pass and does not
    // search the inserted drawing for further placeholders.
    const QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' "
                                       "stroke='%1' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>%2</svg>")
                            .arg(QColor(color.rgb()).name(QColor::HexRgb), outlineBody(key));
    QSvgRenderer outline(svg.toUtf8());
    outline.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

ClickableCard::~ClickableCard() = default;

// Reacts to the press and does not wait for the release. A card without a callback, and buttons
// other than the left one, do nothing.
void ClickableCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onClick)
        onClick();
}

// Lays the dialog out from top to bottom: a title bar of its own, a scroll area with the details,
// and a row of buttons. Everything shown is read from `entry` here, and what a later click needs
// is copied, so the entry need not outlive the constructor.
PromoDetailDialog::PromoDetailDialog(const PromoInfo &entry, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PromoDialog"));
    // Without a system frame there is no title bar to drag or close the window by. The bar below
    // and the three mouse handlers stand in for it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Blocks input to the parent window while the dialog is open, and leaves unrelated windows of
    // the program usable.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(entry.title);
    // Its content scrolls: on a short screen the window is as high as the screen holds.
    setFixedWidth(480);
    setMinimumHeight(360);
    resize(480, 740);
    setStyleSheet(promoDialogQss());
    // The style sheet is set once directly for the first display; the subscription repeats it with
    // fresh colours when the theme changes.
    ui::subscribeTheme(this, [this] { restyle(this, promoDialogQss()); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("PromoBar"));
    // mousePressEvent() starts a drag only in the top 36 px, so this height and the one tested
    // there must stay equal. The close button is as high as the bar.
    bar->setFixedHeight(36);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 0, 0, 0);
    barLayout->addWidget(label(entry.title, "PromoBarText"));
    barLayout->addStretch();
    auto *close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("PromoClose"));
    close->setText(QStringLiteral("✕"));
    close->setFixedSize(46, 36);
    close->setAccessibleName(QStringLiteral("promo-close"));
    close->setToolTip(tr("关闭"));
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    barLayout->addWidget(close);
    root->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("PromoScroll"));
    // The content takes the width of the viewport, so long texts wrap inside it. That is what
    // allows the horizontal scroll bar to be switched off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("PromoContent"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(28, 20, 28, 16);
    v->setSpacing(10);
    v->addWidget(makeIconBadge(entry, 56), 0, Qt::AlignHCenter);
    v->addWidget(label(entry.title, "DTitle"), 0, Qt::AlignHCenter);
    QLabel *sub = label(entry.subtitle, "DSub", true);
    sub->setAlignment(Qt::AlignHCenter);
    v->addWidget(sub);
    v->addSpacing(2);
    auto *stats = new QHBoxLayout;
    stats->setSpacing(24);
    // This stretch and its twin after the loop share the spare width equally, which keeps the
    // figures centred however many there are. The tag row and the link row use the same
    // arrangement.
    stats->addStretch();
    for (const PromoStat &stat : entry.stats) {
        auto *pair = new QVBoxLayout;
        pair->setSpacing(2);
        pair->addWidget(label(stat.value, "StatNum"), 0, Qt::AlignHCenter);
        pair->addWidget(label(stat.label, "StatLbl"), 0, Qt::AlignHCenter);
        stats->addLayout(pair);
    }
    stats->addStretch();
    v->addLayout(stats);
    v->addSpacing(2);
    v->addWidget(makeSeparator());

    // Tags flow into rows no wider than 400 px; the first of a row always fits.
    auto *tagHost = new QWidget(content);
    auto *tags = new QGridLayout(tagHost);
    tags->setContentsMargins(0, 0, 0, 0);
    tags->setHorizontalSpacing(6);
    tags->setVerticalSpacing(6);
    // `x` is where the next tag would begin in the current row. A tag counts as its text width
    // plus 26, and `x` advances by 32, the same 26 plus the 6 px gap.
    int x = 0;
    int column = 0;
    int row = 0;
    for (const QString &tag : entry.tags) {
        QLabel *t = label(tag, "TechTag");
        const int w = t->fontMetrics().horizontalAdvance(tag);
        // With texts 100 px wide the first three tags end at 126, 258 and 390 and stay in one row;
        // the fourth would end at 396 + 126 = 522 and opens the next. The test for column 0 lets a
        // tag that is too wide by itself stay where it is, since moving it down would only leave
        // an empty row.
        if (!(x + w + 26 <= 400 || column == 0)) {
            ++row;
            column = 0;
            x = 0;
        }
        tags->addWidget(t, row, column, Qt::AlignCenter);
        x += w + 32;
        ++column;
    }
    // An empty column to the right of the tags takes any spare width, so the tag columns are not
    // pulled apart. A row would need 21 tags to reach it.
    tags->setColumnStretch(20, 1);
    auto *tagRow = new QHBoxLayout;
    tagRow->addStretch();
    tagRow->addWidget(tagHost);
    tagRow->addStretch();
    v->addLayout(tagRow);

    // An entry without a description gets no label at all; an empty one would still take up its
    // share of the layout's spacing.
    if (!entry.description.isEmpty()) {
        QLabel *longText = label(entry.description, "DLong", true);
        longText->setAlignment(Qt::AlignHCenter);
        v->addWidget(longText);
    }
    for (const PromoFeature &feature : entry.features) {
        auto *card = new QFrame(content);
        card->setObjectName(QStringLiteral("FeatCard"));
        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(12, 8, 12, 8);
        cardLayout->setSpacing(2);
        cardLayout->addWidget(label(feature.title, "FeatTitle"));
        cardLayout->addWidget(label(feature.desc, "FeatDesc", true));
        v->addWidget(card);
    }
    // The whole row, with the extra space above it, is left out when there are no links, so no gap
    // remains at the end of the content.
    if (!entry.links.isEmpty()) {
        v->addSpacing(2);
        auto *links = new QHBoxLayout;
        links->setSpacing(4);
        links->addStretch();
        for (const PromoLink &l : entry.links) {
            auto *button = new QPushButton(l.label, content);
            button->setObjectName(QStringLiteral("DialogLinkBtn"));
            button->setCursor(Qt::PointingHandCursor);
            // The link is captured by value: the entry belongs to the caller, and in
            // createDetailDialogForTest() the list that holds it is gone before anyone can click.
            connect(button, &QPushButton::clicked, this, [l] {
                if (l.copy)
                    copyWithToast(l.target, QCoreApplication::translate("vorpix::promo", "作者 QQ"));
                else
                    openWebAddress(QUrl(l.target, QUrl::TolerantMode));
            });
            links->addWidget(button);
        }
        links->addStretch();
        v->addLayout(links);
    }
    // Collects the spare height below the last item when the viewport is taller than the content,
    // so the items keep their distances and stay at the top.
    v->addStretch();
    // Handed over only once its layout is filled. The scroll area owns the content from here on.
    scroll->setWidget(content);
    // The scroll area alone has a stretch factor, so it takes the height that the title bar and
    // the buttons leave free, and both stay in view while the details scroll.
    root->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 24, 14);
    buttons->addStretch();
    auto *closeButton = new QPushButton(QCoreApplication::translate("vorpix::promo", "关闭"), this);
    closeButton->setObjectName(QStringLiteral("DialogGhostBtn"));
    closeButton->setCursor(Qt::PointingHandCursor);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(closeButton);
    // The last entry of promoApps() has no website; its dialog shows the close button only.
    if (!entry.website.isEmpty()) {
        buttons->addSpacing(8);
        auto *visit = new QPushButton(QCoreApplication::translate("vorpix::promo", "访问官网"), this);
        visit->setObjectName(QStringLiteral("DialogPrimaryBtn"));
        visit->setCursor(Qt::PointingHandCursor);
        // A copy for the click handler, which runs when `entry` may no longer exist.
        const QString website = entry.website;
        connect(visit, &QPushButton::clicked, this,
                [website] { openWebAddress(QUrl(website, QUrl::TolerantMode)); });
        buttons->addWidget(visit);
    }
    root->addLayout(buttons);
}

PromoDetailDialog::~PromoDetailDialog() = default;

// Remembers how far the pointer is from the window's corner, in global coordinates. With the
// window at (200, 100) and a press at (260, 110) the offset is (60, 10). Presses on the title text
// arrive here too, because a plain label passes them on to its parent, while the close button
// keeps its own.
void PromoDetailDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->position().y() < 36) {
        dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        dragging = true;
    }
    QDialog::mousePressEvent(event);
}

// Continues a drag begun in the title bar. With an offset of (60, 10), a pointer at (300, 150)
// asks for the window corner at (240, 140).
void PromoDetailDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint target = event->globalPosition().toPoint() - dragOffset;
    // Nothing has moved yet, so a simple click on the bar does not start a system move.
    if (target == frameGeometry().topLeft())
        return;
    // The window system is asked first, since on Wayland a client cannot place its own window.
    // Once it agrees, it handles the rest of the drag and the release may never arrive here, so
    // the flag is cleared at once. If it declines, the window is moved by hand below.
    if (isWindow() && windowHandle() && windowHandle()->startSystemMove()) {
        dragging = false;
        return;
    }
    move(target);
}

// Ends the drag on the release of any button, wherever the pointer is by then.
void PromoDetailDialog::mouseReleaseEvent(QMouseEvent *event)
{
    dragging = false;
    QDialog::mouseReleaseEvent(event);
}

// Builds the whole panel as a child of `parent`, which then owns it; with a null parent the caller
// does. From top to bottom it holds the download link, the application cards and the community
// buttons, with separators between them.
QWidget *buildSection(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("PromoSection"));
    section->setStyleSheet(sectionQss());
    ui::subscribeTheme(section, [section] { restyle(section, sectionQss()); });
    // Turns null by itself if the parent is destroyed, so the card callbacks can test it at the
    // time of the click.
    const QPointer<QWidget> guardedParent(parent);

    auto *v = new QVBoxLayout(section);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto *downloads = new QHBoxLayout;
    downloads->setSpacing(4);
    downloads->addStretch();
    downloads->addWidget(makeLinkBtn(QCoreApplication::translate("vorpix::promo", "下载页"), officialSiteUrl() + QStringLiteral("/download.html")));
    downloads->addStretch();
    v->addLayout(downloads);
    v->addSpacing(2);
    v->addWidget(makeSeparator());
    v->addSpacing(2);
    v->addWidget(label(QCoreApplication::translate("vorpix::promo", "推荐应用"), "SectionTitle"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const QList<PromoInfo> apps = promoApps();
    for (int i = 0; i < apps.size(); ++i) {
        // A reference into the local list, good only while this function runs; whatever the card
        // needs later has to be copied.
        const PromoInfo &entry = apps.at(i);
        auto *card = new ClickableCard(section);
        card->setObjectName(QStringLiteral("PromoCard"));
        // Has the card repainted when the pointer enters or leaves it, which the hover rule of
        // PromoCard needs to become visible.
        card->setAttribute(Qt::WA_Hover);
        card->setCursor(Qt::PointingHandCursor);
        card->setAccessibleName(entry.title);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(10, 9, 12, 9);
        row->setSpacing(11);
        row->addWidget(makeIconBadge(entry, 38));
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        QLabel *title = label(entry.title, "PromoTitle");
        QLabel *sub = label(entry.subtitle, "PromoSub");
        QLabel *arrow = label(QStringLiteral("›"), "PromoArrow");
        // Keeps the card itself the widget under the pointer over its whole area, so that the
        // texts do not interrupt its presses or its hover state. The icon badge sets the same
        // attribute for itself.
        for (QLabel *l : {title, sub, arrow})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(title);
        column->addWidget(sub);
        row->addLayout(column, 1);
        row->addWidget(arrow);
        // The entry is captured by value because the card outlives the list. The window is looked
        // up on the click and not now, since the parent may be placed into its final window only
        // after the section is built. Without a parent the dialog opens with no owner.
        card->onClick = [entry, guardedParent] {
            QWidget *owner = guardedParent ? guardedParent->window() : nullptr;
            auto *dialog = new PromoDetailDialog(entry, owner);
            // exec() returns only when the dialog is closed, and because of this attribute it
            // deletes the dialog before returning. The pointer must not be used after that call.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->exec();
        };
        // Fills the grid row by row: entry 5 goes to row 2, column 1, and the eight entries take
        // four rows. With an odd number the last row would have its right half empty.
        grid->addWidget(card, i / 2, i % 2);
    }
    // Equal stretch factors share the spare width evenly between the two columns, so neither gains
    // more of it because of longer texts.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);

    v->addSpacing(4);
    v->addWidget(makeSeparator());
    v->addSpacing(2);
    v->addWidget(label(QCoreApplication::translate("vorpix::promo", "加入社群"), "SectionTitle"));
    auto *community = new QHBoxLayout;
    community->setSpacing(8);
    // The first button opens a page in the browser; the other three copy a number and name it in
    // the toast's title. The callbacks capture nothing, because the constants they use live as
    // long as the program.
    community->addWidget(makeCommunityBtn(QCoreApplication::translate("vorpix::promo", "B站"), [] { openWebAddress(QUrl(kChannelUrl)); }));
    community->addWidget(makeCommunityBtn(QCoreApplication::translate("vorpix::promo", "知识星球"), [] { copyWithToast(kZsxqId, QCoreApplication::translate("vorpix::promo", "知识星球号")); }));
    community->addWidget(makeCommunityBtn(QCoreApplication::translate("vorpix::promo", "QQ群"), [] { copyWithToast(kQqGroup, QCoreApplication::translate("vorpix::promo", "QQ 群号")); }));
    community->addWidget(makeCommunityBtn(QCoreApplication::translate("vorpix::promo", "作者QQ"), [] { copyWithToast(kAuthorQq, QCoreApplication::translate("vorpix::promo", "作者 QQ")); }));
    v->addLayout(community);
    return section;
}

// Makes the dialog of one entry without a card or a click. An index outside the list gives null.
// The dialog is neither shown nor set to delete itself on closing, unlike the one a card opens, so
// the caller, or `parent` if there is one, has to dispose of it.
QDialog *createDetailDialogForTest(int index, QWidget *parent)
{
    const QList<PromoInfo> apps = promoApps();
    if (index < 0 || index >= apps.size())
        return nullptr;
    return new PromoDetailDialog(apps.at(index), parent);
}

} // namespace vorpix::promo
