// The element-rectangle service behind the region overlay's snapping: one answer per
// window and session from the worker, an immediate one from a fresh cache entry.
#include "desktop/a11yregionservice.h"
#include "platform/fake/fakeplatform.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorpix;

namespace {

void addWindow(quint64 id, const QRect &frame)
{
    platform::WindowProps w;
    w.id = id;
    w.frameRect = frame;
    w.mapped = true;
    platform::fake::windows().addWindow(w);
}

} // namespace

class TestA11yRegionService : public QObject {
    Q_OBJECT
private:
    A11yRegionService &service() { return *A11yRegionService::instance(); }

private Q_SLOTS:
    void init()
    {
        platform::fake::windows().clear();
        service().clearForTesting();
        service().setElementSource({});
    }

    void oneAnswerPerWindowAndSession()
    {
        // The worker's thread waits for the first request (the overlay makes the
        // service at rest).
        QVERIFY(!test::threadNamed(QStringLiteral("a11y-region")));
        addWindow(1, QRect(0, 0, 500, 400));
        service().setElementSource([](quint64) { return QList<QRect>{QRect(10, 10, 200, 200)}; });
        QSignalSpy ready(&service(), &A11yRegionService::windowElementsReady);
        service().requestWindow(1);
        service().requestWindow(1);
        service().requestWindow(0);
        QCOMPARE(ready.size(), 0); // never inside the call without a cache entry
        QTRY_COMPARE(ready.size(), 1);
        QVERIFY(test::threadNamed(QStringLiteral("a11y-region")));
        // The worker answers in order: once a later window is answered, a second answer
        // for the first would have come.
        addWindow(2, QRect(600, 0, 100, 100));
        service().requestWindow(2);
        QTRY_COMPARE(ready.size(), 2);
        QCOMPARE(ready.at(1).at(0).toULongLong(), quint64(2));
        QCOMPARE(ready.first().at(0).toULongLong(), quint64(1));
        QCOMPARE(ready.first().at(1).value<QList<QRect>>(), QList<QRect>{QRect(10, 10, 200, 200)});

        // A new session: the cached answer comes at once, the fresh one later.
        service().resetSession();
        test::MessageCapture log;
        service().requestWindow(1);
        QCOMPARE(ready.size(), 3);
        QVERIFY(log.contains(QStringLiteral("a11y-region: window 1 → served 1 cached rects")));
        QTRY_COMPARE(ready.size(), 4);
    }

    void movedWindowsAndEmptyAnswersAreNotServed()
    {
        addWindow(2, QRect(0, 0, 500, 400));
        QList<QRect> answer{QRect(10, 10, 200, 200)};
        service().setElementSource([&answer](quint64) { return answer; });
        QSignalSpy ready(&service(), &A11yRegionService::windowElementsReady);
        service().requestWindow(2);
        QTRY_COMPARE(ready.size(), 1);

        // An empty answer is forwarded but does not replace the cached one.
        answer.clear();
        service().resetSession();
        service().requestWindow(2);
        QCOMPARE(ready.size(), 2); // cached
        QTRY_COMPARE(ready.size(), 3);
        QVERIFY(ready.last().at(1).value<QList<QRect>>().isEmpty());
        service().resetSession();
        service().requestWindow(2);
        QCOMPARE(ready.size(), 4); // still cached
        QTRY_COMPARE(ready.size(), 5);

        // Once the window moved, the cache is not served.
        platform::fake::windows().windowList.first().frameRect = QRect(50, 0, 500, 400);
        service().resetSession();
        service().requestWindow(2);
        QCOMPARE(ready.size(), 5);
        QTRY_COMPARE(ready.size(), 6);
    }

    void smallElementsAndTheLimit()
    {
        addWindow(3, QRect(0, 0, 5000, 5000));
        service().setElementSource([](quint64) {
            QList<QRect> rects{QRect(0, 0, 80, 79), QRect(0, 0, 80, 80)};
            for (int i = 0; i < 3500; ++i)
                rects.append(QRect(i, 0, 100, 100));
            return rects;
        });
        QSignalSpy ready(&service(), &A11yRegionService::windowElementsReady);
        service().requestWindow(3);
        QTRY_COMPARE(ready.size(), 1);
        const QList<QRect> rects = ready.first().at(1).value<QList<QRect>>();
        QCOMPARE(rects.size(), 3000);
        QCOMPARE(rects.first(), QRect(0, 0, 80, 80));
    }

    void withoutASourceEveryAnswerIsEmpty()
    {
        addWindow(4, QRect(0, 0, 500, 400));
        QSignalSpy ready(&service(), &A11yRegionService::windowElementsReady);
        service().requestWindow(4);
        QTRY_COMPARE(ready.size(), 1);
        QVERIFY(ready.first().at(1).value<QList<QRect>>().isEmpty());
    }
};

QTEST_MAIN(TestA11yRegionService)
#include "tst_a11yregionservice.moc"
