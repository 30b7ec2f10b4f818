/*
 * Builds a modal dialog that collects one optional sentence and leaves the caller to read it
 * through intent() once the dialog has closed. The constructor lays out title bar, field, preset
 * row and footer; presets only fill the field, while the two footer buttons both accept. Skipping
 * is told apart by m_skipped alone, which intent() checks before it looks at the field. Colours
 * live in one style sheet template that applyTheme() fills in again on each theme change.
 */
#include "widgets/intentdialog.h"

#include "app/application.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorpix {

namespace {

// Rules find their widgets by object name, so the names set in the constructor must match these
// selectors exactly; a mismatch compiles and merely loses the styling. The @ tokens are plain text
// that applyTheme() substitutes.
const char *const kIntentTemplate = R"(
QDialog#IntentDialog { background: @bg; border: 1px solid @border; border-radius: 10px; }
QFrame#IntentBar { background: @raised; border-bottom: 1px solid @border; border-top-left-radius: 10px; border-top-right-radius: 10px; }
QLabel { color: @text2; }
QLabel#IntentBarText { color: @text1; font-size: 13px; }
QLabel#IntentTitle { color: @text1; font-size: 14px; font-weight: normal; }
QLabel#IntentSub { color: @text2; font-size: 11px; }
QToolButton#TitleClose { background: transparent; color: @text2; border: none; font-size: 14px; border-top-right-radius: 10px; }
QToolButton#TitleClose:hover { background: @danger; color: #FFFFFF; }
QLineEdit#IntentEdit { background: @input; color: @text1; border: 1px solid @border; border-radius: 4px; padding: 6px 10px; font-size: 13px; }
QLineEdit#IntentEdit:focus { border-color: @accent; }
QPushButton#PresetBtn { background: transparent; color: @accentText; border: 1px solid @border; border-radius: 12px; padding: 3px 12px; font-size: 11px; }
QPushButton#PresetBtn:hover { background: @tint; border-color: @accent; }
QPushButton#SkipBtn { background: transparent; color: @text2; border: 1px solid @border; border-radius: 4px; padding: 6px 22px; min-width: 64px; font-size: 12px; }
QPushButton#SkipBtn:hover { background: @input; }
QPushButton#PrimaryBtn { background: @pbtn; color: @onbrand; font-weight: bold; border: 1px solid transparent; border-radius: 4px; padding: 6px 22px; min-width: 64px; font-size: 12px; }
QPushButton#PrimaryBtn:hover { background: @phover; }
)";

} // namespace

IntentDialog::IntentDialog(QWidget *parent)
    : ui::FramelessDialog(parent)
{
    setObjectName(QStringLiteral("IntentDialog"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    // The size is fixed, so a further row or longer preset labels must fit these numbers or the
    // numbers must grow with them.
    setFixedSize(460, 258);
    setWindowTitle(tr("AI 智能标注"));

    applyTheme();
    // The sheet holds colours already written out as text, so it has to be rebuilt for a new
    // theme; a repaint alone would show the old ones.
    ui::restyleOnThemeChange(this, [this] { applyTheme(); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(ui::makeDialogTitle(this, QStringLiteral("IntentBar"), QStringLiteral("IntentBarText"),
                                        tr("AI 智能标注"), QSize(46, 36))
                        .bar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(22, 16, 22, 16);
    body->setSpacing(10);
    auto *title = new QLabel(tr("告诉 AI 想重点标什么（可选）"), this);
    title->setObjectName(QStringLiteral("IntentTitle"));
    body->addWidget(title);
    auto *sub = new QLabel(tr("留空或跳过 = 让 AI 自主决定；填入意图 = 针对性标注"), this);
    sub->setObjectName(QStringLiteral("IntentSub"));
    body->addWidget(sub);
    body->addSpacing(2);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("IntentEdit"));
    m_field->setPlaceholderText(tr("例：标出操作步骤 / 框出错误原因 / 只标可点击元素"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumHeight(34);
    body->addWidget(m_field);

    // Each pair is the button's short label and the full sentence that a click puts into the
    // field.
    const std::pair<QString, QString> presets[] = {
        {tr("错误原因"), tr("标出所有错误信息和异常原因")},
        {tr("操作步骤"), tr("按操作流程顺序标出关键步骤")},
        {tr("可点击元素"), tr("只标可点击的按钮和链接")},
        {tr("输入字段"), tr("只标可填写的输入框和表单字段")},
    };
    auto *presetRow = new QHBoxLayout;
    presetRow->setContentsMargins(0, 0, 0, 0);
    presetRow->setSpacing(6);
    for (const auto &[label, text] : presets) {
        auto *preset = new QPushButton(label, this);
        preset->setObjectName(QStringLiteral("PresetBtn"));
        preset->setCursor(Qt::PointingHandCursor);
        // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one
        // would then take Enter away from the start button.
        preset->setAutoDefault(false);
        // The lambda outlives the constructor and the presets array, so it captures its own copy
        // of the sentence rather than a reference into the array.
        const QString sentence = text;
        connect(preset, &QPushButton::clicked, this, [this, sentence] {
            // Replaces whatever was typed and keeps the dialog open; the focus goes back to the
            // field so the sentence can be edited before starting.
            m_field->setText(sentence);
            m_field->setFocus();
        });
        presetRow->addWidget(preset);
    }
    presetRow->addStretch();
    body->addLayout(presetRow);
    root->addLayout(body);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(22, 0, 22, 16);
    footer->setSpacing(8);
    footer->addStretch();
    auto *skip = new QPushButton(tr("跳过"), this);
    skip->setObjectName(QStringLiteral("SkipBtn"));
    skip->setCursor(Qt::PointingHandCursor);
    skip->setAutoDefault(false);
    connect(skip, &QPushButton::clicked, this, [this] {
        // Set before accept(), which emits its signals at once: a slot that calls intent() from
        // there must already see the skip.
        m_skipped = true;
        accept();
    });
    footer->addWidget(skip);
    auto *start = new QPushButton(tr("开始标注"), this);
    start->setObjectName(QStringLiteral("PrimaryBtn"));
    start->setCursor(Qt::PointingHandCursor);
    // Enter in the field presses this button, so typing and confirming needs no mouse.
    start->setDefault(true);
    connect(start, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(start);
    root->addLayout(footer);

    m_field->setFocus();
}

QString IntentDialog::intent() const
{
    // A skip wins over text still in the field. Text made only of spaces trims to an empty string,
    // so the caller sees it exactly as a skip.
    if (m_skipped || !m_field)
        return {};
    return m_field->text().trimmed();
}

void IntentDialog::applyTheme()
{
    const bool dark = Application::isEffectiveDark();
    // A copy, so the shared brand colour keeps its own alpha. 26 of 255 is about 10 % opacity;
    // name() writes #RRGGBB without alpha, which is why the dark tint goes through ui::rgba()
    // below.
    QColor tint = ui::Color::BrandBright;
    tint.setAlpha(26);
    // "@accentText" goes before "@accent", so the longer token is never cut.
    setStyleSheet(ui::replaceTokens(QString::fromUtf8(kIntentTemplate), {
        {"@bg", (dark ? ui::Color::SurfaceBase : ui::Light::SurfaceBase).name()},
        {"@raised", (dark ? ui::Color::SurfaceRaised : ui::Light::SurfaceRaised).name()},
        {"@input", (dark ? ui::Color::SurfaceOverlay : ui::Light::SurfaceBase).name()},
        {"@border", (dark ? ui::Color::Border : ui::Light::Border).name()},
        {"@text1", (dark ? ui::Color::TextPrimary : ui::Light::TextPrimary).name()},
        {"@text2", (dark ? ui::Color::TextSecondary : ui::Light::TextSecondary).name()},
        {"@danger", (dark ? ui::Color::DangerV2 : ui::Light::Danger).name()},
        {"@accentText", (dark ? ui::Color::BrandText : ui::Light::BrandText).name()},
        {"@accent", (dark ? ui::Color::BrandFill : ui::Light::BrandFill).name()},
        {"@pbtn", ui::brandButtonQss()},
        {"@onbrand", ui::onBrandText().name()}, // white on the orange is too faint to read
        {"@tint", dark ? ui::rgba(tint) : ui::Light::BrandTint.name()},
        {"@phover", (dark ? ui::Color::BrandFill : ui::Light::BrandFill).name()},
    }));
}

void IntentDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc leaves m_skipped and the field untouched, so intent() can still return text afterwards;
    // only the dialog's Rejected result tells a cancel from a skip. Other keys go on to QDialog,
    // which handles Enter for the default button.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vorpix
