// Developer tool rather than a check of behaviour: renders each widget of the UI kit
// in the light and the dark theme into PNG files under <build>/gallery, for a person
// to look at. It fails only when a picture cannot be made or written.

#include "widgets/iconfactory.h"
#include "widgets/theme.h"
#include "widgettest.h"

#include <QDir>
#include <QMetaEnum>
#include <QPainter>

using namespace vorpix;

namespace {

QString galleryDir()
{
    return QStringLiteral(VORPIX_BINARY_DIR "/gallery");
}

QString themeName(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

bool savePicture(const QPixmap &pixmap, const QString &name, bool dark)
{
    QDir().mkpath(galleryDir());
    return !pixmap.isNull() && pixmap.save(galleryDir() + u'/' + name + u'-' + themeName(dark) + u".png");
}

} // namespace

class TestGallery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void icons_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void icons()
    {
        QFETCH(bool, dark);
        test::useTheme(dark);
        const QMetaEnum meta = QMetaEnum::fromType<IconFactory::Kind>();
        const int columns = 10;
        const int cell = 56;
        const int rows = (meta.keyCount() + columns - 1) / columns;
        QPixmap sheet(columns * cell * 2 + 16, rows * cell + 8);
        sheet.fill(ui::c(ui::Role::SurfaceBase));
        QPainter p(&sheet);
        QFont font = p.font();
        font.setPixelSize(8);
        p.setFont(font);
        for (int i = 0; i < meta.keyCount(); ++i) {
            const auto kind = IconFactory::Kind(meta.value(i));
            const QPoint at((i % columns) * cell, (i / columns) * cell);
            IconFactory::make(kind, ui::c(ui::Role::TextPrimary)).paint(&p, QRect(at + QPoint(14, 4), QSize(28, 28)));
            p.setPen(ui::c(ui::Role::TextSecondary));
            p.drawText(QRect(at + QPoint(0, 34), QSize(cell, 16)), Qt::AlignCenter,
                       QString::fromLatin1(meta.key(i)));
            // Beside it, the painted form the kind falls back to.
            QPainter *painter = &p;
            painter->save();
            painter->translate(columns * cell + 16 + at.x() + 14, at.y() + 4);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->scale(28 / 24.0, 28 / 24.0);
            painter->translate(12, 12);
            painter->scale(1.125, 1.125);
            painter->translate(-12, -12);
            IconFactory::drawKind_(*painter, kind, ui::c(ui::Role::BrandText));
            painter->restore();
        }
        p.end();
        QVERIFY(savePicture(sheet, QStringLiteral("icons"), dark));
    }

    void logo()
    {
        QPixmap sheet(16 + 20 + 24 + 32 + 48 + 64 + 128 + 256 + 9 * 8, 256 + 16 + 256 + 8);
        sheet.fill(QColor(0x80, 0x80, 0x80));
        QPainter p(&sheet);
        int x = 8;
        for (int n : IconFactory::appLogoSizes()) {
            p.drawPixmap(x, 8, IconFactory::renderAppLogoPhysical_(n));
            p.drawPixmap(x, 8 + 256 + 8, IconFactory::appLogoIconWithRecordingBadge(false).pixmap(QSize(n, n)));
            x += n + 8;
        }
        p.end();
        QVERIFY(savePicture(sheet, QStringLiteral("logo"), false));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestGallery)

#include "tst_gallery.moc"
