// Another program's clipboard, read on the X server of a private desktop: whatever its
// owner does (hands its text over in one piece or in incremental pieces, in pieces that
// never end, or not at all), a read takes no more than its bound and ends by its
// deadline, and says which of the two it met. xclip, a real program of the desktop,
// is read as well.

#include "clipboardowner.h"
#include "platform/backend.h"
#include "platform/clipboardreader.h"
#include "testsupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTest>

using namespace vorpix;
using Status = platform::ClipboardContent::Status;
using Manner = test::ClipboardOwner::Manner;

namespace {

platform::ClipboardContent readWith(qint64 textBytes, int deadlineMs, qint64 imageBytes = 0)
{
    platform::ClipboardLimits limits;
    limits.textBytes = textBytes;
    limits.deadlineMs = deadlineMs;
    limits.imageBytes = imageBytes;
    return platform::clipboard().read(limits);
}

QByteArray text(qint64 bytes)
{
    QByteArray out;
    out.reserve(bytes);
    for (qint64 i = 0; out.size() < bytes; ++i)
        out += "line " + QByteArray::number(i) + " ünïcødé\n";
    return out.left(bytes);
}

} // namespace

class TestClipboardReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(platform::clipboard().readsOtherPrograms()); }

    // What an owner hands over within the bound arrives whole, in one piece or in many.
    void wholeTextArrives_data()
    {
        QTest::addColumn<int>("manner");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("one piece") << int(Manner::Whole) << qint64(100 * 1024);
        QTest::newRow("incremental pieces") << int(Manner::Pieces) << qint64(3 * 1024 * 1024);
        QTest::newRow("nothing in incremental pieces") << int(Manner::Pieces) << qint64(0);
    }
    void wholeTextArrives()
    {
        QFETCH(int, manner);
        QFETCH(qint64, bytes);
        const QByteArray sent = text(bytes);
        test::ClipboardOwner owner(Manner(manner), sent);
        QVERIFY(owner.owns());
        const platform::ClipboardContent read = readWith(8 * 1024 * 1024, 20000);
        QCOMPARE(int(read.status), int(Status::Read));
        QVERIFY(!read.textCut);
        QVERIFY(read.text == QString::fromUtf8(sent));
        QVERIFY(read.formats.isEmpty() || !read.formats.contains(QStringLiteral("image/png")));
    }

    // An owner that hands over more than the bound, or pieces without end, is read up
    // to the bound and no further: the read ends there, says the text was cut, and the
    // start it keeps is whole characters of what was sent.
    void moreThanTheBoundIsCut_data()
    {
        QTest::addColumn<int>("manner");
        QTest::newRow("one piece past the bound") << int(Manner::Whole);
        QTest::newRow("incremental pieces past the bound") << int(Manner::Pieces);
        QTest::newRow("incremental pieces without end") << int(Manner::Endless);
    }
    void moreThanTheBoundIsCut()
    {
        QFETCH(int, manner);
        const qint64 bound = 256 * 1024;
        const QByteArray sent = text(3 * bound);
        test::ClipboardOwner owner(Manner(manner), sent, 16 * 1024);
        QVERIFY(owner.owns());
        const platform::ClipboardContent read = readWith(bound, 20000);
        QCOMPARE(int(read.status), int(Status::Read));
        QVERIFY(read.textCut);
        const QByteArray kept = read.text.toUtf8();
        QVERIFY2(kept.size() <= bound && kept.size() > bound - 8, QByteArray::number(kept.size()).constData());
        if (Manner(manner) != Manner::Endless)
            QVERIFY(sent.startsWith(kept));
        QVERIFY(!read.text.contains(QChar(QChar::ReplacementCharacter)));
        // The reader stopped asking: the owner handed over little more than the bound.
        QVERIFY2(owner.handedOver() < 4 * bound || Manner(manner) == Manner::Whole,
                 QByteArray::number(owner.handedOver()).constData());
    }

    // An owner that offers its text and never hands it over holds the read no longer
    // than its deadline, which says so.
    void silentOwnerEndsAtTheDeadline()
    {
        test::ClipboardOwner owner(Manner::Silent, "never sent");
        QVERIFY(owner.owns());
        QElapsedTimer took;
        took.start();
        const platform::ClipboardContent read = readWith(1024, 800);
        QCOMPARE(int(read.status), int(Status::TimedOut));
        QVERIFY(read.text.isEmpty());
        QVERIFY2(took.elapsed() < test::scaledMs(5000), QByteArray::number(took.elapsed()).constData());
    }

    // A picture is taken within its own bound: past it nothing is kept, and it says so.
    void pictureWithinItsBound()
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        test::ClipboardOwner owner(Manner::Whole, "caption", 64 * 1024, png);
        QVERIFY(owner.owns());
        const platform::ClipboardContent whole = readWith(1024, 10000, 1024 * 1024);
        QVERIFY(whole.offersImage);
        QCOMPARE(whole.image.size(), QSize(64, 48));
        QCOMPARE(whole.image.pixelColor(10, 10), QColor(Qt::darkCyan));
        QCOMPARE(whole.text, QStringLiteral("caption"));
        const platform::ClipboardContent cut = readWith(1024, 10000, png.size() / 2);
        QVERIFY(cut.offersImage && cut.imageCut && cut.image.isNull());
        const platform::ClipboardContent presence = readWith(1024, 10000);
        QVERIFY(presence.offersImage && !presence.imageCut && presence.image.isNull());
    }

    // xclip, a program of the desktop, holds text: in one piece, and (past its piece
    // size) in incremental pieces.
    void xclipIsRead_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("a line") << qint64(40);
        QTest::newRow("four megabytes") << qint64(4 * 1024 * 1024);
    }
    void xclipIsRead()
    {
        QFETCH(qint64, bytes);
        const QByteArray sent = text(bytes);
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-loops"), QStringLiteral("3"), QStringLiteral("-quiet")});
        QVERIFY2(xclip.waitForStarted(test::scaledMs(30000)), "xclip did not start");
        xclip.write(sent);
        xclip.closeWriteChannel();
        platform::ClipboardContent read;
        QVERIFY(QTest::qWaitFor([&] {
            read = readWith(8 * 1024 * 1024, 20000);
            return read.status == Status::Read && !read.text.isEmpty();
        }, test::scaledMs(20000)));
        QVERIFY(!read.textCut);
        QVERIFY2(read.text == QString::fromUtf8(sent),
                 qPrintable(QStringLiteral("%1 of %2 characters").arg(read.text.size()).arg(QString::fromUtf8(sent).size())));
        xclip.kill();
        xclip.waitForFinished(test::scaledMs(30000));
    }

    // Nobody holds the clipboard: nothing to read, at once.
    void nobodyHoldsIt()
    {
        {
            test::ClipboardOwner owner(Manner::Whole, "gone soon");
            QVERIFY(owner.owns());
        }
        // Its connection closed with it, and the selection with the connection.
        QTRY_COMPARE(int(readWith(1024, 2000).status), int(Status::Empty));
    }
};

QTEST_MAIN(TestClipboardReader)
#include "tst_clipboardreader_x11.moc"
