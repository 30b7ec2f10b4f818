// The Capture group: its skeleton and flow strip with the live summary sentence, the
// saving and naming card, the watermark card, and the load and write of every
// control of the group (the cards themselves are in settingspanel_chain.cpp,
// settingspanel_upload.cpp, settingspanel_recording.cpp and settingspanel_ocr.cpp).
#include "settings/settingspanel.h"

#include "base/pathdisplay.h"

#include "capture/output/capturenaming.h"
#include "config/configmanager.h"
#include "settings/settingsui.h"
#include "settings/settingswrite_p.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/formrow.h"
#include "widgets/iconfactory.h"
#include "widgets/segment.h"
#include "widgets/switch.h"
#include "widgets/theme.h"
#include "widgets/filechooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vorpix {

namespace {

using settingsui::hex6;

} // namespace

// Builds the page of the Capture group: each build function returns its widget with its own
// signals connected, and the layout stacks them in reading order. Stored values arrive later
// through loadCaptureControls, and writeCaptureControls reads the same member pointers back, so a
// control added to a card needs a line in both.
QWidget *SettingsPanel::buildCaptureTab()
{
    auto *root = new QWidget(m_groupParent);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    layout->addWidget(buildFlowStrip());
    layout->addWidget(buildSaveCard());
    layout->addWidget(buildWatermarkCard());
    layout->addWidget(buildBehaviourCard());
    layout->addWidget(buildChainCard());
    layout->addWidget(buildUploadCard());
    layout->addWidget(buildRecordingCard());
    layout->addWidget(buildOcrCard());
    // Runs once the OCR card exists; loadCaptureControls repeats it after the stored engine has
    // been selected.
    refreshOcrEngineUi();
    // Takes up the spare height, so the cards stay at the top at their natural size instead of
    // being stretched.
    layout->addStretch(0);
    return root;
}

// Makes two rows: the fixed pills with a note beside them, and below them the summary label. The
// label is left empty here; refreshFlowSummary writes its sentence from the state of the controls.
QFrame *SettingsPanel::buildFlowStrip()
{
    m_flowStrip = new QFrame;
    m_flowStrip->setObjectName(QStringLiteral("FlowStrip"));
    auto *column = new QVBoxLayout(m_flowStrip);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // QT_TR_NOOP only marks the literals for translation, since a plain array cannot hold
    // translated text. The tr() call in the loop looks them up at run time.
    const struct {
        IconFactory::Kind icon;
        const char *text;
    } steps[] = {{IconFactory::Keyboard, QT_TR_NOOP("按下截图热键")},
                 {IconFactory::Crop, QT_TR_NOOP("框选")},
                 {IconFactory::Pencil, QT_TR_NOOP("标注")},
                 {IconFactory::Copy, QT_TR_NOOP("复制 / 保存")},
                 {IconFactory::Images, QT_TR_NOOP("进历史")}};
    // Drops the labels of any earlier build, so refreshFlowChainIcons works on the icons of this
    // strip only.
    m_flowIcons.clear();
    // The bound must match the number of entries in steps. An arrow goes before each pill but the
    // first, so 5 pills get 4 arrows.
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            auto *arrow = new QLabel(QStringLiteral("→"));
            arrow->setObjectName(QStringLiteral("FlowArrow"));
            row->addWidget(arrow);
        }
        auto *pill = new QFrame;
        pill->setObjectName(QStringLiteral("FlowStep"));
        auto *pillLayout = new QHBoxLayout(pill);
        pillLayout->setContentsMargins(8, 4, 8, 4);
        pillLayout->setSpacing(4);
        auto *icon = new QLabel;
        icon->setFixedSize(13, 13);
        // The icon kind travels with its label as a dynamic property, so the pixmap can be redrawn
        // later without access to the local steps table.
        icon->setProperty("flowIconKind", int(steps[i].icon));
        auto *text = new QLabel(tr(steps[i].text));
        text->setObjectName(QStringLiteral("FlowStepText"));
        pillLayout->addWidget(icon);
        pillLayout->addWidget(text);
        row->addWidget(pill);
        m_flowIcons.append(icon);
    }
    // Up to here the icon labels are blank; this draws their first pixmaps.
    refreshFlowChainIcons();
    row->addStretch(1);
    auto *note = new QLabel(tr("本页配置「复制 / 保存」及之后的每一段"));
    note->setObjectName(QStringLiteral("FlowNote"));
    // Beside the pills of the chain: a longer translation wraps rather than widening the row.
    note->setWordWrap(true);
    row->addWidget(note);
    column->addLayout(row);
    m_flowSummary = new QLabel;
    m_flowSummary->setObjectName(QStringLiteral("HintLabel"));
    m_flowSummary->setWordWrap(true);
    m_flowSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_flowSummary);
    return m_flowStrip;
}

// Redraws the icon of each pill in the secondary text colour as it is at the time of the call. A
// pixmap keeps the colour it was drawn with, so a change of colour shows only after another call.
void SettingsPanel::refreshFlowChainIcons()
{
    const QColor colour = ui::c(ui::Role::TextSecondary);
    // as_const keeps the loop from detaching, and so copying, the Qt container.
    for (QLabel *icon : std::as_const(m_flowIcons)) {
        if (!icon)
            continue;
        // A label without the property gives an invalid QVariant and is skipped; toInt() would
        // otherwise turn it into kind 0 and draw the wrong icon.
        const QVariant kind = icon->property("flowIconKind");
        if (!kind.isValid())
            continue;
        icon->setPixmap(IconFactory::make(IconFactory::Kind(kind.toInt()), colour, 13).pixmap(13, 13));
    }
}

// Builds the sentence from what the controls show now, not from the stored settings, so edits not
// yet written are already described. Clauses are added in a fixed order. With only copying
// switched on, the result lists 框选, 复制到剪贴板 and 进历史. Each control is tested before use, because the
// signals of one card may call this while others are not there.
void SettingsPanel::refreshFlowSummary()
{
    if (!m_flowSummary)
        return;
    QStringList clauses{tr("框选")};
    // The switch alone is not enough: with blank text no watermark step is listed.
    if (m_wmEnabled && m_wmEnabled->isChecked() && m_wmText && !m_wmText->text().trimmed().isEmpty())
        clauses << tr("加水印");
    const bool copy = m_copyAfter && m_copyAfter->isChecked();
    if (copy)
        clauses << tr("复制到剪贴板", "flow step");
    const bool save = m_saveAfter && m_saveAfter->isChecked();
    if (save) {
        // A sample capture for the file name: the present time, a region capture and sequence
        // number 1. The window fields are left at their defaults here, while
        // refreshNameTemplatePreview fills them.
        NameContext ctx;
        ctx.time = QDateTime::currentDateTime();
        ctx.source = QStringLiteral("Region");
        ctx.seq = 1;
        QString templ = m_nameTemplate ? m_nameTemplate->text().trimmed() : QString();
        // A blank template means the default one, the same rule as in refreshNameTemplatePreview,
        // so both show a name made from the same template.
        if (templ.isEmpty())
            templ = QString::fromLatin1(kDefaultNameTemplate);
        clauses << tr("存成 %1.%2").arg(expandNameTemplate(templ, ctx), currentFormatText().toLower());
    }
    // Not tied to any control: the history step is part of every sentence.
    clauses << tr("进历史");
    const bool chainCard = m_afterPin && m_afterExternal;
    postcapture::Preset defaults;
    if (chainCard) {
        // The chain controls show one set at a time. When slot 0, the Default set, is on show, its
        // latest values are in the controls; otherwise they are in m_chainSets[0]. With
        // m_chainSlot at 2 the controls hold preset 2, and reading them here would describe the
        // wrong set.
        defaults = m_chainSlot == 0 ? chainControlsValue() : m_chainSets[0];
        if (defaults.pin)
            clauses << tr("钉到桌面", "flow step");
        if (defaults.edit)
            clauses << tr("打开编辑器", "flow step");
        if (defaults.upload)
            clauses << tr("上传", "flow step");
        if (defaults.ocr)
            clauses << tr("识别文字", "flow step");
        // Opening the folder and handing over to a program are listed only together with saving,
        // as both steps need a file on disk.
        if (defaults.openFolder && save)
            clauses << tr("打开所在文件夹", "flow step");
        const QString program = defaults.externalProgram.trimmed();
        // Shows the file name only. The separators are converted first so that QFileInfo can split
        // a native path: on Windows C:\Tools\view.exe is shown as view.exe.
        if (defaults.external && save && !program.isEmpty())
            clauses << tr("交给 %1").arg(QFileInfo(QDir::fromNativeSeparators(program)).fileName());
    }
    // With link or text chosen, the copied picture is replaced later, which the sentence has to
    // say. Any other choice leaves the picture in place and adds no clause, and with copying off
    // the choice does not matter.
    if (copy && m_copyWhat) {
        const QString what = m_copyWhat->currentData().toString();
        if (what == QLatin1String("link"))
            clauses << tr("链接替换剪贴板里的图片");
        else if (what == QLatin1String("text"))
            clauses << tr("文字替换剪贴板里的图片");
    }
    QString sentence = tr("按下截图热键后依次：%1").arg(clauses.join(tr("、", "list separator")));
    // The cloud icon is mentioned only when the Default set does not upload by itself; when it
    // does, the upload clause above already covers it.
    if (m_s3Enabled && m_s3Enabled->isChecked() && !(chainCard && defaults.upload))
        sentence += u'\n' + tr("另外：浮条上会多一个云图标，点它才上传（不会自动传）。");
    m_flowSummary->setText(sentence);
}

// Returns the label of the chosen format in capitals, or PNG when nothing is selected. Callers
// turn it to lower case, both for the file extension and for the stored value, so the labels of
// the segment double as format keys.
QString SettingsPanel::currentFormatText() const
{
    if (!m_format || m_format->currentIndex() < 0 || !m_format->itemAt(m_format->currentIndex()))
        return QStringLiteral("PNG");
    return m_format->itemAt(m_format->currentIndex())->text();
}

QFrame *SettingsPanel::buildSaveCard()
{
    // Form rows (not a bare grid): the settings search finds them by label and hint,
    // "jpg" finds "JPG 质量".
    QVBoxLayout *body = nullptr;
    QFrame *card = settingsui::makeCard(tr("保存与输出"), &body);

    m_format = new ui::Segment;
    m_format->addItem(QStringLiteral("PNG"), std::nullopt, "capture-format-png");
    m_format->addItem(QStringLiteral("JPG"), std::nullopt, "capture-format-jpg");
    m_format->addItem(QStringLiteral("BMP"), std::nullopt, "capture-format-bmp");
    // The order PNG 0, JPG 1, BMP 2 is what loadCaptureControls relies on when it picks an index.
    // This first selection is made before the signals are connected, so no refresh runs while the
    // name controls are still to be created.
    m_format->setCurrentIndex(0);
    settingsui::addRow(body, tr("默认格式"),
                       tr("PNG 无损但体积大；JPG 体积小得多，代价是每存一次都再糊一点；BMP 完全不压缩，只在要喂给老程序时才用。"),
                       m_format, false);

    auto *qualityBox = new QWidget;
    qualityBox->setMaximumWidth(360);
    qualityBox->setMinimumWidth(240);
    auto *qualityLayout = new QHBoxLayout(qualityBox);
    qualityLayout->setContentsMargins(0, 0, 0, 0);
    m_jpgQuality = new QSlider(Qt::Horizontal);
    // The slider clamps what it is given: a stored quality of 5 would show as 10.
    m_jpgQuality->setRange(10, 100);
    m_jpgQuality->setAccessibleName(QStringLiteral("capture-jpg-quality"));
    m_jpgValue = new QLabel(QStringLiteral("90"));
    m_jpgValue->setFixedWidth(36);
    qualityLayout->addWidget(m_jpgQuality, 1);
    qualityLayout->addWidget(m_jpgValue);
    settingsui::addRow(body, tr("JPG 质量"), QString(), qualityBox, true);
    // The value label is the context object, so the connection ends when the label is destroyed.
    connect(m_jpgQuality, &QSlider::valueChanged, m_jpgValue, [this](int v) { m_jpgValue->setText(QString::number(v)); });

    auto *nameBox = new QWidget;
    nameBox->setMaximumWidth(500);
    auto *nameLayout = new QVBoxLayout(nameBox);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(4);
    m_nameTemplate = new QLineEdit;
    m_nameTemplate->setMinimumWidth(360);
    m_nameTemplate->setMaximumWidth(500);
    m_nameTemplate->setAccessibleName(QStringLiteral("capture-name-template"));
    // An empty field shows the template that is then used.
    m_nameTemplate->setPlaceholderText(QString::fromLatin1(kDefaultNameTemplate));
    m_nameTemplate->setToolTip(QStringList{tr("可用变量："), QStringLiteral("  %date%    2026-08-21"),
                                           QStringLiteral("  %time%    01-34-40"), tr("  %source%  截图方式（Region / Ai / Ocr …）"),
                                           tr("  %app%     当前程序名"), tr("  %title%   当前窗口标题"), tr("  %seq%     序号"),
                                           tr("非法字符会被自动去掉；重名自动加序号。")}
                                   .join(u'\n'));
    m_namePreview = new QLabel;
    m_namePreview->setObjectName(QStringLiteral("HintLabel"));
    m_namePreview->setWordWrap(false);
    m_namePreview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nameLayout->addWidget(m_nameTemplate);
    nameLayout->addWidget(m_namePreview);
    settingsui::addRow(body, tr("文件命名"), QString(), nameBox, true);

    auto *dirBox = new QWidget;
    dirBox->setMaximumWidth(420);
    dirBox->setMinimumWidth(300);
    auto *dirLayout = new QHBoxLayout(dirBox);
    dirLayout->setContentsMargins(0, 0, 0, 0);
    m_defaultDir = new QLineEdit;
    m_defaultDir->setAccessibleName(QStringLiteral("capture-default-dir"));
    // Empty: the user's pictures folder, as the files are saved.
    m_defaultDir->setPlaceholderText(
        tr("空 = %1").arg(pathdisplay::forDisplay(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                                                  + QStringLiteral("/Vorpix"))));
    auto *browse = new QPushButton(tr("选择..."));
    browse->setAccessibleName(QStringLiteral("capture-default-dir-browse"));
    dirLayout->addWidget(m_defaultDir, 1);
    dirLayout->addWidget(browse);
    settingsui::addRow(body, tr("默认保存目录"),
                       tr("截图、标注后的图、录屏、AI 图片和识别结果各存在其中的 Screenshots、Annotated、Recordings、AI、"
                          "Recognition 文件夹里。"),
                       dirBox, true);

    // The preview and the flow summary both contain the expanded name and the extension, so the
    // template and the format each refresh both. textChanged also fires for setText, which means
    // that loading a different template updates them too.
    connect(m_nameTemplate, &QLineEdit::textChanged, this, &SettingsPanel::refreshNameTemplatePreview);
    connect(m_nameTemplate, &QLineEdit::textChanged, this, &SettingsPanel::refreshFlowSummary);
    connect(m_format, &ui::Segment::currentIndexChanged, this, &SettingsPanel::refreshNameTemplatePreview);
    connect(m_format, &ui::Segment::currentIndexChanged, this, &SettingsPanel::refreshFlowSummary);
    connect(browse, &QPushButton::clicked, this, &SettingsPanel::onChooseSaveDir);
    return card;
}

// Expands the typed template for a made-up region capture taken now and adds the extension of the
// chosen format. With %date% and PNG selected it shows the date followed by .png.
void SettingsPanel::refreshNameTemplatePreview()
{
    if (!m_namePreview || !m_nameTemplate)
        return;
    QString templ = m_nameTemplate->text().trimmed();
    // Noted before the default replaces the blank text, because the label marks a default name
    // with an extra suffix.
    const bool empty = templ.isEmpty();
    if (empty)
        templ = QString::fromLatin1(kDefaultNameTemplate);
    NameContext ctx;
    ctx.time = QDateTime::currentDateTime();
    ctx.source = QStringLiteral("Region");
    ctx.seq = 1; // the preview never advances the real counter
    fillForegroundWindow(ctx);
    const QString name = expandNameTemplate(templ, ctx);
    // The two-argument form of arg() fills both places in one pass. With chained calls, a %1 or %2
    // contained in the expanded name would be taken for a placeholder itself.
    const QString text = empty ? tr("→ %1.%2（默认）").arg(name, currentFormatText().toLower())
                               : tr("→ %1.%2").arg(name, currentFormatText().toLower());
    m_namePreview->setText(text);
}

// Changes the text field only; the setting is stored when writeCaptureControls runs. The field
// shows native separators while the dialog is given forward slashes, hence the conversion in each
// direction. An empty result, as from a cancelled dialog, leaves the field as it was.
void SettingsPanel::onChooseSaveDir()
{
    if (!m_defaultDir)
        return;
    const QString start = QDir::fromNativeSeparators(m_defaultDir->text());
    const QString chosen = filechooser::folder(this, tr("选择默认保存目录"), start);
    if (!chosen.isEmpty())
        m_defaultDir->setText(QDir::toNativeSeparators(chosen));
}

// The switch enables or disables the other five controls through the gate below. The colour has no
// input widget that holds it: its value lives in m_wmColor, and the button only displays it.
QFrame *SettingsPanel::buildWatermarkCard()
{
    QVBoxLayout *body = nullptr;
    QFrame *card = settingsui::makeCard(
        tr("水印"), &body,
        tr("水印在截图确定的那一瞬间就烙进像素里，不可逆：复制到剪贴板的、自动保存的、进历史的都会带上。"));
    m_wmEnabled = new ui::Switch;
    m_wmEnabled->setAccessibleName(QStringLiteral("watermark-enabled"));
    settingsui::addRow(body, tr("启用水印"),
                       tr("默认关。开启后所有输出路径一视同仁 —— 因为开它的意图通常就是「我发出去的图都要有标记」，而发出去最常见"
                          "的路径正是复制粘贴。"),
                       m_wmEnabled, false);
    m_wmText = new QLineEdit;
    m_wmText->setMinimumWidth(240);
    m_wmText->setPlaceholderText(tr("水印文字"));
    m_wmText->setAccessibleName(QStringLiteral("watermark-text"));
    settingsui::addRow(body, tr("水印文字"), tr("支持与文件命名同一套变量（%date% 等），展开规则见上面那张卡的说明。"), m_wmText,
                       true);
    m_wmAnchor = new QComboBox;
    m_wmAnchor->setMaximumWidth(160);
    m_wmAnchor->setAccessibleName(QStringLiteral("watermark-anchor"));
    // The position of an item is used as an index into kWatermarkAnchorKeys when loading and
    // writing, so both lists must keep the same order. 右下 is index 8, the fallback in
    // loadCaptureControls.
    for (const char *item : {QT_TR_NOOP("左上"), QT_TR_NOOP("上中"), QT_TR_NOOP("右上"), QT_TR_NOOP("左中"), QT_TR_NOOP("居中"),
                             QT_TR_NOOP("右中"), QT_TR_NOOP("左下"), QT_TR_NOOP("下中"), QT_TR_NOOP("右下")})
        m_wmAnchor->addItem(tr(item));
    settingsui::addRow(body, tr("位置"),
                       tr("九宫格锚点，距边缘固定留 12px 安全边距。config.ini 里存的是枚举名（BottomRight）不是数字 —— 一眼看懂，"
                          "也不怕以后加位置时序号错位。"),
                       m_wmAnchor, true);
    m_wmOpacity = new QSpinBox;
    // Like the font size below, a stored value outside the range is clamped on loading: an opacity
    // of 3 would show as 5.
    m_wmOpacity->setRange(5, 100);
    m_wmOpacity->setSuffix(QStringLiteral(" %"));
    m_wmOpacity->setMaximumWidth(110);
    m_wmOpacity->setAccessibleName(QStringLiteral("watermark-opacity"));
    settingsui::addRow(body, tr("不透明度"), tr("低于 20% 在浅色截图上基本看不见。"), m_wmOpacity, true);
    m_wmFontSize = new QSpinBox;
    m_wmFontSize->setRange(8, 200);
    m_wmFontSize->setSuffix(QStringLiteral(" px"));
    m_wmFontSize->setMaximumWidth(110);
    m_wmFontSize->setAccessibleName(QStringLiteral("watermark-font-size"));
    settingsui::addRow(body, tr("字号"), tr("逻辑像素。高 DPI 屏上会按 DPR 放大绘制，不会糊。"), m_wmFontSize, true);
    m_wmColorButton = new QPushButton;
    m_wmColorButton->setFixedWidth(96);
    m_wmColorButton->setCursor(Qt::PointingHandCursor);
    m_wmColorButton->setAccessibleName(QStringLiteral("watermark-color"));
    settingsui::addRow(body, tr("颜色"),
                       tr("带一层同色描边保证在深浅两种底上都读得出。它不是设计令牌 —— 水印是烙进你图片的内容，不随亮/暗主题翻。"),
                       m_wmColorButton, true);

    connect(m_wmColorButton, &QPushButton::clicked, this, [this] {
        // An invalid colour means that nothing was picked; the old one is then kept and the button
        // is not repainted.
        const QColor picked = ColorPickerDialog::pick(m_wmColor, this, tr("水印颜色"), true);
        if (!picked.isValid())
            return;
        m_wmColor = picked;
        refreshWatermarkColorButton();
    });
    // Captures only this, so the copy held by the connection stays usable after the function
    // returns. The casts give the list one element type, which the compiler cannot deduce from
    // different widget pointers.
    auto gate = [this](bool on) {
        for (QWidget *w : {static_cast<QWidget *>(m_wmText), static_cast<QWidget *>(m_wmAnchor),
                           static_cast<QWidget *>(m_wmOpacity), static_cast<QWidget *>(m_wmFontSize),
                           static_cast<QWidget *>(m_wmColorButton)})
            w->setEnabled(on);
    };
    connect(m_wmEnabled, &QPushButton::toggled, this, gate);
    connect(m_wmEnabled, &QPushButton::toggled, this, &SettingsPanel::refreshFlowSummary);
    connect(m_wmText, &QLineEdit::textChanged, this, &SettingsPanel::refreshFlowSummary);
    // toggled fires only on a change. The switch starts off, so without this call the five
    // controls would stay enabled until it was first flipped.
    gate(m_wmEnabled->isChecked());
    return card;
}

// Paints the button in the chosen colour and writes its hex value on it. The theme is read during
// the call and fixed into the style sheet, so the disabled look follows a theme change only after
// another call.
void SettingsPanel::refreshWatermarkColorButton()
{
    if (!m_wmColorButton)
        return;
    // Lets the button be drawn before any load has set the colour.
    if (!m_wmColor.isValid())
        m_wmColor = ConfigManager::instance().watermarkColor();
    // Weighted brightness from 0 to 1, in which green counts most. Yellow (FFFF00) gives 0.2126 +
    // 0.7152 = 0.9278 and gets dark text; pure blue gives 0.0722 and gets white.
    const double luminance = 0.2126 * m_wmColor.redF() + 0.7152 * m_wmColor.greenF() + 0.0722 * m_wmColor.blueF();
    // The annotation palette's black and white: legible on any colour the user picks.
    const QColor text = luminance > 0.5 ? QColor(0x1A, 0x1A, 0x1A) : QColor(0xFF, 0xFF, 0xFF);
    const bool dark = ui::detail::darkFlag();
    const QColor surface = dark ? ui::Color::SurfaceOverlay : ui::Light::SurfaceSunken;
    // Halfway between the chosen colour and the theme surface, channel by channel, so a disabled
    // button looks faded but still hints at its colour. A channel of 200 over a surface of 40
    // becomes 120.
    const QColor disabledFill((m_wmColor.red() + surface.red()) / 2, (m_wmColor.green() + surface.green()) / 2,
                              (m_wmColor.blue() + surface.blue()) / 2);
    const QColor disabledText = dark ? ui::Color::TextDisabled : ui::Light::TextDisabled;
    m_wmColorButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 4px; "
                       "padding: 4px 6px; }QPushButton:disabled { background-color: %4; color: %5; border: 1px solid %5; }")
            .arg(hex6(m_wmColor), hex6(text), ui::rgba(QColor(0, 0, 0, 38)), hex6(disabledFill), hex6(disabledText)));
    const QString name = hex6(m_wmColor).toUpper();
    m_wmColorButton->setText(name);
    // The colour is put in the accessible name as well, so assistive tools announce the current
    // value.
    m_wmColorButton->setAccessibleName(tr("水印颜色 %1").arg(name));
}

// Copies the stored settings into the controls. One pointer stands for a whole card in most
// blocks: if m_s3Enabled exists, the other upload fields are taken to exist as well. The setters
// emit the same signals as user input, so blocks whose handlers must not react use a flag or a
// signal blocker.
void SettingsPanel::loadCaptureControls()
{
    ConfigManager &c = ConfigManager::instance();

    // Upload.
    if (m_s3Enabled) {
        // setChecked emits nothing when the state stays the same, so the visibility of the panel
        // is set directly as well.
        m_s3Enabled->setChecked(c.s3Enabled());
        if (m_s3Panel)
            m_s3Panel->setVisible(c.s3Enabled());
        m_s3Endpoint->setText(c.s3Endpoint());
        m_s3Bucket->setText(c.s3Bucket());
        m_s3Region->setText(c.s3Region());
        m_s3Prefix->setText(c.s3Prefix());
        m_s3PublicBase->setText(c.s3PublicBaseUrl());
        m_s3PathStyle->setChecked(c.s3PathStyle());
        m_s3Https->setChecked(c.s3UseHttps());
        m_s3AccessKey->setText(c.s3AccessKeyId());
        // Eight bullets tell that a secret is stored without giving away its text or length; with
        // no secret the field is empty.
        m_s3Secret->setText(c.s3SecretKey().isEmpty() ? QString() : QString(8, QChar(0x2022)));
        m_s3SecretEdited = false; // after setText: showing the mask is no edit
        refreshS3Preview();
    }
    refreshFlowSummary();

    // Watermark.
    if (m_wmEnabled) {
        m_wmEnabled->setChecked(c.watermarkEnabled());
        m_wmText->setText(c.watermarkText());
        m_wmText->setEnabled(c.watermarkEnabled());
        // Index 8 stays when no key matches, so an unknown stored name shows as the bottom right.
        // Case is ignored: bottomright finds BottomRight.
        int anchor = 8;
        for (int i = 0; i < int(settingsui::kWatermarkAnchorKeys.size()); ++i)
            if (c.watermarkAnchor().compare(QLatin1String(settingsui::kWatermarkAnchorKeys[i]), Qt::CaseInsensitive) == 0)
                anchor = i;
        m_wmAnchor->setCurrentIndex(anchor);
        m_wmOpacity->setValue(c.watermarkOpacity());
        m_wmFontSize->setValue(c.watermarkFontSize());
        // The button draws from m_wmColor, so the colour is set first and the repaint asked for
        // after it.
        m_wmColor = c.watermarkColor();
        refreshWatermarkColorButton();
    }

    // Saving and naming.
    if (m_nameTemplate) {
        m_nameTemplate->setText(c.nameTemplate());
        const QString format = c.defaultFormat().toUpper();
        // The stored format is compared in capitals, so jpg selects index 1. Text that is neither
        // JPG nor BMP falls back to index 0, PNG.
        m_format->setCurrentIndex(format == QLatin1String("JPG") ? 1 : format == QLatin1String("BMP") ? 2 : 0);
        refreshNameTemplatePreview();
        m_jpgQuality->setValue(c.jpgQuality());
        // Set by hand because the slider may not report a change. After setRange it already stands
        // at 10, so loading a quality of 10 emits no signal and the label would keep its initial
        // 90.
        m_jpgValue->setText(QString::number(m_jpgQuality->value()));
        m_defaultDir->setText(QDir::toNativeSeparators(c.defaultDir()));
    }

    // Behaviour and the after-capture chain (the Default set, then the presets).
    const QString clipboard = c.clipboardAfterCapture();
    if (m_copyAfter)
        m_copyAfter->setChecked(clipboard != QLatin1String("none"));
    if (m_afterUpload) {
        // Raised around the setters below, whose change signals fire just as they do for a user's
        // click.
        m_chainLoading = true;
        m_afterUpload->setChecked(c.uploadAfterCapture());
        m_afterPin->setChecked(c.pinAfterCapture());
        m_afterEdit->setChecked(c.editAfterCapture());
        m_afterOcr->setChecked(c.ocrAfterCapture());
        m_afterOpenFolder->setChecked(c.openFolderAfterCapture());
        m_afterExternal->setChecked(c.externalAfterCapture());
        m_externalProgram->setText(QDir::toNativeSeparators(c.externalProgram()));
        m_externalArgs->setText(c.externalArgs());
        m_chainLoading = false;
        // The controls now hold the Default set, so the slot must say 0. Otherwise
        // refreshFlowSummary would take its values from m_chainSets[0], which is not filled here.
        m_chainSlot = 0;
        // Presets 1 to 3 are kept in memory only, since the controls can show just one set at a
        // time.
        for (int n = 1; n <= 3; ++n)
            m_chainSets[n] = c.capturePreset(n);
        if (m_chainChooser) {
            // The slot and the controls are already right, so the chooser is moved to Default
            // without announcing a change.
            const QSignalBlocker block(m_chainChooser);
            m_chainChooser->setCurrentIndex(0);
        }
        if (m_presetCopyWhatRow)
            m_presetCopyWhatRow->hide();
    }
    loadPresetCombos();
    if (m_copyWhat) {
        const QSignalBlocker block(m_copyWhat);
        // findData gives -1 for a key without an item, as none may be; the first item is then
        // shown. With copying off the box is disabled, and writeCaptureControls ignores its item.
        const int at = m_copyWhat->findData(clipboard);
        m_copyWhat->setCurrentIndex(at >= 0 ? at : 0);
        m_copyWhat->setEnabled(m_copyAfter && m_copyAfter->isChecked());
    }
    if (m_saveAfter) {
        m_saveAfter->setChecked(c.saveAfterCapture());
        // There is no saved file whose folder could be opened when saving is off, so this control
        // follows the save setting.
        if (m_afterOpenFolder)
            m_afterOpenFolder->setEnabled(c.saveAfterCapture());
    }
    // Called after the save switch and the external program fields have received their stored
    // values.
    syncExternalEnabled();
    if (m_hidePins)
        m_hidePins->setChecked(c.hidePinsBeforeCapture());
    if (m_globalMouse)
        m_globalMouse->setChecked(c.globalMouseEnabled());
    if (m_gifWidth)
        m_gifWidth->setValue(c.gifMaxWidth());
    // The switch is made by buildAiTab but is loaded here and written in writeCaptureControls. The
    // null check covers a panel whose AI group has not been built.
    if (m_aiResponses)
        m_aiResponses->setChecked(c.aiUseResponsesApi());
    if (m_historyCapacity)
        m_historyCapacity->setValue(c.historyCapacity());
    if (m_screenshotDirCap)
        m_screenshotDirCap->setValue(c.screenshotDirCapGb());
    loadRecordingControls();
    if (m_ocrAutoCopy)
        m_ocrAutoCopy->setChecked(c.ocrAutoCopy());
    if (m_ocrEngine) {
        // An engine that is not in the list shows as the first item.
        const int at = m_ocrEngine->findData(c.ocrEngine());
        m_ocrEngine->setCurrentIndex(at >= 0 ? at : 0);
    }
    refreshOcrEngineUi();
    // Comes last because the sentence draws on the upload, watermark, naming, copy, save and chain
    // controls, which all hold their stored values only now.
    refreshFlowSummary();
}

namespace {

// A capture preset as the writer notes it.
QVariant presetValue(const postcapture::Preset &p)
{
    // Puts the whole preset into one value, so that a difference in any listed field makes the
    // preset count as changed. A field added to Preset must be added here too, or an edit to it
    // alone would go unnoticed.
    return QVariantList{postcapture::clipboardKey(p.clipboard), p.upload, p.pin, p.edit, p.ocr, p.openFolder,
                        p.external, p.externalProgram, p.externalArgs};
}

} // namespace

// Hands each control's value to the pass together with its key and its setter. The pass may also
// run without writing, as isWriting() shows, so anything that changes settings or controls
// directly has to be guarded by the pass first.
void SettingsPanel::writeCaptureControls(settingswrite::Pass &pass)
{
    using C = ConfigManager;
    ConfigManager &c = ConfigManager::instance();
    if (m_format)
        pass.put("capture/defaultFormat", currentFormatText().toLower(), &C::setDefaultFormat);
    if (m_nameTemplate)
        pass.put("capture/nameTemplate", m_nameTemplate->text().trimmed(), &C::setNameTemplate);
    if (m_s3Enabled) {
        // The upload fields are handed over whether or not the switch is on, so turning uploads
        // off does not lose the address or the bucket.
        pass.put("capture/s3Enabled", m_s3Enabled->isChecked(), &C::setS3Enabled);
        pass.put("capture/s3Endpoint", m_s3Endpoint->text(), &C::setS3Endpoint);
        pass.put("capture/s3Bucket", m_s3Bucket->text(), &C::setS3Bucket);
        pass.put("capture/s3Region", m_s3Region->text(), &C::setS3Region);
        pass.put("capture/s3Prefix", m_s3Prefix->text(), &C::setS3Prefix);
        pass.put("capture/s3PublicBaseUrl", m_s3PublicBase->text(), &C::setS3PublicBaseUrl);
        pass.put("capture/s3PathStyle", m_s3PathStyle->isChecked(), &C::setS3PathStyle);
        pass.put("capture/s3UseHttps", m_s3Https->isChecked(), &C::setS3UseHttps);
        pass.put("capture/s3AccessKeyId", m_s3AccessKey->text(), &C::setS3AccessKeyId);
        // The field never holds the stored secret: only a typed (or cleared) one is
        // written, whatever it looks like.
        if (pass.isWriting() && m_s3SecretEdited) {
            // The order matters. The typed text is stored before the bullets replace it, and the
            // flag is cleared after setText. With the flag left set, the next writing pass would
            // store the eight bullets as the secret.
            c.setS3SecretKey(m_s3Secret->text());
            m_s3Secret->setText(m_s3Secret->text().isEmpty() ? QString() : QString(8, QChar(0x2022)));
            m_s3SecretEdited = false;
        }
    }
    if (m_wmEnabled) {
        pass.put("capture/watermarkEnabled", m_wmEnabled->isChecked(), &C::setWatermarkEnabled);
        pass.put("capture/watermarkText", m_wmText->text(), &C::setWatermarkText);
        pass.put("capture/watermarkOpacity", m_wmOpacity->value(), &C::setWatermarkOpacity);
        pass.put("capture/watermarkFontSize", m_wmFontSize->value(), &C::setWatermarkFontSize);
        // An invalid colour means none was loaded or picked yet; the stored one is then left
        // alone.
        if (m_wmColor.isValid())
            pass.put("capture/watermarkColor", m_wmColor, &C::setWatermarkColor);
        // The key is stored instead of the number. With no selection the index is -1, and
        // BottomRight is written, the same corner that loading falls back to.
        const int anchor = m_wmAnchor->currentIndex();
        pass.put("capture/watermarkAnchor",
                 anchor >= 0 && anchor < int(settingsui::kWatermarkAnchorKeys.size())
                     ? QString::fromLatin1(settingsui::kWatermarkAnchorKeys[anchor])
                     : QStringLiteral("BottomRight"),
                 &C::setWatermarkAnchor);
    }
    if (m_jpgQuality)
        pass.put("capture/jpgQuality", m_jpgQuality->value(), &C::setJpgQuality);
    // Kept with forward slashes, the reverse of the conversion made on loading. An empty field
    // stays empty and stands for the folder named in its placeholder.
    if (m_defaultDir)
        pass.put("capture/defaultDir", QDir::fromNativeSeparators(m_defaultDir->text()), &C::setDefaultDir);
    // Folds two controls into one key. With link selected, copying on gives link and copying off
    // gives none, so the selection itself is not kept while copying is off.
    if (m_copyAfter && m_copyWhat)
        pass.put("capture/clipboard",
                 m_copyAfter->isChecked() ? m_copyWhat->currentData().toString() : QStringLiteral("none"),
                 &C::setClipboardAfterCapture);

    if (m_afterUpload) {
        // Asks for slot 0 by number because the controls may be showing one of the presets;
        // reading them directly could store a preset as the Default set.
        const postcapture::Preset defaults = chainSlotValue(0);
        pass.put("capture/afterUpload", defaults.upload, &C::setUploadAfterCapture);
        pass.put("capture/afterPin", defaults.pin, &C::setPinAfterCapture);
        pass.put("capture/afterEdit", defaults.edit, &C::setEditAfterCapture);
        pass.put("capture/afterOcr", defaults.ocr, &C::setOcrAfterCapture);
        pass.put("capture/afterOpenFolder", defaults.openFolder, &C::setOpenFolderAfterCapture);
        pass.put("capture/afterExternal", defaults.external, &C::setExternalAfterCapture);
        pass.put("capture/externalProgram", defaults.externalProgram, &C::setExternalProgram);
        pass.put("capture/externalArgs", defaults.externalArgs, &C::setExternalArgs);
        // Each preset has a single setter for all its fields, so it is compared as one value and
        // written whole, or not at all.
        for (int n = 1; n <= 3; ++n) {
            const postcapture::Preset preset = chainSlotValue(n);
            if (pass.changed(QStringLiteral("capturePreset%1/").arg(n), presetValue(preset)))
                c.setCapturePreset(n, preset);
        }
    }
    // Each box is stored under its own map key, and its item data is the preset number. An item
    // without data reads as 0.
    for (auto it = m_presetCombos.constBegin(); it != m_presetCombos.constEnd(); ++it) {
        const int preset = it.value()->currentData().toInt();
        if (pass.changed(QStringLiteral("capture/presetFor_") + it.key(), preset))
            c.setCapturePresetFor(it.key(), preset);
    }

    if (m_saveAfter)
        pass.put("capture/saveAfter", m_saveAfter->isChecked(), &C::setSaveAfterCapture);
    if (m_hidePins)
        pass.put("capture/hidePinsBeforeCapture", m_hidePins->isChecked(), &C::setHidePinsBeforeCapture);
    if (m_globalMouse)
        pass.put("globalMouse/enabled", m_globalMouse->isChecked(), &C::setGlobalMouseEnabled);
    if (m_gifWidth)
        pass.put("capture/gifMaxWidth", m_gifWidth->value(), &C::setGifMaxWidth);
    if (m_aiResponses)
        pass.put("ai/useResponsesApi", m_aiResponses->isChecked(), &C::setAiUseResponsesApi);
    // For this box, as for the recording and OCR boxes below, the item data is stored and not the
    // visible text, so the setting does not depend on the language of the interface.
    if (m_barMode)
        pass.put("recording/barCaptureMode", m_barMode->currentData().toString(), &C::setRecordingBarCaptureMode);
    if (m_showClicks)
        pass.put("recording/showClicks", m_showClicks->isChecked(), &C::setRecordingShowClicks);
    if (m_showKeys)
        pass.put("recording/showKeys", m_showKeys->isChecked(), &C::setRecordingShowKeys);
    if (m_historyCapacity)
        pass.put("history/capacity", m_historyCapacity->value(), &C::setHistoryCapacity);
    if (m_screenshotDirCap)
        pass.put("history/screenshotDirCapGb", m_screenshotDirCap->value(), &C::setScreenshotDirCapGb);
    if (m_recFormat)
        pass.put("recording/format", m_recFormat->currentData().toString(), &C::setRecordingFormat);
    if (m_recAudio)
        pass.put("recording/audio", m_recAudio->currentData().toString(), &C::setRecordingAudio);
    if (m_recGain)
        pass.put("recording/gain", m_recGain->currentData().toString(), &C::setRecordingGain);
    if (m_ocrEngine)
        pass.put("ocr/engine", m_ocrEngine->currentData().toString(), &C::setOcrEngine);
    if (m_ocrAutoCopy)
        pass.put("ocr/autoCopy", m_ocrAutoCopy->isChecked(), &C::setOcrAutoCopy);
}

} // namespace vorpix
