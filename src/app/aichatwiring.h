#pragma once

#include <functional>

class QPixmap;

namespace vorpix {

class AiChatDialog;
class CaptureManager;

// The one AI chat window of the program and its connections: created on first use,
// kept until exit, docked into the hub's AI page or shown on its own. Fills the
// callbacks through which the tray, the AI hotkey, "--ai-chat", the overlay's ask-AI
// action and the hub reach it, and routes captures made for it as attachments.
namespace aichatwiring {

// `openEditor` opens an image in a new editor window (the chat's edit action).
void install(CaptureManager *capture, std::function<void(const QPixmap &)> openEditor);
// The chat window, created and wired on first use.
AiChatDialog *chatWindow();
// The chat window when it exists; null otherwise (attachments never create it).
AiChatDialog *existingChatWindow();
// Builds the chat window again (in the current language) with its conversation, draft,
// attachment and place; a window docked in the hub comes back undocked, for the hub to
// take again. False, and nothing changes, while a turn is still running.
bool rebuildChatWindow();

} // namespace aichatwiring

} // namespace vorpix
