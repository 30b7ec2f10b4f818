// The text-recognition card: which engine reads text, whether the result is copied,
// and the local engine's download, folder install and removal (which act at once).
#include "settings/settingspanel.h"

#include "base/pathdisplay.h"
#include "config/configmanager.h"
#include "history/bytesize.h"
#include "ocr/ocrengineinstaller.h"
#include "settings/settingsui.h"
#include "widgets/formrow.h"
#include "widgets/switch.h"
#include "widgets/vorpixmessagebox.h"
#include "widgets/filechooser.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorpix {

// Builds the text-recognition card and connects it to the shared OcrEngineInstaller, which does
// the downloading, copying and removing. The buttons only start or cancel work there; progress,
// state changes and the final result come back as signals. refreshOcrEngineUi derives the status
// text and the buttons from the installer's state and from which engine is present, while
// onOcrProgress fills in the figures during a download. These actions take effect at once and do
// not wait for the page's other settings to be applied.
QFrame *SettingsPanel::buildOcrCard()
{
    QVBoxLayout *body = nullptr;
    QFrame *card = settingsui::makeCard(tr("文字识别"), &body);
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, ui::FormRow::textColumnWidth());
    // The empty third column takes the spare width, so the engine box stays beside its label.
    grid->setColumnStretch(2, 1);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    auto *label = new QLabel(tr("识别引擎"));
    label->setObjectName(QStringLiteral("FormLabel"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_ocrEngine = new QComboBox;
    m_ocrEngine->setMaximumWidth(280);
    m_ocrEngine->setAccessibleName(QStringLiteral("ocr-engine"));
    m_ocrEngine->setToolTip(tr("作用于：右键「识别文字」、AI 智能标注、截图后翻译、以及 MCP 的 OCR 工具。\n不作用于：截图/钉图上的"
                               "「拖选复制文字」—— 那是后台自动触发的，固定只用本地引擎。"));
    // Each entry carries a fixed key as its data, so the choice can be identified whatever
    // language the visible text is in.
    m_ocrEngine->addItem(tr("自动（本地优先，失败用 AI）"), QStringLiteral("auto"));
    m_ocrEngine->addItem(tr("仅本地引擎（离线，不用 Key）"), QStringLiteral("local"));
    m_ocrEngine->addItem(tr("仅 AI（联网，需 API Key）"), QStringLiteral("ai"));
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_ocrEngine, 0, 1);
    body->addLayout(grid);
    auto *hint = new QLabel(tr("作用于：右键「识别文字」、AI 智能标注、截图后翻译、MCP 的 OCR 工具。\n「拖选复制文字」不受此项影响 —— "
                               "它后台自动触发，固定用本地引擎（不联网、不耗 AI 额度），未安装引擎时该功能静默关闭。"));
    hint->setObjectName(QStringLiteral("HintLabel"));
    hint->setWordWrap(true);
    body->addWidget(hint);

    m_ocrAutoCopy = new ui::Switch;
    m_ocrAutoCopy->setAccessibleName(QStringLiteral("ocr-autocopy"));
    settingsui::addRow(body, tr("识别后自动复制到剪贴板"),
                       tr("关掉则只把结果存进历史、在提示里告诉你识别了多少字，由你自己去历史里挑要哪几行。"), m_ocrAutoCopy, false);

    auto *panel = new QWidget;
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 8, 0, 0);
    panelLayout->setSpacing(8);
    m_ocrStatus = new QLabel;
    m_ocrStatus->setObjectName(QStringLiteral("HintLabel"));
    m_ocrStatus->setWordWrap(true);
    panelLayout->addWidget(m_ocrStatus);
    m_ocrProgress = new QProgressBar;
    // A percentage scale, matching the value onOcrProgress computes.
    m_ocrProgress->setRange(0, 100);
    m_ocrProgress->setTextVisible(true);
    m_ocrProgress->setMaximumWidth(420);
    m_ocrProgress->setAccessibleName(QStringLiteral("ocr-engine-progress"));
    // Hidden until refreshOcrEngineUi finds the installer busy.
    m_ocrProgress->hide();
    panelLayout->addWidget(m_ocrProgress);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    m_ocrMain = new QPushButton(tr("下载引擎"));
    m_ocrMain->setObjectName(QStringLiteral("PrimaryButton"));
    m_ocrMain->setAccessibleName(QStringLiteral("ocr-engine-download"));
    m_ocrFolder = new QPushButton(tr("指定已下载的目录…"));
    m_ocrFolder->setAccessibleName(QStringLiteral("ocr-engine-folder"));
    m_ocrFolder->setToolTip(tr("已有一份引擎（含引擎程序的目录）时用这个：它会被复制到你的数据文件夹里的 ocr 文件夹"));
    m_ocrUninstall = new QPushButton(tr("卸载"));
    m_ocrUninstall->setAccessibleName(QStringLiteral("ocr-engine-uninstall"));
    for (QPushButton *b : {m_ocrMain, m_ocrFolder, m_ocrUninstall}) {
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    panelLayout->addLayout(buttons);
    body->addWidget(panel);

    OcrEngineInstaller &installer = OcrEngineInstaller::instance();
    // One button both starts and cancels. The installer's state is read at the moment of the
    // click, so the action follows what is really running and not the button's text.
    connect(m_ocrMain, &QPushButton::clicked, this, [] {
        OcrEngineInstaller &i = OcrEngineInstaller::instance();
        if (i.state() != OcrEngineInstaller::Idle)
            i.cancel();
        else
            i.installFromNetwork();
    });
    connect(m_ocrFolder, &QPushButton::clicked, this, &SettingsPanel::installOcrFromFolder);
    connect(m_ocrUninstall, &QPushButton::clicked, this, &SettingsPanel::uninstallOcrEngine);
    // The installer is shared and not owned by the panel. With the panel as receiver, Qt drops
    // these connections when the panel is destroyed, even if an install is still running.
    connect(&installer, &OcrEngineInstaller::progress, this, &SettingsPanel::onOcrProgress);
    connect(&installer, &OcrEngineInstaller::stateChanged, this, &SettingsPanel::refreshOcrEngineUi);
    connect(&installer, &OcrEngineInstaller::finished, this, &SettingsPanel::onOcrFinished);
    return card;
}

// Sets everything anew from the installer's present state, so it can be called at any time and in
// any order. Before the card is built there is no status label and it returns.
void SettingsPanel::refreshOcrEngineUi()
{
    if (!m_ocrStatus)
        return;
    const OcrEngineInstaller::State state = OcrEngineInstaller::instance().state();
    const bool installed = OcrEngineInstaller::isInstalled();
    // Only an engine the user fetched can be removed here; the one installed with the
    // program is part of it.
    const bool own = OcrEngineInstaller::hasUserEngine();
    // An engine the user added takes precedence: with both present the card describes the user's
    // one and offers to remove it.
    const bool withProgram = !own && installed;
    const bool busy = state != OcrEngineInstaller::Idle;
    // A network install checks the engine list's signature: without the key to check
    // it with, the download could only fail, so it is not offered.
    const bool canDownload = !ConfigManager::instance().ocrEnginePublicKey().trimmed().isEmpty();
    // Stays empty when a download is possible, and is added only to the text for no engine at all,
    // where it points to the folder button instead.
    const QString noDownload =
        canDownload ? QString()
                    : QStringLiteral("\n")
                          + tr("这里不能在线下载引擎：config.ini 里没有校验引擎清单用的签名公钥（ocr/enginePublicKey）。"
                               "已有一份引擎时，用「指定已下载的目录…」装上。");
    // Idle has three cases: only the program's engine, one the user installed, or none. The size
    // on disk is given just for the user's own, the one that can be removed here.
    if (!busy) {
        if (withProgram) {
            m_ocrStatus->setText(tr("已安装 · 本地识别引擎 v%1（基于 Tesseract，用系统的中英文语言数据）· 随 Vorpix 一起安装 · "
                                    "离线可用，不消耗 AI 额度")
                                     .arg(OcrEngineInstaller::engineVersion()));
            m_ocrMain->setText(tr("下载引擎"));
        } else if (installed) {
            m_ocrStatus->setText(tr("已安装 · 本地识别引擎 v%1（基于 Tesseract，用系统的中英文语言数据）· 占用 %2 · 离线可用，"
                                    "不消耗 AI 额度")
                                     .arg(OcrEngineInstaller::engineVersion(),
                                          bytesize::forDisplay(OcrEngineInstaller::installedBytes())));
            m_ocrMain->setText(tr("重新下载"));
        } else {
            m_ocrStatus->setText(tr("未安装 —— 「本地识别」「拖选复制文字」以及 MCP 的 OCR 工具都不可用。\n本地引擎是程序自带的 "
                                    "vorpix-ocr（放在程序目录的 ocr 文件夹里），装好后离线可用，不需要 API Key。")
                                 + noDownload);
            m_ocrMain->setText(tr("下载引擎"));
        }
    } else {
        // Only these two phases have a fixed text. In other busy states the label is left alone,
        // so that the figures written by onOcrProgress are not overwritten.
        if (state == OcrEngineInstaller::FetchingManifest)
            m_ocrStatus->setText(tr("正在获取引擎清单…"));
        else if (state == OcrEngineInstaller::Finalizing)
            m_ocrStatus->setText(tr("正在安装…"));
        m_ocrMain->setText(tr("取消"));
    }
    m_ocrProgress->setVisible(busy);
    // While busy the button is the way to cancel, so it shows even without a key: an idle card
    // with no key and no engine hides it, and a folder install brings it up as Cancel. When idle
    // it needs a key and is not offered beside the program's own engine.
    m_ocrMain->setVisible(busy || (canDownload && !withProgram));
    m_ocrFolder->setEnabled(!busy);
    // During an install the button stays in place but disabled, so an engine cannot be removed
    // while one is being put in.
    m_ocrUninstall->setVisible(own || busy);
    m_ocrUninstall->setEnabled(!busy && own);
}

void SettingsPanel::onOcrProgress(int filesDone, int filesTotal, qint64 bytesDone, qint64 bytesTotal)
{
    if (!m_ocrStatus)
        return;
    // An unknown or zero total would divide by zero, so the bar then keeps its last value. The
    // multiplication comes first and in 64 bits: 30 of 120 bytes gives 3000 / 120 = 25, where
    // dividing first would give 0.
    if (bytesTotal > 0)
        m_ocrProgress->setValue(int(bytesDone * 100 / bytesTotal));
    // filesTotal goes in through the %n of tr(), which also lets a translation choose its plural
    // form; the numbered places are filled afterwards. Bytes are divided by 1048576, so 1572864
    // shows as 1.5.
    m_ocrStatus->setText(tr("正在下载引擎… %1/%n 个文件 · %2 / %3 MB", nullptr, filesTotal)
                             .arg(filesDone)
                             .arg(double(bytesDone) / 1048576.0, 0, 'f', 1)
                             .arg(double(bytesTotal) / 1048576.0, 0, 'f', 1));
}

void SettingsPanel::onOcrFinished(bool ok, const QString &message)
{
    // Refreshed before the message box opens, so the card behind it already shows the outcome.
    refreshOcrEngineUi();
    if (ok)
        VorpixMessageBox::info(this, tr("本地 OCR 引擎"), tr("引擎已安装，现在可以离线识别文字了。"));
    else if (!message.isEmpty())
        VorpixMessageBox::warning(this, tr("本地 OCR 引擎"), message);
}

void SettingsPanel::installOcrFromFolder()
{
    // An empty path means no folder was chosen, and nothing happens. Otherwise the outcome is
    // reported through the installer's signals, not here.
    const QString folder = filechooser::folder(this, tr("选择本地识别引擎所在的目录（内含引擎程序 vorpix-ocr）"));
    if (!folder.isEmpty())
        OcrEngineInstaller::instance().installFromDirectory(folder);
}

void SettingsPanel::uninstallOcrEngine()
{
    const QString folder = pathdisplay::forDisplay(OcrEngineInstaller::installDir());
    const bool canDownload = !ConfigManager::instance().ocrEnginePublicKey().trimmed().isEmpty();
    // The warning names what remains afterwards: the program's engine if there is one, else a new
    // download if the key allows it, else only the folder install. The same key test decides in
    // refreshOcrEngineUi whether a download is offered.
    const QString text =
        OcrEngineInstaller::hasBundledEngine()
            ? tr("将删除你另外装的引擎 %1。\n之后改用随 Vorpix 一起安装的引擎。").arg(folder)
        : canDownload ? tr("将删除 %1。\n删除后「本地识别」不可用，可随时重新下载。").arg(folder)
                      : tr("将删除 %1。\n删除后「本地识别」不可用；这里不能在线下载引擎，要再用时请用「指定已下载的目录…」装上。")
                            .arg(folder);
    // Anything but an explicit yes leaves the engine in place.
    if (VorpixMessageBox::confirm(this, tr("卸载本地 OCR 引擎"), text) != VorpixMessageBox::Yes)
        return;
    OcrEngineInstaller::instance().uninstall();
    // Called directly, so the card is up to date after the removal without depending on a state
    // change being signalled.
    refreshOcrEngineUi();
}

} // namespace vorpix
