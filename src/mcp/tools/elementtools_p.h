#pragma once

// Shared by the sources of the element tool family (elementtools*.cpp): the
// handlers the catalogue registers and the few helpers several of them use.

#include "mcp/tools/elementtools.h"

#include "capture/grab/screencaptureservice.h"

#include <QJsonObject>

namespace vorpix::mcptools::elementtools {

// ---- handlers, in catalogue order
QJsonObject toolMouseMove(const QJsonObject &args);
QJsonObject toolClick(const QJsonObject &args);
QJsonObject toolScroll(const QJsonObject &args);
QJsonObject toolTypeText(const QJsonObject &args);
QJsonObject toolListUiElements(const QJsonObject &args);
QJsonObject toolClickElementById(const QJsonObject &args);
QJsonObject toolClickText(const QJsonObject &args);
QJsonObject toolClickMark(const QJsonObject &args);
QJsonObject toolWaitForUiIdle(const QJsonObject &args);
QJsonObject toolWaitForChange(const QJsonObject &args);
QJsonObject toolElementFromPoint(const QJsonObject &args);
QJsonObject toolTypeIntoElement(const QJsonObject &args);
QJsonObject toolGetElementState(const QJsonObject &args);
QJsonObject toolDrag(const QJsonObject &args);
QJsonObject toolFindOcrText(const QJsonObject &args);
QJsonObject toolClickOcrText(const QJsonObject &args);
QJsonObject toolScrollElementIntoView(const QJsonObject &args);

// ---- helpers

// "hwnd" as an unsigned 64-bit number, from a JSON number or a decimal string; 0 otherwise.
quint64 hwndArg(const QJsonObject &args);
// A real left click at an element's centre ("raw:true" of the element clicks).
QJsonObject rawPixelClickElement(const QString &id, const QString &label);
// The window capture of the read-only tools: one paint, or a settled one, never
// restoring, raising or activating the window.
QPixmap captureInPlace(quint64 hwnd, bool settle, FrameConfidence *confidence = nullptr);
// The answer of a tool that looks at a window that is minimised: nothing was captured,
// the window stays as it is.
QString minimisedTargetText(const winquery::WindowInfo &window);

} // namespace vorpix::mcptools::elementtools
