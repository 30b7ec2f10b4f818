/*
 * Draws icons into small images in memory and checks their pixels, sizes and colours. The
 * anonymous helpers do the drawing and scanning: an icon goes through a painter into a transparent
 * image, and the tests then look for coverage, an exact pixel or equality with another image.
 * Vector icons come either from an SVG resource or from painted code, and the tests hold both
 * sources to their own rules for alpha and aspect. The logo tests compare an engine that draws on
 * request with an icon assembled from ready pictures. One test unregisters the icon resources for
 * the whole process, so it has to register them again before it ends.
 */
#include "widgets/applogoiconengine.h"
#include "widgets/iconfactory.h"
#include "widgets/vectoriconengine.h"
#include "widgettest.h"

#include <QDirIterator>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <QResource>

// The compiled icon resources, to take them away and simulate unreadable files.
int qInitResources_vorpix_lucide_icons();
// Both declarations stand outside every namespace because the resource compiler generates these
// functions globally. Inside vorpix they would name other functions and fail to link.
int qCleanupResources_vorpix_lucide_icons();

using namespace vorpix;

namespace {

// The image has a pixel ratio of 1, so size counts real pixels and coordinates in the tests can be
// read directly as pixels. The result is always Format_ARGB32, since QImage equality also compares
// the format.
QImage render(IconFactory::Kind kind, const QColor &color, const QSize &size, QIcon::Mode mode = QIcon::Normal)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined memory. Without this fill the blank and alpha checks would read
    // garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    IconFactory::make(kind, color).paint(&p, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode);
    // The painter has to finish before the image is read; only then is everything it drew sure to
    // be in the pixels.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Finds the strongest coverage inside area, which must lie within the image. QRect's right() and
// bottom() are inclusive, hence <=: QRect(25, 0, 23, 24) scans columns 25 to 47. An empty area
// gives 0.
int maxAlpha(const QImage &image, const QRect &area)
{
    int best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, qAlpha(image.pixel(x, y)));
    return best;
}

bool isBlank(const QImage &image)
{
    return maxAlpha(image, image.rect()) == 0;
}

// Only fully opaque pixels count, so soft edges blended with the background can neither match nor
// disturb. The tolerance applies to each channel alone: with 2, a red of 0x12 (18) accepts 16 to
// 20.
bool hasColor(const QImage &image, const QColor &color, int tolerance = 0)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor px = image.pixelColor(x, y);
            if (px.alpha() == 255 && std::abs(px.red() - color.red()) <= tolerance
                && std::abs(px.green() - color.green()) <= tolerance
                && std::abs(px.blue() - color.blue()) <= tolerance)
                return true;
        }
    return false;
}

// Reads the enumerators from the meta-object, so a newly added kind joins the tests that loop over
// this list without being named here.
QList<IconFactory::Kind> allKinds()
{
    QList<IconFactory::Kind> kinds;
    const QMetaEnum meta = QMetaEnum::fromType<IconFactory::Kind>();
    for (int i = 0; i < meta.keyCount(); ++i)
        kinds << IconFactory::Kind(meta.value(i));
    return kinds;
}

} // namespace

class TestIconFactory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void iconSetIsComplete()
    {
        QSet<QString> lucide;
        int fileKinds = 0;
        for (IconFactory::Kind kind : allKinds()) {
            const QString path = IconFactory::resourcePath(kind);
            if (path.isEmpty())
                continue;
            // Counted per kind, whereas the set holds each path once, so two kinds that share a
            // file raise this count twice and the set's size once.
            ++fileKinds;
            QVERIFY2(QFile::exists(path), qPrintable(path));
            if (path.startsWith(QLatin1String(":/icons/lucide/")))
                lucide.insert(path);
        }
        QCOMPARE(lucide.size(), 73);
        QCOMPARE(fileKinds, 77); // 73 distinct Lucide files, 2 of them twice, plus 3 custom kinds
        QVERIFY(QFile::exists(QStringLiteral(":/icons/lucide/LICENSE")));
        int shipped = 0;
        for (QDirIterator it(QStringLiteral(":/icons/lucide")); it.hasNext(); it.next())
            ++shipped;
        // The loop above has shown that 73 different files exist, and the licence makes 74. A
        // larger number means a file that no kind uses.
        QCOMPARE(shipped, 74); // no file beyond the named ones and the licence
        QCOMPARE(IconFactory::resourcePath(IconFactory::Home), QStringLiteral(":/icons/lucide/home.svg"));
        // An empty path marks a kind without a file, which the loop skips; such a kind still has
        // to draw something, as everyKindDraws() checks.
        QCOMPARE(IconFactory::resourcePath(IconFactory::Callout), QString());
    }

    void everyKindDraws()
    {
        for (IconFactory::Kind kind : allKinds()) {
            const QImage image = render(kind, QColor(0x33, 0x66, 0x99), QSize(32, 32));
            QVERIFY2(!isBlank(image), QMetaEnum::fromType<IconFactory::Kind>().valueToKey(kind));
        }
    }

    void svgDropsAlphaPaintedKeepsIt()
    {
        // The same half-transparent colour goes to one file icon and one painted icon. The file
        // icon comes out with full alpha, the painted one at about 128.
        const QColor halfRed(255, 0, 0, 128);
        const QImage check = render(IconFactory::Check, halfRed, QSize(48, 48));
        QCOMPARE(maxAlpha(check, check.rect()), 255);
        QVERIFY(hasColor(check, QColor(255, 0, 0)));
        const QImage plus = render(IconFactory::Plus, halfRed, QSize(48, 48));
        // Two strokes of alpha 128 laid over each other would blend to about 192 where they cross,
        // so the sample is taken 10 pixels above the centre. The tolerance of 1 allows for
        // rounding in premultiplied pixels.
        QVERIFY(qAbs(plus.pixelColor(24, 14).alpha() - 128) <= 1); // on the vertical bar, away from the crossing
    }

    void currentColorBecomesTheHexName()
    {
        // The custom mosaic's solid blocks take the colour through "currentColor" too.
        const QImage mosaic = render(IconFactory::Mosaic, QColor(0xF0, 0x7A, 0x1F), QSize(48, 48));
        // The sample lies inside a solid block, away from soft edges, so the colour can be
        // compared exactly.
        QCOMPARE(mosaic.pixelColor(12, 12), QColor(0xF0, 0x7A, 0x1F));
        QCOMPARE(mosaic.pixelColor(20, 12).alpha(), 0); // the gap beside the first block
    }

    void modesPickTheirColours_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("normal") << int(QIcon::Normal) << QColor(255, 0, 0);
        QTest::newRow("selected uses normal") << int(QIcon::Selected) << QColor(255, 0, 0);
        QTest::newRow("active") << int(QIcon::Active) << QColor(0, 255, 0);
        QTest::newRow("disabled") << int(QIcon::Disabled) << QColor(0, 0, 255);
    }
    // Stop is filled at its centre, so the one pixel at (12, 12) of a 24 pixel picture tells which
    // colour the mode chose. The On and Off pictures must be identical: only the mode selects a
    // colour, the state does not.
    void modesPickTheirColours()
    {
        QFETCH(int, mode);
        QFETCH(QColor, expected);
        const QIcon icon = IconFactory::makeStateful(IconFactory::Stop, QColor(255, 0, 0), QColor(0, 255, 0),
                                                     QColor(0, 0, 255));
        const QImage on = icon.pixmap(QSize(24, 24), QIcon::Mode(mode), QIcon::On).toImage();
        const QImage off = icon.pixmap(QSize(24, 24), QIcon::Mode(mode), QIcon::Off).toImage();
        QCOMPARE(on, off);
        QCOMPARE(on.pixelColor(12, 12), expected);
        // make() draws the disabled mode in the same colour: not greyed.
        const QIcon plain = IconFactory::make(IconFactory::Stop, QColor(255, 0, 0));
        QCOMPARE(plain.pixmap(QSize(24, 24), QIcon::Disabled).toImage().pixelColor(12, 12), QColor(255, 0, 0));
    }

    void scaledPixmaps()
    {
        VectorIconEngine engine(IconFactory::Check, Qt::red, Qt::red, Qt::red);
        // The size passed in is logical: 16 at ratio 2.0 gives 32 real pixels, and the pixmap
        // carries the ratio so that it still lays out as 16.
        const QPixmap doubled = engine.scaledPixmap(QSize(16, 16), QIcon::Normal, QIcon::Off, 2.0);
        QCOMPARE(doubled.size(), QSize(32, 32));
        QCOMPARE(doubled.devicePixelRatio(), 2.0);
        // A ratio of 0 is taken as 1, not multiplied in, which would give an empty pixmap.
        const QPixmap zero = engine.scaledPixmap(QSize(16, 16), QIcon::Normal, QIcon::Off, 0.0);
        QCOMPARE(zero.size(), QSize(16, 16));
        QCOMPARE(zero.devicePixelRatio(), 1.0);
        const QPixmap odd = engine.scaledPixmap(QSize(15, 15), QIcon::Normal, QIcon::Off, 1.5);
        QCOMPARE(odd.size(), QSize(23, 23)); // 22.5 rounds away from zero
        // A vector engine has no fixed sizes to choose from, so any requested size comes back
        // unchanged, even one that is not square.
        QCOMPARE(engine.actualSize(QSize(7, 9), QIcon::Normal, QIcon::Off), QSize(7, 9));
        // clone() hands ownership to the caller. Equal pictures show that the copy carries the
        // kind and the colours along.
        std::unique_ptr<QIconEngine> copy(engine.clone());
        QCOMPARE(copy->scaledPixmap(QSize(16, 16), QIcon::Normal, QIcon::Off, 1.0).toImage(),
                 engine.scaledPixmap(QSize(16, 16), QIcon::Normal, QIcon::Off, 1.0).toImage());
    }

    void paintedGlyphsKeepTheirAspect()
    {
        // A painted glyph takes a square at the left end; a file icon stretches.
        const QImage stop = render(IconFactory::Stop, Qt::black, QSize(48, 24));
        QVERIFY(maxAlpha(stop, QRect(0, 0, 24, 24)) > 0);
        // The square covers columns 0 to 23. Column 24 is left out of both checks, so a soft edge
        // spilling into it does not matter.
        QCOMPARE(maxAlpha(stop, QRect(25, 0, 23, 24)), 0);
        const QImage square = render(IconFactory::Square, Qt::black, QSize(48, 24));
        QVERIFY(maxAlpha(square, QRect(36, 0, 12, 24)) > 0);
    }

    void fixedColoursInPaintedGlyphs()
    {
        // The recording dot stays red whatever the icon colour.
        const QImage record = render(IconFactory::RecordVideo, QColor(0, 0, 255), QSize(48, 48));
        // Blue was asked for, so this red can only come from the glyph itself.
        QCOMPARE(record.pixelColor(17, 24), QColor(0xE3, 0x4A, 0x4A));
    }

    void missingFilesFallBackToPaintedForms()
    {
        // Taken while the files are still registered, as the reference for both comparisons below.
        const QImage svgCheck = render(IconFactory::Check, Qt::black, QSize(48, 48));
        QVERIFY(qCleanupResources_vorpix_lucide_icons());
        QVERIFY(!QFile::exists(IconFactory::resourcePath(IconFactory::Check)));

        // A new icon made now must not be served from an earlier reading of the file, or it would
        // equal svgCheck.
        const QImage paintedCheck = render(IconFactory::Check, Qt::black, QSize(48, 48));
        QVERIFY(!isBlank(paintedCheck));
        QVERIFY(paintedCheck != svgCheck);
        // Kinds without a painted form stay transparent.
        QVERIFY(isBlank(render(IconFactory::Folder, Qt::black, QSize(48, 48))));
        QVERIFY(isBlank(render(IconFactory::StatusDot, Qt::black, QSize(48, 48))));
        // Painted forms keep the colour's alpha, except the droplet's fixed alphas.
        const QImage circle = render(IconFactory::Circle, QColor(0, 0, 0, 100), QSize(48, 48));
        // The strongest pixel shows the colour's own alpha of 100, unlike a file icon, which would
        // reach 255.
        QVERIFY(qAbs(maxAlpha(circle, circle.rect()) - 100) <= 1);
        const QImage droplet = render(IconFactory::Droplet, QColor(0, 0, 0, 100), QSize(48, 48));
        QCOMPARE(maxAlpha(droplet, droplet.rect()), 255);

        // Registration is process-wide, so without this every file icon drawn later would get its
        // painted form or stay blank.
        QVERIFY(qInitResources_vorpix_lucide_icons());
        // The file is used again at once: the fallback is not remembered from the time when it was
        // missing.
        QCOMPARE(render(IconFactory::Check, Qt::black, QSize(48, 48)), svgCheck);
    }

    void logoIcons()
    {
        const QIcon icon = IconFactory::appLogoIcon();
        QCOMPARE(icon.availableSizes(), QList<QSize>({{16, 16}, {20, 20}, {24, 24}, {32, 32}, {48, 48}, {64, 64},
                                                       {128, 128}, {256, 256}}));
        const QPixmap logo = IconFactory::appLogo(32);
        QCOMPARE(logo.size(), QSize(32, 32));
        QCOMPARE(logo.devicePixelRatio(), 1.0);
        // 100 is not among the logo's listed sizes; this call draws at exactly the number of
        // pixels asked for.
        const QImage tile = IconFactory::renderAppLogoPhysical_(100).toImage();
        QCOMPARE(tile.pixelColor(0, 0).alpha(), 0); // rounded corner
        QVERIFY(hasColor(tile, QColor(0x12, 0x13, 0x17), 2)); // the lower half of the bolt
    }

    // The logo is drawn on request, yet answers every request as an icon made of its
    // pictures at the eight sizes does (Qt's own picture icon is the reference): the
    // size in between is the next larger picture scaled down, the modes are the style's.
    void logoDrawnOnRequestLooksTheSame_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mode");
        // The test function cannot see this local enum and compares with the bare numbers 0, 1 and
        // 2, so the order here and the conditions there must change together.
        enum { Plain, Dev, Header };
        QTest::newRow("tray 22") << int(Plain) << QSize(22, 22) << int(QIcon::Normal);
        QTest::newRow("tray 24") << int(Plain) << QSize(24, 24) << int(QIcon::Normal);
        QTest::newRow("editor title 18") << int(Plain) << QSize(18, 18) << int(QIcon::Normal);
        QTest::newRow("menu 16") << int(Plain) << QSize(16, 16) << int(QIcon::Normal);
        // Takes the 48 pixel picture and scales it down to 40.
        QTest::newRow("between 40") << int(Plain) << QSize(40, 40) << int(QIcon::Normal);
        QTest::newRow("largest 256") << int(Plain) << QSize(256, 256) << int(QIcon::Normal);
        // Nothing is enlarged: a picture icon answers a request above its largest size with that
        // size, here 256.
        QTest::newRow("beyond 300") << int(Plain) << QSize(300, 300) << int(QIcon::Normal);
        // The pictures are square and keep their aspect, so the result fits the shorter side: 20 ×
        // 20.
        QTest::newRow("wide 30x20") << int(Plain) << QSize(30, 20) << int(QIcon::Normal);
        QTest::newRow("smaller than all 8") << int(Plain) << QSize(8, 8) << int(QIcon::Normal);
        QTest::newRow("disabled 22") << int(Plain) << QSize(22, 22) << int(QIcon::Disabled);
        QTest::newRow("selected 24") << int(Plain) << QSize(24, 24) << int(QIcon::Selected);
        QTest::newRow("active 48") << int(Plain) << QSize(48, 48) << int(QIcon::Active);
        QTest::newRow("dev dot 22") << int(Dev) << QSize(22, 22) << int(QIcon::Normal);
        QTest::newRow("dev dot 64 disabled") << int(Dev) << QSize(64, 64) << int(QIcon::Disabled);
        QTest::newRow("header disabled 16") << int(Header) << QSize(16, 16) << int(QIcon::Disabled);
        QTest::newRow("header disabled 22") << int(Header) << QSize(22, 22) << int(QIcon::Disabled);
        QTest::newRow("header selected 24") << int(Header) << QSize(24, 24) << int(QIcon::Selected);
    }

    void logoDrawnOnRequestLooksTheSame()
    {
        QFETCH(int, variant);
        QFETCH(QSize, size);
        QFETCH(int, mode);
        const auto iconMode = QIcon::Mode(mode);
        // An invalid colour stands for a logo without a dot.
        const QColor dot = variant == 1 ? QColor(0xFF, 0x9F, 0x45) : QColor();
        // The QIcon takes ownership of the engine passed to it.
        const QIcon icon = variant == 0 ? IconFactory::appLogoIcon()
                           : variant == 1 ? IconFactory::appLogoIconWithDevBadge()
                                          : QIcon(new AppLogoIconEngine(QColor(), true));
        const AppLogoIconEngine pictures(dot);
        QIcon reference;
        for (int n : IconFactory::appLogoSizes()) {
            reference.addPixmap(pictures.render(n), QIcon::Normal, QIcon::Off);
            // With no picture for the disabled mode, QIcon lets the style derive a greyed one from
            // the normal picture, which is what the other two variants expect. Adding the same
            // picture for both modes keeps the header's colour.
            if (variant == 2) // the header's colour when disabled
                reference.addPixmap(pictures.render(n), QIcon::Disabled, QIcon::Off);
        }

        QCOMPARE(icon.availableSizes(iconMode), reference.availableSizes(iconMode));
        QCOMPARE(icon.actualSize(size, iconMode), reference.actualSize(size, iconMode));
        const QImage expected = reference.pixmap(size, iconMode).toImage().convertToFormat(QImage::Format_ARGB32);
        // Two blank images would compare equal, so the reference must show something first.
        QVERIFY(!isBlank(expected));
        QCOMPARE(icon.pixmap(size, iconMode).toImage().convertToFormat(QImage::Format_ARGB32), expected);

        // Painted into a row, as the tray and the menus do.
        auto painted = [&](const QIcon &source) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            source.paint(&p, QRect(QPoint(0, 0), size), Qt::AlignCenter, iconMode);
            p.end();
            return image.convertToFormat(QImage::Format_ARGB32);
        };
        // Painting reaches the engine by another route than pixmap(), so both have to agree with
        // the reference.
        QCOMPARE(painted(icon), painted(reference));
    }

    // A burst of new windows shares one drawing; the pictures go soon after.
    void logoPicturesGoAfterAMoment()
    {
        const AppLogoIconEngine logo;
        // Equal cache keys mean the same shared pixmap, not merely equal pixels, so the key tells
        // whether render() drew again.
        const qint64 first = logo.render(256).cacheKey();
        QCOMPARE(logo.render(256).cacheKey(), first);
        // A logo with a dot must not be served the plain logo's picture of the same size.
        QVERIFY(AppLogoIconEngine(QColor(0xFF, 0x9F, 0x45)).render(256).cacheKey() != first);
        // QTRY_VERIFY runs the event loop between tries, which lets a delayed release happen. Each
        // try calls render() itself, so the old picture has to go even while it is still being
        // asked for.
        QTRY_VERIFY(logo.render(256).cacheKey() != first);
    }

    // A window made while the scope lives takes one small picture as its icon; every
    // other window still gets the logo at every size.
    void oneSizeScopeOffersOneSmallLogo()
    {
        // Made before any scope exists, yet its answers change below: the scope is consulted at
        // each request, not when the icon is created.
        const QIcon logo = IconFactory::appLogoIcon();
        QList<QSize> every;
        for (int n : IconFactory::appLogoSizes())
            every.append(QSize(n, n));
        QCOMPARE(logo.availableSizes(), every);
        {
            AppLogoOneSize outer;
            {
                AppLogoOneSize inner;
                QCOMPARE(logo.availableSizes(), QList<QSize>{QSize(32, 32)});
            }
            // The end of the inner scope must not lift the outer one; only the last scope to go
            // restores all sizes.
            QCOMPARE(logo.availableSizes(), QList<QSize>{QSize(32, 32)});
            QCOMPARE(logo.pixmap(QSize(32, 32)).toImage(), IconFactory::appLogo(32).toImage());
        }
        QCOMPARE(logo.availableSizes(), every);
    }

    void badgeDots()
    {
        const QIcon recording = IconFactory::appLogoIconWithRecordingBadge(false);
        const QIcon dev = IconFactory::appLogoIconWithDevBadge();
        for (int n : IconFactory::appLogoSizes()) {
            const QImage a = recording.pixmap(QSize(n, n)).toImage();
            // The two recording variants have to look the same at every size, including those
            // below 48, where the pixel checks are skipped.
            QCOMPARE(a, IconFactory::appLogoIconWithRecordingBadge(true).pixmap(QSize(n, n)).toImage());
            if (n < 48)
                continue;
            // Retraces the badge in the lower right corner: a ring of width d around a dot of
            // diameter cdiam. For n = 48, d is 2.4 and cdiam 19.2, so the centre is int(48 - 2.4 -
            // 9.6) = 36, used for both x and y.
            const double d = std::max(1.0, 0.05 * n);
            const double cdiam = 0.4 * n;
            const int centre = int(n - d - cdiam / 2);
            QCOMPARE(a.pixelColor(centre, centre), QColor(0xE5, 0x3E, 0x3E));
            QCOMPARE(dev.pixmap(QSize(n, n)).toImage().pixelColor(centre, centre), QColor(0xFF, 0x9F, 0x45));
            // The middle of the ring at its rightmost point: for n = 48 it spans 45.6 to 48, and
            // int(46.8) = 46 is a pixel wholly inside it.
            const int ring = int(n - d / 2);
            QCOMPARE(a.pixelColor(ring, centre), QColor(0xFF, 0xFF, 0xFF));
        }
    }
};

VORPIX_WIDGET_TEST_MAIN(TestIconFactory)

#include "tst_iconfactory.moc"
