// A tool of the build, not part of the program: writes the application logo as the
// picture files a desktop finds it by, the freedesktop icon theme's
// <folder>/hicolor/<n>x<n>/apps/vorpix.png for each size given. The logo itself is
// drawn in code (IconFactory), so the installed icons are that same drawing.
//
//   vorpix-logo-files <folder> <size>...
#include "widgets/iconfactory.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: vorpix-logo-files <folder> <size>...\n", stderr);
        return 2;
    }
    for (qsizetype i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int n = args.at(i).toInt(&ok);
        if (!ok || n < 8 || n > 1024) {
            std::fprintf(stderr, "vorpix-logo-files: not a size: %s\n", qPrintable(args.at(i)));
            return 2;
        }
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(args.at(1)).arg(n);
        QImage picture = vorpix::IconFactory::appLogo(n).toImage();
        picture.setDevicePixelRatio(1.0);
        if (!QDir().mkpath(folder) || picture.size() != QSize(n, n)
            || !picture.save(folder + QStringLiteral("/vorpix.png"), "PNG")) {
            std::fprintf(stderr, "vorpix-logo-files: cannot write %s/vorpix.png\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
