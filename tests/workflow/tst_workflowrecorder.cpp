// The workflow recorder: which calls become steps, the label of the element a step
// addressed, the program's own controls, what goes into password fields, and the
// recording's start, save and end.

#include "desktop/a11y.h"
#include "history/storageservice.h"
#include "platform/fake/fakeaccessibility.h"
#include "platform/fake/fakeplatform.h"
#include "workflow/workflowrecorder.h"
#include "testsupport.h"
#include "workflowtesting.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace vorpix;

// Drives the one shared recorder through start, noteCall and stopAndSave or cancel, then checks
// its own state, the signals a QSignalSpy collected and, for saved takes, the record read back
// from WorkflowStore. Elements come from a fake window list and accessibility tree; listing them
// issues the ids that later calls refer to, so a test lists first and records afterwards.
// Recorder, store and fakes outlive a single test, which is why tests remove the records they
// saved and empty the trees they filled. A fixed clock makes dated names predictable to the
// second.
class TestWorkflowRecorder : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    // The store's clock returns this moment, so a take saved without a name is called "录制
    // 2025-03-07 14:05:09". It stands still, which lets two saves fall in the same second without
    // any timing risk.
    QDateTime m_now = QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9));
    WorkflowRecorder &recorder() { return WorkflowRecorder::instance(); }

    // A window with one button, one text field and one password field, listed so that
    // their ids are "el_1" … "el_3"; the password field has the focus.
    QList<a11y::UiElement> formWithPasswordField()
    {
        platform::fake::FakeAccessibility &tree = platform::fake::accessibility();
        const QString rootPath = test::oneFakeWindow(QStringLiteral("Sign in"));
        // The password flag also sets the focus, so the password field is the focused element and
        // the other two are not. Tests that type without an element id depend on this.
        const auto add = [&](int type, const QString &name, int y, quint32 abilities, bool password) {
            platform::ElementProps p;
            p.controlType = type;
            p.name = name;
            p.rect = QRect(10, y, 200, 30);
            p.abilities = abilities;
            p.password = password;
            p.focused = password;
            tree.addElement(rootPath, p);
        };
        // The order of these three calls matters: callers take the listed elements by position,
        // at(1) being the user field and at(2) the password field. The y values 10, 60 and 110
        // with a height of 30 keep the rectangles apart.
        add(platform::controltype::Button, QStringLiteral("Sign in"), 10, platform::AbilityInvoke, false);
        add(platform::controltype::Edit, QStringLiteral("User"), 60, platform::AbilityValue, false);
        add(platform::controltype::Edit, QStringLiteral("Password"), 110, platform::AbilityValue, true);
        QString err;
        // The listing is what makes the ids usable in later recorder calls. The error text is
        // dropped here; a caller notices a failed listing by checking the number of elements.
        return a11y::listClickableElements(10, 0, &err);
    }

private Q_SLOTS:
    // Runs once before the first test. The clock is in place before the store is used, and since
    // QVERIFY leaves the function on failure, the workflow store is not initialized when the
    // storage service could not be.
    void initTestCase()
    {
        // The lambda reads m_now at the time of the call, not a copy taken here.
        WorkflowStore::setClockForTesting([this] { return m_now; });
        QVERIFY(StorageService::instance().initialize());
        QVERIFY(WorkflowStore::instance().initialize());
    }

    // Runs after each test, including one that failed halfway with a recording still open. Without
    // it the next test would begin with the steps, name or control label of the previous one.
    void cleanup()
    {
        // Harmless when the test already ended its recording: cancelling an idle recorder changes
        // nothing and sends no signal.
        recorder().cancel();
        // Uses the same key as ownControlsAreLeftOut, so the empty name takes the place of the
        // stop label registered there.
        recorder().setControlElementName(QStringLiteral("badge-stop-btn"), QString());
    }

    // The rows show that the rule can't be read off a prefix: clipboard_set is kept and
    // clipboard_get is not, wait_for_ui_idle is kept and wait_for_change is not, and
    // background_screenshot counts as a step. The workflow tools listed here are left out, so a
    // recording doesn't contain its own control calls.
    void recordingRule_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("clipboard_set") << "clipboard_set" << true;
        QTest::newRow("clipboard_get") << "clipboard_get" << false;
        QTest::newRow("background_screenshot") << "background_screenshot" << true;
        QTest::newRow("workflow_list") << "workflow_list" << false;
        QTest::newRow("activate_window") << "activate_window" << true;
        QTest::newRow("wait_for_ui_idle") << "wait_for_ui_idle" << true;
        QTest::newRow("click_ocr_text") << "click_ocr_text" << true;
        QTest::newRow("type_into_element") << "type_into_element" << true;
        QTest::newRow("get_element_state") << "get_element_state" << false;
        QTest::newRow("wait_for_change") << "wait_for_change" << false;
        QTest::newRow("workflow_run") << "workflow_run" << false;
        QTest::newRow("workflow_record_stop") << "workflow_record_stop" << false;
        QTest::newRow("case matters") << "Click" << false;
        QTest::newRow("empty") << "" << false;
    }
    void recordingRule()
    {
        QFETCH(QString, tool);
        QFETCH(bool, recorded);
        // A static call on the tool name alone; no recording has to be running and arguments play
        // no part.
        QCOMPARE(WorkflowRecorder::shouldRecord(tool), recorded);
    }

    // A call becomes a step when a recording runs, the call succeeded and its tool is a recorded
    // one. Each of the three conditions is broken once here, and the two calls that meet them all
    // remain.
    void keptAndDroppedCalls()
    {
        // Created before start() so that the signal sent by start() itself is counted too.
        QSignalSpy steps(&recorder(), &WorkflowRecorder::stepRecorded);
        const QJsonObject args{{QStringLiteral("text"), QStringLiteral("hello")}};
        // Not recording: nothing.
        recorder().noteCall(QStringLiteral("type_text"), args, true, QString());
        QCOMPARE(steps.size(), 0);

        recorder().start(QStringLiteral("  take one "), WorkflowRecorder::Ai);
        recorder().noteCall(QStringLiteral("type_text"), args, true, QString());
        recorder().noteCall(QStringLiteral("type_text"), args, false, QString());   // failed or refused
        recorder().noteCall(QStringLiteral("clipboard_get"), args, true, QString()); // reads only
        recorder().noteCall(QStringLiteral("scroll"), {}, true, QString());
        QCOMPARE(recorder().stepCount(), 2);
        // The name is held exactly as given, spaces included; trimming happens when the take is
        // saved, as stopAndSaveNames shows.
        QCOMPARE(recorder().pendingName(), QStringLiteral("  take one "));
        WorkflowStep expected;
        expected.tool = QStringLiteral("type_text");
        expected.args = args;
        QCOMPARE(recorder().steps().first(), expected);
        // Three signals for two steps: start() reports 0, type_text reports 1 and scroll reports
        // 2. The failed call and the clipboard read report nothing.
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps.at(0).at(0).toInt(), 0);
        QCOMPARE(steps.at(2).at(0).toInt(), 2);
    }

    // A step that addressed an element by id keeps the element's label, so a replay
    // can find it again; once the listing that issued the id is gone, the step is
    // still kept, without a label.
    void elementStepsKeepTheElementsLabel()
    {
        // The fakes are shared by the whole process, so the tree is emptied before it is filled; a
        // leftover element could change the listing and with it the positions used below.
        platform::fake::FakeAccessibility &tree = platform::fake::accessibility();
        tree.clear();
        platform::WindowProps w;
        w.id = 10;
        w.title = QStringLiteral("Form");
        w.pid = 4242;
        w.frameRect = QRect(0, 0, 800, 600);
        w.mapped = true;
        platform::fake::windows().addWindow(w);
        platform::ElementProps root;
        root.controlType = platform::controltype::Window;
        root.name = QStringLiteral("Form");
        root.rect = w.frameRect;
        // Window id 10 ties the parts together: the window list, the tree root and the listing all
        // have to use the same number.
        const QString rootPath = tree.addWindow(10, root);
        const auto add = [&](int type, const QString &name, int y, quint32 abilities) {
            platform::ElementProps p;
            p.controlType = type;
            p.name = name;
            p.rect = QRect(10, y, 200, 30);
            p.abilities = abilities;
            p.processId = quint32(QCoreApplication::applicationPid());
            p.automationId = QStringLiteral("field%1").arg(y); // an unnamed one is listed for its id
            tree.addElement(rootPath, p);
        };
        // The spaces around the name test the order of the two operations. Trimmed first and then
        // cut to 40 characters it ends in "the fina"; cut first, the two leading spaces would use
        // up part of the 40 and it would end in "the fi".
        add(platform::controltype::Button, QStringLiteral("  Submit the quarterly figures to the finance team now "), 10,
            platform::AbilityInvoke);
        add(platform::controltype::Edit, QString(), 60, platform::AbilityValue);
        QString err;
        const QList<a11y::UiElement> listed = a11y::listClickableElements(10, 0, &err);
        QCOMPARE(listed.size(), 2);

        // Returns the raw QJsonValue rather than a string, because a missing key then gives
        // Undefined and can be told from a label that is present but empty.
        const auto step = [](const QString &tool, const QString &id) {
            return WorkflowRecorder::enrichArgs(tool, {{QStringLiteral("id"), id}})
                .value(QStringLiteral("_elementName"));
        };
        // The name, trimmed and cut to 40, or the kind of an unnamed element.
        QCOMPARE(step(QStringLiteral("click_element_by_id"), listed.at(0).id),
                 QJsonValue(QStringLiteral("Submit the quarterly figures to the fina")));
        QCOMPARE(step(QStringLiteral("type_into_element"), listed.at(1).id), QJsonValue(QStringLiteral("Edit")));
        QCOMPARE(step(QStringLiteral("scroll_element_into_view"), listed.at(1).id), QJsonValue(QStringLiteral("Edit")));
        // Only the four tools whose "id" is an element id; an unknown id adds nothing.
        QCOMPARE(step(QStringLiteral("click"), listed.at(0).id), QJsonValue(QJsonValue::Undefined));
        // The listing above issued two ids, so "el_99" belongs to no element.
        QCOMPARE(step(QStringLiteral("click_element_by_id"), QStringLiteral("el_99")), QJsonValue(QJsonValue::Undefined));
        // What a caller passed as the label is replaced by the element's own.
        const QJsonObject claimed{{QStringLiteral("id"), listed.at(0).id},
                                  {QStringLiteral("_elementName"), QStringLiteral("Cancel")}};
        // Six characters are enough to tell the element's own label from the claimed "Cancel"; the
        // full text was compared above.
        QCOMPARE(WorkflowRecorder::enrichArgs(QStringLiteral("click_element_by_id"), claimed)
                     .value(QStringLiteral("_elementName"))
                     .toString()
                     .left(6),
                 QStringLiteral("Submit"));

        recorder().start(QString(), WorkflowRecorder::Ai);
        const QJsonObject args{{QStringLiteral("id"), listed.at(0).id}};
        // The empty last argument means the tool supplied no label, so the recorder has to look it
        // up through the id while the listing is still valid.
        recorder().noteCall(QStringLiteral("click_element_by_id"), args, true, QString());
        // A new listing voids the old ids.
        tree.clear();
        tree.addWindow(10, root);
        // The window was added again without children, so the listing finds the window but no
        // elements. Listing is the step that makes the earlier ids void.
        QVERIFY(a11y::listClickableElements(10, 0, &err).isEmpty());
        recorder().noteCall(QStringLiteral("click_element_by_id"), args, true, QString());
        // A click that closed its dialog: the label the click tool read before acting.
        recorder().noteCall(QStringLiteral("click_element_by_id"), args, true, QStringLiteral("Yes"));
        // All three clicks count, whether the label was looked up, missing or supplied by the
        // tool. Losing the label must not lose the step, or a replay would skip a click.
        QCOMPARE(recorder().stepCount(), 3);
        QJsonObject labelled = args;
        labelled.insert(QStringLiteral("_elementName"), QStringLiteral("Submit the quarterly figures to the fina"));
        QCOMPARE(recorder().steps().at(0).args, labelled);
        // The unresolved call is stored with its arguments unchanged: no empty "_elementName" is
        // added.
        QCOMPARE(recorder().steps().at(1).args, args);
        labelled.insert(QStringLiteral("_elementName"), QStringLiteral("Yes"));
        QCOMPARE(recorder().steps().at(2).args, labelled);
        // Empties the shared fakes so that this form doesn't appear in the listings of later
        // tests.
        tree.clear();
        platform::fake::windows().clear();
        a11y::releaseThreadState();
    }

    // A click on the program's own stop control must not end up in the take, since a replay would
    // press it. The control is recognized by its label, which can arrive in three ways: as the
    // text argument, as the label read by the tool, or as "_elementName" in the arguments.
    void ownControlsAreLeftOut()
    {
        recorder().start(QString(), WorkflowRecorder::User);
        // Without registered controls, no click is skipped.
        recorder().noteCall(QStringLiteral("click_text"), {{QStringLiteral("text"), QStringLiteral("停止录制")}}, true,
                            QString());
        // The baseline for the checks below: the same click that is skipped later counts as a step
        // while no control is registered.
        QCOMPARE(recorder().stepCount(), 1);

        // The first argument is a key for the control, the second the label that clicks are
        // compared with. Setting the same key again replaces the label.
        recorder().setControlElementName(QStringLiteral("badge-stop-btn"), QStringLiteral("停止录制"));
        QCOMPARE(recorder().controlElementNames(), QSet<QString>{QStringLiteral("停止录制")});
        recorder().noteCall(QStringLiteral("click_text"), {{QStringLiteral("text"), QStringLiteral("停止录制")}}, true,
                            QString());
        recorder().noteCall(QStringLiteral("click_element_by_id"), {{QStringLiteral("id"), QStringLiteral("el_3")}},
                            true, QStringLiteral("停止录制"));
        // No listing has issued "el_3" here, so the id can't be resolved and the label passed in
        // the arguments is the one left to compare. When an id does resolve, the element's own
        // label takes precedence.
        recorder().noteCall(QStringLiteral("click_element_by_id"),
                            {{QStringLiteral("id"), QStringLiteral("el_3")},
                             {QStringLiteral("_elementName"), QStringLiteral("停止录制")}},
                            true, QString());
        QCOMPARE(recorder().stepCount(), 1);
        // Typing into the same control is recorded like any other call.
        recorder().noteCall(QStringLiteral("type_into_element"), {{QStringLiteral("text"), QStringLiteral("停止录制")}},
                            true, QStringLiteral("停止录制"));
        // One step from before the registration plus the typing call; the filter applies to
        // clicks, not to whatever touches the control.
        QCOMPARE(recorder().stepCount(), 2);
        QCOMPARE(recorder().initiator(), WorkflowRecorder::User);
    }

    // Starting again during a recording discards the steps taken so far and begins afresh.
    // Listeners get a second "true" with no "false" in between, so they can't assume that the
    // signal alternates.
    void startAndCancel()
    {
        QSignalSpy changed(&recorder(), &WorkflowRecorder::recordingChanged);
        recorder().cancel(); // idle: nothing
        QCOMPARE(changed.size(), 0);
        recorder().start(QStringLiteral("a"), WorkflowRecorder::Ai);
        recorder().noteCall(QStringLiteral("drag"), {}, true, QString());
        recorder().start(QStringLiteral("b"), WorkflowRecorder::Ai);
        // The drag recorded under "a" is gone and does not carry over into "b".
        QCOMPARE(recorder().stepCount(), 0);
        QCOMPARE(changed.size(), 2);
        QVERIFY(changed.at(0).at(0).toBool() && changed.at(1).at(0).toBool());
        recorder().noteCall(QStringLiteral("drag"), {}, true, QString());
        recorder().cancel();
        QVERIFY(!recorder().isRecording());
        QCOMPARE(recorder().stepCount(), 0);
        QVERIFY(recorder().pendingName().isEmpty());
        // Two starts and one effective cancel; the cancel at the top, made while idle, added
        // nothing.
        QCOMPARE(changed.size(), 3);
        QVERIFY(!changed.at(2).at(0).toBool());
    }

    // Where the name of a saved take comes from.
    void stopAndSaveNames_data()
    {
        // The stop name comes first, then the start name, then the dated default. Both names are
        // trimmed before they are judged, so in the last row " " and "  " count as no name at all.
        QTest::addColumn<QString>("startName");
        QTest::addColumn<QString>("stopName");
        QTest::addColumn<QString>("stored");
        QTest::newRow("stop name wins") << " at start " << "  at stop " << "at stop";
        QTest::newRow("start name") << "  at start " << "" << "at start";
        QTest::newRow("dated default") << " " << "  " << "录制 2025-03-07 14:05:09";
    }
    void stopAndSaveNames()
    {
        QFETCH(QString, startName);
        QFETCH(QString, stopName);
        QFETCH(QString, stored);
        QSignalSpy changed(&recorder(), &WorkflowRecorder::recordingChanged);
        recorder().start(startName, WorkflowRecorder::Ai);
        recorder().noteCall(QStringLiteral("press_key"), {{QStringLiteral("key"), QStringLiteral("enter")}}, true,
                            QString());
        // The description has spaces around it as well, to show that it is trimmed like the name.
        const qint64 id = recorder().stopAndSave(stopName, QStringLiteral(" notes "));
        QVERIFY(id > 0);
        QVERIFY(!recorder().isRecording());
        QCOMPARE(recorder().stepCount(), 0);
        // One signal from start() and one from the successful save.
        QCOMPARE(changed.size(), 2);
        QVERIFY(!changed.last().at(0).toBool());
        const std::optional<WorkflowRecord> saved = WorkflowStore::instance().find(id);
        // Guards the dereferences below: find() gives an optional, which is empty when there is no
        // such record.
        QVERIFY(saved);
        QCOMPARE(saved->name, stored);
        QCOMPARE(saved->description, QStringLiteral("notes"));
        QCOMPARE(saved->steps.size(), 1);
        // Needed beyond tidiness: the dated row stores the very name that defaultNamesOfOneSecond
        // expects to find free. Left in the store, it would push that test's first take to "(2)".
        QVERIFY(WorkflowStore::instance().remove(id));
        // Not recording any more: -1 and no signal.
        QCOMPARE(recorder().stopAndSave(QStringLiteral("again"), QString()), qint64(-1));
        QCOMPARE(changed.size(), 2);
    }

    // Two takes in the same second both save, the second with the import counter.
    void defaultNamesOfOneSecond()
    {
        // Both records stay in the store until the names have been compared. Removing the first
        // one inside the loop would free its name, and the second take would not need a counter.
        QList<qint64> ids;
        for (int i = 0; i < 2; ++i) {
            recorder().start(QString(), WorkflowRecorder::User);
            recorder().noteCall(QStringLiteral("scroll"), {}, true, QString());
            ids << recorder().stopAndSave(QString(), QString());
            QVERIFY(ids.last() > 0);
        }
        QCOMPARE(WorkflowStore::instance().find(ids.at(0))->name, QStringLiteral("录制 2025-03-07 14:05:09"));
        QCOMPARE(WorkflowStore::instance().find(ids.at(1))->name, QStringLiteral("录制 2025-03-07 14:05:09 (2)"));
        for (qint64 id : ids)
            QVERIFY(WorkflowStore::instance().remove(id));
    }

    // A save that fails keeps the take: the retry under another name stores all of it.
    void failedSaveKeepsTheTake()
    {
        // Occupies the name "taken" directly through the store, so the recorder's save under that
        // name has something to collide with.
        WorkflowRecord taken;
        taken.name = QStringLiteral("taken");
        taken.steps = {WorkflowStep{QStringLiteral("drag"), {}, 0, 0, {}, {}}};
        // save() also fills in taken.id, which the removal at the end of the test uses.
        QVERIFY(WorkflowStore::instance().save(taken));
        QSignalSpy changed(&recorder(), &WorkflowRecorder::recordingChanged);
        recorder().start(QString(), WorkflowRecorder::Ai);
        recorder().noteCall(QStringLiteral("click"), {{QStringLiteral("x"), 5}}, true, QString());
        recorder().noteCall(QStringLiteral("type_text"), {{QStringLiteral("text"), QStringLiteral("hi")}}, true,
                            QString());
        // A name given explicitly is refused when it is in use, whereas the dated default gets a
        // counter instead.
        QCOMPARE(recorder().stopAndSave(QStringLiteral("taken"), QString()), qint64(-1));
        QVERIFY(recorder().isRecording());
        QCOMPARE(recorder().stepCount(), 2);
        // Still just the signal from start(): the failed save doesn't announce an end, because the
        // recording goes on.
        QCOMPARE(changed.size(), 1);
        const qint64 id = recorder().stopAndSave(QStringLiteral("fresh"), QString());
        QVERIFY(id > 0);
        // Both steps recorded before the failed attempt are in the record, so nothing has to be
        // recorded again.
        QCOMPARE(WorkflowStore::instance().find(id)->steps.size(), 2);
        QVERIFY(!recorder().isRecording());
        QCOMPARE(changed.size(), 2);
        QVERIFY(WorkflowStore::instance().remove(id));
        QVERIFY(WorkflowStore::instance().remove(taken.id));
    }

    // With no steps there is nothing to retry, so the recording ends although stopAndSave returns
    // -1. A failed save returns -1 too but keeps recording; a caller tells the two apart with
    // isRecording().
    void emptyTakeEndsWithoutSaving()
    {
        QSignalSpy changed(&recorder(), &WorkflowRecorder::recordingChanged);
        const int before = WorkflowStore::instance().count();
        recorder().start(QStringLiteral("nothing"), WorkflowRecorder::Ai);
        // A read is not a step, so the take stays empty even though a call was noted.
        recorder().noteCall(QStringLiteral("clipboard_get"), {}, true, QString());
        QCOMPARE(recorder().stopAndSave(QString(), QString()), qint64(-1));
        QVERIFY(!recorder().isRecording());
        QVERIFY(recorder().pendingName().isEmpty());
        QCOMPARE(changed.size(), 2);
        // Compared with the count from before the start, so the check doesn't depend on what else
        // the store holds.
        QCOMPARE(WorkflowStore::instance().count(), before);
    }

    // What is typed into a password field never reaches the step, the store or an
    // export: the step keeps a marker. Other typing is kept as typed.
    void passwordTextIsNeverKept()
    {
        const QList<a11y::UiElement> listed = formWithPasswordField();
        // Has to hold before at(1) and at(2) are used below.
        QCOMPARE(listed.size(), 3);
        const QString secret = QStringLiteral("hunter2");
        recorder().start(QStringLiteral("sign in"), WorkflowRecorder::Ai);
        recorder().noteCall(QStringLiteral("type_into_element"),
                            {{QStringLiteral("id"), listed.at(2).id}, {QStringLiteral("text"), secret}}, true, QString());
        // By name, the field is the focused one.
        recorder().noteCall(QStringLiteral("type_into_element"),
                            {{QStringLiteral("name"), QStringLiteral("Password")}, {QStringLiteral("text"), secret}},
                            true, QString());
        // type_text names no target at all, so the focused element is the one that decides whether
        // its text is a secret.
        recorder().noteCall(QStringLiteral("type_text"), {{QStringLiteral("text"), secret}}, true, QString());
        QCOMPARE(recorder().stepCount(), 3);
        // All three ways of addressing the field must give the same result: the "text" key is
        // removed, not blanked, and the marker is set to true in its place.
        for (const WorkflowStep &step : recorder().steps()) {
            QVERIFY(!step.args.contains(QStringLiteral("text")));
            QCOMPARE(step.args.value(QLatin1String(WorkflowRecorder::kSecretTextKey)), QJsonValue(true));
        }
        // Hiding the text leaves the label intact, so a replay can still find the field.
        QCOMPARE(recorder().steps().first().args.value(QStringLiteral("_elementName")).toString(),
                 QStringLiteral("Password"));
        const qint64 id = recorder().stopAndSave(QString(), QString());
        QVERIFY(id > 0);
        const WorkflowRecord saved = *WorkflowStore::instance().find(id);
        // Searches the whole serialized record for the bytes of the secret, which would also catch
        // a copy under some other key or in another field.
        QVERIFY(!QJsonDocument(saved.toJson()).toJson().contains(secret.toUtf8()));
        QVERIFY(WorkflowStore::instance().remove(id));

        // With the focus on the plain field, its text is kept.
        platform::fake::FakeAccessibility &tree = platform::fake::accessibility();
        // Moves the focus by editing the nodes in place, hence the iterator. The form is not
        // listed again, so the ids in listed remain valid for the next call.
        for (auto it = tree.nodes.begin(); it != tree.nodes.end(); ++it)
            it->props.focused = it->props.name == QLatin1String("User");
        recorder().start(QString(), WorkflowRecorder::Ai);
        recorder().noteCall(QStringLiteral("type_into_element"),
                            {{QStringLiteral("id"), listed.at(1).id}, {QStringLiteral("text"), QStringLiteral("ann")}},
                            true, QString());
        QCOMPARE(recorder().steps().first().args.value(QStringLiteral("text")).toString(), QStringLiteral("ann"));
        // The marker must be absent as well, or a replay could take ordinary text for a hidden
        // one.
        QVERIFY(!recorder().steps().first().args.contains(QLatin1String(WorkflowRecorder::kSecretTextKey)));
        recorder().cancel();
        tree.clear();
        platform::fake::windows().clear();
        a11y::releaseThreadState();
    }
};

// Provides main(), which creates the application object and runs the test slots in the order they
// are declared. The .moc include below it is needed because a class with Q_OBJECT is declared in a
// .cpp file.
QTEST_MAIN(TestWorkflowRecorder)
#include "tst_workflowrecorder.moc"
