#pragma once

#include <QString>

// The history database keeps a write-ahead log with NORMAL synchronisation: a commit
// is a write into the log, with no wait for the disk, and the log reaches the disk at
// the next checkpoint. So that a power cut cannot take more than a moment of history,
// a checkpoint runs on a thread of its own shortly after the last write. GUI thread.
namespace vorpix::walsync {

// Switches the open history connection to the write-ahead log. False when the file
// system cannot hold one (the database then keeps its rollback journal and full
// synchronisation).
bool enable(const QString &dbPath);
// A write was committed: a checkpoint follows within the delay.
void noteWrite();
// Runs a pending checkpoint now and waits for it (tests, shut-down).
void flush();
// Waits for a running checkpoint and drops a pending one; a later write plans the next.
void stop();

// Tests: the delay after the last write (1000 ms) and the number of checkpoints run.
void setDelayForTesting(int ms);
int checkpointsForTesting();

} // namespace vorpix::walsync
