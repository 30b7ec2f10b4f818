// The chat window's look: the style sheets filled for the current theme, the head row's
// own sheet, the title and input icons, and the painted warning icons and avatars.
#include "widgets/aichat/aichatdialog.h"

#include "widgets/iconfactory.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace vorpix {

namespace {

QPixmap makeUserAvatar(int size)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(int(std::round(size * dpr)), int(std::round(size * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 28.0, size / 28.0);
    QLinearGradient g(0, 0, 28, 28);
    g.setColorAt(0, ui::c(ui::Role::Info).lighter(125));
    g.setColorAt(1, ui::c(ui::Role::Info));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(0, 0, 27, 27));
    p.setBrush(ui::onSolidText());
    p.drawEllipse(QRectF(9.567, 6.65, 8.867, 8.867));
    QPainterPath shoulders(QPointF(4.667, 25.667));
    shoulders.quadTo(QPointF(14, 16.333), QPointF(23.333, 25.667));
    shoulders.lineTo(23.333, 28);
    shoulders.lineTo(4.667, 28);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    return pm;
}

QString readTemplate()
{
    QFile f(QStringLiteral(":/aichat/aichatdialog.qss"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

QString AiChatDialog::chatStyleSheet()
{
    static const QString text = readTemplate();
    return ui::QssTemplate(text).fillTokens() + ui::comboArrowQss(QString());
}

QString AiChatDialog::conversationMenuStyleSheet()
{
    return ui::QssTemplate(
               "QMenu { background: @surfaceRaised@; color: @textPrimary@; border: 1px solid @border@; "
               "border-radius: @radiusCard@px; padding: @spaceXs@px 0; font-size: @fontSmall@px; }"
               "QMenu::item { padding: @spaceXs@px @spaceXl@px @spaceXs@px @spaceLg@px; margin: 0 @spaceXs@px; "
               "border-radius: @radiusSm@px; }"
               "QMenu::item:selected { background: @accentSoft@; color: @brandText@; }"
               "QMenu::separator { height: 1px; background: @border@; margin: @spaceXs@px @spaceSm@px; }"
               "QMenu::icon { width: 0; }")
        .fillTokens();
}

void AiChatDialog::applyTheme()
{
    setStyleSheet(chatStyleSheet());
    applyHeadRowStyle();
    refreshTitleIcons();
    refreshInputIcons();
    if (m_searchIconAction)
        m_searchIconAction->setIcon(IconFactory::make(IconFactory::Search, ui::c(ui::Role::TextSecondary), 14));
    if (m_newConvBtn)
        m_newConvBtn->setIcon(IconFactory::make(IconFactory::Plus, ui::onBrandText(), 14));
    refreshPaintedChildren();
}

void AiChatDialog::applyHeadRowStyle()
{
    if (!m_headRow)
        return;
    m_headRow->setStyleSheet(
        ui::QssTemplate(
            "QWidget#AiHeadRow { background: transparent; }"
            "QComboBox#AiProfileCombo, QComboBox#AiModelCombo { background: @surfaceOverlay@; color: @textPrimary@; "
            "border: 1px solid @border@; border-radius: @radiusControl@px; padding: 3px @spaceLg@px 3px @spaceSm@px; "
            "font-size: @fontCaption@px; }"
            "QComboBox#AiProfileCombo:hover, QComboBox#AiModelCombo:hover { border-color: @brandFill@; }"
            "QComboBox QAbstractItemView { background: @surfaceRaised@; color: @textPrimary@; "
            "selection-background-color: @accentSoft@; selection-color: @brandText@; border: 1px solid @border@; outline: none; }"
            "QComboBox QAbstractItemView::item { padding: 5px @spaceSm@px; min-height: 22px; }"
            "QComboBox QAbstractItemView::item:selected { background: @accentSoft@; color: @brandText@; }"
            "QComboBox QAbstractItemView::item:hover { background: @accentSoft@; color: @textPrimary@; }"
            "QPushButton#HeadConfigBtn { background: @surfaceOverlay@; color: @textPrimary@; border: 1px solid @border@; "
            "border-radius: @radiusControl@px; padding: 4px @spaceMd@px; font-size: @fontCaption@px; }"
            "QPushButton#HeadConfigBtn:hover { border-color: @brandFill@; }")
            .fillTokens()
        + ui::comboArrowQss(QString()));
    if (m_headConfigBtn) {
        m_headConfigBtn->setIcon(IconFactory::make(IconFactory::Settings, ui::c(ui::Role::TextPrimary), 14));
        m_headConfigBtn->setIconSize(QSize(14, 14));
    }
}

void AiChatDialog::refreshTitleIcons()
{
    const QColor c = ui::c(ui::Role::TextPrimary);
    if (m_configAiBtn)
        m_configAiBtn->setIcon(IconFactory::make(IconFactory::Settings, c, 18));
    if (m_configMcpBtn)
        m_configMcpBtn->setIcon(IconFactory::make(IconFactory::Plug, c, 18));
    if (m_copyAllBtn)
        m_copyAllBtn->setIcon(IconFactory::make(IconFactory::Copy, c, 18));
    if (m_minBtn)
        m_minBtn->setIcon(IconFactory::make(IconFactory::WindowMinimize, c, 18));
    if (m_maxBtn) {
        const bool max = isMaximized();
        m_maxBtn->setIcon(IconFactory::make(max ? IconFactory::WindowRestore : IconFactory::WindowMaximize, c, 18));
        m_maxBtn->setToolTip(max ? tr("还原") : tr("最大化"));
    }
}

void AiChatDialog::refreshInputIcons()
{
    if (m_attachScreenBtn)
        m_attachScreenBtn->setIcon(IconFactory::make(IconFactory::ScanLine, ui::c(ui::Role::TextSecondary), 13));
    refreshArmButton();
    if (m_sendBtn) {
        // Built from pixmaps: the disabled button shows its plane in the disabled-text
        // colour, not a generated greying of the brand one.
        const qreal dpr = m_sendBtn->devicePixelRatioF();
        QIcon send;
        send.addPixmap(IconFactory::make(IconFactory::Send, ui::c(ui::Role::BrandText), 16).pixmap(QSize(16, 16), dpr),
                       QIcon::Normal, QIcon::Off);
        send.addPixmap(IconFactory::make(IconFactory::Send, ui::c(ui::Role::TextDisabled), 16).pixmap(QSize(16, 16), dpr),
                       QIcon::Disabled, QIcon::Off);
        m_sendBtn->setIcon(send);
    }
    if (m_stopBtn)
        m_stopBtn->setIcon(IconFactory::make(IconFactory::Stop, ui::c(ui::Role::TextPrimary), 14));
    if (m_attachBtn)
        m_attachBtn->setIcon(IconFactory::make(IconFactory::Camera, ui::c(ui::Role::TextSecondary), 14));
}

QPixmap AiChatDialog::userAvatar()
{
    // Drawn once per theme: every user message of a conversation shows it.
    static QPixmap cached;
    static QString cachedKey;
    const QString key = ui::c(ui::Role::Info).name() + ui::onSolidText().name()
                        + QString::number(qApp ? qApp->devicePixelRatio() : 1.0);
    if (key != cachedKey || cached.isNull()) {
        cached = makeUserAvatar(28);
        cachedKey = key;
    }
    return cached;
}

QColor AiChatDialog::suggestionIconColour()
{
    // A 16-pixel sign's strokes are a pixel and a half wide: their cores show a good deal
    // lighter than the colour they are drawn in.
    return ui::readableOn(ui::c(ui::Role::BrandText), ui::blendOver(ui::c(ui::Role::SurfaceRaised), ui::c(ui::Role::AccentSoft)), 6.0);
}

void AiChatDialog::refreshPaintedChildren()
{
    for (QLabel *l : findChildren<QLabel *>()) {
        if (l->objectName() == QLatin1String("PermIcon")) {
            const QVariant kind = l->property("vxWarnIconKind");
            const QVariant px = l->property("vxWarnIconPx");
            if (kind.isValid() && px.isValid())
                l->setPixmap(IconFactory::make(IconFactory::Kind(kind.toInt()), ui::c(ui::Role::Warning), px.toInt())
                                 .pixmap(px.toInt(), px.toInt()));
        } else if (l->objectName() == QLatin1String("TitleSparkle")) {
            l->setPixmap(IconFactory::make(IconFactory::Sparkles, ui::c(ui::Role::BrandText), 18).pixmap(18, 18));
        } else if (l->objectName() == QLatin1String("SugTile")) {
            const QVariant kind = l->property("vxTileIconKind");
            if (kind.isValid())
                l->setPixmap(IconFactory::make(IconFactory::Kind(kind.toInt()), suggestionIconColour(), 16)
                                 .pixmap(QSize(16, 16), l->devicePixelRatioF()));
        } else if (l->objectName() == QLatin1String("MsgAvatar")) {
            l->setPixmap(userAvatar());
        }
    }
}

} // namespace vorpix
