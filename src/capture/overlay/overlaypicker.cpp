// The region overlay's picker buttons (a region for a recording or a scrolling
// capture) and its short centred toast.
#include "capture/overlay/captureoverlay.h"

#include "widgets/iconfactory.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vorpix {

namespace {

constexpr int kPickerButtonH = 36;
constexpr int kPickerGap = 10;
constexpr int kHudMs = 800;

struct PickerButton {
    QRect rect;
    int icon;
    QString title;
    QString hint;
    QColor fill;
    QColor fillHover;
};

} // namespace

int CaptureOverlay::recordingActionWidth() const
{
    const QFont f = font();
    const QString primary = m_pickerOptions.primaryLabel.isEmpty() ? tr("确认") : m_pickerOptions.primaryLabel;
    int w = std::max(pickerContentWidth(f, primary, QStringLiteral("Enter")),
                     pickerContentWidth(f, tr("取消"), QStringLiteral("Esc")));
    if (!m_pickerOptions.secondaryLabel.isEmpty())
        w = std::max(w, pickerContentWidth(f, m_pickerOptions.secondaryLabel, QString()));
    return std::max(120, w + 32);
}

QRect CaptureOverlay::recordingActionRect(RecordingAction a) const
{
    if (m_selection.isNull() || a == NoAction)
        return {};
    const bool second = !m_pickerOptions.secondaryLabel.isEmpty();
    if (a == SecondaryAction && !second)
        return {};
    const int W = recordingActionWidth();
    const int T = second ? 3 * W + 2 * kPickerGap : 2 * W + kPickerGap;

    const QPoint centre((m_selection.left() + m_selection.right()) / 2, (m_selection.top() + m_selection.bottom()) / 2);
    QRect anchor = m_selection;
    QRect bounds = rect();
    for (const ScreenSnapshot &s : m_screens) {
        if (s.geometry.contains(centre)) {
            const QRect inter = m_selection & s.geometry;
            anchor = inter.isEmpty() ? m_selection : inter;
            const QRect b = s.geometry & rect();
            bounds = b.isEmpty() ? rect() : b;
            break;
        }
    }
    int y;
    if (anchor.bottom() + 47 < bounds.bottom() - 4)
        y = anchor.bottom() + 12;
    else if (anchor.top() - 80 > bounds.top() + 3)
        y = anchor.top() - 80;
    else
        y = anchor.bottom() - 48;
    y = std::min(y, bounds.bottom() - 40);
    y = std::max(y, bounds.top() + 4);

    int x = (anchor.left() + anchor.right()) / 2 - T / 2;
    if (x <= bounds.left() + 3)
        x = bounds.left() + 4;
    if (x + T >= bounds.right() - 3)
        x = bounds.right() - T - 4;

    int left = x;
    if (a == SecondaryAction)
        left = x + W + kPickerGap;
    else if (a == CancelAction)
        left = second ? x + 2 * W + 2 * kPickerGap : x + W + kPickerGap;
    return QRect(left, y, W, kPickerButtonH);
}

CaptureOverlay::RecordingAction CaptureOverlay::hitTestRecordingAction(const QPoint &p) const
{
    if (!m_pickerMode || m_selection.isNull())
        return NoAction;
    if (recordingActionRect(PrimaryAction).contains(p))
        return PrimaryAction;
    if (!m_pickerOptions.secondaryLabel.isEmpty() && recordingActionRect(SecondaryAction).contains(p))
        return SecondaryAction;
    if (recordingActionRect(CancelAction).contains(p))
        return CancelAction;
    return NoAction;
}

void CaptureOverlay::drawRecordingActions(QPainter &painter) const
{
    const QRect primary = recordingActionRect(PrimaryAction);
    const QRect cancel = recordingActionRect(CancelAction);
    if (!primary.isValid() || !cancel.isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont titleFont = font();
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::Normal);
    QFont hintFont = font();
    hintFont.setPixelSize(11);
    hintFont.setWeight(QFont::Normal);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics hintMetrics(hintFont);

    QList<PickerButton> buttons;
    buttons.append({primary, m_pickerOptions.primaryIcon,
                    m_pickerOptions.primaryLabel.isEmpty() ? tr("确认") : m_pickerOptions.primaryLabel,
                    QStringLiteral("Enter"), QColor(0xC6, 0x28, 0x28), QColor(0xAD, 0x1F, 0x1F)});
    if (!m_pickerOptions.secondaryLabel.isEmpty()) {
        buttons.append({recordingActionRect(SecondaryAction), m_pickerOptions.secondaryIcon,
                        m_pickerOptions.secondaryLabel, QString(), QColor(0x3A, 0x3A, 0x3A), QColor(0x4A, 0x4A, 0x4A)});
    }
    buttons.append({cancel, IconFactory::Close, tr("取消"), QStringLiteral("Esc"), QColor(0x55, 0x55, 0x55),
                    QColor(0x40, 0x40, 0x40)});

    for (const PickerButton &b : std::as_const(buttons)) {
        const QRect &r = b.rect;
        const int cx = (r.left() + r.right()) / 2;
        const int cy = (r.top() + r.bottom()) / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(r.contains(m_magnifierPos) ? b.fillHover : b.fill);
        painter.drawRoundedRect(r, 6, 6);
        const int tw = titleMetrics.horizontalAdvance(b.title);
        const int hw = b.hint.isEmpty() ? 0 : hintMetrics.horizontalAdvance(b.hint) + 10;
        const int g = b.hint.isEmpty() ? tw + 22 : tw + hw + 30;
        const int t = cx - g / 2;
        IconFactory::make(IconFactory::Kind(b.icon), Qt::white, 24).paint(&painter, QRect(t + 1, cy - 8, 16, 16));
        painter.setFont(titleFont);
        painter.setPen(Qt::white);
        painter.drawText(QRect(t + 23, r.top(), tw, r.height()), Qt::AlignLeft | Qt::AlignVCenter, b.title);
        if (!b.hint.isEmpty()) {
            const QRect pill(t + tw + 31, cy - 9, hw, 18);
            painter.setPen(Qt::NoPen);
            // A darker key cap on the button: its white name reads on either fill.
            painter.setBrush(QColor(0, 0, 0, 64));
            painter.drawRoundedRect(pill, 4, 4);
            painter.setFont(hintFont);
            painter.setPen(Qt::white);
            painter.drawText(pill, Qt::AlignCenter, b.hint);
        }
    }
    painter.restore();
}

void CaptureOverlay::showHudToast(const QString &text)
{
    m_hudText = text;
    if (!m_hudTimer) {
        m_hudTimer = new QTimer(this);
        m_hudTimer->setObjectName(QStringLiteral("hudToastTimer"));
        m_hudTimer->setSingleShot(true);
        connect(m_hudTimer, &QTimer::timeout, this, [this] {
            if (!m_hudText.isEmpty())
                m_hudText.clear();
            update();
        });
    }
    m_hudTimer->start(kHudMs);
    update();
}

void CaptureOverlay::pickRegion(const QString &format)
{
    Q_EMIT regionPickedForRecording(m_selection.translated(m_desktopOrigin), format);
    close();
}

} // namespace vorpix
