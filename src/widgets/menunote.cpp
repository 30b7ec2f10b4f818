#include "widgets/menunote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <cmath>

namespace vorpix::ui {

QWidgetAction *addMenuNote(QMenu *menu, const QString &text, const QIcon &icon, MenuNoteKind kind)
{
    auto *note = new QWidgetAction(menu);
    note->setText(text);
    note->setIcon(icon);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("VxMenuNote"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 5, 20, 5);
    layout->setSpacing(8);
    if (!icon.isNull()) {
        auto *picture = new QLabel(row);
        picture->setPixmap(icon.pixmap(QSize(16, 16)));
        layout->addWidget(picture);
    }
    auto *label = new QLabel(text, row);
    label->setObjectName(QStringLiteral("VxMenuNoteText"));
    label->setTextFormat(Qt::PlainText);
    if (kind == MenuNoteKind::Heading) {
        QFont font = menu->font();
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 0.85);
        else
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * 0.85))));
        font.setWeight(QFont::Bold);
        label->setFont(font);
    }
    layout->addWidget(label, 1);
    note->setDefaultWidget(row);
    QObject::connect(note, &QAction::changed, label, [note, label] {
        label->setText(note->text());
        label->setToolTip(note->toolTip());
    });
    // The colour of the menu's rows as its style sheet has it now, and again whenever it
    // opens (the theme may have changed it since).
    const auto takeRowColour = [menu, label] {
        menu->ensurePolished();
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, menu->palette().color(QPalette::Active, QPalette::WindowText));
        label->setPalette(palette);
    };
    takeRowColour();
    QObject::connect(menu, &QMenu::aboutToShow, label, takeRowColour);
    // Not a command: the keyboard passes over it to the rows (its text keeps the row
    // colour set above for every state).
    note->setEnabled(false);
    menu->addAction(note);
    return note;
}

} // namespace vorpix::ui
