#include "settings/settingsui.h"

#include "base/datapaths.h"
#include "settings/settingspanel.h"
#include "widgets/formrow.h"
#include "widgets/iconfactory.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vorpix::settingsui {

// One rule per line; a later rule wins where two set the same property of a widget.
const char *const kSettingsTemplate =
    "QWidget#SettingsPanel{background-color:@sheetCanvas@;}\n"
    "QFrame#SettingsNav{background-color:@sheetCanvas@;border:none;border-right:1px solid @borderSubtle@;}\n"
    "QScrollArea#SettingsNavScroll{background:transparent;border:none;}\n"
    "QLineEdit#SettingsSearch{background-color:@surfaceBase@;border:1px solid @border@;border-radius:@radiusCard@px;color:@textPrimary@;font-size:@fontSmall@px;padding-top:0px;padding-right:@spaceSm@px;padding-bottom:0px;padding-left:@spaceXs@px;}\n"
    "QLineEdit#SettingsSearch:focus{border-color:@brandFill@;}\n"
    "QPushButton#SettingsNavGroup{background-color:transparent;border:none;border-radius:@radiusCard@px;color:@textSecondary@;font-size:@fontBody@px;font-weight:normal;text-align:left;padding-top:0px;padding-right:10px;padding-bottom:0px;padding-left:10px;}\n"
    "QPushButton#SettingsNavGroup:hover{background-color:@hoverOverlay@;color:@textPrimary@;}\n"
    "QFrame#SettingsNavSub{background-color:transparent;border:none;border-left:1px solid @borderSubtle@;margin-left:21px;}\n"
    "QPushButton#SettingsNavCard{background-color:transparent;border:none;border-radius:@radiusControl@px;color:@textSecondary@;font-size:@fontSmall@px;font-weight:normal;text-align:left;padding-top:0px;padding-right:8px;padding-bottom:0px;padding-left:8px;}\n"
    "QPushButton#SettingsNavCard:hover{background-color:@hoverOverlay@;}\n"
    "QPushButton#SettingsNavHit{background-color:transparent;border:none;border-radius:@radiusCard@px;text-align:left;}\n"
    "QPushButton#SettingsNavHit:hover{background-color:@accentSoft@;}\n"
    "QLabel#SettingsNavHitTitle{background-color:transparent;color:@textPrimary@;font-size:@fontSmall@px;font-weight:bold;}\n"
    "QLabel#SettingsNavHitPath{background-color:transparent;color:@textSecondary@;font-size:@fontCaption@px;}\n"
    "QLabel#SettingsNavEmpty{color:@textSecondary@;font-size:@fontSmall@px;padding-top:@spaceSm@px;padding-left:10px;}\n"
    "QLabel#SettingsGroupTile{background-color:@accentSoft@;border-radius:10px;}\n"
    "QLabel#SettingsGroupTitle{color:@textPrimary@;font-size:@fontTitle@px;font-weight:bold;}\n"
    "QLabel#SettingsGroupSub{color:@textSecondary@;font-size:@fontSmall@px;}\n"
    "QWidget#SettingsLongPage, QWidget#SettingsLongPageHost{background-color:transparent;}\n"
    "QLabel{color:@textPrimary@;}\n"
    "QLabel#SectionTitle{color:@textPrimary@;font-weight:normal;font-size:@fontHeadline@px;padding-bottom:@spaceXs@px;}\n"
    "QLabel#SectionSub{color:@textSecondary@;font-size:@fontSmall@px;padding-bottom:18px;}\n"
    "QLabel#FormLabel{color:@textSecondary@;min-width:100px;padding-top:2px;}\n"
    "QLabel#HotkeyName{color:@textPrimary@;}\n"
    "QLabel#HotkeyDesc{color:@textSecondary@;font-size:@fontCaption@px;}\n"
    "QPushButton#HotkeyRowIconBtn{background-color:transparent;border:none;border-radius:@radiusSm@px;color:@textSecondary@;font-size:@fontBody@px;padding-top:0px;padding-right:0px;padding-bottom:0px;padding-left:0px;}\n"
    "QPushButton#HotkeyRowIconBtn:hover{background-color:@hoverOverlay@;color:@textPrimary@;}\n"
    "QPushButton#HotkeyRowIconBtn:pressed{background-color:@activeOverlay@;}\n"
    "QLabel#StatusOk{color:@success@;}\n"
    "QLabel#StatusWarn{color:@warning@;}\n"
    "QLabel#StatusError{color:@danger@;}\n"
    "QLabel#StatusDisabled{color:@textSecondary@;}\n"
    "QFrame#HotkeyTable{background-color:@surfaceRaised@;border:1px solid @border@;border-radius:@radiusPanel@px;}\n"
    "QFrame#ConflictBanner{background-color:@warningSoft@;border:1px solid @warningEdge@;border-left:4px solid @warning@;border-radius:@radiusCard@px;}\n"
    "QComboBox, QLineEdit, QSpinBox{background-color:@surfaceOverlay@;color:@textPrimary@;border:1px solid @border@;border-radius:@radiusCard@px;padding-top:7px;padding-right:@spaceMd@px;padding-bottom:7px;padding-left:@spaceMd@px;min-height:20px;selection-background-color:@accentSoft@;selection-color:@brandText@;}\n"
    "QLineEdit#SettingsSearch{border-radius:@radiusPill@px;padding-top:4px;padding-bottom:4px;padding-left:@spaceSm@px;padding-right:@spaceSm@px;min-height:20px;max-height:22px;font-size:@fontSmall@px;}\n"
    "QLineEdit#SettingsSearch:focus{border-color:@brandFill@;}\n"
    "QComboBox:hover, QLineEdit:hover, QSpinBox:hover{border-color:@borderStrong@;}\n"
    "QComboBox:focus, QLineEdit:focus, QSpinBox:focus{border-color:@brandFill@;}\n"
    "QComboBox:disabled, QLineEdit:disabled, QSpinBox:disabled{color:@textDisabled@;}\n"
    "QPushButton:disabled{color:@textDisabled@;}\n"
    "QComboBox::drop-down{border:none;width:22px;}\n"
    "QComboBox{combobox-popup:0;}\n"
    "QComboBox QAbstractItemView{background-color:@surfaceRaised@;border:1px solid @border@;border-radius:@radiusCard@px;padding:4px;outline:none;}\n"
    "QComboBox QAbstractItemView::item{min-height:22px;margin-top:1px;margin-right:2px;margin-bottom:1px;margin-left:2px;padding-left:@spaceSm@px;padding-right:@spaceSm@px;border-radius:@radiusControl@px;color:@textPrimary@;border:none;}\n"
    "QComboBox QAbstractItemView::item:hover{background-color:@hoverOverlay@;}\n"
    "QComboBox QAbstractItemView::item:selected{background-color:@accentSoft@;color:@brandText@;}\n"
    "QPushButton{background-color:@surfaceOverlay@;color:@textPrimary@;border:1px solid @border@;border-radius:@radiusCard@px;padding-top:9px;padding-right:18px;padding-bottom:9px;padding-left:18px;}\n"
    "QPushButton:hover{background-color:@hoverOverlay@;border-color:@borderStrong@;}\n"
    "QPushButton:pressed{background-color:@activeOverlay@;}\n"
    "QPushButton#PrimaryButton, QPushButton#SecondaryButton, QPushButton#GhostButton{min-height:30px;max-height:30px;padding-top:0px;padding-right:@spaceMd@px;padding-bottom:0px;padding-left:@spaceMd@px;border-radius:@radiusControl@px;font-size:@fontBody@px;font-weight:normal;}\n"
    "QPushButton#PrimaryButton{background:@brandButton@;color:@onBrandStrong@;font-weight:bold;border:1px solid transparent;}\n"
    "QPushButton#PrimaryButton:hover{background:@brandFill@;border-color:transparent;}\n"
    "QPushButton#PrimaryButton:pressed{background:@brandFillDeep@;border-color:transparent;}\n"
    "QPushButton#PrimaryButton:focus{outline:none;border:1px solid @accentEdge@;}\n"
    "QPushButton#PrimaryButton:disabled{background:@accentSoft@;color:@textDisabled@;border-color:@accentSoft@;}\n"
    "QPushButton#SecondaryButton{background-color:@surfaceOverlay@;color:@textPrimary@;border:1px solid @borderStrong@;}\n"
    "QPushButton#SecondaryButton:hover{background-color:@accentSoft@;border-color:@brandFill@;color:@brandText@;}\n"
    "QPushButton#SecondaryButton:pressed{background-color:@activeOverlay@;border-color:@brandFill@;}\n"
    "QPushButton#SecondaryButton:disabled{color:@textDisabled@;border-color:@border@;}\n"
    "QPushButton#GhostButton{background-color:transparent;color:@textSecondary@;border:1px solid @border@;}\n"
    "QPushButton#GhostButton:hover{background-color:@hoverOverlay@;border-color:@borderStrong@;color:@textPrimary@;}\n"
    "QPushButton#GhostButton:pressed{background-color:@activeOverlay@;border-color:@borderStrong@;}\n"
    "QPushButton#HotkeyButton{background-color:@surfaceBase@;color:@textPrimary@;text-align:center;padding:0px 10px;border-radius:@radiusCard@px;font-family:'JetBrains Mono','Consolas',monospace;}\n"
    "QPushButton#HotkeyButton:hover{border-color:@brandFill@;}\n"
    "QPushButton#HotkeyButtonConflict{background-color:@surfaceBase@;border:1px solid @warningEdge@;}\n"
    "QCheckBox{color:@textPrimary@;spacing:@spaceSm@px;}\n"
    "QCheckBox::indicator{width:16px;height:16px;border:1px solid @borderStrong@;border-radius:@radiusSm@px;background:@surfaceOverlay@;}\n"
    "QCheckBox::indicator:checked{background:@brandFill@;border-color:@brandFill@;}\n"
    "QSlider::groove:horizontal{height:4px;background:@border@;border-radius:2px;}\n"
    "QSlider::handle:horizontal{background:@brandFill@;width:14px;height:14px;margin-top:-5px;margin-right:0px;margin-bottom:-5px;margin-left:0px;border-radius:7px;}\n"
    "QScrollArea, QScrollArea > QWidget > QWidget{background:transparent;border:none;}\n"
    "QLabel#SettingsTitleText{color:@textPrimary@;font-size:@fontBody@px;font-weight:normal;}\n"
    "QFrame#SettingsBottomBar{background:@surfaceRaised@;border-top:1px solid @border@;border-bottom-left-radius:@radiusPanel@px;border-bottom-right-radius:@radiusPanel@px;}\n"
    "QPushButton#DangerButton{background:@dangerSoft@;color:@danger@;border:1px solid @dangerSoftHover@;}\n"
    "QPushButton#DangerButton:hover{background:@dangerSoftHover@;}\n"
    "QPushButton#NeutralButton{background:@surfaceOverlay@;color:@textPrimary@;border:1px solid @border@;}\n"
    "QPushButton#NeutralButton:hover{background:@hoverOverlay@;border-color:@borderStrong@;}\n"
    "QFrame#HotkeyRowSep{color:@borderSubtle@;background:@borderSubtle@;}\n"
    "QMenu{background-color:@surfaceRaised@;color:@textPrimary@;border:1px solid @border@;border-radius:@radiusControl@px;padding-top:@spaceXs@px;padding-right:@spaceXs@px;padding-bottom:@spaceXs@px;padding-left:@spaceXs@px;}\n"
    "QMenu::item{padding-top:@spaceXs@px;padding-right:@spaceXl@px;padding-bottom:@spaceXs@px;padding-left:@spaceMd@px;border-radius:@radiusSm@px;}\n"
    "QMenu::item:selected{background-color:@accentSoft@;color:@brandText@;}\n"
    "QMenu::item:disabled{color:@textDisabled@;}\n"
    "QMenu::separator{height:1px;background:@border@;margin-top:@spaceXs@px;margin-right:@spaceSm@px;margin-bottom:@spaceXs@px;margin-left:@spaceSm@px;}\n"
    "QLabel#ConflictBanner{background:@warningSoft@;border:1px solid @warningEdge@;border-left:4px solid @warning@;border-radius:@radiusCard@px;padding-top:@spaceSm@px;padding-right:@spaceMd@px;padding-bottom:@spaceSm@px;padding-left:@spaceMd@px;color:@warning@;}\n"
    "QPushButton#HotkeyButton[recording=\"true\"]{background:@surfaceBase@;border:1px solid @brandFill@;color:@brandText@;font-family:'JetBrains Mono','Consolas',monospace;}\n"
    "QLabel#HintLabel{color:@textSecondary@;font-size:@fontSmall@px;padding-top:@spaceSm@px;}\n"
    "QLabel#AiSectionTitle{color:@brandText@;font-weight:normal;font-size:@fontHeadline@px;padding-bottom:@spaceXs@px;}\n"
    "QLabel#ShieldLabel{color:@success@;font-size:@fontSmall@px;}\n"
    "QLabel#AppTitle{color:@textPrimary@;}\n"
    "QLabel#AppVer{color:@textSecondary@;font-family:'JetBrains Mono', monospace;}\n"
    "QLabel#AppDesc{color:@textSecondary@;padding-top:@spaceXs@px;}\n"
    "QLabel#AboutCopyright{color:@textSecondary@;font-size:@fontCaption@px;}\n"
    "QLabel#MetaKey{color:@textSecondary@;font-size:@fontSmall@px;}\n"
    "QLabel#MetaVal{color:@textPrimary@;font-size:@fontSmall@px;font-family:'JetBrains Mono', Consolas, monospace;}\n"
    "QLabel#DepHeader{color:@textSecondary@;font-size:@fontCaption@px;}\n"
    "QLabel#DepName{color:@textPrimary@;font-size:@fontSmall@px;}\n"
    "QLabel#DepVer{color:@textSecondary@;font-size:@fontSmall@px;font-family:'JetBrains Mono', Consolas, monospace;}\n"
    "QLabel#DepUse{color:@textSecondary@;font-size:@fontSmall@px;}\n"
    "QFrame#DepDivider{background:@borderSubtle@;border:none;}\n"
    "QLabel#DepFooter{color:@textSecondary@;font-size:@fontCaption@px;}\n"
    "QFrame#SoftCard{background:@hoverOverlay@;border:1px solid @borderSubtle@;border-radius:@radiusControl@px;}\n"
    "QFrame#SettingsCard{background:@surfaceRaised@;border:1px solid @border@;border-radius:@radiusCard@px;}\n"
    "QFrame#SettingsRow{background:transparent;border:none;border-bottom:1px solid @borderSubtle@;}\n"
    "QLabel#CardTitle{color:@textPrimary@;font-size:@fontBody@px;border:none;background:transparent;}\n"
    "QLabel#CardMeta{color:@textSecondary@;font-size:@fontCaption@px;border:none;background:transparent;}\n"
    "QLabel#CardSub{color:@textSecondary@;font-size:@fontSmall@px;border:none;background:transparent;}\n"
    "QLabel#MonoPath{color:@textSecondary@;font-family:'JetBrains Mono', Consolas, monospace;font-size:@fontCaption@px;border:none;background:transparent;}\n"
    "QCheckBox#RowCheck{font-size:@fontBody@px;font-weight:normal;border:none;}\n"
    "QFrame#FlowStrip{background-color:@surfaceSunken@;border:1px solid @border@;border-radius:@radiusCard@px;}\n"
    "QFrame#FlowStep{background-color:@surfaceRaised@;border:1px solid @border@;border-radius:@radiusControl@px;}\n"
    "QLabel#FlowStepText{color:@textSecondary@;font-size:@fontSmall@px;}\n"
    "QLabel#FlowArrow{color:@textSecondary@;font-size:@fontSmall@px;}\n"
    "QLabel#FlowNote{color:@textSecondary@;font-size:@fontCaption@px;}\n";

const char *const kScrollAreaTemplate =
    "QScrollArea{background:@surfaceCanvas@;border:none;}\n"
    "QScrollArea > QWidget > QWidget{background:transparent;}\n"
    "QScrollBar:vertical{background:transparent;width:10px;margin-top:2px;margin-right:2px;margin-bottom:2px;margin-left:0px;}\n"
    "QScrollBar::handle:vertical{background:@borderStrong@;border-radius:@radiusSm@px;min-height:28px;}\n"
    "QScrollBar::handle:vertical:hover{background:@textDisabled@;}\n"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{height:0;background:transparent;border:none;}\n"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background:transparent;}\n"
    "QScrollBar:horizontal{background:transparent;height:10px;margin-top:0px;margin-right:2px;margin-bottom:2px;margin-left:2px;}\n"
    "QScrollBar::handle:horizontal{background:@borderStrong@;border-radius:@radiusSm@px;min-width:28px;}\n"
    "QScrollBar::handle:horizontal:hover{background:@textDisabled@;}\n"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal{width:0;background:transparent;border:none;}\n"
    "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal{background:transparent;}\n";

namespace {

// Card look of the composed sheet: later than the template, so it wins there.
const char *const kCardBlock = "QFrame#SettingsCard{background-color:@surfaceRaised@;border:1px solid @borderStrong@;"
                               "border-radius:@radiusPanel@px;}"
                               "QLabel#CardTitle{color:@textPrimary@;font-size:@fontMedium@px;font-weight:normal;"
                               "padding-bottom:@spaceXs@px;}"
                               "QLabel#CheckHint{color:@textSecondary@;font-size:@fontCaption@px;}";

} // namespace

QFrame *makeCard(const QString &title, QVBoxLayout **body, const QString &subtitle)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("SettingsCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    if (!title.isEmpty() || !subtitle.isEmpty()) {
        auto *head = new QWidget;
        auto *headLayout = new QVBoxLayout(head);
        headLayout->setContentsMargins(0, 0, 0, 2);
        headLayout->setSpacing(2);
        if (!title.isEmpty()) {
            auto *t = new QLabel(title);
            t->setObjectName(QStringLiteral("CardTitle"));
            headLayout->addWidget(t);
        }
        if (!subtitle.isEmpty()) {
            auto *s = new QLabel(subtitle);
            s->setObjectName(QStringLiteral("CardSub"));
            s->setWordWrap(true);
            headLayout->addWidget(s);
        }
        layout->addWidget(head);
    }
    if (body)
        *body = layout;
    return card;
}

ui::FormRow *addRow(QVBoxLayout *layout, const QString &label, const QString &hint, QWidget *control, bool divider)
{
    auto *row = new ui::FormRow(label, hint);
    row->setDivider(divider);
    if (control)
        row->addControl(control);
    if (layout)
        layout->addWidget(row);
    return row;
}

QWidget *makeCheckRow(QCheckBox *box, const QString &hint)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(box);
    if (!hint.isEmpty()) {
        auto *label = new QLabel(hint);
        label->setObjectName(QStringLiteral("CheckHint"));
        label->setWordWrap(true);
        label->setContentsMargins(26, 0, 0, 0);
        layout->addWidget(label);
    }
    return w;
}

QString checkMarkAsset()
{
    const QColor colour = ui::onBrandText();
    const QString path = datapaths::cacheDir() + QStringLiteral("/check_%1@48.png").arg(colour.name().mid(1));
    if (QFileInfo::exists(path))
        return path;
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    {
        QPainter painter(&pm);
        IconFactory::make(IconFactory::Check, colour, 48).paint(&painter, QRect(0, 0, 48, 48));
    }
    pm.save(path, "PNG"); // a failed save loses only the tick; the sheet stays valid
    return path;
}

QString composedStyle()
{
    QString qss = SettingsPanel::baseStyleSheet();
    qss += QStringLiteral("QComboBox::down-arrow{image:url(\"%1\");width:12px;height:12px;}").arg(ui::chevronDownAsset());
    qss += QStringLiteral("QCheckBox::indicator:checked{image:url(\"%1\");}").arg(checkMarkAsset());
    qss += ui::spinArrowQss(QString());
    qss += ui::QssTemplate(kScrollAreaTemplate).fillTokens();
    qss += ui::QssTemplate(kCardBlock).fillTokens();
    return qss;
}

QString hex6(const QColor &colour)
{
    return QColor(colour.red(), colour.green(), colour.blue()).name(QColor::HexRgb);
}

void selectData(QComboBox *combo, const QString &value)
{
    if (!combo)
        return;
    const int at = combo->findData(value);
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

void setCountSuffix(QSpinBox *spin, const std::function<QString(int)> &countText)
{
    const auto follow = [spin, countText](int value) {
        const QString text = countText(value);
        const QString number = QString::number(value);
        spin->setSuffix(text.startsWith(number) ? text.mid(number.size()) : QLatin1String(" ") + text);
    };
    follow(spin->value());
    QObject::connect(spin, &QSpinBox::valueChanged, spin, follow);
}

} // namespace vorpix::settingsui
