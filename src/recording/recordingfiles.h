#pragma once

#include <QString>

namespace vorpix::recordingfiles {

// Every working file below is marked as this data folder's while it is written (see
// base/workingfiles.h): a start after a kill finishes or removes it, and only it.
//
// A GIF recording's frame folder ("vorpix-rec-XXXXXX" in the temporary folder) holds,
// beside its frames, what a later start needs to finish the recording when the process
// that writes it is killed: the recording's file (its name, the working file beside it
// holds the GIF until it is whole) and each frame's delay in milliseconds, one line per
// frame in frame order.
inline constexpr char kFramesFolderTemplate[] = "vorpix-rec-XXXXXX";
inline constexpr char kFramesOutputFile[] = ".vorpix-output";
inline constexpr char kFrameDelaysFile[] = ".vorpix-delays";

// The hidden file beside `path` ("<folder>/.<name>") that a recording or a trimmed
// copy is written to until it is whole: the name the user sees only ever holds a
// finished file, never an empty or half-written one.
QString workingPath(const QString &path);

// Claims a free name for a new recording in `folder`: "Vorpix_<stamp>.<ext>", or with
// "_2", "_3", … when that name is taken (two recordings in the same second). The name
// is claimed by its empty working file (workingPath), so no other recording or save
// takes it meanwhile, and nothing shows under the name itself. Empty on failure
// (`error` says why).
QString reserveRecordingPath(const QString &folder, const QString &stamp, const QString &extension,
                             QString *error = nullptr);
// Removes a reserved name's working file that never received content (the recording
// did not start).
void releaseUnusedPath(const QString &path);
// Removes a working file that will never be whole (a recording or trim that failed).
void discard(const QString &working);

// Puts a finished working file under the name it was made for, in one step, never
// over another file: should one have taken the name meanwhile, it stays, and this one
// shows under the next free name ("_2", "_3", …). The name it took; empty when the
// rename fails (`error` says why; the working file stays where it was).
QString publish(const QString &working, const QString &wanted, QString *error = nullptr);

// Copies a recording to `target`, replacing what is there in one step: the copy is
// written beside the target under a private name, checked and synced, then renamed
// over it. Refuses a target that is the source itself (the same file under any name).
// `error` says why in the user's words.
bool exportCopy(const QString &source, const QString &target, QString *error = nullptr);

// A free name beside `source` for a trimmed copy of it: "<name>_trimmed.<ext>", or
// "_trimmed_2", "_trimmed_3", … when taken. The name is claimed by its empty working
// file (workingPath) with the source's permission bits (a trimmed copy is read by
// whoever read the original), so concurrent trims never share one; the copy is
// written there and published under the name once whole. Empty on failure (`error`
// says why).
QString claimTrimmedCopy(const QString &source, QString *error = nullptr);
// Puts the trimmed file in the source's place in one step (a rename over it).
bool replaceWithTrimmed(const QString &trimmed, const QString &source, QString *error = nullptr);

} // namespace vorpix::recordingfiles
