// FFmpeg's libraries come into the program when a video file is first read or written,
// not before: asking whether MP4 files can be written reads the library files, and
// the answer is the one FFmpeg gives once it is loaded.

#include "platform/mediafile.h"

#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

extern "C" {
#include <libavcodec/version.h>
}

using namespace vorpix;

namespace {

bool avcodecLoaded()
{
    void *handle = ::dlopen("libavcodec.so." QT_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

} // namespace

class TestMediaFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void librariesComeWithTheFirstFile()
    {
        QVERIFY(!avcodecLoaded());
        const bool fromTheFiles = platform::h264EncoderAvailable();
        QVERIFY(!avcodecLoaded());

        QTemporaryDir dir;
        std::unique_ptr<platform::MediaFileReader> reader = platform::makeMediaFileReader();
        QVERIFY(avcodecLoaded());
        QVERIFY(reader->open(dir.filePath(QStringLiteral("missing.mp4"))) != 0);
        // Asked again, FFmpeg itself answers.
        QCOMPARE(platform::h264EncoderAvailable(), fromTheFiles);
        // The machines this is built on have x264 (scripts/setup.sh).
        QVERIFY(fromTheFiles);
    }
};

QTEST_GUILESS_MAIN(TestMediaFile)
#include "tst_mediafile.moc"
