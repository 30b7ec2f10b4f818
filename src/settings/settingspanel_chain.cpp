// The capture behaviour card and the after-capture chain editor: the Default set and
// presets 1-3, one shown at a time, the enable rules between the two cards, and the
// confirmation that guards automatic uploading.
#include "settings/settingspanel.h"

#include "settings/settingsui.h"
#include "widgets/formrow.h"
#include "widgets/segment.h"
#include "widgets/switch.h"
#include "widgets/vorpixmessagebox.h"
#include "widgets/filechooser.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorpix {

// Builds two settings cards and keeps four after-capture sets editable through a single group of
// controls. m_chainSlot names the set whose values currently live in the widgets, while the other
// sets rest in m_chainSets until switchChainSlot stores the old one and loads the new. Set 0 takes
// its clipboard choice from the behaviour card and sets 1-3 take theirs from the preset list, so
// chainControlsValue has to look in two places. Signals from the controls lead to
// applyChainEnableRules, which settles the enabled states and then refreshes the flow summary.
// While setChainControls loads a set, m_chainLoading keeps the handlers from asking questions or
// correcting values.
QFrame *SettingsPanel::buildBehaviourCard()
{
    QVBoxLayout *body = nullptr;
    QFrame *card = settingsui::makeCard(tr("截图行为"), &body, tr("框选确认之后立刻发生的几件事。"));
    m_copyAfter = new ui::Switch;
    m_copyAfter->setAccessibleName(QStringLiteral("capture-copy-after"));
    settingsui::addRow(body, tr("截图后自动复制到剪贴板"), tr("最高频路径：截完直接 Ctrl+V 粘进聊天窗口 / 文档。"), m_copyAfter,
                       false);
    m_copyWhat = new QComboBox;
    m_copyWhat->setMaximumWidth(220);
    m_copyWhat->setAccessibleName(QStringLiteral("capture-copy-what"));
    m_copyWhat->addItem(tr("图片"), QStringLiteral("image"));
    m_copyWhat->addItem(tr("上传后的链接"), QStringLiteral("link"));
    m_copyWhat->addItem(tr("识别出的文字"), QStringLiteral("text"));
    settingsui::addRow(body, tr("复制什么"), tr("选链接或文字时，会先复制图片，上传 / 识别完成后再替换成链接或文字。"), m_copyWhat,
                       true);
    m_saveAfter = new ui::Switch;
    m_saveAfter->setAccessibleName(QStringLiteral("capture-save-after"));
    settingsui::addRow(body, tr("截图后自动保存到磁盘"),
                       tr("关掉则只进历史库不落盘，需要时再从历史里另存。存到上面那张卡设置的默认目录。"), m_saveAfter, true);
    m_hidePins = new ui::Switch;
    m_hidePins->setAccessibleName(QStringLiteral("capture-hide-pins"));
    settingsui::addRow(body, tr("截图前自动隐藏钉图"), tr("关掉后钉图会被一起截进去 —— 想要「所见即所得」才关它。"), m_hidePins,
                       true);
    m_globalMouse = new ui::Switch;
    m_globalMouse->setAccessibleName(QStringLiteral("capture-global-mouse"));
    settingsui::addRow(body, tr("启用全局鼠标手势"),
                       tr("在任意窗口按住 Alt 拖动：左键 = 截图并钉到桌面，中键 = 普通区域截图，右键 = 截图并识别文字。"
                          "窗口管理器自己用 Alt + 拖动来移动窗口时，手势不会触发。与托盘菜单里的同名开关是同一个。"),
                       m_globalMouse, true);

    // Connected after the list is filled: the first addItem on an empty combo box moves its index
    // from -1 to 0, which would already run onCopyWhatChosen.
    connect(m_copyAfter, &QPushButton::toggled, this, [this] { applyChainEnableRules(); });
    connect(m_saveAfter, &QPushButton::toggled, this, [this] { applyChainEnableRules(); });
    connect(m_copyWhat, &QComboBox::currentIndexChanged, this, [this] { onCopyWhatChosen(m_copyWhat, true); });
    return card;
}

// Fills the card first and connects the signals last, so setting up the initial state triggers no
// handler. One set of widgets serves all four slots; only the copy-what row is particular to the
// presets.
QFrame *SettingsPanel::buildChainCard()
{
    QVBoxLayout *body = nullptr;
    QFrame *card = settingsui::makeCard(
        tr("截图后还要做"), &body, tr("对热键 / Enter / 单击直接出的图生效；在浮条上点了某个按钮的那次只做那一件。"));
    m_chainChooser = new ui::Segment;
    m_chainChooser->addItem(tr("默认"), std::nullopt, "capture-chain-slot-0");
    m_chainChooser->addItem(tr("预设 %1").arg(1), std::nullopt, "capture-chain-slot-1");
    m_chainChooser->addItem(tr("预设 %1").arg(2), std::nullopt, "capture-chain-slot-2");
    m_chainChooser->addItem(tr("预设 %1").arg(3), std::nullopt, "capture-chain-slot-3");
    m_chainChooser->setCurrentIndex(0);
    auto *chooserRow = new ui::FormRow(
        tr("编辑哪一套"), tr("没选预设的截图用「默认」。预设在 快捷键 页给区域 / 全屏 / 窗口 / 长截图各自选用。"));
    chooserRow->setDivider(false);
    chooserRow->addControl(m_chainChooser);
    body->addWidget(chooserRow);

    m_presetCopyWhat = new QComboBox;
    m_presetCopyWhat->setMaximumWidth(220);
    m_presetCopyWhat->setAccessibleName(QStringLiteral("capture-preset-copy-what"));
    m_presetCopyWhat->addItem(tr("图片"), QStringLiteral("image"));
    m_presetCopyWhat->addItem(tr("上传后的链接"), QStringLiteral("link"));
    m_presetCopyWhat->addItem(tr("识别出的文字"), QStringLiteral("text"));
    // The presets have no separate copy switch, so leaving the clipboard alone is an entry of this
    // list. The default set says the same by having m_copyAfter off.
    m_presetCopyWhat->addItem(tr("不动剪贴板"), QStringLiteral("none"));
    m_presetCopyWhatRow = settingsui::addRow(body, tr("复制什么"), tr("这一套截完往剪贴板放什么。"), m_presetCopyWhat, true);
    // Matches the chooser's start on slot 0; switchChainSlot shows the row for slots 1-3.
    m_presetCopyWhatRow->hide();

    auto addSwitch = [body](const QString &label, const QString &hint, const char *accessible) {
        auto *sw = new ui::Switch;
        sw->setAccessibleName(QLatin1String(accessible));
        settingsui::addRow(body, label, hint, sw, true);
        return sw;
    };
    m_afterUpload = addSwitch(tr("上传"), tr("每张截图都传到下面「分享 · 上传」配好的存储。没配好时会跳过并提示一次。"),
                              "capture-after-upload");
    m_afterPin = addSwitch(tr("钉到桌面"), tr("区域截图钉回原来的位置，全屏 / 窗口 / 长截图钉在屏幕中间。"), "capture-after-pin");
    m_afterEdit = addSwitch(tr("打开编辑器标注"), tr("截完直接进编辑器加箭头、文字、马赛克。"), "capture-after-edit");
    m_afterOcr = addSwitch(tr("识别文字"), tr("结果存进历史；要不要进剪贴板看上面的「复制什么」。"), "capture-after-ocr");
    m_afterOpenFolder = addSwitch(tr("打开所在文件夹"),
                                  tr("在文件管理器里选中刚存的文件。需要开着「截图后自动保存到磁盘」。"), "capture-after-open-folder");
    m_afterExternal = addSwitch(tr("交给外部程序"),
                                tr("用你选的程序打开刚存的文件，比如图片编辑器或自己的上传脚本。需要开着「截图后自动保存到磁盘」。"),
                                "capture-after-external");

    auto *programBox = new QWidget;
    programBox->setMaximumWidth(420);
    auto *programLayout = new QHBoxLayout(programBox);
    programLayout->setContentsMargins(0, 0, 0, 0);
    m_externalProgram = new QLineEdit;
    m_externalProgram->setMinimumWidth(260);
    m_externalProgram->setPlaceholderText(tr("可执行程序的完整路径"));
    m_externalProgram->setAccessibleName(QStringLiteral("capture-external-program"));
    m_externalBrowse = new QPushButton(tr("选择..."));
    m_externalBrowse->setAccessibleName(QStringLiteral("capture-external-browse"));
    programLayout->addWidget(m_externalProgram, 1);
    programLayout->addWidget(m_externalBrowse);
    settingsui::addRow(body, tr("程序"), tr("每张截图存好后启动一次。"), programBox, true);
    m_externalArgs = new QLineEdit;
    m_externalArgs->setMinimumWidth(340);
    m_externalArgs->setMaximumWidth(420);
    m_externalArgs->setPlaceholderText(QStringLiteral("{path}"));
    m_externalArgs->setAccessibleName(QStringLiteral("capture-external-args"));
    settingsui::addRow(body, tr("参数"),
                       tr("{path} 会换成刚存的文件路径，不写就把路径放在最后。参数用空格分开，含空格的用双引号括起来。原样交给程序，"
                          "不经过命令行解释器。"),
                       m_externalArgs, true);

    connect(m_chainChooser, &ui::Segment::currentIndexChanged, this, &SettingsPanel::switchChainSlot);
    // Loading a preset also moves this index. Without the test, showing a stored preset that
    // copies the link or the text could switch upload or OCR on as if the user had just chosen it.
    connect(m_presetCopyWhat, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_chainLoading)
            onCopyWhatChosen(m_presetCopyWhat, false);
    });
    // Turning automatic uploading on asks first, however it is turned on (a click, the
    // keyboard, a screen reader's toggle); a set being loaded does not ask.
    connect(m_afterUpload, &QPushButton::toggled, this, [this](bool on) {
        // The switch is already on when this runs, so a refusal has to turn it back off. That
        // setChecked(false) enters this same handler again with on == false, and the nested call
        // does the work of onUploadSwitchToggled; the outer call must therefore return and not
        // report "on" afterwards.
        if (on && !m_chainLoading && !confirmAutoUpload()) {
            m_afterUpload->setChecked(false);
            return;
        }
        onUploadSwitchToggled(on);
    });
    connect(m_afterOcr, &QPushButton::toggled, this, &SettingsPanel::onOcrSwitchToggled);
    // Upload and OCR are not in this loop because their own handlers finish with
    // applyChainEnableRules.
    for (ui::Switch *sw : {m_afterPin, m_afterEdit, m_afterOpenFolder, m_afterExternal})
        connect(sw, &QPushButton::toggled, this, [this] { applyChainEnableRules(); });
    connect(m_externalProgram, &QLineEdit::textChanged, this, &SettingsPanel::refreshFlowSummary);
    connect(m_externalBrowse, &QPushButton::clicked, this, &SettingsPanel::chooseExternalProgram);
    return card;
}

// Reads the set shown straight from the widgets, including switches that are checked but disabled.
// Gives a default Preset if the upload or external switch does not exist.
postcapture::Preset SettingsPanel::chainControlsValue() const
{
    postcapture::Preset p;
    if (!m_afterUpload || !m_afterExternal)
        return p;
    QString clipboard;
    // For slot 0 the copy switch outranks the list: with the switch off and "link" selected the
    // result is "none", with it on the result is "link". For slots 1-3 the list's key is taken as
    // it is.
    if (m_chainSlot != 0)
        clipboard = m_presetCopyWhat ? m_presetCopyWhat->currentData().toString() : QString();
    else
        clipboard = m_copyAfter && m_copyAfter->isChecked() && m_copyWhat ? m_copyWhat->currentData().toString()
                                                                           : QStringLiteral("none");
    p.clipboard = postcapture::clipboardFromKey(clipboard);
    p.upload = m_afterUpload->isChecked();
    p.pin = m_afterPin->isChecked();
    p.edit = m_afterEdit->isChecked();
    p.ocr = m_afterOcr->isChecked();
    p.openFolder = m_afterOpenFolder->isChecked();
    p.external = m_afterExternal->isChecked();
    p.externalProgram = m_externalProgram->text().trimmed();
    p.externalArgs = m_externalArgs->text();
    return p;
}

// The way to read any slot without switching to it. The slot shown must come from the controls,
// since its entry in m_chainSets is not updated until the user leaves it.
postcapture::Preset SettingsPanel::chainSlotValue(int slot) const
{
    // The cast covers negative values in the same test: -1 becomes a huge unsigned number and is
    // rejected like 4.
    if (unsigned(slot) > 3u)
        return postcapture::Preset{};
    if (slot == m_chainSlot)
        return chainControlsValue();
    return m_chainSets[slot];
}

// Puts a set into the widgets. m_chainSlot must already name that set, because it decides here
// whether the preset's clipboard list is touched. For slot 0 preset.clipboard is not applied, as
// that choice belongs to the behaviour card.
void SettingsPanel::setChainControls(const postcapture::Preset &preset)
{
    m_chainLoading = true;
    if (m_chainSlot != 0 && m_presetCopyWhat) {
        // findData gives -1 for a key the list does not hold; the first entry, the image, is used
        // then.
        const int at = m_presetCopyWhat->findData(postcapture::clipboardKey(preset.clipboard));
        m_presetCopyWhat->setCurrentIndex(at >= 0 ? at : 0);
    }
    // A setChecked that changes the state still runs the toggled handlers, so the enable rules are
    // applied in the middle of loading, with some controls still holding the previous set.
    // m_chainLoading stops only the upload question and the resetting of the copy-what list.
    m_afterUpload->setChecked(preset.upload);
    m_afterPin->setChecked(preset.pin);
    m_afterEdit->setChecked(preset.edit);
    m_afterOcr->setChecked(preset.ocr);
    m_afterOpenFolder->setChecked(preset.openFolder);
    m_afterExternal->setChecked(preset.external);
    m_externalProgram->setText(QDir::toNativeSeparators(preset.externalProgram));
    m_externalArgs->setText(preset.externalArgs);
    m_chainLoading = false;
}

// Used by the chooser and by onCopyWhatChosen. Choosing the slot already shown returns early, so
// unsaved edits in the controls are not overwritten by the older stored copy.
void SettingsPanel::switchChainSlot(int slot)
{
    if (!m_chainChooser || slot < 0 || slot > 3 || slot == m_chainSlot)
        return;
    // The order matters: chainControlsValue reads m_chainSlot to find the clipboard source, so the
    // old set is stored before the slot changes, and the slot changes before setChainControls
    // reads it.
    m_chainSets[m_chainSlot] = chainControlsValue();
    m_chainSlot = slot;
    setChainControls(m_chainSets[slot]);
    if (m_presetCopyWhatRow)
        m_presetCopyWhatRow->setVisible(slot != 0);
    {
        // When the switch comes from onCopyWhatChosen the chooser still shows the old slot. It is
        // moved with its signals blocked so that it does not call back into this method.
        const QSignalBlocker block(m_chainChooser);
        m_chainChooser->setCurrentIndex(slot);
    }
    // Needed even though the toggled handlers do this too: setChecked with an unchanged value
    // emits nothing, so two sets with equal switches would leave the summary of the previous one.
    syncExternalEnabled();
    refreshFlowSummary();
}

// The external program needs a saved file, so its switch follows m_saveAfter, and its three fields
// need both switches on. Disabling leaves the check mark alone: with saving off a checked switch
// turns grey, and comes back checked when saving is turned on again.
void SettingsPanel::syncExternalEnabled()
{
    if (!m_afterExternal)
        return;
    bool on = false;
    if (m_saveAfter && m_saveAfter->isChecked()) {
        m_afterExternal->setEnabled(true);
        on = m_afterExternal->isChecked();
    } else {
        m_afterExternal->setEnabled(false);
    }
    m_externalProgram->setEnabled(on);
    m_externalBrowse->setEnabled(on);
    m_externalArgs->setEnabled(on);
}

// The rules reach across both cards, so the widgets of each rule are tested for null separately.
void SettingsPanel::applyChainEnableRules()
{
    if (m_copyWhat && m_copyAfter)
        m_copyWhat->setEnabled(m_copyAfter->isChecked());
    if (m_afterOpenFolder && m_saveAfter)
        m_afterOpenFolder->setEnabled(m_saveAfter->isChecked());
    syncExternalEnabled();
    refreshFlowSummary();
}

// Turns on the step that the chosen clipboard content depends on: a link needs upload, text needs
// OCR. `list` must belong to the set that ends up shown, because the switches changed here are
// that set's.
void SettingsPanel::onCopyWhatChosen(QComboBox *list, bool defaultSet)
{
    if (!list || !m_afterUpload)
        return;
    // Without this, picking "link" on the behaviour card while preset 2 is shown would switch on
    // the upload of preset 2.
    if (defaultSet)
        switchChainSlot(0);
    const QString what = list->currentData().toString();
    if (what == QLatin1String("link") && !m_afterUpload->isChecked())
        m_afterUpload->click(); // asks, as a click by the user would
    if (what == QLatin1String("text"))
        m_afterOcr->setChecked(true);
    // `what` still holds the choice made on entry. If the user refused, or click() had no effect,
    // upload is off and the list goes back to the image. After a refusal onUploadSwitchToggled has
    // normally done that already, and setting the same index again emits nothing.
    if (what == QLatin1String("link") && !m_afterUpload->isChecked())
        list->setCurrentIndex(0);
    applyChainEnableRules();
}

// The copy-what list of the set shown: the preset's own, or the behaviour card's.
void SettingsPanel::onUploadSwitchToggled(bool on)
{
    // The reverse of onCopyWhatChosen: with upload off there is no link to copy, so the list falls
    // back to its first entry, the image. A set being loaded keeps its stored choice.
    if (!on && !m_chainLoading) {
        QComboBox *list = m_chainSlot != 0 ? m_presetCopyWhat : m_copyWhat;
        if (list && list->currentData().toString() == QLatin1String("link"))
            list->setCurrentIndex(0);
    }
    applyChainEnableRules();
}

void SettingsPanel::onOcrSwitchToggled(bool on)
{
    // The same fallback for recognised text when OCR is turned off.
    if (!on && !m_chainLoading) {
        QComboBox *list = m_chainSlot != 0 ? m_presetCopyWhat : m_copyWhat;
        if (list && list->currentData().toString() == QLatin1String("text"))
            list->setCurrentIndex(0);
    }
    applyChainEnableRules();
}

// Any answer other than Yes counts as a refusal. It is asked from inside the toggled handler, so
// the switch shows as on while the box is open.
bool SettingsPanel::confirmAutoUpload()
{
    return VorpixMessageBox::confirmCautious(
               this, tr("截图后自动上传"),
               tr("打开后，之后每一张截图都会自动上传到你配置的存储，生成可分享的链接。\nAI 和 MCP 截的图不会上传。确定打开吗？"))
           == VorpixMessageBox::Yes;
}

void SettingsPanel::chooseExternalProgram()
{
    const QString chosen = filechooser::openFile(this, tr("选择截图后要启动的程序"), QString(),
                                                 QDir::fromNativeSeparators(m_externalProgram->text()));
    // An empty result means nothing was chosen, and the path already typed stays.
    if (!chosen.isEmpty())
        m_externalProgram->setText(QDir::toNativeSeparators(chosen));
}

} // namespace vorpix
