// Product information: the build facts and how the build writes them, the open-source
// notices (versions as the libraries report them at run time, licence texts, the
// notice and licence windows), and the product showcase with its detail dialog.
#include "../widgets/widgettest.h"
#include "pins/qrdecodeutil.h"
#include "platform/runtimeversions.h"
#include "update/buildinfo.h"
#include "update/licensenotices.h"
#include "update/promo.h"
#include "widgets/toastnotification.h"

#include <QClipboard>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

#include <gnu/libc-version.h>
#include <sodium.h>

using namespace vorpix;

namespace {

// What a program prints, or empty when it cannot run.
QString outputOf(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
{
    QProcess p;
    // With no environment given, the child inherits the one of this process.
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    // Some programs print their version to the error stream, so both streams are read as one. The
    // mode has to be set before the start.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A program that does not start or runs out of time gives a null string. The exit code plays
    // no part, so output from a failing run is still returned.
    return p.waitForFinished(test::scaledMs(60000)) ? QString::fromUtf8(p.readAll()) : QString();
}

// The version in the file name of a shared library this process has loaded.
QString loadedLibraryVersion(const QString &stem)
{
    // The stem is escaped so that characters such as "+" or "." match literally. The maps file
    // lists the real path of each mapped library, with links resolved, so a mapping of
    // libfoo.so.1.2.3 gives "1.2.3" for the stem "libfoo".
    const QRegularExpression re(QRegularExpression::escape(stem) + QStringLiteral("\\.so\\.([0-9.]+)"));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(test::readFile(QStringLiteral("/proc/self/maps"))));
    // An empty result means that no library of that name is mapped, which the version test uses to
    // show that a library is not loaded yet.
    return m.hasMatch() ? m.captured(1) : QString();
}

// Looks a notice entry up by its exact displayed name. An unknown name gives a default entry, so a
// renamed component shows up as a failed version comparison and not as a crash.
LicenseNotices::Component component(const QString &name)
{
    for (const LicenseNotices::Component &c : LicenseNotices::components())
        if (c.name == name)
            return c;
    return {};
}

// Runs the build's fact writer on a tree; the values it wrote.
QHash<QString, QString> writeBuildFacts(const QString &tree, const QString &out, const QByteArray &epoch = {})
{
    // Starts from the full environment so that cmake and the tools it runs are still found through
    // PATH. UTC makes the written date independent of the machine's time zone.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    // Without an epoch the variable is left as inherited.
    if (!epoch.isEmpty())
        env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString::fromLatin1(epoch));
    // The -D definitions have to come before -P, because cmake only hands the script those that
    // precede it. What cmake prints is dropped; the facts are read back from the written file.
    outputOf(QStringLiteral("cmake"),
             {QStringLiteral("-DOUT=") + out, QStringLiteral("-DSOURCE_DIR=") + tree, QStringLiteral("-DCOMPILER=GNU 12.2.0"),
              QStringLiteral("-DZXING=1.4.0"), QStringLiteral("-DGIFSKI=1.7.1"), QStringLiteral("-P"),
              QStringLiteral(VORPIX_SOURCE_DIR "/cmake/BuildInfo.cmake")},
             env);
    QHash<QString, QString> values;
    // Reads one-line functions from the generated source. A line such as bool commitDirty() {
    // return false; } gives the name in group 1 and the word in group 3, while a QStringLiteral
    // value lands in group 2. The multiline option lets ^ and $ match at each line.
    static const QRegularExpression line(QStringLiteral("^(?:QString|bool) (\\w+)\\(\\) \\{ return (?:QStringLiteral\\(\"(.*)\"\\)|(\\w+)); \\}$"),
                                         QRegularExpression::MultilineOption);
    auto it = line.globalMatch(QString::fromUtf8(test::readFile(out)));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // An empty literal leaves groups 2 and 3 both empty, so the value is stored as an empty
        // string. This is how a build without a revision reads.
        values.insert(m.captured(1), m.captured(2).isEmpty() ? m.captured(3) : m.captured(2));
    }
    return values;
}

// Runs one git command in the tree, and succeeds only if it ends in time with exit code 0. The
// identity is passed with -c ahead of the subcommand, so that commit works on a machine where no
// user name or address is configured.
bool git(const QString &tree, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(tree);
    p.start(QStringLiteral("git"), QStringList{QStringLiteral("-c"), QStringLiteral("user.name=t"), QStringLiteral("-c"),
                                               QStringLiteral("user.email=t@example.com")}
                                       + args);
    return p.waitForFinished(test::scaledMs(30000)) && p.exitCode() == 0;
}

// Sends a mouse press straight to the widget, with the position in both its own and global
// coordinates. sendEvent returns only after the handler has run, so if the handler opens a modal
// dialog with its own event loop, this call does not return until that dialog closes.
void pressOn(QWidget *w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

} // namespace

// Compares what the product information code reports with an independent source: the loaded
// libraries, the programs' own output, the files in the source tree or a table of expected values.
// Qt Test runs the slots in the order they are declared, and versionsAreTheRunningOnes needs a
// process that has not scanned a barcode yet, so a slot that decodes an image must not be placed
// before it.
class TestProductInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The facts this build carries.
    void buildFacts()
    {
        static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2} [+-]\\d{4}$"));
        QVERIFY2(date.match(buildinfo::buildDate()).hasMatch(), qPrintable(buildinfo::buildDate()));
        // Rebuilds the date in a form Qt can parse. From "1970-01-02 00:00 +0000" the left 16
        // characters are the date and time, and the right 5, "+0000", become "+00:00" by a colon
        // put in at index 3.
        const QDateTime built = QDateTime::fromString(buildinfo::buildDate().left(16) + u' '
                                                          + buildinfo::buildDate().right(5).insert(3, u':'),
                                                      QStringLiteral("yyyy-MM-dd HH:mm t"));
        // A date Qt cannot parse in this form passes here, as its pattern was checked above. The
        // 60 seconds allow for a small clock difference.
        QVERIFY(!built.isValid() || built <= QDateTime::currentDateTime().addSecs(60));
        // Either seven lower-case hexadecimal digits or nothing at all.
        static const QRegularExpression commit(QStringLiteral("^([0-9a-f]{7})?$"));
        QVERIFY2(commit.match(buildinfo::commit()).hasMatch(), qPrintable(buildinfo::commit()));
        // Without a revision there is nothing to differ from, so the dirty flag must be off.
        QVERIFY(!buildinfo::commit().isEmpty() || !buildinfo::commitDirty());
        // The macros describe the compiler that builds this test, so the test and the recorded
        // fact have to come from the same compiler.
        QCOMPARE(buildinfo::compiler(), QStringLiteral("GNU %1.%2.%3").arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__));
    }

    // How the build finds them: no checkout gives no revision; a checkout gives the
    // first seven digits of its revision, and "dirty" once a tracked file changed; a
    // fixed SOURCE_DATE_EPOCH fixes the date; an unchanged tree leaves the file alone.
    void buildFactWriter()
    {
        QTemporaryDir tree;
        // The output lies inside the tree but is never added to git. The clean result after the
        // commit below therefore also shows that untracked files do not make a tree dirty.
        const QString out = tree.filePath(QStringLiteral("out/buildinfo.cpp"));
        QVERIFY(QDir().mkpath(tree.filePath(QStringLiteral("out"))));
        // The tree has no repository yet. 86400 seconds are exactly one day after the start of
        // 1970, which in UTC gives 1970-01-02 00:00 with the offset +0000.
        QHash<QString, QString> facts = writeBuildFacts(tree.path(), out, "86400");
        QCOMPARE(facts.value(QStringLiteral("commit")), QString());
        QCOMPARE(facts.value(QStringLiteral("commitDirty")), QStringLiteral("false"));
        QCOMPARE(facts.value(QStringLiteral("buildDate")), QStringLiteral("1970-01-02 00:00 +0000"));
        QCOMPARE(facts.value(QStringLiteral("compiler")), QStringLiteral("GNU 12.2.0"));
        QCOMPARE(facts.value(QStringLiteral("depGifski")), QStringLiteral("1.7.1"));

        QVERIFY(test::writeFile(tree.filePath(QStringLiteral("a.txt")), "one\n"));
        QVERIFY(git(tree.path(), {QStringLiteral("init"), QStringLiteral("-q")}));
        QVERIFY(git(tree.path(), {QStringLiteral("add"), QStringLiteral("a.txt")}));
        QVERIFY(git(tree.path(), {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("x")}));
        // The full revision, without the line break git prints after it; its first seven
        // characters are what the writer must record.
        const QString head = outputOf(QStringLiteral("git"), {QStringLiteral("-C"), tree.path(), QStringLiteral("rev-parse"),
                                                              QStringLiteral("HEAD")})
                                 .trimmed();
        facts = writeBuildFacts(tree.path(), out);
        QCOMPARE(facts.value(QStringLiteral("commit")), head.left(7));
        QCOMPARE(facts.value(QStringLiteral("commitDirty")), QStringLiteral("false"));
        // Keeps the bytes of the file for the next check. Had the writer run again in full with
        // the epoch 0, the date would have become 1970-01-01 00:00 and the comparison would fail.
        const QByteArray written = test::readFile(out);
        writeBuildFacts(tree.path(), out, "0"); // same state: not rewritten, the date stays
        QCOMPARE(test::readFile(out), written);

        // The change is neither staged nor committed, so the revision stays the same and only the
        // dirty flag turns. This also shows that a change of the flag alone is enough to have the
        // file written again.
        QVERIFY(test::writeFile(tree.filePath(QStringLiteral("a.txt")), "two\n"));
        facts = writeBuildFacts(tree.path(), out);
        QCOMPARE(facts.value(QStringLiteral("commit")), head.left(7));
        QCOMPARE(facts.value(QStringLiteral("commitDirty")), QStringLiteral("true"));
    }

    // Each version in the notices is the one the running component reports itself,
    // or the one the build pinned for a program or data set it ships.
    void versionsAreTheRunningOnes()
    {
        // The expected version comes from the file name of the library mapped into this process,
        // not from the headers the test was built with.
        QCOMPARE(component(QStringLiteral("Qt 6")).version, loadedLibraryVersion(QStringLiteral("libQt6Core")));
        // The barcode library comes with the reader module on the first scan, not at start.
        QVERIFY(loadedLibraryVersion(QStringLiteral("libZXing")).isEmpty());
        // The picture holds no code, so decoding must find nothing, but the call still loads the
        // reader module and with it the library whose version is compared next. A new QImage has
        // undefined pixels, hence the fill.
        QImage blank(16, 16, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(QrDecodeUtil::decode(blank).isEmpty());
        QCOMPARE(component(QStringLiteral("ZXing-C++")).version, loadedLibraryVersion(QStringLiteral("libZXing")));
        QCOMPARE(component(QStringLiteral("libsodium")).version, QString::fromLatin1(sodium_version_string()));
        QCOMPARE(component(QStringLiteral("GNU C Library (glibc)")).version, QString::fromLatin1(gnu_get_libc_version()));
        // Checked separately, because two empty strings would pass the comparison that follows.
        QVERIFY(!component(QStringLiteral("FFmpeg")).version.isEmpty());
        QCOMPARE(component(QStringLiteral("FFmpeg")).version, platform::mediaLibraryVersion());
        {
            // The connection has its own name, so the default connection is left alone, and the
            // memory database needs no file. The block ends the life of the query and the database
            // handle before removeDatabase, which otherwise warns that the connection is still in
            // use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select sqlite_version()")) && q.next());
            QCOMPARE(component(QStringLiteral("SQLite")).version, q.value(0).toString());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));

        // Asks the gifski program from the build tree, whereas tesseract below is found through
        // PATH.
        const QString gifski = outputOf(test::builtProgram(QStringLiteral("src/bin/gifski")), {QStringLiteral("--version")});
        QCOMPARE(QStringLiteral("gifski ") + component(QStringLiteral("gifski")).version, gifski.trimmed());
        const QString tesseract = outputOf(QStringLiteral("tesseract"), {QStringLiteral("--version")});
        // The line break after the version makes the match exact: without it, a notice that says
        // 1.2 would also match a program that prints 1.2.3. The Leptonica check ends the same way.
        QVERIFY2(tesseract.startsWith(QStringLiteral("tesseract ") + component(QStringLiteral("Tesseract OCR")).version + u'\n'),
                 qPrintable(tesseract));
        QVERIFY(tesseract.contains(QStringLiteral("leptonica-") + component(QStringLiteral("Leptonica")).version + u'\n'));
        // The icons are data and cannot report a version at run time, so the package file in the
        // source tree is the reference.
        const QJsonObject lucide =
            QJsonDocument::fromJson(test::readFile(QStringLiteral(VORPIX_SOURCE_DIR "/third_party/lucide-static/package.json")))
                .object();
        QCOMPARE(component(QStringLiteral("Lucide Icons")).version, lucide.value(QStringLiteral("version")).toString());
    }

    // Every licence file a component names is in the resources; a missing one reads
    // as nothing.
    void licenceTexts()
    {
        // A set, because several components may name the same licence file and it must count once.
        QSet<QString> files;
        for (const LicenseNotices::Component &c : LicenseNotices::components()) {
            QVERIFY2(!c.licenseFiles.isEmpty(), qPrintable(c.name));
            for (const QString &f : c.licenseFiles) {
                // The lower bound of 200 characters catches an empty or cut-off text, and a
                // missing file as well, since that has size 0.
                QVERIFY2(LicenseNotices::licenseText(f).size() > 200, qPrintable(f));
                files << f;
            }
        }
        // Works in the other direction: the loop has shown that each named file can be read, so
        // equal counts mean that the resources hold no licence text that no component names.
        QCOMPARE(QDir(QStringLiteral(":/licenses")).entryList(QDir::Files).size(), files.size());
        // The result must be null and not merely empty, so that a caller can tell a missing file
        // from an empty one.
        QVERIFY(LicenseNotices::licenseText(QStringLiteral("nope.txt")).isNull());
        QVERIFY(LicenseNotices::licenseText(QStringLiteral("GPL-3.0.txt")).contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE")));
        QVERIFY(LicenseNotices::licenseText(QStringLiteral("AGPL-3.0.txt")).contains(QStringLiteral("GNU AFFERO GENERAL PUBLIC LICENSE")));
    }

    // Everything outside the markup is escaped; a component without a web link has no
    // link part.
    void noticeHtml()
    {
        // Nearly every text field carries a character with a meaning in HTML, so a field that is
        // put in without escaping breaks one of the comparisons below.
        LicenseNotices::Component odd{QStringLiteral("A<b>&co"), QStringLiteral("1<2"), QStringLiteral("L&L"),
                                      QStringLiteral("note <i>x</i>"), QStringLiteral("https://x.example/?a=1&b=\"2\""),
                                      QStringLiteral("x<y"), {QStringLiteral("F&G.txt")}, QString(), QString(), false};
        // Has neither a version nor a web address, to show that both parts vanish without leaving
        // a gap.
        LicenseNotices::Component bare{QStringLiteral("Bare"), QString(), QStringLiteral("MIT"), QStringLiteral("n"),
                                       QString(), QString(), {QStringLiteral("Tessary-MIT.txt")}, QString(), QString(), false};
        // The first colour is expected on the links, the second on a paragraph of its own.
        const QString html = LicenseNotices::html(QStringLiteral("#123456"), QStringLiteral("#abcdef"), {odd, bare});
        QVERIFY(html.contains(QStringLiteral("<p><b>A&lt;b&gt;&amp;co</b> 1&lt;2 &mdash; L&amp;L<br>note &lt;i&gt;x&lt;/i&gt;<br>")));
        // Quotes and ampersands in the address have to be escaped too, since a raw quote could end
        // the attribute early.
        QVERIFY(html.contains(QStringLiteral("<a style='color:#123456;' href='https://x.example/?a=1&amp;b=&quot;2&quot;'>x&lt;y</a> &middot; ")));
        // The "license:" scheme marks a link to a bundled text. The notice window tells it from a
        // web link by this prefix, as noticeWindows checks.
        QVERIFY(html.contains(QStringLiteral("<a style='color:#123456;' href='license:F&amp;G.txt'>F&amp;G.txt</a></p>")));
        // With no version, the dash follows the name after a single space, and the licence part
        // follows the note directly.
        QVERIFY(html.contains(QStringLiteral("<p><b>Bare</b> &mdash; MIT<br>n<br>许可全文：<a")));
        QVERIFY(html.contains(QStringLiteral("<p style='color:#abcdef;'>")));
        // The markup itself uses no italics, so any such tag could only have come from the
        // unescaped note.
        QVERIFY(!html.contains(QStringLiteral("<i>")));
    }

    void dependencyRows()
    {
        const QList<LicenseNotices::DependencyRow> rows = LicenseNotices::dependencyRows(QString());
        QCOMPARE(rows.size(), LicenseNotices::components().size());
        int sources = 0;
        for (const LicenseNotices::DependencyRow &row : rows) {
            // Exactly one of the two is filled: a row shows either a version or a note in its
            // place.
            QCOMPARE(row.versionNote.isEmpty(), !row.version.isEmpty());
            QVERIFY(!row.license.isEmpty());
            // Only gifski may carry a source link, and both its address and its label must end in
            // the version shown in the row, so a new version has to change all three together.
            if (!row.sourceUrl.isEmpty()) {
                ++sources;
                QCOMPARE(row.name, QStringLiteral("gifski"));
                QCOMPARE(row.sourceUrl, QStringLiteral("https://github.com/ImageOptim/gifski/releases/tag/") + row.version);
                QCOMPARE(row.sourceLabel, QStringLiteral("github.com/ImageOptim/gifski @ ") + row.version);
            }
        }
        // Without this count the checks on the source link would also pass if no row had one.
        QCOMPARE(sources, 1);
    }

    // The notice opens without blocking; a licence link opens its text unwrapped in a
    // second window, a missing one says so, a web link goes to the browser.
    void noticeWindows()
    {
        QWidget owner;
        owner.show();
        QList<QUrl> opened;
        // Replaces the function that opens web links, so that the test records the address and
        // starts no browser. The lambda refers to the local list, so it must be taken out again
        // before this slot returns.
        LicenseNotices::openExternal() = [&](const QUrl &url) { opened << url; };
        LicenseNotices::showDialog(&owner);
        // The dialogs are found by object name among the children of their parent: the notice
        // under the owner, and the licence text under the notice.
        auto *notice = owner.findChild<QDialog *>(QStringLiteral("LicenseNoticesDialog"));
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->windowTitle(), QStringLiteral("开源许可声明"));
        auto *browser = notice->findChild<QTextBrowser *>();
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Qt 6 ") + QString::fromLatin1(qVersion())));
        // Emits the signal a click on the link would cause, which avoids having to find the link's
        // position in the laid-out text.
        Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("license:LGPL-3.0.txt")));
        auto *text = notice->findChild<QDialog *>(QStringLiteral("LicenseTextDialog"));
        QVERIFY(text && text->isVisible());
        QCOMPARE(text->windowTitle(), QStringLiteral("许可全文 - LGPL-3.0.txt"));
        QCOMPARE(text->size(), QSize(680, 560));
        auto *edit = text->findChild<QPlainTextEdit *>();
        QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(edit->toPlainText(), LicenseNotices::licenseText(QStringLiteral("LGPL-3.0.txt")));
        Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("license:missing.txt")));
        // The first licence window may still be open at this point, so all text fields are
        // searched for the message instead of taking the first.
        const QList<QPlainTextEdit *> texts = notice->findChildren<QPlainTextEdit *>();
        QVERIFY(std::any_of(texts.cbegin(), texts.cend(),
                            [](QPlainTextEdit *e) { return e->toPlainText() == QStringLiteral("读不到许可全文：missing.txt"); }));
        Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("https://download.qt.io/")));
        // The list holds exactly one address, so the two licence links before it were handled
        // inside the program and did not reach the opener.
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://download.qt.io/"))});
        LicenseNotices::openExternal() = {};
    }

    void showcaseTable()
    {
        const QList<promo::PromoInfo> apps = promo::promoApps();
        QCOMPARE(promo::promoCount(), 8);
        QStringList keys;
        // Each counter adds up a property that only some entries have; the totals are compared
        // after the loop. A bool adds 0 or 1.
        int descriptions = 0, withoutLinks = 0, copyLinks = 0, withoutSite = 0;
        for (const promo::PromoInfo &e : apps) {
            keys << e.icon;
            QCOMPARE(e.stats.size(), 3);
            QVERIFY(e.tags.size() == 4 || e.tags.size() == 5);
            QCOMPARE(e.features.size(), 4);
            QVERIFY(e.links.size() <= 4);
            descriptions += !e.description.isEmpty();
            withoutLinks += e.links.isEmpty();
            withoutSite += e.website.isEmpty();
            for (const promo::PromoLink &l : e.links) {
                // The label of a copy link must contain the text that goes to the clipboard, so
                // the user can see what will be copied.
                if (l.copy) {
                    ++copyLinks;
                    QVERIFY(l.label.contains(l.target));
                }
            }
        }
        // Fixes the order as well as the set of keys. The other showcase tests address entries by
        // index, so adding or moving an entry means adjusting them too.
        QCOMPARE(keys, (QStringList{QStringLiteral("terminal"), QStringLiteral("key"), QStringLiteral("server"),
                                    QStringLiteral("rocket"), QStringLiteral("zap"), QStringLiteral("grid"),
                                    QStringLiteral("book"), QStringLiteral("file-text")}));
        QCOMPARE(descriptions, 3);
        QCOMPARE(withoutLinks, 2);
        QCOMPARE(copyLinks, 2);
        QCOMPARE(withoutSite, 1);
        QCOMPARE(promo::docsUrl(), promo::officialSiteUrl() + QStringLiteral("/guide/what-is-vorpix"));
        // The documentation address is the site address with a path that begins with a slash, so a
        // slash at the end here would double it.
        QVERIFY(promo::officialSiteUrl().startsWith(QStringLiteral("https://")) && !promo::officialSiteUrl().endsWith(u'/'));
        // The valid indexes are 0 to 7; the values just outside both ends must give no dialog.
        QVERIFY(!promo::createDetailDialogForTest(-1, nullptr));
        QVERIFY(!promo::createDetailDialogForTest(8, nullptr));
    }

    // Every key has its picture; an unknown key stays transparent.
    void showcaseIcons()
    {
        for (const promo::PromoInfo &e : promo::promoApps()) {
            // The centre is worked out from the image and not from the requested 24, because the
            // picture may hold more pixels than that on a scaled display.
            const QImage icon = promo::drawPromoIcon(e.icon, e.color, 24).toImage();
            // An alpha above 200 of 255 at the centre shows that something nearly opaque was drawn
            // there, so a key without a picture fails under its own name.
            QVERIFY2(icon.pixelColor(icon.width() / 2, icon.height() / 2).alpha() > 200, qPrintable(e.icon));
        }
        const QImage none = promo::drawPromoIcon(QStringLiteral("unknown"), Qt::red, 24).toImage();
        for (int y = 0; y < none.height(); ++y)
            for (int x = 0; x < none.width(); ++x)
                QCOMPARE(none.pixelColor(x, y).alpha(), 0);
    }

    // Eight cards in four rows of two equal columns; a left press opens the product's
    // dialog at once, a right press nothing.
    void showcaseSection()
    {
        QWidget page;
        QWidget *section = promo::buildSection(&page);
        auto *grid = section->findChild<QGridLayout *>();
        QCOMPARE(grid->count(), 8);
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->columnStretch(0), grid->columnStretch(1));
        const QList<promo::ClickableCard *> cards = section->findChildren<promo::ClickableCard *>(QStringLiteral("PromoCard"));
        QCOMPARE(cards.size(), 8);
        int row = -1, column = -1, span = 0;
        // Cards fill the grid row by row: index 5 goes to row 5 / 2 = 2 and column 5 % 2 = 1. Both
        // spans go to the same variable because they are not needed.
        grid->getItemPosition(grid->indexOf(cards.at(5)), &row, &column, &span, &span);
        QCOMPARE(row, 2);
        QCOMPARE(column, 1);

        pressOn(cards.at(0), QPoint(5, 5), Qt::RightButton);
        QVERIFY(!QApplication::activeModalWidget());
        QString shown;
        // The timer has to be set before the press. The press opens a modal dialog and does not
        // return until it is closed, so only a timer that fires inside the dialog's event loop can
        // read the title and close it. Set after the press, it would never be reached.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // With no dialog the title stays empty, and the comparison after the press fails.
            if (!dialog)
                return;
            shown = dialog->findChild<QLabel *>(QStringLiteral("DTitle"))->text();
            dialog->findChild<QToolButton *>(QStringLiteral("PromoClose"))->click();
        });
        pressOn(cards.at(1), QPoint(5, 5));
        QCOMPARE(shown, promo::promoApps().at(1).title);
    }

    // What a dialog holds depends on its entry: the long text, the link row, the web
    // site button; a copy link copies and names "作者 QQ".
    void detailDialog()
    {
        const QList<promo::PromoInfo> apps = promo::promoApps();
        for (int i = 0; i < apps.size(); ++i) {
            // The dialog has no parent to delete it, so the pointer owns it and frees it before
            // the next entry's dialog is made.
            std::unique_ptr<QDialog> dialog(promo::createDetailDialogForTest(i, nullptr));
            QCOMPARE(dialog->size(), QSize(480, 740));
            // findChild returns null for a missing label, so the comparison asks whether the label
            // exists exactly when the entry has a long text. The web site button is checked in the
            // same way.
            QCOMPARE(bool(dialog->findChild<QLabel *>(QStringLiteral("DLong"))), !apps.at(i).description.isEmpty());
            QCOMPARE(dialog->findChildren<QPushButton *>(QStringLiteral("DialogLinkBtn")).size(), apps.at(i).links.size());
            QCOMPARE(bool(dialog->findChild<QPushButton *>(QStringLiteral("DialogPrimaryBtn"))), !apps.at(i).website.isEmpty());
            QCOMPARE(dialog->findChildren<QLabel *>(QStringLiteral("TechTag")).size(), apps.at(i).tags.size());
            for (const promo::PromoLink &l : apps.at(i).links) {
                if (!l.copy)
                    continue;
                // Finds the button by its text and clicks it. Clipboard and toast are read right
                // after, so the copy has to be done within the click.
                for (QPushButton *b : dialog->findChildren<QPushButton *>(QStringLiteral("DialogLinkBtn")))
                    if (b->text() == l.label)
                        b->click();
                QCOMPARE(QGuiApplication::clipboard()->text(), l.target);
                QCOMPARE(ToastNotification::current()->title(), QStringLiteral("作者 QQ"));
            }
        }
    }

    // Tags fill rows up to 400 px; the first tag of a row is placed even when it alone
    // is wider.
    void tagRows()
    {
        promo::PromoInfo entry = promo::promoApps().first();
        // 120 letters pass the 400 px limit as soon as each is wider than about 3.4 px, so the
        // result does not hang on the exact font.
        const QString wide(120, u'W');
        entry.tags = {wide, QStringLiteral("a"), QStringLiteral("b")};
        promo::PromoDetailDialog dialog(entry, nullptr);
        // The dialog may hold more than one grid, so the one wanted is recognised by a tag label
        // beneath its parent widget.
        QGridLayout *grid = nullptr;
        for (QGridLayout *g : dialog.findChildren<QGridLayout *>())
            if (g->parentWidget() && g->parentWidget()->findChild<QLabel *>(QStringLiteral("TechTag")))
                grid = g;
        QVERIFY(grid);
        const QList<QLabel *> tags = dialog.findChildren<QLabel *>(QStringLiteral("TechTag"));
        QCOMPARE(tags.size(), 3);
        int row = -1, column = -1, span = 0;
        grid->getItemPosition(grid->indexOf(tags.at(0)), &row, &column, &span, &span);
        // Column and row are packed into one point so that a single comparison covers both, with
        // the column first.
        QCOMPARE(QPoint(column, row), QPoint(0, 0));
        grid->getItemPosition(grid->indexOf(tags.at(1)), &row, &column, &span, &span);
        // The wide tag has used up row 0, so "a" starts row 1 and "b", which still fits, stands
        // next to it in column 1.
        QCOMPARE(QPoint(column, row), QPoint(0, 1));
        grid->getItemPosition(grid->indexOf(tags.at(2)), &row, &column, &span, &span);
        QCOMPARE(QPoint(column, row), QPoint(1, 1));
    }

    // The dialog is moved by its bar only.
    void dragByTheBar()
    {
        std::unique_ptr<QDialog> dialog(promo::createDetailDialogForTest(0, nullptr));
        dialog->move(100, 100);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get(), test::scaledMs(5000)));
        // Read only once the window is on screen, because the window system may have put it
        // somewhere other than the requested position.
        const QPoint start = dialog->frameGeometry().topLeft();
        // Plays a whole drag as press, move and release. As in real events, the move names no
        // button as its cause but reports the left one as held, and the release reports none held
        // any more.
        const auto drag = [&](QPoint from, QPoint by) {
            QMouseEvent press(QEvent::MouseButtonPress, from, dialog->mapToGlobal(QPointF(from)), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog.get(), &press);
            QMouseEvent move(QEvent::MouseMove, from + by, dialog->mapToGlobal(QPointF(from + by)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog.get(), &move);
            QMouseEvent release(QEvent::MouseButtonRelease, from + by, dialog->mapToGlobal(QPointF(from + by)),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog.get(), &release);
        };
        // The two drags differ only in height: y = 100 lies below the bar and must leave the
        // window in place, y = 10 lies on it and must shift the window by exactly the mouse
        // distance.
        drag(QPoint(200, 100), QPoint(30, 20)); // below the bar
        QCOMPARE(dialog->frameGeometry().topLeft(), start);
        drag(QPoint(200, 10), QPoint(30, 20));
        // Retries for a while, because the window system may carry out the move a little later.
        QTRY_COMPARE(dialog->frameGeometry().topLeft(), start + QPoint(30, 20));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestProductInfo)
#include "tst_productinfo.moc"
