// The Capture group as a user meets it: the sentence that says what a capture will do,
// the file-name preview, the preset editor, the guarded upload link, the S3 link
// preview, and the local OCR engine card driven to an installed engine that then reads.
#include "capture/output/capturenaming.h"
#include "ocr/ocrengineinstaller.h"
#include "ocr/ocrservice.h"
#include "settings/settingspanel.h"
#include "settingstest.h"
#include "widgets/switch.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace vorpix;
using Setup = std::function<void(SettingsPanel &)>;
// QtTest carries table columns as QVariant, so a `std::function` needs a metatype before
// `addColumn<Setup>` and `QFETCH` can use it. The macro specialises a Qt template and therefore
// has to stay at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(Setup)

namespace {

// Finds a control by object name and type. A missing one ends the whole run through qFatal,
// because a `QVERIFY` in a helper or lambda would only return from that function. Callers can
// therefore use the result without a null check, and renaming an object in the panel shows up here
// by name.
template <class T>
T *c(SettingsPanel &panel, const char *name)
{
    T *w = test::named<T>(&panel, QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Everything of the flow off: no copy, no save, no watermark, no chain actions.
void allOff(SettingsPanel &p)
{
    // The steps are switched off through the controls, so each flow row starts from the same point
    // whatever configuration the panel loaded. Text fields and lists are left as they are: a row
    // that depends on the name template, the program path or the format has to set it itself.
    c<ui::Switch>(p, "capture-copy-after")->setChecked(false);
    c<ui::Switch>(p, "capture-save-after")->setChecked(false);
    c<ui::Switch>(p, "watermark-enabled")->setChecked(false);
    // Separate from `capture-after-upload` in the list below: this box makes uploading available,
    // that switch makes it a step of the flow. The storage row turns on only this one and gets an
    // extra note, but no upload step.
    c<QCheckBox>(p, "upload-enabled")->setChecked(false);
    for (const char *name : {"capture-after-upload", "capture-after-pin", "capture-after-edit", "capture-after-ocr",
                             "capture-after-open-folder", "capture-after-external"})
        c<ui::Switch>(p, name)->setChecked(false);
}

// Regular expression for the time stamp in a default file name: four digits, then five pairs, with
// an underscore between day and time. It checks the shape only, so the tests need not know the
// current time.
const QString kDate = QStringLiteral("\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d");

} // namespace

// Tests reach the settings through a panel that `panel()` builds on first use and `cleanup()`
// destroys. Edits that were not applied disappear with it; whatever a test writes into the
// ConfigManager or LocalOcrEngine singletons outlives the panel and has to be put back explicitly.
class TestSettingsCapture : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<SettingsPanel> m_panel;
    // Built on first call and not in an `init()`, so a test can prepare global state first. Both
    // engine card tests set the program folder before they call this.
    SettingsPanel &panel()
    {
        if (!m_panel)
            m_panel = std::make_unique<SettingsPanel>();
        return *m_panel;
    }

private Q_SLOTS:
    // QtTest runs this after each test function and after each data row, including failed ones.
    // The key is cleared because `ocrEngineCard` sets one, and that same test begins by requiring
    // an empty key.
    void cleanup()
    {
        m_panel.reset();
        ConfigManager::instance().setOcrEnginePublicKey(QString());
    }

    // Each row pairs a function that works the controls with the sentence expected afterwards. The
    // second column is a regular expression, which is why the dots of file names are escaped.
    void flowSummary_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("pattern");
        const QString head = QStringLiteral("按下截图热键后依次：");
        QTest::newRow("all off") << Setup(allOff) << head + QStringLiteral("框选、进历史");
        // A watermark text of nothing but spaces counts as no watermark: the switch is on, yet the
        // sentence is the same as with everything off.
        QTest::newRow("blank watermark") << Setup([](SettingsPanel &p) {
            allOff(p);
            c<ui::Switch>(p, "watermark-enabled")->setChecked(true);
            c<QLineEdit>(p, "watermark-text")->setText(QStringLiteral("   "));
        }) << head + QStringLiteral("框选、进历史");
        QTest::newRow("watermark and copy") << Setup([](SettingsPanel &p) {
            allOff(p);
            c<ui::Switch>(p, "watermark-enabled")->setChecked(true);
            c<QLineEdit>(p, "watermark-text")->setText(QStringLiteral("© me"));
            c<ui::Switch>(p, "capture-copy-after")->setChecked(true);
        }) << head + QStringLiteral("框选、加水印、复制到剪贴板、进历史");
        // An empty template falls back to the default name, `Vorpix_Region_` plus the time stamp.
        // The extension follows the format button.
        QTest::newRow("save as png") << Setup([](SettingsPanel &p) {
            allOff(p);
            c<ui::Switch>(p, "capture-save-after")->setChecked(true);
            c<QLineEdit>(p, "capture-name-template")->setText(QString());
            c<QAbstractButton>(p, "capture-format-png")->click();
        }) << head + QStringLiteral("框选、存成 Vorpix_Region_") + kDate + QStringLiteral("\\.png、进历史");
        // The template is not empty here, but both placeholders expand to nothing, so the result
        // is. The fallback therefore has to look at the expanded name and not at the template.
        QTest::newRow("save as jpg, no name from app and title") << Setup([](SettingsPanel &p) {
            allOff(p);
            c<ui::Switch>(p, "capture-save-after")->setChecked(true);
            c<QLineEdit>(p, "capture-name-template")->setText(QStringLiteral("%app%%title%"));
            c<QAbstractButton>(p, "capture-format-jpg")->click();
        }) << head + QStringLiteral("框选、存成 Vorpix_Region_") + kDate + QStringLiteral("\\.jpg、进历史");
        // The sentence has its own order: pin, editor, upload, recognition, folder, program,
        // although the loop turns upload on first. The program path is trimmed and cut to its file
        // name, so ` /opt/tools/up load.sh ` appears as `up load.sh` with the inner space kept.
        QTest::newRow("whole chain while saving") << Setup([](SettingsPanel &p) {
            allOff(p);
            c<ui::Switch>(p, "capture-save-after")->setChecked(true);
            c<QLineEdit>(p, "capture-name-template")->setText(QStringLiteral("Shot"));
            c<QAbstractButton>(p, "capture-format-png")->click();
            // The answer has to be arranged before the loop, since the dialog opens while the
            // upload switch is being set.
            test::answerNextDialog(true); // turning automatic upload on asks
            for (const char *name : {"capture-after-upload", "capture-after-pin", "capture-after-edit", "capture-after-ocr",
                                     "capture-after-open-folder", "capture-after-external"})
                c<ui::Switch>(p, name)->setChecked(true);
            c<QLineEdit>(p, "capture-external-program")->setText(QStringLiteral(" /opt/tools/up load.sh "));
        }) << head + QStringLiteral("框选、存成 Shot\\.png、进历史、钉到桌面、打开编辑器、上传、识别文字、打开所在文件夹、交给 up load\\.sh");
        // Both actions work on a saved file. With saving off they drop out of the sentence even
        // though their switches are on.
        QTest::newRow("folder and program need saving") << Setup([](SettingsPanel &p) {
            allOff(p);
            c<ui::Switch>(p, "capture-after-open-folder")->setChecked(true);
            c<ui::Switch>(p, "capture-after-external")->setChecked(true);
            c<QLineEdit>(p, "capture-external-program")->setText(QStringLiteral("/usr/bin/gimp"));
        }) << head + QStringLiteral("框选、进历史");
        // A path of spaces is no program, so the step is not named although its switch is on. The
        // row picks no format, hence `\w+` for the extension.
        QTest::newRow("program needs a path") << Setup([](SettingsPanel &p) {
            allOff(p);
            c<ui::Switch>(p, "capture-save-after")->setChecked(true);
            c<QLineEdit>(p, "capture-name-template")->setText(QStringLiteral("Shot"));
            c<ui::Switch>(p, "capture-after-external")->setChecked(true);
            c<QLineEdit>(p, "capture-external-program")->setText(QStringLiteral("   "));
        }) << head + QStringLiteral("框选、存成 Shot\\.\\w+、进历史");
        // Upload is turned on first, so choosing the link (index 1) raises no second question and
        // one prepared answer is enough. Copying remains a step of its own, and the link takes the
        // image's place after the upload.
        QTest::newRow("link replaces the image") << Setup([](SettingsPanel &p) {
            allOff(p);
            test::answerNextDialog(true);
            c<ui::Switch>(p, "capture-after-upload")->setChecked(true);
            c<ui::Switch>(p, "capture-copy-after")->setChecked(true);
            c<QComboBox>(p, "capture-copy-what")->setCurrentIndex(1);
        }) << head + QStringLiteral("框选、复制到剪贴板、进历史、上传、链接替换剪贴板里的图片");
        // Copy is switched off last, so the row holds even if choosing an entry in the list turns
        // it on. The sentence must then say nothing about the recognised text going to the
        // clipboard.
        QTest::newRow("what to copy ignored while copy is off") << Setup([](SettingsPanel &p) {
            allOff(p);
            c<ui::Switch>(p, "capture-after-ocr")->setChecked(true);
            c<QComboBox>(p, "capture-copy-what")->setCurrentIndex(2);
            c<ui::Switch>(p, "capture-copy-after")->setChecked(false);
        }) << head + QStringLiteral("框选、进历史、识别文字");
        QTest::newRow("storage set up, no automatic upload") << Setup([](SettingsPanel &p) {
            allOff(p);
            c<QCheckBox>(p, "upload-enabled")->setChecked(true);
        }) << head + QStringLiteral("框选、进历史\n另外：浮条上会多一个云图标，点它才上传（不会自动传）。");
        // After `switchChainSlot(1)` the same switches edit preset 1. Upload and pin turned on
        // there must not reach the sentence, so the expected text equals that of the row above.
        QTest::newRow("a preset shown, the sentence tells the default set") << Setup([](SettingsPanel &p) {
            allOff(p);
            c<QCheckBox>(p, "upload-enabled")->setChecked(true);
            p.switchChainSlot(1);
            test::answerNextDialog(true);
            c<ui::Switch>(p, "capture-after-upload")->setChecked(true);
            c<ui::Switch>(p, "capture-after-pin")->setChecked(true);
        }) << head + QStringLiteral("框选、进历史\n另外：浮条上会多一个云图标，点它才上传（不会自动传）。");
    }
    // The label is read straight after the setup with no event loop in between, so the panel has
    // to update the sentence within the change itself. The anchors matter: the "all off" text is
    // the beginning of several longer sentences and would otherwise match them too.
    void flowSummary()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, pattern);
        SettingsPanel &p = panel();
        setup(p);
        const QString sentence = p.flowSummaryLabel()->text();
        QVERIFY2(QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(sentence).hasMatch(),
                 qPrintable(sentence));
    }

    void namePreview()
    {
        SettingsPanel &p = panel();
        auto *templ = c<QLineEdit>(p, "capture-name-template");
        QLabel *preview = nullptr;
        // The loop keeps the last label found under the field's parent. The preview is recognised
        // by that position alone, so a label added after it in the same parent would be picked
        // instead.
        for (QLabel *l : templ->parentWidget()->findChildren<QLabel *>())
            preview = l;
        QVERIFY(preview);
        // This call takes a number from the counter. The second call at the end must return
        // exactly one more, for example 5 and then 6; a preview that consumed numbers would leave
        // a gap.
        const int before = nextNameSequence();
        templ->setText(QStringLiteral("   "));
        c<QAbstractButton>(p, "capture-format-png")->click();
        QVERIFY2(QRegularExpression(QStringLiteral("^→ Vorpix_Region_") + kDate + QStringLiteral("\\.png（默认）$"))
                     .match(preview->text())
                     .hasMatch(),
                 qPrintable(preview->text()));
        // The preview shows 1 for `%seq%` although the counter has just handed out a number.
        // Changing the format must refresh the text without any edit of the template.
        templ->setText(QStringLiteral("%source%-%seq%"));
        c<QAbstractButton>(p, "capture-format-bmp")->click();
        QCOMPARE(preview->text(), QStringLiteral("→ Region-1.bmp"));
        c<QAbstractButton>(p, "capture-format-jpg")->click();
        QCOMPARE(preview->text(), QStringLiteral("→ Region-1.jpg"));
        // The preview never advances the real counter.
        QCOMPARE(nextNameSequence(), before + 1);
    }

    // Edits of preset 2 survive switching sets, and Apply stores them in their group
    // while the Default set is shown.
    void presetEditsSurviveASwitch()
    {
        SettingsPanel &p = panel();
        c<QAbstractButton>(p, "capture-chain-slot-2")->click();
        QCOMPARE(p.shownChainSlot(), 2);
        QVERIFY(test::rowLabelled(&p, QStringLiteral("复制什么")));
        // A different list from `capture-copy-what`, which belongs to the Default set.
        // `isVisibleTo` is used because the panel itself is never shown in this test, and
        // `isVisible()` would be false for all its children.
        auto *copyWhat = c<QComboBox>(p, "capture-preset-copy-what");
        QVERIFY(copyWhat->isVisibleTo(&p));
        copyWhat->setCurrentIndex(3); // leave the clipboard alone
        c<ui::Switch>(p, "capture-after-pin")->setChecked(true);
        c<QLineEdit>(p, "capture-external-args")->setText(QStringLiteral("--preset two"));
        c<QAbstractButton>(p, "capture-chain-slot-0")->click();
        QVERIFY(!copyWhat->isVisibleTo(&p));
        // The switch is shared by the sets. Back on Default it must show the configured value
        // again and not the edit just made for preset 2.
        QCOMPARE(c<ui::Switch>(p, "capture-after-pin")->isChecked(), ConfigManager::instance().pinAfterCapture());
        c<QAbstractButton>(p, "capture-chain-slot-2")->click();
        QVERIFY(c<ui::Switch>(p, "capture-after-pin")->isChecked());
        QCOMPARE(c<QLineEdit>(p, "capture-external-args")->text(), QStringLiteral("--preset two"));
        // Apply runs while the controls show Default, so the values of preset 2 have to come from
        // what the panel kept when the sets were switched. Reading the visible controls would
        // store the wrong set.
        c<QAbstractButton>(p, "capture-chain-slot-0")->click();
        p.onApplyClicked();
        QCOMPARE(test::fileValue(QStringLiteral("capturePreset2/pin")).toString(), QStringLiteral("true"));
        QCOMPARE(test::fileValue(QStringLiteral("capturePreset2/clipboard")).toString(), QStringLiteral("none"));
        QCOMPARE(test::fileValue(QStringLiteral("capturePreset2/externalArgs")).toString(), QStringLiteral("--preset two"));
        QCOMPARE(ConfigManager::instance().capturePreset(2).pin, true);
        // Apply wrote to the configuration, which outlives the panel, so the preset goes back to a
        // default-constructed one for the tests that follow.
        ConfigManager::instance().setCapturePreset(2, postcapture::Preset{});
    }

    // Choosing the upload link while upload is off asks first: declined, the list
    // goes back to the image; confirmed, upload is on.
    void linkAsksBeforeUploading()
    {
        SettingsPanel &p = panel();
        auto *upload = c<ui::Switch>(p, "capture-after-upload");
        auto *what = c<QComboBox>(p, "capture-copy-what");
        c<ui::Switch>(p, "capture-copy-after")->setChecked(true);
        upload->setChecked(false);
        what->setCurrentIndex(0);
        p.switchChainSlot(1); // the list belongs to the Default set: it switches back
        bool asked = false;
        // `asked` becomes true once the dialog has been answered. It is checked right after the
        // index changes, so the question has to be put and settled inside `setCurrentIndex`.
        test::answerNextDialog(false, &asked);
        what->setCurrentIndex(1);
        QVERIFY(asked);
        QCOMPARE(p.shownChainSlot(), 0);
        QVERIFY(!upload->isChecked());
        // Compares the entry's data and not its index or caption, which ties the check to the
        // meaning of the choice.
        QCOMPARE(what->currentData().toString(), QStringLiteral("image"));

        // Without this reset the `true` left from the first question would satisfy the next check
        // even if no dialog came up.
        asked = false;
        test::answerNextDialog(true, &asked);
        // Index 1 is a real change again only because the refusal put the list back on 0; setting
        // a combo box to its current index emits nothing.
        what->setCurrentIndex(1);
        QVERIFY(asked);
        QVERIFY(upload->isChecked());
        QCOMPARE(what->currentData().toString(), QStringLiteral("link"));
        // Turning upload off puts the list back on the image, without asking.
        upload->setChecked(false);
        QCOMPARE(what->currentData().toString(), QStringLiteral("image"));
        // The recognised text turns recognition on without asking.
        what->setCurrentIndex(2);
        QVERIFY(c<ui::Switch>(p, "capture-after-ocr")->isChecked());
    }

    // Saving gates the folder and program actions, which keep their states.
    void savingGatesTheFileActions()
    {
        SettingsPanel &p = panel();
        auto *save = c<ui::Switch>(p, "capture-save-after");
        auto *external = c<ui::Switch>(p, "capture-after-external");
        auto *program = c<QLineEdit>(p, "capture-external-program");
        // The program field is enabled only when saving and the program action are both on. The
        // test walks through on/on (enabled), off/on (disabled), on/on again, then on/off
        // (disabled).
        save->setChecked(true);
        external->setChecked(true);
        QVERIFY(program->isEnabled());
        save->setChecked(false);
        QVERIFY(!c<ui::Switch>(p, "capture-after-open-folder")->isEnabled());
        QVERIFY(!external->isEnabled());
        // Disabled but still checked: this is what lets the field come back below when saving is
        // turned on, with no need to set the action again.
        QVERIFY(external->isChecked());
        QVERIFY(!program->isEnabled());
        QVERIFY(!c<QLineEdit>(p, "capture-external-args")->isEnabled());
        save->setChecked(true);
        QVERIFY(program->isEnabled());
        external->setChecked(false);
        QVERIFY(!program->isEnabled());
    }

    void s3Preview_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("publicBase");
        QTest::addColumn<bool>("pathStyle");
        QTest::addColumn<bool>("https");
        QTest::addColumn<QString>("shown");
        const QString hint = QStringLiteral("填完 Endpoint 和 Bucket 后这里会显示链接预览");
        const QString looks = QStringLiteral("链接会长这样：");
        QTest::newRow("no bucket") << "s3.example.com" << "" << "" << "" << false << true << hint;
        // A public address does not replace the endpoint: with the endpoint empty the hint stays.
        QTest::newRow("no endpoint, public url") << "" << "shots" << "" << "https://cdn.example.com" << false << true << hint;
        // The spaces around the endpoint are trimmed and the bucket becomes the first part of the
        // host name. The expected file name is a fixed sample in all rows, so the result does not
        // depend on the day of the run.
        QTest::newRow("virtual host") << " s3.example.com " << "shots" << "" << "" << false << true
                                      << looks + "https://shots.s3.example.com/Vorpix_2026-08-21.png";
        // Path style moves the bucket from the host into the path, and the port is kept. The outer
        // slashes of the prefix are dropped, so `/a/b/` gives `shots/a/b/` and no empty segments.
        QTest::newRow("path style over http, prefix with slashes")
            << "127.0.0.1:9000" << "shots" << "/a/b/" << "" << true << false
            << looks + "http://127.0.0.1:9000/shots/a/b/Vorpix_2026-08-21.png";
        // The public address takes the place of scheme, host and bucket, so `shots` does not
        // appear in the link. Both trailing slashes go, leaving a single one before the file name.
        QTest::newRow("public url with two slashes") << "s3.example.com" << "shots" << "" << "https://cdn.example.com//"
                                                     << false << true << looks + "https://cdn.example.com/Vorpix_2026-08-21.png";
        // Percent-encoding works on UTF-8 bytes: each of the two Chinese characters becomes three
        // escapes, and the space becomes `%20`, not a plus sign.
        QTest::newRow("encoded prefix") << "s3.example.com" << "shots" << "截图 x" << "" << false << true
                                        << looks + "https://shots.s3.example.com/%E6%88%AA%E5%9B%BE%20x/Vorpix_2026-08-21.png";
    }
    void s3Preview()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, bucket);
        QFETCH(QString, prefix);
        QFETCH(QString, publicBase);
        QFETCH(bool, pathStyle);
        QFETCH(bool, https);
        QFETCH(QString, shown);
        SettingsPanel &p = panel();
        c<QLineEdit>(p, "upload-endpoint")->setText(endpoint);
        c<QLineEdit>(p, "upload-bucket")->setText(bucket);
        c<QLineEdit>(p, "upload-prefix")->setText(prefix);
        c<QLineEdit>(p, "upload-public-base-url")->setText(publicBase);
        c<QCheckBox>(p, "upload-path-style")->setChecked(pathStyle);
        c<QCheckBox>(p, "upload-https")->setChecked(https);
        QLabel *preview = nullptr;
        // The object name `HintLabel` is not unique, so the label is picked by the start of its
        // text: the link sentence or the request to fill in the fields. The search comes after the
        // fields are filled.
        for (QLabel *l : c<QCheckBox>(p, "upload-https")->parentWidget()->findChildren<QLabel *>(QStringLiteral("HintLabel")))
            if (l->text().startsWith(looks()) || l->text().startsWith(QStringLiteral("填完")))
                preview = l;
        QVERIFY(preview);
        QCOMPARE(preview->text(), shown);
        // The region and the keys do not change the link.
        c<QLineEdit>(p, "upload-region")->setText(QStringLiteral("auto"));
        c<QLineEdit>(p, "upload-access-key")->setText(QStringLiteral("AKIA"));
        QCOMPARE(preview->text(), shown);
    }

    // The engine card follows the installer: its progress, and a folder install
    // driven through the card that leaves an engine the next recognition uses.
    void ocrEngineCard()
    {
        // An empty program folder and an empty engine path make sure no engine is found at the
        // start. Both are set before `panel()`, so the card is built in the "not installed" state.
        QTemporaryDir program;
        LocalOcrEngine::setProgramDir(program.path());
        LocalOcrEngine::instance().setEnginePath(QString());
        SettingsPanel &p = panel();
        auto *main = c<QPushButton>(p, "ocr-engine-download");
        auto *uninstall = c<QPushButton>(p, "ocr-engine-uninstall");
        auto *bar = c<QProgressBar>(p, "ocr-engine-progress");
        QCOMPARE(main->text(), QStringLiteral("下载引擎"));
        QVERIFY(!uninstall->isVisibleTo(&p));
        // Without the key that checks the engine list, a download could only fail: the
        // button is not offered, and the card says what would make it work.
        QVERIFY(ConfigManager::instance().ocrEnginePublicKey().isEmpty());
        QVERIFY(!main->isVisibleTo(&p));
        const QLabel *hint = nullptr;
        for (QLabel *l : main->parentWidget()->findChildren<QLabel *>(QStringLiteral("HintLabel")))
            hint = l;
        QVERIFY(hint && hint->text().contains(QStringLiteral("ocr/enginePublicKey")));
        // Setting the key does not update the card by itself here; the test calls
        // `refreshOcrEngineUi()` to make it read the configuration again.
        ConfigManager::instance().setOcrEnginePublicKey(QStringLiteral("RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3"));
        p.refreshOcrEngineUi();
        QVERIFY(main->isVisibleTo(&p));
        QVERIFY(!hint->text().contains(QStringLiteral("ocr/enginePublicKey")));

        OcrEngineInstaller &installer = OcrEngineInstaller::instance();
        // The signal is emitted by hand, so nothing is downloaded. Its arguments are files done,
        // files in total, bytes done and bytes in total.
        Q_EMIT installer.progress(3, 7, 52428800, 95420416);
        // The bar follows bytes, not files: 52428800 of 95420416 is 54.9 percent, cut to 54, while
        // 3 of 7 files would give 42. In the text the same bytes are divided by 1048576, giving
        // 50.0 and 91.0 MB.
        QCOMPARE(bar->value(), 54);
        const QLabel *status = nullptr;
        for (QLabel *l : main->parentWidget()->findChildren<QLabel *>(QStringLiteral("HintLabel")))
            status = l;
        QVERIFY(status);
        QCOMPARE(status->text(), QStringLiteral("正在下载引擎… 3/7 个文件 · 50.0 / 91.0 MB"));
        // With totals of zero there is no percentage to compute: the bar keeps its 54 and only the
        // text changes.
        Q_EMIT installer.progress(0, 0, 0, 0);
        QCOMPARE(bar->value(), 54);
        QCOMPARE(status->text(), QStringLiteral("正在下载引擎… 0/0 个文件 · 0.0 / 0.0 MB"));

        // A prepared engine folder, chosen through the card's folder button.
        QTemporaryDir prepared;
        // The prepared folder has a `models` directory beside the engine binary. The rights are
        // set explicitly below, so the copy can be run whatever mode its source has.
        QVERIFY(QDir().mkpath(prepared.filePath(QStringLiteral("models"))));
        QVERIFY(QFile::copy(QStringLiteral(VORPIX_OCR_ENGINE), prepared.filePath(QStringLiteral("vorpix-ocr"))));
        QVERIFY(QFile::setPermissions(prepared.filePath(QStringLiteral("vorpix-ocr")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        bool chosen = false, confirmed = false;
        // Two dialogs follow the click, first the folder chooser and then the message that the
        // engine is installed, so both answers are arranged beforehand and in that order.
        test::chooseFolderInNextDialog(prepared.path(), &chosen);
        test::answerNextDialog(true, &confirmed); // "引擎已安装…"
        c<QPushButton>(p, "ocr-engine-folder")->click();
        QVERIFY(chosen);
        // The folder is chosen within the click, but the closing message may come later, so this
        // check keeps the event loop running until it has been answered.
        QTRY_VERIFY(confirmed);
        QVERIFY(OcrEngineInstaller::isInstalled());
        // Only the start of the text is compared, because the size of the installation follows it.
        QVERIFY2(status->text().startsWith(QStringLiteral("已安装 · 本地识别引擎 v0.2.0（基于 Tesseract，用系统的中英文语言数据）· 占用 ")), qPrintable(status->text()));
        QCOMPARE(main->text(), QStringLiteral("重新下载"));
        QVERIFY(uninstall->isVisibleTo(&p) && uninstall->isEnabled());

        // The next recognition runs the installed engine.
        QImage image(720, 140, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is turned into a pixmap; painting
            // has to be finished by then.
            QPainter painter(&image);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(56);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(30, 95), QStringLiteral("HELLO 123"));
        }
        // Checked before recognising, so that a correct text below cannot come from an engine
        // found somewhere else.
        QVERIFY(LocalOcrEngine::instance().findEngine().startsWith(OcrEngineInstaller::installDir()));
        QString text, error;
        bool done = false;
        // Either callback sets `done`, so an error ends the wait at once and then fails the text
        // comparison instead of running into the timeout. The callbacks hold references to locals,
        // which is why the test waits here.
        LocalOcrEngine::instance().recognize(
            QPixmap::fromImage(image), [&](const QString &t, const QList<LocalOcrEngine::Box> &) { text = t, done = true; },
            [&](const QString &e) { error = e, done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, test::scaledMs(60000));
        QCOMPARE(text, QStringLiteral("HELLO 123"));
        // Recognition is shut down before the uninstall, so the test has finished with the engine
        // before its files are removed.
        LocalOcrEngine::instance().shutdown();

        // Uninstalling asks, then the card is back to "not installed".
        test::answerNextDialog(true);
        uninstall->click();
        QVERIFY(!OcrEngineInstaller::isInstalled());
        QCOMPARE(main->text(), QStringLiteral("下载引擎"));
        // The program folder is global state and points to a temporary directory that is deleted
        // when this function returns.
        LocalOcrEngine::setProgramDir(QString());
    }

    // The engine card says which engine is there when the page comes up: an engine of
    // the user's that appeared meanwhile (copied into the data folder) is the one it
    // names, not the one installed with the program.
    void ocrCardReadsTheEngineWhenShown()
    {
        // Yields true only if all three steps succeed. `QFile::copy` does not overwrite, so
        // placing an engine where one already exists gives false and fails the caller's check.
        const auto placeEngine = [](const QString &folder) {
            return QDir().mkpath(folder) && QFile::copy(QStringLiteral(VORPIX_OCR_ENGINE), folder + QStringLiteral("/vorpix-ocr"))
                   && QFile::setPermissions(folder + QStringLiteral("/vorpix-ocr"),
                                            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        QTemporaryDir program;
        // The engine that comes with the program lies in an `ocr` folder below the program folder,
        // whereas the user's engine goes directly into `installDir()`.
        QVERIFY(placeEngine(program.filePath(QStringLiteral("ocr"))));
        LocalOcrEngine::setProgramDir(program.path());
        // A guard is used because a failing `QVERIFY` returns at once and would skip code at the
        // end. It is declared after `program` and so runs first, resetting the folder before the
        // temporary directory is deleted.
        const auto restore = qScopeGuard([] {
            QDir(OcrEngineInstaller::installDir()).removeRecursively();
            LocalOcrEngine::setProgramDir(QString());
        });
        // The first half only means something without an engine of the user's, since that one
        // would take precedence on the card.
        QVERIFY(!OcrEngineInstaller::hasUserEngine());
        SettingsPanel &p = panel();
        p.show();
        const QLabel *status = nullptr;
        for (QLabel *l : c<QPushButton>(p, "ocr-engine-folder")->parentWidget()->findChildren<QLabel *>(QStringLiteral("HintLabel")))
            status = l;
        QVERIFY(status);
        QVERIFY2(status->text().contains(QStringLiteral("随 Vorpix 一起安装")), qPrintable(status->text()));

        QVERIFY(placeEngine(OcrEngineInstaller::installDir()));
        // Hiding and showing again is the only trigger given to the card: no refresh is called and
        // no installer signal is sent. The label found earlier is still the one in use.
        p.hide();
        p.show();
        // Two conditions, so that an emptied label would not pass: the old wording is gone and a
        // size is shown for the engine now named.
        QVERIFY2(!status->text().contains(QStringLiteral("随 Vorpix 一起安装")) && status->text().contains(QStringLiteral("占用 ")),
                 qPrintable(status->text()));
        QVERIFY(c<QPushButton>(p, "ocr-engine-uninstall")->isVisibleTo(&p));
        p.hide();
    }

private:
    // The same text as the local `looks` in `s3Preview_data`, which hides this function there. The
    // two must stay equal: `s3Preview` finds its label by this beginning, and would find none for
    // a link if they differed.
    static QString looks() { return QStringLiteral("链接会长这样："); }
};

// The test class is declared in a source file, so its generated meta-object code has to be
// included below, after the class definition; without it the `Q_OBJECT` class would not link.
VORPIX_WIDGET_TEST_MAIN(TestSettingsCapture)
#include "tst_settingscapture.moc"
