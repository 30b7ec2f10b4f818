#pragma once

// What the MCP page's card files share.

#include "mcp/setup/mcpsetup.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"

#include <QString>

class QLabel;
class QPushButton;

namespace vorpix::mcppanel {

// The self-test log's line markers.
inline constexpr char kOk[] = "[OK]";
inline constexpr char kFail[] = "[!!]";
inline constexpr char kNeutral[] = "[--]";

// A button's 14 px icon in the button's own text colour, recoloured on theme changes.
void setBtnIcon(QPushButton *button, IconFactory::Kind kind, bool solid);
// A path shown in the page's monospace path style, selectable.
QLabel *makeMonoPath(const QString &text);

// How a client's state shows: the dot's colour, the chip's text and tone.
struct Chip {
    ui::Role role;
    ui::Tone tone;
    QString text;
};
Chip chipFor(mcpsetup::IntegrationStatus::State state, bool folderMissing);

} // namespace vorpix::mcppanel
