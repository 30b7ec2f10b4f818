#include "widgets/filechooser.h"

#include "widgets/vorpixmessagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace vorpix::filechooser {

namespace {

// The folder of the last choice this run; the GUI thread alone opens choosers.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

QString existingFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir() ? QFileInfo(path).absoluteFilePath() : QString();
}

// `path` as a folder to start in: itself when it is a folder, else the folder a file
// of that path is (or would be) in, when that folder is there.
QString existingFolderOf(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (info.isDir())
        return info.absoluteFilePath();
    const QFileInfo parent(info.absolutePath());
    return !info.isRelative() && parent.isDir() ? parent.absoluteFilePath() : QString();
}

void remember(const QString &chosen, bool isFolder)
{
    if (chosen.isEmpty())
        return;
    lastFolder() = isFolder ? QFileInfo(chosen).absoluteFilePath() : QFileInfo(chosen).absolutePath();
}

} // namespace

QString startFolder(const QString &preferred)
{
    for (const QString &candidate : {existingFolderOf(preferred), existingFolder(lastFolder()),
                                     existingFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))}) {
        if (!candidate.isEmpty())
            return candidate;
    }
    return QDir::homePath();
}

QString openFile(QWidget *parent, const QString &caption, const QString &filter, const QString &preferred)
{
    const QString chosen = QFileDialog::getOpenFileName(parent, caption, startFolder(preferred), filter);
    remember(chosen, false);
    return chosen;
}

QStringList filterExtensions(const QString &entry)
{
    // The patterns stand in the entry's last parentheses: "Label (*.a *.b)".
    const qsizetype open = entry.lastIndexOf(u'(');
    const qsizetype close = entry.lastIndexOf(u')');
    const QString patterns = open >= 0 && close > open ? entry.mid(open + 1, close - open - 1) : entry;
    QStringList extensions;
    for (const QString &pattern : patterns.split(u' ', Qt::SkipEmptyParts)) {
        if (pattern.startsWith(QLatin1String("*.")) && pattern.size() > 2 && !pattern.mid(2).contains(u'*'))
            extensions << pattern.mid(2).toLower();
    }
    return extensions;
}

QString withChosenExtension(const QString &path, const QString &chosen, const QString &filter)
{
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.isEmpty())
        return path;
    for (const QString &entry : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        for (const QString &extension : filterExtensions(entry)) {
            if (name.endsWith(u'.' + extension) && name.size() > extension.size() + 1)
                return path;
        }
    }
    const QString extension = filterExtensions(chosen).value(0);
    return extension.isEmpty() ? path : path + u'.' + extension;
}

QString saveFile(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter)
{
    const QFileInfo named(proposed);
    QString offered = QDir(startFolder(proposed.contains(u'/') ? named.absolutePath() : QString())).filePath(named.fileName());
    // The entry of the proposed name's format is the one chosen at first.
    QString entry;
    for (const QString &candidate : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        if (withChosenExtension(named.fileName(), candidate, candidate) == named.fileName()
            && !filterExtensions(candidate).isEmpty()) {
            entry = candidate;
            break;
        }
    }
    for (;;) {
        QFileDialog dialog(parent, caption, offered, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A file that is there is asked about below, under the name it is saved as.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!entry.isEmpty())
            dialog.selectNameFilter(entry);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        entry = dialog.selectedNameFilter();
        const QString chosen = withChosenExtension(dialog.selectedFiles().constFirst(), entry, filter);
        if (QFileInfo(chosen).isDir()) {
            offered = chosen + u'/';
            continue;
        }
        if (QFileInfo::exists(chosen)) {
            const auto answer = VorpixMessageBox::confirm(
                parent, caption,
                QCoreApplication::translate("vorpix::filechooser", "「%1」已经存在。要替换它吗？").arg(QFileInfo(chosen).fileName()),
                QCoreApplication::translate("vorpix::filechooser", "替换"),
                QCoreApplication::translate("vorpix::filechooser", "换个名字"));
            if (answer != VorpixMessageBox::Yes) {
                offered = chosen;
                continue;
            }
        }
        remember(chosen, false);
        return chosen;
    }
}

QString folder(QWidget *parent, const QString &caption, const QString &preferred)
{
    const QString chosen = QFileDialog::getExistingDirectory(parent, caption, startFolder(preferred), QFileDialog::ShowDirsOnly);
    remember(chosen, true);
    return chosen;
}

void fitListColumns(QFileDialog *dialog)
{
    auto *list = dialog ? dialog->findChild<QTreeView *>() : nullptr;
    auto *files = dialog ? dialog->findChild<QFileSystemModel *>() : nullptr;
    if (!list || !files || list->property("vorpixFitted").toBool())
        return;
    list->setProperty("vorpixFitted", true);
    // A folder's rows and their details arrive after it is read, a few at a time; they
    // are measured on the next turn, once for all that came.
    auto *later = new QTimer(list);
    later->setSingleShot(true);
    later->setInterval(0);
    QObject::connect(later, &QTimer::timeout, list, [list] {
        QHeaderView *header = list->header();
        const auto wantedFor = [list, header](int column) {
            // The widest text of the rows in sight, with the view's margins.
            return std::max(static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(column),
                            header->sectionSizeHint(column));
        };
        // Size, type and date whole; then the name column gives up what they took, so
        // that the date stays in sight rather than behind a scroll bar.
        int details = 0;
        for (int column = 1; column < header->count() && column <= 3; ++column) {
            const int wanted = wantedFor(column);
            if (header->sectionSize(column) < wanted)
                header->resizeSection(column, wanted);
            if (!header->isSectionHidden(column))
                details += column == header->count() - 1 && header->stretchLastSection() ? wanted : header->sectionSize(column);
        }
        const int room = list->viewport()->width() - details;
        const int least = list->fontMetrics().averageCharWidth() * 14;
        if (header->sectionSize(0) > room)
            header->resizeSection(0, std::max(room, least));
    });
    const auto measure = [later] { later->start(); };
    QObject::connect(files, &QFileSystemModel::directoryLoaded, later, measure);
    QObject::connect(files, &QFileSystemModel::dataChanged, later, measure);
    QObject::connect(files, &QFileSystemModel::rowsInserted, later, measure);
}

} // namespace vorpix::filechooser
