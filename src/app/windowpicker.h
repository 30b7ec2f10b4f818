#pragma once

#include "desktop/winquery.h"

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace vorpix {

class CaptureManager;

// Pops up the list of application windows (minimised ones included) at the cursor,
// with a filter line on top; choosing one captures that window through the capture
// pipeline. With the control center as parent the menu takes its look.
void pickAndCaptureWindow(CaptureManager *manager, QWidget *parent);

namespace windowpicker {

inline constexpr int kMaxEntries = 24;
inline constexpr int kMaxLabel = 60;

// Refills `menu` below its filter action and separator with the windows of `snapshot`
// whose title or program name contains `needle` (any case); `choose` runs with the
// window handle of the entry the user triggers.
void rebuildEntries(QMenu *menu, QAction *filterAction, QAction *separator,
                    const QList<winquery::WindowInfo> &snapshot, const QString &needle,
                    const std::function<void(quint64)> &choose);

} // namespace windowpicker

} // namespace vorpix
