#pragma once

// The handlers of the window tool family, shared by its two source files:
// windowtools.cpp (listing, control, captures, coordinates and the registration) and
// windowuitools.cpp (window text, waiting, dialogs). Only those files include it.

#include "desktop/a11y.h"
#include "desktop/winquery.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vorpix::mcptools::windowfamily {

// A tool that names its window ("hwnd" or "title_contains" present, whatever their
// values) resolves it; one that names none gets the foreground window, or the error
// `noForeground` when there is none. `explicitTarget` says which of the two it was.
bool targetOrForeground(const QJsonObject &args, winquery::WindowInfo *out, QString *error,
                        const QString &noForeground, bool *explicitTarget = nullptr);

QJsonObject toolReadWindowText(const QJsonObject &args);
QJsonObject toolGetSelectedText(const QJsonObject &args);
QJsonObject toolSelectText(const QJsonObject &args);
QJsonObject toolWaitForElement(const QJsonObject &args);
QJsonObject toolDismissDialog(const QJsonObject &args);
QJsonObject toolHandleFileDialog(const QJsonObject &args);

// The fifteen captions dismiss_dialog tries when the client names none.
QStringList defaultDialogButtons();
// Whether a caption declines (No, Cancel, 否, 取消), mnemonics and accelerators aside.
bool isDecliningCaption(const QString &caption);

// The file-name field of an Open or Save dialog among its text entries: the standard
// file-name box, an entry named for the file name, or the name or location entry of a
// GTK file chooser (`inFileChooser`: the dialog holds one). Its id, empty when the
// dialog shows none.
QString fileNameField(const QList<a11y::UiElement> &edits, bool inFileChooser);

} // namespace vorpix::mcptools::windowfamily
