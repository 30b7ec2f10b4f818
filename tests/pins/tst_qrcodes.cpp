// Barcodes in pins: codes drawn with the library's own writer are read (also light on
// dark), the badge counts them, a click offers each and opening one reaches the
// URL handler; texts are copied as they are and cut where the badge shows them.
#include "config/configmanager.h"
#include "pins/pinwindow.h"
#include "platform/fake/fakeplatform.h"
#include "platform/filereveal.h"
#include "pins/qrcodebadge.h"
#include "pins/qrdecodeutil.h"
#include "testsupport.h"
#include "widgets/toastnotification.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

using namespace vorpix;

namespace {

// The requested size is only a hint: the image takes its dimensions from the returned matrix. The
// margin of 4 modules leaves the light border a reader needs to find the code.
QImage qrCode(const QString &text, int size = 200)
{
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text.toStdWString(), size, size);
    QImage img(bits.width(), bits.height(), QImage::Format_RGB32);
    // A set bit is a dark module, so it becomes black on white; the "inverted" row relies on this
    // to get light on dark.
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            img.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return img;
}

// Puts two codes on one white canvas with a 40 pixel gap, so that their borders stay apart: two
// 200 x 200 images give 440 x 200, with the second starting at x = 240.
QImage side(const QImage &a, const QImage &b)
{
    QImage both(a.width() + b.width() + 40, std::max(a.height(), b.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawImage(0, 0, a);
    p.drawImage(a.width() + 40, 0, b);
    return both;
}

// Every scan started so far has finished and its result has been delivered.
void settleScans()
{
    // The order matters: waiting first lets the workers post their results, and processing events
    // afterwards delivers those results to this thread. The other way round, a result could still
    // be queued on return.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

const QString kSite = QStringLiteral("https://example.org/one");
const QString kOther = QStringLiteral("https://example.org/two");

} // namespace

// The cases share process-wide state: the fake shell, the configuration singleton, the clipboard
// and the current toast. init() resets only the shell records and the list of failed addresses, so
// a case that changes a setting has to put it back itself.
class TestQrCodes : public QObject {
    Q_OBJECT
private:
    // Constructed with the test object, so it is in place before initTestCase() loads the
    // configuration.
    test::ScopedDataHome m_home;
    // What the desktop was asked to open in a browser.
    QList<QUrl> &opened() { return platform::fake::shell().webAddresses; }
    QStringList m_noBrowser; // the addresses the failure notice was given

    // Joins title and body with a bar so that one comparison checks both; an empty string means
    // that no toast is current.
    QString toast() const
    {
        ToastNotification *t = ToastNotification::current();
        return t ? t->title() + u'|' + t->body() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        ConfigManager::instance().load();
        ConfigManager::instance().setPinQrBadge(true);
        setBrowserFailureHandler([this](const QString &url) { m_noBrowser << url; });
    }

    // Qt Test runs this before each test function and each data row, so addresses opened by one
    // row are not counted in the next.
    void init()
    {
        opened().clear();
        m_noBrowser.clear();
        platform::fake::shell().browserAvailable = true;
    }

    void decodesEveryCode_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one") << qrCode(kSite) << QStringList{kSite};
        QTest::newRow("two") << side(qrCode(kSite), qrCode(kOther)) << QStringList{kSite, kOther};
        QImage inverted = qrCode(QStringLiteral("light on dark"));
        inverted.invertPixels();
        QTest::newRow("inverted") << inverted << QStringList{QStringLiteral("light on dark")};
        QTest::newRow("blank") << test::solidImage({300, 200}, Qt::white) << QStringList{};
        QTest::newRow("null") << QImage() << QStringList{};
    }

    void decodesEveryCode()
    {
        QFETCH(QImage, image);
        QFETCH(QStringList, texts);
        const QList<QrDecodeUtil::Code> codes = QrDecodeUtil::decode(image);
        QStringList found;
        // Codes are collected first and both lists sorted afterwards, because the order in which
        // the decoder reports them is not part of what is tested.
        for (const QrDecodeUtil::Code &c : codes) {
            found << c.text;
            QCOMPARE(c.format, QStringLiteral("QRCode"));
            QVERIFY(QRect(QPoint(0, 0), image.size()).contains(c.rect));
        }
        found.sort();
        texts.sort();
        QCOMPARE(found, texts);
    }

    void twoCodesShowACountedBadgeAndAMenu()
    {
        auto *pin = new PinWindow(QPixmap::fromImage(side(qrCode(kSite), qrCode(kOther))));
        pin->show();
        // The scan reports asynchronously, so the badge is polled for; the null check comes first
        // because the pin may have no badge yet.
        QTRY_VERIFY(pin->qrBadge() && pin->qrBadge()->isVisible());
        QrCodeBadge *badge = pin->qrBadge();
        QCOMPARE(badge->label(), QStringLiteral("2 个码"));
        // Either code may come first, so the expected texts are taken from the pin's own list
        // instead of from kSite or kOther.
        const QString first = pin->qrCodes().first().text;
        QCOMPARE(badge->toolTip(), QStringLiteral("2 个码 · %1").arg(first));
        // The badge sits 12 pixels from the left and is measured up from the last pixel row: with
        // a pin 200 high and a badge 20 high, y is 200 - 1 - 20 - 12 = 167.
        QCOMPARE(badge->pos(), QPoint(12, pin->height() - 1 - badge->height() - 12));

        // A click offers both codes; choosing one opens it in the browser.
        QStringList offered;
        // Queued before the click because the menu can only be handled while it is open; the size
        // check right after the click needs this callback to have run by then.
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // Without a popup the list stays empty, and the size check below fails the test.
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                offered << a->text();
            // Index 1 is the second entry, which must match the second code in the pin's list in
            // the checks below.
            menu->actions().value(1)->trigger();
            menu->close();
        });
        QTest::mouseClick(badge, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(offered.size(), 2);
        QTRY_COMPARE(opened().size(), 1);
        QCOMPARE(opened().first().toString(), pin->qrCodes().value(1).text);
        QCOMPARE(QApplication::clipboard()->text(), pin->qrCodes().value(1).text);
        QCOMPARE(toast(), QStringLiteral("Vorpix · 二维码|链接已复制，正在用浏览器打开"));

        // A new image hides the badge until its own scan reports.
        pin->setPixmap(QPixmap::fromImage(test::solidImage({100, 100}, Qt::white)));
        // Checked with no event processing in between, so setPixmap() itself must hide the badge
        // and drop the old codes.
        QVERIFY(!badge->isVisible());
        QVERIFY(pin->qrCodes().isEmpty());
        pin->rotateClockwise(); // a scan superseded at once: only the newest one counts
        settleScans();
        QVERIFY(!badge->isVisible());
        delete pin;
    }

    void activatingCopiesAndOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("toastText");
        // The opened address is trimmed, given the http scheme and lower-cased in the host, while
        // the clipboard must keep the original text, spaces included.
        QTest::newRow("www with spaces") << QStringLiteral("  WWW.Example.org  ") << QStringLiteral("http://www.example.org")
                                         << QStringLiteral("链接已复制，正在用浏览器打开");
        QTest::newRow("ftp") << QStringLiteral("ftp://files.example.org/a") << QString()
                             << QStringLiteral("已复制内容：ftp://files.example.org/a");
        // The toast shows up to 40 characters whole. At 41 the text is cut to 38 plus an ellipsis,
        // 39 in total; the next row pins the boundary.
        QTest::newRow("41 chars") << QString(41, u'x') << QString()
                                  << QStringLiteral("已复制内容：%1…").arg(QString(38, u'x'));
        QTest::newRow("40 chars") << QString(40, u'y') << QString() << QStringLiteral("已复制内容：%1").arg(QString(40, u'y'));
    }

    void activatingCopiesAndOpensOnlyWebAddresses()
    {
        QFETCH(QString, text);
        // This local hides the member function of the same name, hence the explicit this-> below.
        QFETCH(QString, opened);
        QFETCH(QString, toastText);
        PinWindow pin(QPixmap::fromImage(test::solidImage({50, 50}, Qt::white)));
        // Passes a code straight to the pin, so the blank image never has to be scanned and the
        // empty rectangle is enough.
        pin.activateQrCode({QStringLiteral("QRCode"), text, QRect()});
        QCOMPARE(QApplication::clipboard()->text(), text);
        QCOMPARE(this->opened().size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(this->opened().first().toString(), opened);
        QCOMPARE(toast(), QStringLiteral("Vorpix · 二维码|") + toastText);
    }

    // Without a browser the link is still copied and the user is told no browser came.
    void aFailedOpenIsNotReportedAsOpened()
    {
        platform::fake::shell().browserAvailable = false;
        PinWindow pin(QPixmap::fromImage(test::solidImage({50, 50}, Qt::white)));
        pin.activateQrCode({QStringLiteral("QRCode"), kSite, QRect()});
        QCOMPARE(QApplication::clipboard()->text(), kSite);
        // Waiting for the failure notice first makes the following check meaningful, as the
        // attempt to open has ended by then.
        QTRY_COMPARE(m_noBrowser, QStringList{kSite});
        QVERIFY(opened().isEmpty());
    }

    void longTextsAreCutInTheTooltip()
    {
        PinWindow pin(QPixmap::fromImage(test::solidImage({50, 50}, Qt::white)));
        // Sets the result directly, without a scan. The tooltip limit is 60 characters: 61 become
        // 58 plus an ellipsis, and 60 stay whole.
        pin.applyQrCodes({{QStringLiteral("QRCode"), QString(61, u'a'), QRect()}});
        QCOMPARE(pin.qrBadge()->toolTip(), QString(58, u'a') + QChar(0x2026));
        // A single code gets a label without a number, unlike the counted one for two codes.
        QCOMPARE(pin.qrBadge()->label(), QStringLiteral("二维码"));
        pin.applyQrCodes({{QStringLiteral("QRCode"), QString(60, u'b'), QRect()}});
        QCOMPARE(pin.qrBadge()->toolTip(), QString(60, u'b'));
        // An empty result hides the badge but keeps the object, which the next line still
        // dereferences.
        pin.applyQrCodes({});
        QVERIFY(!pin.qrBadge()->isVisible());
    }

    void noScanWhenTheBadgeIsOff()
    {
        // Switched off before the pin exists, so neither its construction nor show() sees the
        // setting enabled.
        ConfigManager::instance().setPinQrBadge(false);
        PinWindow pin(QPixmap::fromImage(qrCode(kSite)));
        pin.show();
        settleScans();
        // The badge must not have been created at all, which is stricter than being hidden.
        QVERIFY(!pin.qrBadge());
        // The configuration outlives this case and init() does not reset it, so the setting is
        // restored here.
        ConfigManager::instance().setPinQrBadge(true);
    }
};

QTEST_MAIN(TestQrCodes)
#include "tst_qrcodes.moc"
