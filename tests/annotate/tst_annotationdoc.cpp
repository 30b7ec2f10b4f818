/*
 * Checks the value semantics of AnnotationDoc and ShapeItem: equality, independence of copies and
 * what a move leaves behind. The tests start from sample(), a document with two rectangles, one
 * text, one counter and one callout, or from a single item made by rect(). They change one thing
 * and compare with an untouched value. No window or application object is needed, so the runner
 * starts without one.
 */
#include "annotate/annotationdoc.h"

#include <QTest>

using namespace vorpix;

class TestAnnotationDoc : public QObject {
    Q_OBJECT
private:
    static ShapeItem rect(int x)
    {
        ShapeItem s;
        s.kind = shapekind::Rect;
        s.p1 = QPoint(x, 1);
        s.p2 = QPoint(x + 10, 20);
        s.color = Qt::red;
        return s;
    }
    // Two calls build separate lists, so comparing their results tests the contents, while a plain
    // copy may be equal just because it shares storage.
    static AnnotationDoc sample()
    {
        AnnotationDoc doc;
        doc.shapes = {rect(1), rect(2)};
        doc.texts = {TextItem{QPoint(3, 4), QStringLiteral("hi"), 18, 2, Qt::blue}};
        doc.counters = {CounterItem{QPoint(5, 5), 3, Qt::red}};
        doc.callouts = {CalloutItem{QPoint(1, 1), QPoint(50, 50), QStringLiteral("c"), true, 16,
                                    3, Qt::green}};
        return doc;
    }

private Q_SLOTS:
    void documentEquality()
    {
        const AnnotationDoc a = sample();
        const AnnotationDoc shared = a;
        QVERIFY(shared == a);
        QVERIFY(sample() == a);

        AnnotationDoc reordered = sample();
        // Both rectangles are still there, only in the other order: list order is part of
        // equality.
        std::swap(reordered.shapes[0], reordered.shapes[1]);
        QVERIFY(reordered != a);

        AnnotationDoc fewer = sample();
        fewer.counters.clear();
        QVERIFY(fewer != a);
        QVERIFY(AnnotationDoc() == AnnotationDoc());
    }

    void shapeFieldsAllCount_data()
    {
        QTest::addColumn<int>("field");
        const char *names[] = {"kind", "p1",    "p2",    "points", "text",  "tolerance",
                               "dx",   "dy",    "color", "width",  "label", "number"};
        for (int i = 0; i < 12; ++i)
            QTest::newRow(names[i]) << i;
    }
    // Each row changes one field of a copy of rect(0), so a comparison that leaves that field out
    // fails under the field's name.
    void shapeFieldsAllCount()
    {
        QFETCH(int, field);
        const ShapeItem base = rect(0);
        ShapeItem other = base;
        switch (field) {
        case 0: other.kind = 1; break;
        case 1: other.p1 += QPoint(1, 0); break;
        case 2: other.p2 += QPoint(0, 1); break;
        // One default point against an empty list: the number of points must count too.
        case 3: other.points = {QPoint()}; break;
        case 4: other.text = QStringLiteral("x"); break;
        case 5: other.tolerance = 41; break;
        case 6: other.dx = 1; break;
        case 7: other.dy = -1; break;
        case 8: other.color = QColor(); break;
        case 9: other.width = 4; break;
        case 10: other.label = QStringLiteral("l"); break;
        case 11: other.number = 2; break;
        }
        QVERIFY(other != base);
        QVERIFY(ShapeItem(other) == other);
    }

    void invalidColourIsNotBlack()
    {
        ShapeItem a;
        ShapeItem b;
        b.color = QColor(Qt::black);
        QVERIFY(a != b);
        QVERIFY(a == ShapeItem());
    }

    void copyIsIndependent()
    {
        AnnotationDoc doc = sample();
        const AnnotationDoc copy = doc;
        doc.shapes[0].p1 = QPoint(99, 99);
        doc.texts.append(TextItem{});
        doc.counters.removeAt(0);
        QCOMPARE(copy, sample());
        QVERIFY(doc != copy);
    }

    void moveLeavesPlainFields()
    {
        ShapeItem source = rect(3);
        source.points = {QPoint(1, 1), QPoint(2, 2)};
        const ShapeItem expected = source;
        ShapeItem moved(std::move(source));
        QCOMPARE(moved, expected);
        // Moving an int or a QPoint copies it, so these two are still readable in the source; its
        // strings and lists are not checked.
        QCOMPARE(source.kind, expected.kind);
        QCOMPARE(source.p1, expected.p1);
    }
};

QTEST_APPLESS_MAIN(TestAnnotationDoc)
#include "tst_annotationdoc.moc"
