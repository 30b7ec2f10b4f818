/*
 * Builds one list of third-party components and presents it in two shapes, an HTML notice and
 * plain table rows. components() gathers versions from the build facts and from libraries at run
 * time, and both html() and dependencyRows() draw on it, so an entry added there appears in both.
 * html() writes licence links under a private scheme. The click handler in showDialog() sends
 * those links to showLicenseText() and hands other addresses to the function held by
 * openExternal(). That function and the SQLite version, kept after the first query, are the state
 * shared between calls.
 */
#include "update/licensenotices.h"
#include "platform/filereveal.h"

#include "platform/runtimeversions.h"
#include "update/buildinfo.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"
#include "widgets/pagedtextview.h"
#include "widgets/shownbound.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <sodium.h>

namespace vorpix {

namespace {

// Marks links that lead to a bundled licence text, such as license:LGPL-3.0.txt. html() writes it
// and showDialog() compares against it. QUrl lowercases the scheme when it parses an address, so
// this has to stay lowercase for the comparison to match.
const QString kLicenseScheme = QStringLiteral("license");
const QString kGifskiRepo = QStringLiteral("https://github.com/ImageOptim/gifski");

// Names, notes and translated strings are plain text; characters such as & and < become entities
// here so that they show as written and do not start markup.
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString link(const QString &href, const QString &text, const QString &color)
{
    return QStringLiteral("<a style='color:") + color + QStringLiteral(";' href='") + esc(href) + QStringLiteral("'>")
           + esc(text) + QStringLiteral("</a>");
}

// One reported licence in the forms the component list needs: the long name for the notice, the
// short one for the table, and the resource file names of the texts to offer.
struct MediaLicence {
    QString full;
    QString shortName;
    QStringList files;
};

// The licence FFmpeg was configured under, as the library itself reports it (Debian
// builds it with the GPL parts switched on).
MediaLicence mediaLicence()
{
    const QString reported = platform::mediaLibraryLicence();
    const auto make = [](const char *full, const char *shortName, QStringList files) {
        return MediaLicence{QString::fromLatin1(full), QString::fromLatin1(shortName), std::move(files)};
    };
    // The tests run from the more specific prefix to the shorter one, because a report starting
    // with "LGPL version 3" also starts with "LGPL" and would otherwise be taken for 2.1. The GPL
    // 3 text goes along because LGPL 3 is written as additional permissions on top of it.
    if (reported.startsWith(QLatin1String("LGPL version 3")))
        return make("GNU LGPL-3.0-or-later", "LGPL-3.0+", {QStringLiteral("LGPL-3.0.txt"), QStringLiteral("GPL-3.0.txt")});
    if (reported.startsWith(QLatin1String("LGPL")))
        return make("GNU LGPL-2.1-or-later", "LGPL-2.1+", {QStringLiteral("LGPL-2.1.txt")});
    // Matching is on the start of the text, so an LGPL report can't fall into the GPL cases. "GPL
    // version 2 or later" fails this test and is caught by the next one, giving "GPL-2.0+" as the
    // short name.
    if (reported.startsWith(QLatin1String("GPL version 3")))
        return make("GNU GPL-3.0-or-later", "GPL-3.0+", {QStringLiteral("GPL-3.0.txt"), QStringLiteral("LGPL-2.1.txt")});
    if (reported.startsWith(QLatin1String("GPL")))
        return make("GNU GPL-2.0-or-later", "GPL-2.0+", {QStringLiteral("GPL-2.0.txt"), QStringLiteral("LGPL-2.1.txt")});
    // Wording that matches none of the prefixes is shown unchanged as both the long and the short
    // name.
    return {reported, reported, {QStringLiteral("LGPL-2.1.txt")}};
}

} // namespace

// Returns a reference to a single function-local object, so assigning through it changes how links
// open for the rest of the process. An empty function is allowed: showDialog() tests for it and
// then ignores the click.
std::function<void(const QUrl &)> &LicenseNotices::openExternal()
{
    static std::function<void(const QUrl &)> open = [](const QUrl &url) { openWebAddress(url); };
    return open;
}

QString LicenseNotices::sqliteVersion()
{
    // The lambda runs on the first call and its result is kept. That includes an empty string when
    // the database can't be opened or the query fails, so a failure is not retried.
    static const QString version = [] {
        QString v;
        // Qt keeps connections in a process-wide table by name, and adding one under an existing
        // name replaces it. The random part keeps this short-lived connection from displacing
        // another.
        const QString name = QStringLiteral("vorpix-sqlite-version-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            // This inner block ends the lives of the query and the database handle before
            // removeDatabase() below. Qt warns that the connection is still in use if a handle
            // outlives its removal.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            // An in-memory database is enough to ask for the version and leaves no file behind.
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(QStringLiteral("SELECT sqlite_version()")) && query.next())
                    v = query.value(0).toString();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return v;
    }();
    return version;
}

// Points at the release tag of the version in use, so 1.2.3 gives the repository address followed
// by /releases/tag/1.2.3. When the build did not know the version, the repository itself is the
// target.
QString LicenseNotices::gifskiSourceUrl()
{
    const QString v = buildinfo::depGifski();
    return v.isEmpty() ? kGifskiRepo : kGifskiRepo + QStringLiteral("/releases/tag/") + v;
}

QString LicenseNotices::gifskiSourceLabel()
{
    // The removal works on a copy because the constant is shared with gifskiSourceUrl(). With
    // version 1.2.3 the label ends in " @ 1.2.3"; without a version it is just the host and path.
    const QString repo = QString(kGifskiRepo).remove(QStringLiteral("https://"));
    const QString v = buildinfo::depGifski();
    return v.isEmpty() ? repo : repo + QStringLiteral(" @ ") + v;
}

// The list is built anew on each call, and its order is the order of display in both the notice
// and the table. An empty version or address is a valid value that the readers handle, so an entry
// needs no placeholder text.
QList<LicenseNotices::Component> LicenseNotices::components()
{
    // Takes what follows the last space, so "GNU 12.2.0" becomes "12.2.0". An empty compiler text
    // stays empty.
    const QString compilerVersion = buildinfo::compiler().section(u' ', -1);
    const MediaLicence media = mediaLicence();
    QList<Component> list;
    // Entries are filled by position: name, version, long licence, note, address, address label,
    // licence files, short licence, purpose, source-link flag. Neighbouring fields are mostly
    // strings, so swapping two of them still compiles and shows up just as wrong text.
    list << Component{QStringLiteral("Qt 6"), QString::fromLatin1(qVersion()), QStringLiteral("GNU LGPL-3.0"),
                      tr("以动态链接方式使用，未修改 Qt 库本身；您有权依据 LGPL v3 替换相应 Qt 动态库。"),
                      QStringLiteral("https://download.qt.io/"), QStringLiteral("download.qt.io"),
                      {QStringLiteral("LGPL-3.0.txt"), QStringLiteral("GPL-3.0.txt")}, QStringLiteral("LGPL-3.0"),
                      tr("整个界面、网络、SQL 与跨平台层"), false};
    // The one entry with the final flag set, which makes dependencyRows() pass its source address
    // on to the table. The address and label both derive from the same build version and so name
    // the same release.
    list << Component{QStringLiteral("gifski"), buildinfo::depGifski(), QStringLiteral("GNU AGPL-3.0"),
                      tr("以独立可执行程序方式调用（未与本软件链接），用于高质量 GIF 编码；下方链接指向所用版本的源码。"),
                      gifskiSourceUrl(), gifskiSourceLabel(),
                      {QStringLiteral("AGPL-3.0.txt"), QStringLiteral("gifski-NOTICE.txt")}, QStringLiteral("AGPL-3.0"),
                      tr("录屏导出 GIF 时的高质量调色板编码（独立进程调用）"), true};
    list << Component{QStringLiteral("ZXing-C++"), buildinfo::depZxing(), QStringLiteral("Apache-2.0"),
                      tr("动态链接系统提供的库，用于识别图片里的二维码与条码。"),
                      QStringLiteral("https://github.com/zxing-cpp/zxing-cpp"), QStringLiteral("github.com/zxing-cpp/zxing-cpp"),
                      {QStringLiteral("Apache-2.0.txt")}, QStringLiteral("Apache-2.0"),
                      tr("识别截图 / 钉图里的二维码与条码"), false};
    list << Component{QStringLiteral("libsodium"), QString::fromLatin1(sodium_version_string()), QStringLiteral("ISC"),
                      tr("动态链接系统提供的库，用于本机加密保存的密钥和更新包的签名校验。"),
                      QStringLiteral("https://libsodium.org/"), QStringLiteral("libsodium.org"),
                      {QStringLiteral("libsodium-ISC.txt")}, QStringLiteral("ISC"), tr("密钥加密与更新签名校验"), false};
    list << Component{QStringLiteral("SQLite"), sqliteVersion(), tr("公有领域"),
                      tr("Qt 的 SQL 驱动使用系统提供的 SQLite 库，用于历史索引。"),
                      QStringLiteral("https://www.sqlite.org/copyright.html"), QStringLiteral("sqlite.org/copyright.html"),
                      {QStringLiteral("SQLite-PublicDomain.txt")}, tr("公有领域"),
                      tr("历史索引与磁盘持久化（随 Qt SQL 驱动）"), false};
    // The long name, the short name and the text files all come from the one report read above, so
    // the notice and the table can't disagree about the licence.
    list << Component{QStringLiteral("FFmpeg"), platform::mediaLibraryVersion(), media.full,
                      tr("动态链接系统发行版构建的 FFmpeg 库（许可以库自身报告的配置为准），用于录屏的 MP4 编码与视频读取。"),
                      QStringLiteral("https://ffmpeg.org/download.html"), QStringLiteral("ffmpeg.org/download.html"),
                      media.files, media.shortName, tr("录屏 MP4 编码、视频播放与剪辑"), false};
    list << Component{QStringLiteral("Tesseract OCR"), buildinfo::depTesseract(), QStringLiteral("Apache-2.0"),
                      tr("本地文字识别引擎 vorpix-ocr 链接的识别库（独立进程，随程序构建）。"),
                      QStringLiteral("https://github.com/tesseract-ocr/tesseract"),
                      QStringLiteral("github.com/tesseract-ocr/tesseract"), {QStringLiteral("Apache-2.0.txt")},
                      QStringLiteral("Apache-2.0"), tr("本地离线文字识别（独立进程）"), false};
    list << Component{QStringLiteral("Leptonica"), buildinfo::depLeptonica(), QStringLiteral("BSD-2-Clause"),
                      tr("文字识别引擎读取图片所用的图像库。"), QStringLiteral("http://www.leptonica.org/"),
                      QStringLiteral("leptonica.org"), {QStringLiteral("Leptonica-BSD-2-Clause.txt")},
                      QStringLiteral("BSD-2-Clause"), tr("文字识别引擎的图像读取"), false};
    // The language data has no version to report. The notice leaves the number out, and the table
    // row gets an explanatory note instead.
    list << Component{tr("Tesseract 语言数据（tessdata）"), QString(), QStringLiteral("Apache-2.0"),
                      tr("文字识别引擎所用的中英文识别模型，由系统的语言数据包提供。"),
                      QStringLiteral("https://github.com/tesseract-ocr/tessdata"),
                      QStringLiteral("github.com/tesseract-ocr/tessdata"), {QStringLiteral("Apache-2.0.txt")},
                      QStringLiteral("Apache-2.0"), tr("本地文字识别的语言模型"), false};
    list << Component{QStringLiteral("Lucide Icons"), buildinfo::depLucide(), QStringLiteral("ISC"),
                      tr("界面图标的几何路径，编入程序资源。"), QStringLiteral("https://github.com/lucide-icons/lucide"),
                      QStringLiteral("github.com/lucide-icons/lucide"), {QStringLiteral("Lucide-ISC.txt")},
                      QStringLiteral("ISC"), tr("全套界面图标的几何路径来源"), false};
    // There is no address here, so html() writes neither a link nor the separator after it.
    list << Component{QStringLiteral("Tessary"), QString(), QStringLiteral("MIT"),
                      tr("模型服务商预置与规则表，编入程序资源。"), QString(), QString(),
                      {QStringLiteral("Tessary-MIT.txt")}, QStringLiteral("MIT"),
                      tr("模型服务商预置与规则表（编入程序资源）"), false};
    // The version shown is that of the compiler used for the build; the runtime libraries
    // themselves are not asked.
    list << Component{tr("GCC 运行库（libgcc、libstdc++）"), compilerVersion,
                      QStringLiteral("GNU GPL-3.0 WITH GCC-exception-3.1"),
                      tr("由编译器提供、动态链接的 C++ 运行库；GCC 运行库例外允许以任意条款分发链接它的程序。"),
                      QStringLiteral("https://gcc.gnu.org/"), QStringLiteral("gcc.gnu.org"),
                      {QStringLiteral("GCC-RLE-3.1.txt"), QStringLiteral("GPL-3.0.txt")},
                      QStringLiteral("GPL-3.0 + GCC-exception-3.1"), tr("C++ 运行库"), false};
    list << Component{QStringLiteral("GNU C Library (glibc)"), platform::cLibraryVersion(),
                      QStringLiteral("GNU LGPL-2.1-or-later"), tr("系统的 C 运行库（含线程库），动态链接。"),
                      QStringLiteral("https://www.gnu.org/software/libc/"), QStringLiteral("gnu.org/software/libc"),
                      {QStringLiteral("LGPL-2.1.txt")}, QStringLiteral("LGPL-2.1+"), tr("C 运行库与线程"), false};
    return list;
}

QString LicenseNotices::html(const QString &linkColor, const QString &mutedColor)
{
    return html(linkColor, mutedColor, components());
}

// Works purely from its arguments, so a caller can render a list other than the built-in one; the
// shorter overload passes components(). The colours go into inline styles and are expected as CSS
// colour texts.
QString LicenseNotices::html(const QString &linkColor, const QString &mutedColor, const QList<Component> &components)
{
    QString out = QStringLiteral("<div style='font-family:\"Microsoft YaHei\",sans-serif;font-size:13px;line-height:1.7;'>");
    out += QStringLiteral("<h3 style='margin-top:0;'>") + esc(tr("开源软件声明")) + QStringLiteral("</h3>");
    out += QStringLiteral("<p>") + esc(tr("Vorpix 使用了以下第三方开源组件，谨此致谢。各组件版权归各自作者所有。"))
           + QStringLiteral("</p>");
    for (const Component &c : components) {
        out += QStringLiteral("<p><b>") + esc(c.name) + QStringLiteral("</b>");
        // The space belongs to the version, so a component without one runs straight on to the
        // dash.
        if (!c.version.isEmpty())
            out += u' ' + esc(c.version);
        out += QStringLiteral(" &mdash; ") + esc(c.license) + QStringLiteral("<br>");
        out += esc(c.note) + QStringLiteral("<br>");
        // The middle dot is added together with the link, so an entry without an address starts
        // its line directly with the licence files.
        if (!c.url.isEmpty())
            out += link(c.url, c.urlLabel, linkColor) + QStringLiteral(" &middot; ");
        out += esc(tr("许可全文："));
        QStringList files;
        // Each file name serves as both link text and path: LGPL-3.0.txt is linked as
        // license:LGPL-3.0.txt, and the click handler gets the name back from the path of that
        // address.
        for (const QString &f : c.licenseFiles)
            files << link(kLicenseScheme + u':' + f, f, linkColor);
        out += files.join(QStringLiteral(", ")) + QStringLiteral("</p>");
    }
    out += QStringLiteral("<p style='color:") + mutedColor + QStringLiteral(";'>")
           + esc(tr("点文件名可直接查看许可全文；同样的文件也随安装包附于程序安装目录的 licenses 文件夹中。"))
           + QStringLiteral("</p></div>");
    return out;
}

// Returns as soon as the window is shown, since open() does not wait for it to close. The dialog
// therefore lives on the heap and deletes itself on closing, taking the browser and the click
// connection with it.
void LicenseNotices::showDialog(QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("LicenseNoticesDialog"));
    dialog->setWindowTitle(tr("开源许可声明"));
    dialog->resize(600, 560);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *browser = new QTextBrowser(dialog);
    // Left on, this would make the browser try to load a clicked address as its next document,
    // replacing the notice. With it off, anchorClicked is still emitted and the handler below
    // decides.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->setAccessibleName(QStringLiteral("license-notices"));
    browser->setStyleSheet(
        ui::QssTemplate("QTextBrowser{background:@surfaceBase@;color:@textPrimary@;border:none;padding:18px;}").fillTokens());
    ui::showHtml(browser, html(ui::c(ui::Role::BrandText).name(), ui::c(ui::Role::TextSecondary).name()));
    layout->addWidget(browser);
    // The licence window gets this dialog as its parent, so it stays above the notice and is
    // destroyed with it. The path is fully decoded to turn any percent-escapes back into the
    // resource's file name.
    connect(browser, &QTextBrowser::anchorClicked, dialog, [dialog](const QUrl &url) {
        if (url.scheme() == kLicenseScheme)
            showLicenseText(dialog, url.path(QUrl::FullyDecoded));
        else if (openExternal())
            openExternal()(url);
    });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

QString LicenseNotices::licenseText(const QString &fileName)
{
    QFile file(QStringLiteral(":/licenses/") + fileName);
    // The name is tested first because an empty one would leave just the directory path.
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void LicenseNotices::showLicenseText(QWidget *parent, const QString &fileName)
{
    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("LicenseTextDialog"));
    dialog->setWindowTitle(tr("许可全文 - %1").arg(fileName));
    dialog->resize(680, 560);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // A licence is read whole: a page at a time.
    auto *pages = new ui::PagedTextView(dialog);
    QPlainTextEdit *text = pages->view();
    // Licence texts carry their own line breaks and indentation; long lines scroll sideways
    // instead of being broken again.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Consolas"));
    font.setStyleHint(QFont::Monospace);
    // This list replaces the family given to the constructor. The system's fixed-width font
    // follows as the fallback where Consolas is not installed.
    font.setFamilies({QStringLiteral("Consolas"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    text->setFont(font);
    text->setAccessibleName(QStringLiteral("license-text"));
    text->setStyleSheet(
        ui::QssTemplate("QPlainTextEdit{background:@surfaceBase@;color:@textPrimary@;border:none;padding:12px;}").fillTokens());
    const QString content = licenseText(fileName);
    // A missing resource and an empty one look the same here, and both show a message naming the
    // file in place of a blank window.
    pages->setText(!content.isEmpty() ? content : tr("读不到许可全文：%1").arg(fileName));
    layout->addWidget(pages);
    dialog->open();
}

QList<LicenseNotices::DependencyRow> LicenseNotices::dependencyRows(const QString &ocrEngineVersion)
{
    // The local OCR engine is built with the program here, so its libraries carry the
    // build's versions; the installed engine's own version names no outside component.
    Q_UNUSED(ocrEngineVersion)
    QList<DependencyRow> rows;
    // Copies what the table shows from each component. The short licence name is used, so
    // "LGPL-2.1+" stands where the notice says "GNU LGPL-2.1-or-later".
    for (const Component &c : components()) {
        DependencyRow row;
        row.name = c.name;
        row.version = c.version;
        // Covers entries that never have a version as well as those whose version the build or the
        // library could not tell.
        if (row.version.isEmpty())
            row.versionNote = tr("随程序一起提供，没有单独的版本号。");
        row.license = c.licenseShort;
        row.purpose = c.purpose;
        // Rows without the flag keep both source fields empty even though the component has an
        // address; the notice still links it.
        if (c.showSourceLink) {
            row.sourceUrl = c.url;
            row.sourceLabel = c.urlLabel;
        }
        rows << row;
    }
    return rows;
}

} // namespace vorpix
