#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

// The program's file choosers: where each starts, and Qt's own dialog laid out so that
// its list can be read.
//
// A chooser starts in a folder that exists: the folder the caller names (a file's own
// folder, the save folder) when it is there, else the folder the user last chose a file
// or folder in during this run, else the documents folder when it exists, else home.
// Never the program's working folder, and never a folder that is not there (Qt would
// put its name into the file name box).
namespace vorpix::filechooser {

QString startFolder(const QString &preferred = {});

// An existing file to open; empty when cancelled.
QString openFile(QWidget *parent, const QString &caption, const QString &filter, const QString &preferred = {});
// A path to save to, `proposed` (a name, or a path whose folder is preferred) offered
// in the start folder; empty when cancelled. A name typed without an extension of the
// dialog's formats gets the one of the format chosen in it ("report" saved as PNG is
// "report.png"), as the desktop's file dialogs do; a file of that name that exists is
// replaced only when the user says so.
QString saveFile(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter);

// The extensions one entry of a dialog's filter names ("PNG (*.png)" gives "png";
// "JPEG (*.jpg *.jpeg)" gives "jpg" and "jpeg"; "All files (*)" none), in lower case.
QStringList filterExtensions(const QString &entry);
// `path` as saving under the filter entry `chosen` of `filter` makes it: unchanged
// when its name ends in an extension one of the filter's entries names, else with the
// chosen entry's first extension added (unchanged when that entry names none).
QString withChosenExtension(const QString &path, const QString &chosen, const QString &filter);
// An existing folder; empty when cancelled.
QString folder(QWidget *parent, const QString &caption, const QString &preferred = {});

// Qt's own dialog, once its widgets exist: the size, type and date columns of its list
// widen to what the rows in sight show (after each folder is read), so no size or type
// is cut in any language. The application calls it for every such dialog.
void fitListColumns(QFileDialog *dialog);

} // namespace vorpix::filechooser
