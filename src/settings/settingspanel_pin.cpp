// The Pin group: the defaults of new pins, how pins react to the wheel, keys and
// drags, the saved pin sessions (counted and cleared at once), and the two background
// recognitions.
#include "settings/settingspanel.h"

#include "base/keynames.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "settings/settingsui.h"
#include "settings/settingswrite_p.h"
#include "widgets/colorpickerdialog.h"
#include "widgets/formrow.h"
#include "widgets/switch.h"
#include "widgets/theme.h"
#include "widgets/vorpixmessagebox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vorpix {

namespace {

using settingsui::hex6;
using settingsui::selectData;

} // namespace

// Builds the Pin page and keeps each editable control in a member, so that loadPinControls can
// fill it and writePinControls can read it back. No setting is read into a control here; only the
// two hints that name a hotkey look at the configuration. Until loadPinControls has run, the
// controls stand at their widget defaults and the percent labels are empty. The page is a child of
// m_groupParent and is also returned to the caller.
QWidget *SettingsPanel::buildPinTab()
{
    auto *root = new QWidget(m_groupParent);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *intro = new QLabel(tr("下面每一项都落到 config.ini 的 [pin] 段，并在「下一次钉图」时套用。已经在桌面上的钉图不会被追改 —— "
                                "免得手工调好的窗口被一键重置；「交互」那一组是手感参数，改完立刻对手上的钉图生效。"));
    intro->setObjectName(QStringLiteral("SectionSub"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // The accessible name is a fixed Latin-1 identifier that does not go through tr(), so it stays
    // the same in whatever language the page is shown.
    auto switchFor = [](const char *name) {
        auto *sw = new ui::Switch;
        sw->setCheckable(true);
        sw->setAccessibleName(QLatin1String(name));
        return sw;
    };
    // Hands back two widgets: the slider as the result and its percent label through the pointer
    // argument. The caller has to place both, the slider as the row's control and the label with
    // addControl afterwards.
    auto percentSlider = [](int lo, int hi, const char *name, QLabel **value) {
        auto *slider = new QSlider(Qt::Horizontal);
        // Set before the signal is connected: a new slider stands at 0, so a range of 20 to 100
        // moves it to 20 at once, and the label does not hear of that move.
        slider->setRange(lo, hi);
        slider->setFixedWidth(140);
        slider->setAccessibleName(QLatin1String(name));
        *value = new QLabel;
        (*value)->setObjectName(QStringLiteral("HintLabel"));
        (*value)->setMinimumWidth(44);
        // The label is the connection's context, so the connection ends when the label is
        // destroyed. The lambda copies the label pointer itself; capturing the argument instead
        // would keep the address of the caller's pointer variable.
        QObject::connect(slider, &QSlider::valueChanged, *value,
                         [label = *value](int v) { label->setText(QStringLiteral("%1%").arg(v)); });
        return slider;
    };
    auto combo = [](int maxWidth, const char *name) {
        auto *c = new QComboBox;
        c->setMaximumWidth(maxWidth);
        c->setAccessibleName(QLatin1String(name));
        return c;
    };

    // Default appearance.
    QVBoxLayout *body = nullptr;
    // makeCard points body at the new card's content layout, and each later card points it there
    // again. The rows that follow therefore land in the card made last, and moving a row across a
    // makeCard call moves it to another card.
    layout->addWidget(settingsui::makeCard(tr("默认外观"), &body, tr("新钉出来的浮窗长什么样。已存在的钉图保持原样。")));
    // The range clamps as well as limits the drag: a configured 10 would show as 20, and 20 is
    // then what writePinControls reads from the slider.
    m_pinOpacity = percentSlider(20, 100, "pin-default-opacity", &m_pinOpacityValue);
    // The last argument is false for the first row of a card and true for the rows beneath it, so
    // a row that is moved to the top of a card needs it changed.
    ui::FormRow *row = settingsui::addRow(body, tr("默认透明度"),
                                          tr("钉图窗口整体透明度。100% 为完全不透明；低于 30% 时点击穿透会很难瞄准。"), m_pinOpacity, false);
    row->addControl(m_pinOpacityValue);
    // Each entry carries a fixed string as its data beside the translated text. Loading selects by
    // that string and writing stores it, so a change of wording or language leaves the saved
    // setting valid, while a changed data string would orphan values already saved.
    m_pinZoom = combo(200, "pin-default-zoom");
    m_pinZoom->addItem(tr("100%（原始像素）"), QStringLiteral("100"));
    m_pinZoom->addItem(tr("适应屏幕"), QStringLiteral("fit"));
    // The number serves as both text and data: "50" is shown as "50%" and stored as "50".
    for (const char *z : {"50", "75", "150", "200"})
        m_pinZoom->addItem(QLatin1String(z) + u'%', QLatin1String(z));
    settingsui::addRow(body, tr("默认缩放"), tr("按原图像素的百分比。选「适应屏幕」时超过屏幕 80% 的大图会自动缩到装得下。"), m_pinZoom,
                       true);
    m_pinRounded = switchFor("pin-rounded");
    settingsui::addRow(body, tr("圆角"), tr("关闭则是直角硬边，贴在深色桌面上更像一张纸。"), m_pinRounded, true);
    m_pinBorder = switchFor("pin-border");
    m_pinBorderColorButton = new QPushButton;
    m_pinBorderColorButton->setFixedWidth(96);
    m_pinBorderColorButton->setCursor(Qt::PointingHandCursor);
    m_pinBorderColorButton->setAccessibleName(QStringLiteral("pin-border-color"));
    row = settingsui::addRow(body, tr("边框"),
                             tr("不开边框时浅色截图会和浅色桌面糊在一起，分不清哪儿是图。出厂是品牌橙色，点开可自选。"),
                             m_pinBorder, true);
    row->addControl(m_pinBorderColorButton);
    // The colour can be picked only while the border is on. This follows later toggles of the
    // switch; its state at this moment is applied separately, because connecting emits nothing.
    connect(m_pinBorder, &QPushButton::toggled, m_pinBorderColorButton, &QWidget::setEnabled);
    m_pinBorderColorButton->setEnabled(m_pinBorder->isChecked());
    // The picked colour goes into m_pinBorderColor and onto the button, not into the
    // configuration; writePinControls puts it there. An invalid colour means that nothing was
    // picked, and the former one stays.
    connect(m_pinBorderColorButton, &QPushButton::clicked, this, [this] {
        const QColor picked = ColorPickerDialog::pick(m_pinBorderColor, this, tr("钉图边框颜色"), false);
        if (!picked.isValid())
            return;
        m_pinBorderColor = picked;
        refreshPinBorderColorButton();
    });
    m_pinShadow = switchFor("pin-shadow");
    settingsui::addRow(body, tr("投影"),
                       tr("出厂「关闭」。开着时钉图四周有一圈投影；钉图很多（10 张以上）时会多一点绘制开销。"),
                       m_pinShadow, true);

    // Default behaviour.
    layout->addWidget(settingsui::makeCard(tr("默认行为"), &body, tr("钉图出现在哪、以什么状态出现。")));
    // These data strings are what the setting holds, and loadPinControls looks the stored value up
    // among them, so a new position needs its own string here and code that understands it where
    // pins are placed.
    m_pinPosition = combo(240, "pin-default-position");
    m_pinPosition->addItem(tr("原位置（截图时那块区域）"), QStringLiteral("origin"));
    m_pinPosition->addItem(tr("屏幕中心"), QStringLiteral("center"));
    m_pinPosition->addItem(tr("鼠标位置"), QStringLiteral("cursor"));
    m_pinPosition->addItem(tr("右上角"), QStringLiteral("topRight"));
    m_pinPosition->addItem(tr("右下角"), QStringLiteral("bottomRight"));
    ui::FormRow *positionRow = settingsui::addRow(body, tr("默认位置"), QString(), m_pinPosition, false);
    // The lambda captures the row pointer by value because it outlives this function as a slot. It
    // reads the hotkey afresh on each call and picks a whole sentence for each case, so an unset
    // hotkey does not leave an empty pair of brackets in the text.
    const auto positionHint = [positionRow] {
        const QString keys = keynames::shown(ConfigManager::instance().pasteAsPinHotkey());
        positionRow->setHint(
            tr("出厂「原位置」：图浮在它被截下来的那块屏幕区域上，可以直接对照「改之前 / 改之后」，多屏时按截图当时所在的"
               "那块屏计算。")
            + (keys.isEmpty() ? tr("⚠️ 它只对「截图钉图」成立；从剪贴板或历史钉出来的图没有原位坐标，会退回屏幕中心。嫌它盖住原区域"
                                   "的，改选「屏幕中心」。")
                              : tr("⚠️ 它只对「截图钉图」成立；从剪贴板（%1）或历史钉出来的图没有原位坐标，会退回屏幕中心。嫌它盖住原区域"
                                   "的，改选「屏幕中心」。")
                                    .arg(keys)));
    };
    // The row was made with an empty hint, so the text has to be filled in once here; the signal
    // below reports only later changes. The row is the context object, which ends the connection
    // together with the row.
    positionHint();
    connect(&ConfigManager::instance(), &ConfigManager::pasteAsPinHotkeyChanged, positionRow, positionHint);
    m_pinOnTop = switchFor("pin-default-ontop");
    settingsui::addRow(body, tr("默认置顶"), tr("关掉后钉图会被别的窗口盖住 —— 一般只有拿它当「桌面便签」时才关。"), m_pinOnTop,
                       true);
    m_pinClickThrough = switchFor("pin-default-clickthrough");
    ui::FormRow *throughRow = settingsui::addRow(body, tr("默认点击穿透"), QString(), m_pinClickThrough, true);
    // Works like the position hint but follows the hotkey that restores pins. Without such a key
    // the text sends the user to the control centre alone, since a pin that lets clicks through
    // cannot be reached with the mouse.
    const auto throughHint = [throughRow] {
        const QString keys = keynames::shown(ConfigManager::instance().restorePinsHotkey());
        throughRow->setHint(keys.isEmpty()
                                ? tr("开启后鼠标点在钉图上会直接落到下面的窗口，钉图只当参考图看，不挡事。穿透中的钉图鼠标点不着 —— 在 "
                                     "控制中心 · 钉图 里「全部显示」或单张召回。")
                                : tr("开启后鼠标点在钉图上会直接落到下面的窗口，钉图只当参考图看，不挡事。穿透中的钉图鼠标点不着 —— 按 %1 或在 "
                                     "控制中心 · 钉图 里单张召回。")
                                      .arg(keys));
    };
    throughHint();
    connect(&ConfigManager::instance(), &ConfigManager::restorePinsHotkeyChanged, throughRow, throughHint);
    m_pinDoubleClick = combo(240, "pin-doubleclick");
    m_pinDoubleClick->addItem(tr("关闭这张钉图"), QStringLiteral("close"));
    m_pinDoubleClick->addItem(tr("复制到剪贴板"), QStringLiteral("copy"));
    m_pinDoubleClick->addItem(tr("在编辑器中打开"), QStringLiteral("edit"));
    m_pinDoubleClick->addItem(tr("切换点击穿透"), QStringLiteral("through"));
    m_pinDoubleClick->addItem(tr("无动作"), QStringLiteral("none"));
    settingsui::addRow(body, tr("双击钉图时"),
                       tr("出厂「关闭这张钉图」") + tr("。")
                           + tr("复制另有 Ctrl+C 和右键菜单，不必占着双击；想让双击去复制的，在这里选「复制到剪贴板」。怕误关就选"
                                "「无动作」，关钉图仍可用 Esc。"),
                       m_pinDoubleClick, true);

    // Interaction.
    layout->addWidget(settingsui::makeCard(tr("交互"), &body, tr("桌面上直接操作钉图时的手感参数。")));
    // The lower bound of 1 keeps the step from becoming 0, with which a turn of the wheel would
    // change nothing. The opacity step below has the same range for the same reason.
    m_pinWheelStep = percentSlider(1, 50, "pin-wheel-step", &m_pinWheelStepValue);
    row = settingsui::addRow(body, tr("滚轮缩放步长"),
                             tr("在钉图上滚一格改变多少。5% 更细腻但要滚很多下；20% 两下就到位但容易过头。"), m_pinWheelStep, false);
    row->addControl(m_pinWheelStepValue);
    m_pinOpacityStep = percentSlider(1, 50, "pin-opacity-step", &m_pinOpacityStepValue);
    row = settingsui::addRow(body, tr("Ctrl+[ / ] 透明度步长"), tr("在钉图上按一下增减多少透明度。"), m_pinOpacityStep, true);
    row->addControl(m_pinOpacityStepValue);
    m_pinTabFocus = switchFor("pin-tab-focus");
    settingsui::addRow(body, tr("Tab 在钉图间切换焦点"),
                       tr("开启后按 Tab 依次点亮每张钉图（被点亮的临时提到最前并加亮边框），钉图多的时候不用鼠标去桌面里翻。关闭则 "
                          "Tab 交还给系统。"),
                       m_pinTabFocus, true);
    m_pinDragBlank = switchFor("pin-drag-blank");
    settingsui::addRow(body, tr("拖动空白处移动窗口"),
                       tr("钉图上开着无感选字时，在「文字上」拖 = 选字，在「空白处」拖 = 移动窗口。关掉本项则任何位置拖动都只选字，"
                          "移动窗口需按住 Alt。"),
                       m_pinDragBlank, true);

    // Sessions.
    layout->addWidget(settingsui::makeCard(tr("会话"), &body, tr("把桌面上的钉图布局跨重启保留下来。")));
    m_pinSaveSession = switchFor("pin-save-session");
    settingsui::addRow(body, tr("退出时保存钉图会话"),
                       tr("把每张钉图的图像、位置、缩放、透明度、置顶/穿透状态存进历史数据库。关掉后什么都不存；已经存下的记录用下面"
                          "的「清空已保存会话」删除。"),
                       m_pinSaveSession, false);
    m_pinRestoreOnStart = switchFor("pin-restore-on-start");
    settingsui::addRow(body, tr("启动时恢复钉图"),
                       tr("按上次退出时的位置逐张还原；原来所在的显示器已拔掉时会夹回可见区域，不会把窗口丢到屏幕外面去。这一项与 "
                          "控制中心 · 钉图 页上那个「启动时自动恢复上次会话」是同一个开关。"),
                       m_pinRestoreOnStart, true);
    m_pinRestoreLimit = new QSpinBox;
    m_pinRestoreLimit->setRange(1, 100);
    // The unit comes from a callback that receives the count, because tr() chooses the plural form
    // of %n by the number; one fixed suffix could not follow the value in languages that have
    // several forms.
    settingsui::setCountSuffix(m_pinRestoreLimit, [](int n) { return tr("%n 张", "pins", n); });
    m_pinRestoreLimit->setMaximumWidth(110);
    m_pinRestoreLimit->setAccessibleName(QStringLiteral("pin-restore-limit"));
    settingsui::addRow(body, tr("恢复上限"), tr("超过这个数量只恢复「最近的」几张，避免开机瞬间弹出几十个浮窗。"), m_pinRestoreLimit,
                       true);
    // The statistic and the two buttons share a plain widget instead of a form row. The label's
    // stretch of 1 gives it the spare width, so the buttons keep their size at the right edge.
    auto *actions = new QWidget;
    auto *actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 6, 0, 0);
    actionsLayout->setSpacing(8);
    m_pinSessionStat = new QLabel;
    m_pinSessionStat->setObjectName(QStringLiteral("HintLabel"));
    m_pinSessionStat->setWordWrap(true);
    m_pinSessionStat->setAccessibleName(QStringLiteral("pin-session-stat"));
    actionsLayout->addWidget(m_pinSessionStat, 1);
    auto *view = new QPushButton(tr("查看钉图"));
    view->setObjectName(QStringLiteral("NeutralButton"));
    view->setCursor(Qt::PointingHandCursor);
    view->setAccessibleName(QStringLiteral("pin-open-pins-page"));
    // The signal is forwarded as it is: the panel asks for the pins page and leaves the switching
    // of pages to whoever listens.
    connect(view, &QPushButton::clicked, this, &SettingsPanel::pinsPageRequested);
    actionsLayout->addWidget(view);
    auto *clear = new QPushButton(tr("清空已保存会话"));
    clear->setObjectName(QStringLiteral("DangerButton"));
    clear->setCursor(Qt::PointingHandCursor);
    clear->setAccessibleName(QStringLiteral("pin-clear-sessions"));
    // Acts at once rather than with the next write of the settings, so it asks first, and an
    // answer other than Yes leaves the records alone. The statistic is read again after the
    // deletion, as it would otherwise go on showing the old count.
    connect(clear, &QPushButton::clicked, this, [this] {
        const auto answer = VorpixMessageBox::confirm(
            this, tr("Vorpix · 清空已保存会话"),
            tr("将删除磁盘库里保存的钉图会话记录。\n桌面上现在开着的钉图不受影响，但下次启动就不会自动回来了。是否继续？"),
            tr("清空记录"), tr("取消"), VorpixMessageBox::PlainText);
        if (answer != VorpixMessageBox::Yes)
            return;
        StorageService::instance().clearPinSessions();
        refreshPinSessionStat();
    });
    actionsLayout->addWidget(clear);
    body->addWidget(actions);

    // Recognition.
    layout->addWidget(settingsui::makeCard(tr("识别"), &body, tr("钉图上的两项后台识别。都在本地跑，不联网。")));
    m_pinAutoOcr = switchFor("pin-auto-ocr");
    settingsui::addRow(body, tr("自动本地识字（无感选字）"),
                       tr("鼠标首次移到钉图上时在后台跑一次本地 OCR，平时「不画任何框」；只有你把光标拖过文字时才高亮，松手自动复制。"
                          "识别失败静默跳过，不打扰。关掉后连 OCR 都不起。"),
                       m_pinAutoOcr, false);
    m_pinQrBadge = switchFor("pin-qr-badge");
    settingsui::addRow(body, tr("二维码自动识别角标"),
                       tr("图里检测到二维码时，在钉图角落浮一个小角标，点一下复制内容或打开链接。识别走本地 ZXing，不联网；关掉后连扫"
                          "都不扫。"),
                       m_pinQrBadge, true);
    auto *note = new QLabel(tr("识别结果不落盘：每张钉图的 OCR 与二维码结果只存在这张窗口的内存里，关掉即消失 —— 所以没有缓存需要清理，"
                               "这里也就没有「清除缓存」。"));
    note->setObjectName(QStringLiteral("HintLabel"));
    note->setWordWrap(true);
    body->addWidget(note);
    // The stretch takes the height left over, so the cards stay together at the top of a tall
    // window.
    layout->addStretch();
    return root;
}

// Copies the configuration into the controls and then refreshes the two displays derived from it,
// the colour button and the session statistic. Controls used directly are tested for null first,
// so the call does them no harm while the page is not built. A percent label needs no test of its
// own, because it is created together with its slider.
void SettingsPanel::loadPinControls()
{
    const ConfigManager &c = ConfigManager::instance();
    if (m_pinOpacity) {
        m_pinOpacity->setValue(c.pinDefaultOpacity());
        // The label is written here as well as by valueChanged, since setValue emits nothing when
        // the value stays the same. A new opacity slider already stands at 20, so a configured 20
        // would leave its label empty. Reading the slider rather than the configuration also makes
        // the label show the clamped value.
        m_pinOpacityValue->setText(QStringLiteral("%1%").arg(m_pinOpacity->value()));
    }
    selectData(m_pinZoom, c.pinDefaultZoom());
    if (m_pinRounded)
        m_pinRounded->setChecked(c.pinRoundedCorners());
    if (m_pinBorder)
        m_pinBorder->setChecked(c.pinBorderVisible());
    // Has to come before the refresh, which paints the button from this member.
    m_pinBorderColor = c.pinBorderColor();
    refreshPinBorderColorButton();
    // Needed besides the toggled connection: if the switch already had the configured state,
    // setChecked emitted nothing and the button kept whatever state it had.
    if (m_pinBorderColorButton && m_pinBorder)
        m_pinBorderColorButton->setEnabled(m_pinBorder->isChecked());
    if (m_pinShadow)
        m_pinShadow->setChecked(c.pinShadow());
    selectData(m_pinPosition, c.pinDefaultPosition());
    if (m_pinOnTop)
        m_pinOnTop->setChecked(c.pinDefaultOnTop());
    if (m_pinClickThrough)
        m_pinClickThrough->setChecked(c.pinDefaultClickThrough());
    selectData(m_pinDoubleClick, c.pinDoubleClickAction());
    if (m_pinWheelStep) {
        m_pinWheelStep->setValue(c.pinWheelZoomStep());
        m_pinWheelStepValue->setText(QStringLiteral("%1%").arg(m_pinWheelStep->value()));
    }
    if (m_pinOpacityStep) {
        m_pinOpacityStep->setValue(c.pinOpacityStep());
        m_pinOpacityStepValue->setText(QStringLiteral("%1%").arg(m_pinOpacityStep->value()));
    }
    if (m_pinTabFocus)
        m_pinTabFocus->setChecked(c.pinTabSwitchFocus());
    if (m_pinDragBlank)
        m_pinDragBlank->setChecked(c.pinDragBlankMoves());
    if (m_pinSaveSession)
        m_pinSaveSession->setChecked(c.pinSaveSessionOnExit());
    if (m_pinRestoreOnStart)
        m_pinRestoreOnStart->setChecked(c.pinRestoreOnStart());
    if (m_pinRestoreLimit)
        m_pinRestoreLimit->setValue(c.pinRestoreLimit());
    if (m_pinAutoOcr)
        m_pinAutoOcr->setChecked(c.pinAutoOcr());
    if (m_pinQrBadge)
        m_pinQrBadge->setChecked(c.pinQrBadge());
    refreshPinSessionStat();
}

// Offers each control's value to the pass under its configuration key, with the setter that stores
// it. A setting added to the page needs a line here and one in loadPinControls, or it will not be
// kept or not be shown.
void SettingsPanel::writePinControls(settingswrite::Pass &pass)
{
    using C = ConfigManager;
    // One test stands for the whole page, because buildPinTab creates all these controls in one
    // run. Without the page there is nothing to read, and the stored settings stay as they are.
    if (!m_pinOpacity)
        return;
    pass.put("pin/defaultOpacity", m_pinOpacity->value(), &C::setPinDefaultOpacity);
    pass.put("pin/defaultZoom", m_pinZoom->currentData().toString(), &C::setPinDefaultZoom);
    pass.put("pin/roundedCorners", m_pinRounded->isChecked(), &C::setPinRoundedCorners);
    pass.put("pin/border", m_pinBorder->isChecked(), &C::setPinBorderVisible);
    // An invalid colour is left out, so the stored value is not replaced. The button shows the
    // default colour in that case, but that default is not written.
    if (m_pinBorderColor.isValid())
        pass.put("pin/borderColor", m_pinBorderColor, &C::setPinBorderColor);
    pass.put("pin/shadow", m_pinShadow->isChecked(), &C::setPinShadow);
    pass.put("pin/defaultPosition", m_pinPosition->currentData().toString(), &C::setPinDefaultPosition);
    pass.put("pin/defaultOnTop", m_pinOnTop->isChecked(), &C::setPinDefaultOnTop);
    pass.put("pin/defaultClickThrough", m_pinClickThrough->isChecked(), &C::setPinDefaultClickThrough);
    pass.put("pin/doubleClickAction", m_pinDoubleClick->currentData().toString(), &C::setPinDoubleClickAction);
    pass.put("pin/wheelZoomStep", m_pinWheelStep->value(), &C::setPinWheelZoomStep);
    pass.put("pin/opacityStep", m_pinOpacityStep->value(), &C::setPinOpacityStep);
    pass.put("pin/tabSwitchFocus", m_pinTabFocus->isChecked(), &C::setPinTabSwitchFocus);
    pass.put("pin/dragBlankMoves", m_pinDragBlank->isChecked(), &C::setPinDragBlankMoves);
    pass.put("pin/saveSessionOnExit", m_pinSaveSession->isChecked(), &C::setPinSaveSessionOnExit);
    pass.put("pin/restoreOnStart", m_pinRestoreOnStart->isChecked(), &C::setPinRestoreOnStart);
    pass.put("pin/restoreLimit", m_pinRestoreLimit->value(), &C::setPinRestoreLimit);
    pass.put("pin/autoOcr", m_pinAutoOcr->isChecked(), &C::setPinAutoOcr);
    pass.put("pin/qrBadge", m_pinQrBadge->isChecked(), &C::setPinQrBadge);
}

// Paints the button in the border colour and writes the colour's hex code on it. It is called
// after m_pinBorderColor changes, from the picker and from loadPinControls. An invalid colour is
// shown as the default without changing the member.
void SettingsPanel::refreshPinBorderColorButton()
{
    if (!m_pinBorderColorButton)
        return;
    const QColor colour = m_pinBorderColor.isValid() ? m_pinBorderColor : defaultPinBorderColor();
    // Weighted brightness from 0 to 1, with green counting most, to choose text that can be read
    // on the colour. #FF8000 gives 0.2126 + 0.7152 * 0.502, about 0.57, which is above 0.5 and
    // takes the canvas colour; #0000FF gives 0.0722 and takes the text colour.
    const double luminance = 0.2126 * colour.redF() + 0.7152 * colour.greenF() + 0.0722 * colour.blueF();
    // The dark theme's canvas and text colours, whichever theme is in force: the button
    // shows the pin's colour, not the theme's.
    const QColor text = luminance > 0.5 ? ui::Color::SurfaceCanvas : ui::Color::TextPrimary;
    // A style sheet on the widget itself wins over the application's rules, so the fill does not
    // change with the theme. The thin outline is black at an alpha of 38 of 255, about 15 percent,
    // and keeps the edge visible when the fill is close to the card behind it.
    m_pinBorderColorButton->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 4px; "
                       "padding: 4px 8px; }")
            .arg(hex6(colour), hex6(text), ui::rgba(QColor(0, 0, 0, 38))));
    const QString name = hex6(colour).toUpper();
    m_pinBorderColorButton->setText(name);
    // Replaces the identifier given when the button was built, so that a screen reader speaks the
    // current colour. After the first refresh the button can no longer be found by that earlier
    // name.
    m_pinBorderColorButton->setAccessibleName(tr("钉图边框颜色 %1").arg(name));
}

// Asks the storage service for its figures on each call and keeps no copy. It has to be called
// again after anything that changes the saved sessions, as the clear button does.
void SettingsPanel::refreshPinSessionStat()
{
    if (!m_pinSessionStat)
        return;
    const StorageService::PinSessionStats stats = StorageService::instance().pinSessionStats();
    if (stats.count < 1) {
        m_pinSessionStat->setText(tr("当前没有已保存的会话"));
        return;
    }
    // A missing time is spelled out as unknown, because formatting an invalid date would leave a
    // gap at the end of the sentence.
    const QString when = stats.lastUpdated.isValid() ? QLocale().toString(stats.lastUpdated, QStringLiteral("yyyy-MM-dd HH:mm"))
                                                     : tr("（时间未知）");
    // tr() fills %n from the count and chooses the plural form; arg() then puts the time into %1.
    m_pinSessionStat->setText(tr("当前已保存会话：%n 张 · 上次写入 %1", nullptr, stats.count).arg(when));
}

} // namespace vorpix
