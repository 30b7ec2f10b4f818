#pragma once

#include <QHash>
#include <QString>

#include <sys/types.h>

namespace vorpix::writtenfiles {

// The ledger of the files the program wrote under names of its own choosing (captures
// saved by themselves, the AI's pictures): "written-files" in the data folder, one line
// for each file as it lay when it was whole (its device, inode, size and time). A sweep
// acts only on what the ledger shows: a file of the same name that the user made, copied
// or changed since, or that another instance (another data folder) wrote, is not in it.
// Every process of the data folder adds to it; a lock keeps their lines whole.

// Notes that the program wrote `path` (absolute), now whole, under a name it chose. False
// when it could not be noted: the file is then never taken for the program's own. Any thread.
bool note(const QString &path);

// The ledger as read at one moment.
class Ledger {
public:
    // The ledger of the data folder `dataDir` (the program's own when empty), read up to
    // kMaxEntries lines; what lies past them is not read (those files count as not shown).
    static Ledger read(const QString &dataDir = {});

    // Whether `path` is a plain file the program wrote, as it wrote it: the same file
    // under the same name, neither changed nor replaced since. Never a link.
    bool shows(const QString &path) const;
    int entries() const { return int(m_byFile.size()); }
    bool readWhole() const { return m_whole; }

    static constexpr int kMaxEntries = 1000000;

private:
    struct Written {
        qint64 size = 0;
        qint64 mtimeNs = 0;
        QString name;
        QString path;
    };
    using FileId = QPair<quint64, quint64>; // device, inode
    QHash<FileId, Written> m_byFile;
    bool m_whole = true;

    friend void compact(const QString &dataDir);
};

// Drops from the ledger the files that no longer lie as written (gone, replaced, changed),
// so it holds only what is still the program's. Any thread.
void compact(const QString &dataDir = {});

// The ledger's file in `dataDir`.
QString ledgerPath(const QString &dataDir);

} // namespace vorpix::writtenfiles
