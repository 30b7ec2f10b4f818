#pragma once

#include "platform/accessibility.h"

#include <QStringList>

#include <memory>

namespace vorpix::platform::atspi {

// The accessibility seam over AT-SPI 2: the accessibility bus is found through
// "AT_SPI_BUS_ADDRESS" or org.a11y.Bus on the session bus; with `sessionBus`, through
// org.a11y.Bus on that bus alone (another desktop's).
std::unique_ptr<AccessibilityBackend> createBackend(const QString &sessionBus = {});

// How an element's AT-SPI role, states, interfaces and action names read in the
// program's terms (control type, abilities, flags). Pure; the tests call it.
struct RawElement {
    quint32 role = 0;
    quint64 states = 0; // bit n = AT-SPI state n
    QStringList interfaces; // short names: "Action", "Component", "Text", "EditableText", "Value", "Selection"
    QStringList actions;    // action names, lower-cased
};
int controlTypeForRole(quint32 role);
void deriveProps(const RawElement &raw, ElementProps *props);

} // namespace vorpix::platform::atspi
