#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

// The AI group of the settings window hosts two cards of the AI service configuration
// (the services list and the network proxy). They are made by factories that the
// wiring installs (src/hub/settingspagewiring.cpp, installAiCards), so the settings
// window needs no header of theirs; while a factory is unset the group shows an empty
// place for that card. A factory must be installed before the settings window is built.
namespace vorpix::settingsai {

// One embedded card and the transaction's hooks into it.
struct EmbeddedCard {
    QWidget *widget = nullptr;  // parentless; the group takes it
    std::function<void()> load; // fill from the stored settings (Cancel, Reset, build)
    std::function<void()> save; // store on Apply/OK; empty for a card that saves itself
    // What save() would store, so that Apply stores the card only when the user changed
    // it; empty: stored on every Apply.
    std::function<QVariant()> value;
};

// `notice(level, text)`: the card's outcome messages for the window's feedback line
// (0 information, 1 success, 2 warning).
using Notice = std::function<void(int level, const QString &text)>;
using CardFactory = std::function<EmbeddedCard(const Notice &notice)>;

void setServicesCardFactory(CardFactory factory);
void setProxyCardFactory(CardFactory factory);
const CardFactory &servicesCardFactory();
const CardFactory &proxyCardFactory();

} // namespace vorpix::settingsai
