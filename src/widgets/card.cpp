/*
 * Lays out a framed panel as a vertical root layout holding an optional header above a body
 * layout. The header is built on the first setHeader() call, and later calls reuse its widgets and
 * only move the subtitle when its placement changes. Head widgets can be added only after that
 * first call. Accent, frameless state and subtitle placement all end in refreshTheme(), which
 * rebuilds the style sheet from the stored state.
 */
#include "widgets/card.h"

#include "base/logger.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vorpix::ui {

Card::Card(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("VxCard"));
    setAttribute(Qt::WA_StyledBackground);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(16, 16, 16, 16);
    m_root->setSpacing(12);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(8);
    m_root->addLayout(m_body);
    refreshTheme();
    subscribeTheme(this, [this] { refreshTheme(); });
}

void Card::setHeader(const QString &title, const QString &subtitle, HeadNote note)
{
    if (!m_header) {
        m_header = new QWidget(this);
        m_headerRow = new QHBoxLayout(m_header);
        m_headerRow->setContentsMargins(0, 0, 0, 0);
        m_headerRow->setSpacing(8);
        m_titleColumn = new QWidget(m_header);
        m_titleColumnLayout = new QVBoxLayout(m_titleColumn);
        m_titleColumnLayout->setContentsMargins(0, 0, 0, 0);
        m_titleColumnLayout->setSpacing(2);
        m_title = new QLabel(m_titleColumn);
        m_title->setObjectName(QStringLiteral("VxCardTitle"));
        m_titleColumnLayout->addWidget(m_title);
        m_headerRow->addWidget(m_titleColumn);
        m_headerRow->addStretch(0);
        m_subtitle = new QLabel(m_header);
        // Index 0 puts the header above the body, which the constructor has already added.
        m_root->insertWidget(0, m_header);
        // Called without comparing against m_note, whose initial value is Below: a first header
        // with that placement would otherwise leave the subtitle outside any layout.
        placeSubtitle(note);
    } else if (note != m_note) {
        placeSubtitle(note);
    }
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    // Has to follow placeSubtitle(), because Qt hides a widget when it gets a different parent.
    // Moving the note from the header to the title column would otherwise leave it invisible.
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void Card::placeSubtitle(HeadNote note)
{
    // The label may sit in either layout, and removing it from one that does not hold it does
    // nothing. It must be out of the row before the indexes below are used.
    m_titleColumnLayout->removeWidget(m_subtitle);
    m_headerRow->removeWidget(m_subtitle);
    // The row holds: title column, stretch item, then (trailing) the note and any
    // head widgets; the stretch item is always at index 1.
    if (note == HeadNote::Trailing) {
        // The note takes the free width of the row and sits at its right end; a note
        // longer than that (as some translations are) wraps instead of widening the card.
        m_subtitle->setObjectName(QStringLiteral("VxCardNote"));
        m_subtitle->setWordWrap(true);
        m_subtitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_subtitle->setParent(m_header);
        // Index 2 keeps the note ahead of head widgets added earlier, which move one place to the
        // right.
        m_headerRow->insertWidget(2, m_subtitle);
        m_headerRow->setStretch(0, 0);
        m_headerRow->setStretch(1, 0);
        m_headerRow->setStretch(2, 1);
    } else {
        m_subtitle->setObjectName(QStringLiteral("VxCardSub"));
        m_subtitle->setWordWrap(true);
        m_subtitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_subtitle->setParent(m_titleColumn);
        m_titleColumnLayout->addWidget(m_subtitle);
        // The title column now takes the free width, so the note below it has room before it
        // wraps, and head widgets stay at the right end.
        m_headerRow->setStretch(0, 1);
        for (int i = 1; i < m_headerRow->count(); ++i)
            m_headerRow->setStretch(i, 0);
    }
    m_note = note;
    // The style rules select the label by object name, which has just changed, so they are applied
    // again.
    refreshTheme();
}

void Card::addHeadWidget(QWidget *widget)
{
    if (!widget)
        return;
    // The widget is left untouched here, so it keeps its parent and the caller still has to deal
    // with it.
    if (!m_header) {
        qCWarning(vpUi).noquote() << "Card · a head control was added before the card had a header; it is left out";
        return;
    }
    widget->setParent(m_header);
    m_headerRow->addWidget(widget, 0, Qt::AlignVCenter);
}

void Card::setPadding(Padding padding)
{
    if (padding == m_padding)
        return;
    m_padding = padding;
    // Only the outer margin changes; the gap between header and body stays at 12.
    const int margin = padding == Padding::Normal ? 16 : padding == Padding::Compact ? 12 : 0;
    m_root->setContentsMargins(margin, margin, margin, margin);
}

void Card::setAccent(Accent accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    refreshTheme();
}

void Card::setFrameless(bool frameless)
{
    if (frameless == m_frameless)
        return;
    m_frameless = frameless;
    refreshTheme();
}

void Card::refreshTheme()
{
    QString background = c(Role::SurfaceRaised).name();
    QString border = c(Role::Border).name();
    switch (m_accent) {
    case Accent::Brand:
        // Brand is the one accent that also tints the background; the others change only the
        // border.
        background = rgba(c(Role::AccentSoft));
        border = c(Role::AccentEdge).name(); // the edge's alpha is dropped on purpose
        break;
    case Accent::Danger:
        border = c(Role::Danger).name();
        break;
    case Accent::Warning:
        border = c(Role::Warning).name();
        break;
    case Accent::Ai:
        border = c(Role::Ai).name();
        break;
    case Accent::None:
        break;
    }
    // Overrides the accent for as long as the flag is set. The transparent border still takes its
    // 1 pixel and the padding stays, so toggling this does not shift the content.
    if (m_frameless)
        background = border = QStringLiteral("transparent");
    setStyleSheet(QStringLiteral("#VxCard { background-color: %1; border: 1px solid %2; border-radius: 8px; }\n"
                                 "#VxCardTitle { color: %3; font-size: 14px; font-weight: 600; }\n"
                                 "#VxCardSub { color: %4; font-size: 12px; }\n"
                                 "#VxCardNote { color: %4; font-size: 11px; }")
                      .arg(background, border, c(Role::TextPrimary).name(), c(Role::TextSecondary).name()));
}

} // namespace vorpix::ui
