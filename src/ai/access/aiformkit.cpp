#include "ai/access/aiformkit.h"

#include "widgets/iconfactory.h"
#include "widgets/qsstemplate.h"
#include "widgets/titlebar.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVariant>

namespace vorpix::aiaccess {

using ui::Role;

namespace {

QString hex(Role role)
{
    return ui::c(role).name();
}

} // namespace

QString formQss()
{
    return QStringLiteral("QLabel#AiFieldLabel { color: %1; font-size: 12px; background: transparent; }"
                          "QLabel#AiFieldHint { color: %2; font-size: 11px; background: transparent; }"
                          "QLabel#AiFieldError { color: %3; font-size: 11px; background: transparent; }"
                          "QLabel#AiFieldOk { color: %4; font-size: 11px; background: transparent; }"
                          "QLabel#AiFieldWarn { color: %5; font-size: 11px; background: transparent; }"
                          "QLineEdit[aiError=\"true\"], QComboBox[aiError=\"true\"] { border: 1px solid %3; }"
                          "QLineEdit#AiMono { font-family: %6; }")
        .arg(hex(Role::TextSecondary), hex(Role::TextSecondary),
             ui::readableOn(ui::c(Role::Danger), ui::c(Role::SurfaceBase)).name(), hex(Role::Success), hex(Role::Warning),
             QLatin1String(kMonoFamily));
}

QString dialogQss(const QString &objectName)
{
    QString qss;
    qss += QStringLiteral("QDialog#%1 { background: %2; border: 1px solid %3; }")
               .arg(objectName, hex(Role::SurfaceBase), hex(Role::Border));
    qss += QStringLiteral("QLabel { color: %1; background: transparent; }").arg(hex(Role::TextSecondary));
    qss += QStringLiteral("QLineEdit, QPlainTextEdit, QComboBox { background: %1; color: %2; border: 1px solid %3; "
                          "border-radius: 6px; padding: 6px 8px; selection-background-color: %4; }"
                          "QLineEdit:hover, QPlainTextEdit:hover, QComboBox:hover { border-color: %5; }"
                          "QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border-color: %6; }"
                          "QLineEdit:disabled, QComboBox:disabled { color: %7; }")
               .arg(hex(Role::SurfaceSunken), hex(Role::TextPrimary), hex(Role::Border), ui::rgba(ui::c(Role::AccentSoft)),
                    ui::borderStrong().name(), hex(Role::BrandFill), hex(Role::TextDisabled));
    qss += QStringLiteral("QComboBox { combobox-popup: 0; }"
                          "QComboBox::drop-down { border: none; width: 22px; }"
                          "QComboBox QAbstractItemView { background: %1; border: 1px solid %2; border-radius: 8px; "
                          "padding: 4px; outline: none; color: %3; }"
                          "QComboBox QAbstractItemView::item { min-height: 22px; padding: 0px 8px; border-radius: 6px; }"
                          "QComboBox QAbstractItemView::item:hover { background: %4; }"
                          "QComboBox QAbstractItemView::item:selected { background: %5; color: %3; }")
               .arg(hex(Role::SurfaceRaised), hex(Role::Border), hex(Role::TextPrimary), ui::rgba(ui::hoverOverlay()),
                    ui::rgba(ui::c(Role::AccentSoft)));
    qss += QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }");
    qss += QStringLiteral("QFrame#AiResultArea { background: %1; border: none; border-top: 1px solid %2; }"
                          "QFrame#AiDialogFoot { background: %3; border: none; border-top: 1px solid %2; }")
               .arg(hex(Role::SurfaceBase), hex(Role::Border), hex(Role::SurfaceRaised));
    qss += ui::comboArrowQss(QString());
    qss += ui::scrollBarQss();
    qss += formQss();
    return qss;
}

DialogFrame buildDialogFrame(QDialog *dialog, const QString &title, int spacing)
{
    DialogFrame f;
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setModal(true);
    // The frameless window still carries its name for window lists and screen readers.
    dialog->setWindowTitle(title);
    f.root = new QVBoxLayout(dialog);
    f.root->setContentsMargins(0, 0, 0, 0);
    f.root->setSpacing(0);
    f.title = new ui::TitleBar(dialog);
    f.title->setTitle(title);
    f.title->setButtons(ui::TitleBar::Button::Close);
    QObject::connect(f.title, &ui::TitleBar::closeRequested, dialog, &QDialog::reject);
    f.root->addWidget(f.title);
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    f.body = new QWidget(scroll);
    f.body->setObjectName(QStringLiteral("AiDialogBody"));
    f.column = new QVBoxLayout(f.body);
    f.column->setContentsMargins(20, 16, 20, 16);
    f.column->setSpacing(spacing);
    scroll->setWidget(f.body);
    f.root->addWidget(scroll, 1);
    return f;
}

void placeDialog(QDialog *dialog, QSize preferred)
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const int w = screen ? std::min(preferred.width(), int(area.width() * 0.95)) : preferred.width();
    const int h = screen ? std::min(preferred.height(), int(area.height() * 0.9)) : preferred.height();
    dialog->resize(w, h);
    dialog->move(std::max(std::min(area.left() + (area.width() - w) / 2, area.right() - w), area.left()),
                 std::max(std::min(area.top() + (area.height() - h) / 2, area.bottom() - h), area.top()));
}

QString maskKey(const QString &key)
{
    static const QString kBullets(8, QChar(0x2022));
    // Below 20 characters the two ends would give away too much of the key.
    if (key.size() < 20)
        return kBullets;
    return key.left(4) + kBullets + key.right(4);
}

QString shortTokens(quint32 tokens)
{
    if (tokens < 1000)
        return QString::number(tokens);
    if (tokens % 1000000 == 0)
        return QStringLiteral("%1M").arg(tokens / 1000000);
    return QStringLiteral("%1K").arg((quint64(tokens) + 500) / 1000);
}

QString protocolText(const QString &provider)
{
    if (provider == QLatin1String("anthropic"))
        return QStringLiteral("Anthropic");
    return QCoreApplication::translate("QObject", "OpenAI 兼容");
}

ui::Tone protocolTone(const QString &provider)
{
    return provider == QLatin1String("anthropic") ? ui::Tone::Ai : ui::Tone::Info;
}

QString limitSourceText(std::optional<aiprofile::LimitSource> source)
{
    if (source) {
        switch (*source) {
        case aiprofile::LimitSource::User: return QCoreApplication::translate("QObject", "手动");
        case aiprofile::LimitSource::Endpoint: return QCoreApplication::translate("QObject", "端点上报");
        case aiprofile::LimitSource::Preset: return QCoreApplication::translate("QObject", "预置 · 可能过时");
        }
    }
    return QCoreApplication::translate("QObject", "未知");
}

ui::Tone limitSourceTone(std::optional<aiprofile::LimitSource> source)
{
    if (source == aiprofile::LimitSource::User)
        return ui::Tone::Brand;
    if (source == aiprofile::LimitSource::Endpoint)
        return ui::Tone::Success;
    return ui::Tone::Neutral;
}

void setFieldError(QWidget *field, bool on)
{
    if (!field || field->property("aiError").toBool() == on)
        return;
    field->setProperty("aiError", on);
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

FieldFix::FieldFix(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("AiFieldFix"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 8, 7);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(14, 14);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("AiFieldFixText"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::RichText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(6);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    row->addLayout(m_actions, 0);
    ui::subscribeTheme(this, [this] { refreshTheme(); });
    hide();
}

void FieldFix::show(Tone tone, const QString &text)
{
    m_tone = tone;
    m_text->setText(text);
    removeActions();
    refreshTheme();
    QFrame::show();
}

void FieldFix::addAction(QWidget *widget)
{
    if (!widget)
        return;
    widget->setParent(this);
    m_actions->addWidget(widget, 0, Qt::AlignVCenter);
    widget->show();
}

void FieldFix::clear()
{
    m_text->clear();
    removeActions();
    hide();
}

int FieldFix::actionCount() const
{
    return m_actions->count();
}

void FieldFix::removeActions()
{
    while (QLayoutItem *item = m_actions->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void FieldFix::refreshTheme()
{
    QColor accent;
    IconFactory::Kind icon = IconFactory::Info;
    switch (m_tone) {
    case Danger: accent = ui::c(Role::Danger); icon = IconFactory::Close; break;
    case Warning: accent = ui::c(Role::Warning); icon = IconFactory::TriangleAlert; break;
    case Success: accent = ui::c(Role::Success); icon = IconFactory::Check; break;
    default: accent = ui::c(Role::Info); break;
    }
    setStyleSheet(QStringLiteral("QFrame#AiFieldFix { border: 1px solid %1; background: %2; border-radius: 6px; }"
                                 "QLabel#AiFieldFixText { color: %3; font-size: 12px; background: transparent; }")
                      .arg(accent.name(), ui::rgba(ui::withAlpha(accent, 28)), hex(Role::TextSecondary)));
    m_icon->setPixmap(IconFactory::make(icon, accent, 14).pixmap(14, 14));
}

} // namespace vorpix::aiaccess
