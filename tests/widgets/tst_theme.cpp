/*
 * Checks the theme's colours, the style sheet text built from them and the chevron pictures,
 * mostly by comparing exact values. Tests start in light through init(), and where the dark side
 * matters they switch with test::useTheme(true) and read again, so the theme in effect is state
 * that the tests share. roleColours() and tokens() run once per row of their data functions. The
 * token table restates as text many colours that other tests compare as QColor, so a changed
 * colour may have to be changed in several places here. The chevron test works on real files in a
 * temporary cache folder.
 */
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"
#include "widgettest.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vorpix;
using namespace vorpix::ui;

class TestTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and before each data row, so a test may end in
    // dark without switching back.
    void init() { test::useTheme(false); }

    void roleColours_data()
    {
        // The role travels as an int and not as a Role, so that the last rows can carry numbers
        // that no enumerator has.
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");
        QTest::newRow("BrandFill") << int(Role::BrandFill) << QColor(0xF0, 0x7A, 0x1F) << QColor(0xF0, 0x7A, 0x1F);
        QTest::newRow("Danger") << int(Role::Danger) << QColor(0xC0, 0x29, 0x2E) << QColor(0xF4, 0x7C, 0x7F);
        // The light value alone can't tell these two roles apart. Only the dark one shows a
        // mix-up: #2f2a21 here against #131009 for the sunken surface.
        QTest::newRow("SurfaceOverlay shares light with SurfaceSunken")
            << int(Role::SurfaceOverlay) << QColor(0xF1, 0xED, 0xE6) << QColor(0x2F, 0x2A, 0x21);
        // White in light for both roles, so again the dark value decides: #2c2820 here, #26221a
        // for the raised surface.
        QTest::newRow("SurfaceGlass shares light with SurfaceRaised")
            << int(Role::SurfaceGlass) << QColor(0xFF, 0xFF, 0xFF) << QColor(0x2C, 0x28, 0x20);
        QTest::newRow("BrandHover") << int(Role::BrandHover) << QColor(0xD9, 0x85, 0x2F) << QColor(0xFF, 0x9F, 0x45);
        // Alpha is part of the comparison. The same edge appears in the token table as a fraction:
        // 82 / 255 = 0.322 in light and 97 / 255 = 0.380 in dark.
        QTest::newRow("AccentEdge translucent")
            << int(Role::AccentEdge) << QColor(0xD6, 0x6A, 0x08, 82) << QColor(0xFF, 0x92, 0x27, 97);
        QTest::newRow("BrandFillDeep") << int(Role::BrandFillDeep) << QColor(0xD3, 0x5A, 0x0C)
                                       << QColor(0xD3, 0x5A, 0x0C);
        // A number outside the enumeration gives one fixed colour in both themes, so a bad cast
        // neither reads past a table nor follows the theme.
        QTest::newRow("outside the enumeration") << 999 << QColor(0xF0, 0xEB, 0xE3) << QColor(0xF0, 0xEB, 0xE3);
        QTest::newRow("negative") << -1 << QColor(0xF0, 0xEB, 0xE3) << QColor(0xF0, 0xEB, 0xE3);
    }
    void roleColours()
    {
        QFETCH(int, role);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        // The light value has to be read first, because the switch to dark below stays in force
        // until the next init().
        QCOMPARE(c(Role(role)), light);
        test::useTheme(true);
        QCOMPARE(c(Role(role)), dark);
    }

    void rgbaText()
    {
        // Alpha is written as a fraction of 255 with three decimals: 36 / 255 = 0.1412 gives
        // 0.141, and 18 / 255 = 0.0706 gives 0.071.
        QCOMPARE(rgba(QColor(0xFF, 0x92, 0x27, 36)), QStringLiteral("rgba(255,146,39,0.141)"));
        QCOMPARE(rgba(QColor(0x1C, 0x18, 0x14, 18)), QStringLiteral("rgba(28,24,20,0.071)"));
        // An opaque colour keeps the same form, with 1.000 as its alpha, and is not shortened to
        // rgb().
        QCOMPARE(rgba(QColor(1, 2, 3)), QStringLiteral("rgba(1,2,3,1.000)"));
    }

    void colourFunctions()
    {
        // The text colour depends on the fill behind it: dark text on the default brand fill and
        // on white, light text on the danger red and on black.
        QCOMPARE(onBrandText(), QColor(0x17, 0x14, 0x0F));
        QCOMPARE(onBrandText(QColor(0xC0, 0x29, 0x2E)), QColor(0xFF, 0xF8, 0xF0));
        QCOMPARE(onBrandText(QColor(0xFF, 0xFF, 0xFF)), QColor(0x17, 0x14, 0x0F));
        QCOMPARE(onBrandText(QColor(0, 0, 0)), QColor(0xFF, 0xF8, 0xF0));

        const QColor base(10, 20, 30, 100);
        // An opaque top layer hides the base completely, so nothing of the base or of its alpha of
        // 100 is left.
        QCOMPARE(blendOver(base, QColor(200, 100, 50)), QColor(200, 100, 50));
        // A fully transparent top layer gives back the base colour, but opaque: the base's own
        // alpha of 100 is dropped.
        QCOMPARE(blendOver(base, QColor(200, 100, 50, 0)), QColor(10, 20, 30));
        // 0.5 × 255 + 0.5 × 0, rounded half away from zero; alpha 128 is 0.50196.
        QCOMPARE(blendOver(QColor(0, 0, 0), QColor(255, 255, 255, 128)), QColor(128, 128, 128));
        // Both layers are translucent here and the result is still opaque, so callers can use it
        // as a solid fill.
        QVERIFY(blendOver(base, QColor(200, 100, 50, 77)).alpha() == 255);

        QCOMPARE(soft(Role::Danger), QColor(0xFB, 0xEA, 0xEA));
        // The soft form of BrandText is the colour that the @accentSoft@ token writes as
        // rgba(255,242,226,1.000).
        QCOMPARE(soft(Role::BrandText), QColor(0xFF, 0xF2, 0xE2));
        QColor border = c(Role::Border);
        border.setAlpha(36);
        // Border has no soft colour of its own to expect here, just its role colour with the alpha
        // set to 36.
        QCOMPARE(soft(Role::Border), border);

        // These alphas are the source of the token texts: 15 / 255 = 0.059 for hover and 26 / 255
        // = 0.102 for active.
        QCOMPARE(hoverOverlay(), QColor(0x1C, 0x18, 0x14, 15));
        QCOMPARE(activeOverlay(), QColor(0x1C, 0x18, 0x14, 26));
        // name() leaves the alpha out, so just red, green and blue are compared.
        QCOMPARE(borderStrong().name(), QStringLiteral("#ccc7bf"));
        test::useTheme(true);
        QCOMPARE(borderStrong().name(), QStringLiteral("#4b4336"));
        // In dark the soft danger colour is built on the danger fill #e5484d and not on the role's
        // own dark value #f47c7f.
        QCOMPARE(soft(Role::Danger), QColor(0xE5, 0x48, 0x4D, 36));
    }

    void subscriptionFollowsAnnouncedChangesOnly()
    {
        QStringList calls;
        auto *first = new QObject;
        auto *second = new QObject;
        // The callbacks hold calls by reference, so neither subscription may outlive this
        // function. Deleting the owner is what ends one.
        subscribeTheme(first, [&] { calls << QStringLiteral("first"); });
        subscribeTheme(second, [&] { calls << QStringLiteral("second"); });
        // A null owner and an empty callback are both accepted and ignored. Neither leaves a trace
        // in the list compared after the switch to dark.
        subscribeTheme(nullptr, [&] { calls << QStringLiteral("null owner"); });
        subscribeTheme(first, {});
        QVERIFY(calls.isEmpty()); // not called on subscription

        test::useTheme(false); // no change, nothing announced
        QVERIFY(calls.isEmpty());
        test::useTheme(true);
        // Each subscriber is called once per change, in the order of subscription.
        QCOMPARE(calls, QStringList({QStringLiteral("first"), QStringLiteral("second")}));

        // With its owner gone the first callback must not run again, while the second goes on.
        delete first;
        calls.clear();
        test::useTheme(false);
        QCOMPARE(calls, QStringList({QStringLiteral("second")}));
        // The next test may switch the theme, and this callback would then write to a list that no
        // longer exists.
        delete second;
    }

    void wrappedLabelFitting()
    {
        QLabel label(QStringLiteral("一段会换行的说明文字，足够长，可以在窄宽度下折成好几行。"));
        label.setWordWrap(true);
        // Size limits are noted first, so that the two calls with a width of 0 and with no label
        // can be shown to change nothing.
        const QSize before = label.minimumSize();
        const int maxBefore = label.maximumWidth();
        fitWrappedLabelToWidth(&label, 0);
        fitWrappedLabelToWidth(nullptr, 100);
        QCOMPARE(label.minimumSize(), before);
        QCOMPARE(label.maximumWidth(), maxBefore);

        fitWrappedLabelToWidth(&label, 80);
        // The label is resized at once and also capped at that width. The minimum height then
        // follows from heightForWidth(), so the wrapped lines are not cut off.
        QCOMPARE(label.width(), 80);
        QCOMPARE(label.maximumWidth(), 80);
        QCOMPARE(label.minimumHeight(), label.heightForWidth(80));
        QVERIFY(label.minimumHeight() > QFontMetrics(label.font()).height()); // wrapped onto several lines

        // fitWrappedLabel() takes its width in characters, measured by the digit 0 in the label's
        // own font. The expected pixels are therefore computed from that font and not written as a
        // number.
        const int zero = QFontMetrics(label.font()).horizontalAdvance(QLatin1Char('0'));
        fitWrappedLabel(&label, 10);
        QCOMPARE(label.maximumWidth(), 10 * zero);
    }

    void tokens_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        const auto grad = [](const char *a, const char *b) {
            return QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2)")
                .arg(QLatin1String(a), QLatin1String(b));
        };
        // The order of the rows matters: it is compared with the order in which QssTemplate lists
        // its tokens. A new token needs its row at the same position and a higher count below.
        const struct {
            const char *token;
            QString light;
            QString dark;
        } rows[] = {
            {"@surfaceCanvas@", "#f6f3ee", "#17140f"},
            {"@surfaceBase@", "#ffffff", "#1e1a14"},
            {"@surfaceRaised@", "#ffffff", "#26221a"},
            {"@surfaceOverlay@", "#f1ede6", "#2f2a21"},
            {"@surfaceSunken@", "#f1ede6", "#131009"},
            {"@surfaceGlass@", "#ffffff", "#2c2820"},
            {"@border@", "#e4dfd6", "#3a342a"},
            {"@borderSubtle@", "rgba(28,24,20,0.071)", "rgba(255,248,235,0.071)"},
            {"@borderStrong@", "#ccc7bf", "#4b4336"},
            {"@textPrimary@", "#1c1814", "#f0ebe3"},
            {"@textSecondary@", "#6b6255", "#b5ac9c"},
            {"@textDisabled@", "#b8b0a2", "#58513f"},
            {"@onBrand@", "#fff8f0", "#fff8f0"},
            {"@onBrandStrong@", "#17140f", "#17140f"},
            {"@accentSoft@", "rgba(255,242,226,1.000)", "rgba(255,146,39,0.141)"},
            {"@accentEdge@", "rgba(214,106,8,0.322)", "rgba(255,146,39,0.380)"},
            {"@windowTint@", "#fbeee1", "#110e0a"},
            {"@sheetCanvas@", "#fcfaf7", "#1a1611"},
            {"@brandFill@", "#f07a1f", "#f07a1f"},
            {"@brandFillDeep@", "#d35a0c", "#d35a0c"},
            {"@brandText@", "#b6520c", "#ff9f45"},
            {"@brandGradient@", grad("#ffa53d", "#f0701a"), grad("#ff9f45", "#e8681a")},
            {"@brandButton@", grad("#f07a1f", "#d35a0c"), grad("#f07a1f", "#d35a0c")},
            {"@danger@", "#c0292e", "#f47c7f"},
            {"@dangerFill@", "#c0292e", "#e5484d"},
            {"@dangerSoft@", "rgba(251,234,234,1.000)", "rgba(229,72,77,0.141)"},
            {"@dangerSoftHover@", "rgba(192,41,46,0.282)", "rgba(244,124,127,0.282)"},
            {"@success@", "#167c3c", "#3fbf56"},
            {"@successSoft@", "rgba(230,244,234,1.000)", "rgba(63,191,86,0.141)"},
            {"@warning@", "#985a04", "#e0a030"},
            {"@onWarning@", "#fff8f0", "#17140f"},
            {"@warningSoft@", "rgba(253,243,224,1.000)", "rgba(224,160,48,0.141)"},
            {"@warningEdge@", "rgba(152,90,4,0.431)", "rgba(224,160,48,0.431)"},
            {"@info@", "#35618e", "#6e9bc4"},
            {"@infoSoft@", "rgba(233,240,247,1.000)", "rgba(110,155,196,0.141)"},
            {"@ai@", "#7a4ca8", "#b98be0"},
            {"@onAi@", "#fff8f0", "#17140f"},
            {"@aiSoft@", "rgba(243,235,250,1.000)", "rgba(185,139,224,0.161)"},
            {"@record@", "#d8342a", "#ff4438"},
            {"@onRecord@", "#fffdfa", "#17140f"},
            {"@hoverOverlay@", "rgba(28,24,20,0.059)", "rgba(255,248,235,0.059)"},
            {"@activeOverlay@", "rgba(28,24,20,0.102)", "rgba(255,248,235,0.102)"},
            {"@scrimWeak@", "rgba(0,0,0,0.141)", "rgba(0,0,0,0.141)"},
            {"@radiusSm@", "4", "4"},
            {"@radiusControl@", "6", "6"},
            {"@radiusCard@", "8", "8"},
            {"@radiusLg@", "10", "10"},
            {"@radiusPanel@", "12", "12"},
            {"@radiusDialog@", "16", "16"},
            {"@radiusPill@", "14", "14"},
            {"@radiusRound@", "999", "999"},
            {"@fontCaption@", "11", "11"},
            {"@fontSmall@", "12", "12"},
            {"@fontBody@", "13", "13"},
            {"@fontMedium@", "14", "14"},
            {"@fontTitle@", "16", "16"},
            {"@fontHeadline@", "20", "20"},
            {"@fontDisplay@", "24", "24"},
            {"@spaceXs@", "4", "4"},
            {"@spaceSm@", "8", "8"},
            {"@spaceMd@", "12", "12"},
            {"@spaceLg@", "16", "16"},
            {"@spaceXl@", "24", "24"},
        };
        // QCOMPARE returns on failure, so with a wrong count no row is added at all.
        QCOMPARE(int(std::size(rows)), 63);
        QStringList order;
        for (const auto &row : rows) {
            QTest::newRow(row.token) << QString::fromLatin1(row.token) << row.light << row.dark;
            order << QString::fromLatin1(row.token);
        }
        // This ties the table to the template's own list, so a token added, removed or moved on
        // one side alone is noticed.
        QCOMPARE(QssTemplate::tokenNames(), order);
    }
    void tokens()
    {
        QFETCH(QString, token);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        // arg() replaces both %1 marks, so the token stands twice in the text and a fill that
        // stops after the first occurrence fails.
        const QString text = QStringLiteral("a{x:%1;y:%1}").arg(token);
        QCOMPARE(QssTemplate(text).fillTokens(), QStringLiteral("a{x:%1;y:%1}").arg(light));
        test::useTheme(true);
        // The values are taken from the theme in effect when the text is filled, so the same text
        // gives other colours after the switch.
        QCOMPARE(QssTemplate(text).fillTokens(), QStringLiteral("a{x:%1;y:%1}").arg(dark));
    }

    void unknownPlaceholdersStay()
    {
        // @itemPadX@ is not a token and has to come through untouched, for the caller to fill in.
        // @borderSubtle@ and @brandFillDeep@ begin like the shorter @border@ and @brandFill@, so
        // they show that a name is matched up to its closing sign. Sizes are bare numbers, with
        // the px written in the template.
        QssTemplate qss("QPushButton{font-size:@fontBody@px;padding:0 @itemPadX@px;border:1px solid @border@;"
                        "color:@borderSubtle@;background:@brandFillDeep@}");
        QCOMPARE(qss.fillTokens(), QStringLiteral("QPushButton{font-size:13px;padding:0 @itemPadX@px;border:1px solid "
                                                  "#e4dfd6;color:rgba(28,24,20,0.071);background:#d35a0c}"));
        // A leftover sign would mean a misspelt token in the scroll bar's own template.
        QVERIFY(!scrollBarQss().contains(u'@'));
        QVERIFY(scrollBarQss().contains(QStringLiteral("background: #6b6255; border-radius: 4px;")));
    }

    void fragmentSelectors()
    {
        const test::ScopedDataHome home; // chevrons land in a fresh data directory
        // An empty selector falls back to the widget class, while a given one such as #Pick is put
        // before the sub-control.
        QVERIFY(comboArrowQss({}).startsWith(QStringLiteral("QComboBox::drop-down{border:none;width:18px;}")));
        QVERIFY(comboArrowQss(QStringLiteral("#Pick")).contains(QStringLiteral("#Pick::down-arrow{image:url(\"")));
        const QString spin = spinArrowQss({}, false);
        QVERIFY(spin.startsWith(QStringLiteral("QAbstractSpinBox{padding-right:24px;}")));
        QVERIFY(spin.contains(QStringLiteral("background:rgba(28,24,20,0.059);border-radius:4px;")));
        QVERIFY(spin.contains(QStringLiteral("/chevron_up_dim_light@56.png")));
        // The second argument chooses the dark values although light is in effect, so the overlay
        // here is not the one of the current theme.
        QVERIFY(spinArrowQss({}, true).contains(QStringLiteral("rgba(255,248,235,0.059)")));
        const QString sort = sortIndicatorQss({});
        // Unlike the two functions above, this one has no default class: with an empty selector
        // the rule begins at the sub-control.
        QVERIFY(sort.startsWith(QStringLiteral("::down-arrow{")));
        QVERIFY(sort.indexOf(QStringLiteral("::down-arrow")) < sort.indexOf(QStringLiteral("::up-arrow")));
        QCOMPARE(brandButtonQss(),
                 QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #f07a1f, stop:1 #d35a0c)"));
    }

    // Drawn once into the cache folder, never into the data folder.
    void chevronAssetsAreDrawnOnce()
    {
        const test::ScopedDataHome home;
        QTemporaryDir cache;
        // The variable has to be set before the cache location is asked for. The folder is
        // declared first, so it is destroyed after cacheHome.
        const test::ScopedEnv cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        // The data folder exists from the start, so the listing at the end looks into a real
        // folder and is not empty for want of one.
        QVERIFY(QDir().mkpath(Application::dataPath()));
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // Stops the test where the variable has no effect on the cache location, before any
        // picture is asked for.
        QVERIFY(folder.startsWith(cache.path()));
        const QString down = chevronDownAsset(true, false); // dark while light is in effect
        QCOMPARE(down, folder + QStringLiteral("/chevron_dark@56.png"));
        QImage image(down);
        QCOMPARE(image.size(), QSize(56, 56));
        // The normal chevron has the secondary text colour of its theme, here the dark #b5ac9c.
        // The dim one on the next line has the disabled text colour, light #b8b0a2.
        QVERIFY(hasOpaquePixel(image, QColor(0xB5, 0xAC, 0x9C)));
        QVERIFY(hasOpaquePixel(QImage(chevronDownAsset(false, true)), QColor(0xB8, 0xB0, 0xA2)));
        // Without a chosen theme the picture follows the one in effect, which is light here.
        QCOMPARE(chevronDownAsset(std::nullopt, false), folder + QStringLiteral("/chevron_light@56.png"));

        // The up chevron is the down one flipped.
        const QString up = chevronUpAsset(true, false);
        QCOMPARE(up, folder + QStringLiteral("/chevron_up_dark@56.png"));
        // QImage compares formats as well as pixels, so both sides are brought to the same format
        // first.
        QCOMPARE(QImage(up).convertToFormat(QImage::Format_ARGB32),
                 image.mirrored(false, true).convertToFormat(QImage::Format_ARGB32));

        // An existing file is reused as it is; a deleted one is drawn again.
        QVERIFY(test::writeFile(up, "left by another build"));
        // With the down chevron gone, the next call shows that an existing up chevron is returned
        // without drawing the down one again.
        QVERIFY(QFile::remove(down));
        QCOMPARE(chevronUpAsset(true, false), up);
        QCOMPARE(test::readFile(up), QByteArray("left by another build"));
        QVERIFY(!QFile::exists(down));
        // The file is looked for on this call too, so a path returned earlier is no promise that
        // the file is still there.
        QCOMPARE(chevronDownAsset(true, false), down);
        QCOMPARE(QImage(down).convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
        QVERIFY(QDir(Application::dataPath()).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
    }

private:
    // QColor's comparison includes alpha, and the colours passed in are opaque, so blended edge
    // pixels don't count. A picture that failed to load has no rows and gives false.
    static bool hasOpaquePixel(const QImage &image, const QColor &color)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == color)
                    return true;
        return false;
    }
};

VORPIX_WIDGET_TEST_MAIN(TestTheme)

#include "tst_theme.moc"
