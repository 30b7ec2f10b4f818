#include "ai/access/aiformkit.h"
#include "accesstest.h"
#include "widgets/button.h"
#include "widgettest.h"

#include <QLineEdit>

using namespace vorpix;
using namespace vorpix::aiaccess;
using aiprofile::LimitSource;

Q_DECLARE_METATYPE(std::optional<aiprofile::LimitSource>)

namespace {

const QString kBullets(8, QChar(0x2022));

// The colour of a line edit's border, halfway down its left edge.
QColor leftBorder(QLineEdit &edit)
{
    const QImage image = edit.grab().toImage();
    return image.pixelColor(0, image.height() / 2);
}

// Glyph edges are blended: a channel may be off by a step or two.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

class TestAiFormKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { test::useTheme(false); }

    void maskKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QString() << kBullets;
        QTest::newRow("8") << QStringLiteral("abcdefgh") << kBullets;
        QTest::newRow("9") << QStringLiteral("abcdefghi") << kBullets;
        QTest::newRow("12") << QStringLiteral("sk-123456789") << kBullets;
        QTest::newRow("19") << QStringLiteral("sk-abcdefghijklmnop") << kBullets;
        QTest::newRow("20") << QStringLiteral("sk-abcdefghijklmnopq") << QStringLiteral("sk-a") + kBullets + QStringLiteral("nopq");
        QTest::newRow("51") << QStringLiteral("sk-proj-") + QString(39, u'x') + QStringLiteral("1234")
                           << QStringLiteral("sk-p") + kBullets + QStringLiteral("1234");
    }
    void maskKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, shown);
        QCOMPARE(aiaccess::maskKey(key), shown);
    }

    void shortTokens_data()
    {
        QTest::addColumn<quint32>("tokens");
        QTest::addColumn<QString>("text");
        const std::pair<quint32, const char *> rows[] = {
            {0, "0"},           {999, "999"},         {1000, "1K"},       {1499, "1K"},      {1500, "2K"},
            {128000, "128K"},   {999499, "999K"},     {999500, "1000K"},  {1000000, "1M"},   {1048576, "1049K"},
            {2000000, "2M"},    {2500000, "2500K"},   {3000000, "3M"},    {4294967295U, "4294967K"},
        };
        for (const auto &[tokens, text] : rows)
            QTest::addRow("%u", tokens) << tokens << QString::fromLatin1(text);
    }
    void shortTokens()
    {
        QFETCH(quint32, tokens);
        QFETCH(QString, text);
        QCOMPARE(aiaccess::shortTokens(tokens), text);
    }

    void protocolTexts_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::newRow("anthropic") << "anthropic" << "Anthropic" << int(ui::Tone::Ai);
        QTest::newRow("capital A is not") << "Anthropic" << "OpenAI 兼容" << int(ui::Tone::Info);
        QTest::newRow("openai") << "openai" << "OpenAI 兼容" << int(ui::Tone::Info);
        QTest::newRow("custom") << "custom" << "OpenAI 兼容" << int(ui::Tone::Info);
        QTest::newRow("empty") << "" << "OpenAI 兼容" << int(ui::Tone::Info);
    }
    void protocolTexts()
    {
        QFETCH(QString, provider);
        QFETCH(QString, text);
        QFETCH(int, tone);
        QCOMPARE(protocolText(provider), text);
        QCOMPARE(int(protocolTone(provider)), tone);
    }

    void limitSources_data()
    {
        QTest::addColumn<std::optional<LimitSource>>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::newRow("none") << std::optional<LimitSource>() << "未知" << int(ui::Tone::Neutral);
        QTest::newRow("user") << std::optional(LimitSource::User) << "手动" << int(ui::Tone::Brand);
        QTest::newRow("endpoint") << std::optional(LimitSource::Endpoint) << "端点上报" << int(ui::Tone::Success);
        QTest::newRow("preset is neutral") << std::optional(LimitSource::Preset) << "预置 · 可能过时" << int(ui::Tone::Neutral);
        QTest::newRow("outside") << std::optional(LimitSource(7)) << "未知" << int(ui::Tone::Neutral);
    }
    void limitSources()
    {
        QFETCH(std::optional<LimitSource>, source);
        QFETCH(QString, text);
        QFETCH(int, tone);
        QCOMPARE(limitSourceText(source), text);
        QCOMPARE(int(limitSourceTone(source)), tone);
    }

    // The mark shows as the danger border of the form style, and goes again.
    void fieldErrorDrawsTheBorder()
    {
        QWidget host;
        host.setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #123456; background: white; }") + formQss());
        auto *edit = new QLineEdit(&host);
        edit->resize(120, 30);
        host.show();
        QCOMPARE(leftBorder(*edit), QColor(0x12, 0x34, 0x56));
        setFieldError(edit, true);
        QCOMPARE(leftBorder(*edit), ui::Light::Danger);
        setFieldError(edit, true);
        QVERIFY(edit->property("aiError").toBool());
        setFieldError(edit, false);
        QCOMPARE(leftBorder(*edit), QColor(0x12, 0x34, 0x56));
        setFieldError(nullptr, true); // ignored
    }

    void fieldFixActions()
    {
        QWidget host;
        auto *fix = new FieldFix(&host);
        host.show();
        QVERIFY(fix->isHidden());
        fix->show(FieldFix::Danger, QStringLiteral("<b>404</b>"));
        QPointer<QWidget> first(new ui::Button(QStringLiteral("改用这个地址"), ui::Button::Variant::Primary));
        QPointer<QWidget> second(new ui::Button(QStringLiteral("恢复预置地址"), ui::Button::Variant::Primary));
        fix->addAction(first);
        fix->addAction(second);
        QVERIFY(fix->isVisible());
        QCOMPARE(fix->actionCount(), 2);
        QCOMPARE(first->parentWidget(), fix);
        QVERIFY(first->isVisible() && second->isVisible());
        QCOMPARE(accesstest::shown(fix->textLabel()), QStringLiteral("404"));

        fix->show(FieldFix::Warning, QStringLiteral("again"));
        QCOMPARE(fix->actionCount(), 0);
        QTRY_VERIFY(!first && !second);

        fix->addAction(new ui::Button(QStringLiteral("x"), ui::Button::Variant::Default));
        fix->clear();
        QVERIFY(fix->isHidden());
        QVERIFY(fix->textLabel()->text().isEmpty());
        QCOMPARE(fix->actionCount(), 0);
        QCOMPARE(fix->tone(), FieldFix::Warning);
        fix->refreshTheme();
        QVERIFY(fix->styleSheet().contains(ui::Light::Warning.name()));
    }

    // A theme switch restyles a visible hint at once: border, tint, text and icon.
    void fieldFixFollowsTheTheme()
    {
        QWidget host;
        auto *fix = new FieldFix(&host);
        host.show();
        fix->show(FieldFix::Danger, QStringLiteral("x"));
        QVERIFY(fix->styleSheet().contains(QStringLiteral("border: 1px solid %1").arg(ui::Light::Danger.name())));
        QVERIFY(fix->styleSheet().contains(ui::rgba(ui::withAlpha(ui::Light::Danger, 28))));
        QCOMPARE(ui::rgba(ui::withAlpha(ui::Light::Danger, 28)), QStringLiteral("rgba(192,41,46,0.110)"));
        QVERIFY(near(test::mostOpaque(fix->iconLabel()->pixmap().toImage()), ui::Light::Danger));
        test::useTheme(true);
        QVERIFY(fix->styleSheet().contains(QStringLiteral("border: 1px solid %1").arg(ui::Color::Danger.name())));
        QVERIFY(fix->styleSheet().contains(QStringLiteral("color: %1").arg(ui::Color::TextSecondary.name())));
        QVERIFY(near(test::mostOpaque(fix->iconLabel()->pixmap().toImage()), ui::Color::Danger));
        QVERIFY(!near(ui::Color::DangerV2, ui::Light::Danger));
    }

    void dialogSheetEndsWithTheFormSheet()
    {
        const QString sheet = dialogQss(QStringLiteral("AiServiceDialog"));
        QVERIFY(sheet.startsWith(QStringLiteral("QDialog#AiServiceDialog { background: #ffffff; border: 1px solid #e4dfd6; }")));
        QVERIFY(sheet.endsWith(formQss()));
    }
};

VORPIX_WIDGET_TEST_MAIN(TestAiFormKit)
#include "tst_aiformkit.moc"
