#pragma once

#include "base/checkedfile.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vorpix::postcapture {

// What a capture puts on the clipboard.
enum class Clipboard : int { Image = 0, Link = 1, Text = 2, None = 3 };

// "image", "link", "text" or "none"; anything unknown reads as "image".
QString clipboardKey(Clipboard mode);
// Exact, case-sensitive inverse of clipboardKey; unknown text gives Image.
Clipboard clipboardFromKey(const QString &key);

// One set of after-capture actions.
struct Preset {
    Clipboard clipboard = Clipboard::Image;
    bool upload = false;
    bool pin = false;
    bool edit = false;
    bool ocr = false;
    bool openFolder = false;
    bool external = false;
    QString externalProgram;
    QString externalArgs = QStringLiteral("{path}");

    bool operator==(const Preset &) const = default;
};

// The capture sources that can choose a preset, in this order.
inline constexpr std::array<const char *, 4> kPresetSources = {"region", "fullscreen", "window", "scroll"};

// The after-capture switches in force for one capture: the global settings, with a
// preset's values where one is bound to the source.
struct Switches {
    Clipboard clipboard = Clipboard::Image;
    bool save = true;
    bool upload = false;
    bool pin = false;
    bool edit = false;
    bool ocr = false;
    bool openFolder = false;
    bool external = false;
    bool programSet = false;  // an external program is chosen
    bool uploadReady = false; // upload is switched on and fully configured
};

// What the pipeline does with one capture.
struct PostActions {
    bool copyImage = false;
    bool upload = false;
    bool copyLink = false;
    bool ocr = false;
    bool copyText = false;
    bool pin = false;
    bool edit = false;
    bool openFolder = false;
    bool runExternal = false;
    bool uploadSkipped = false;
    bool externalSkipped = false;
    std::optional<QPoint> pinAt; // logical desktop point the automatic pin goes to

    bool operator==(const PostActions &) const = default;
};

// True for the four sources of kPresetSources, compared after lower-casing.
bool isPresetSource(const QString &label);

// The actions for a capture of this source under these switches. Only the preset
// sources get the after-capture actions; every other label is copied (unless the
// clipboard mode is none), saved and recorded only.
PostActions decideActions(const QString &label, const Switches &switches);

// The argument vector of the external program: the argument text split as a command
// line (quotes group words), each "{path}" replaced by the file's native path; when no
// argument names it, the path comes last.
QStringList externalArguments(const QString &argumentText, const QString &filePath);

// Starts the external program with those arguments; it outlives this program. False,
// with why in the user's words, when it did not start.
bool startExternalProgram(const QString &program, const QString &argumentText, const QString &filePath,
                          QString *error = nullptr);

// Writes the image through the checked writer (checkedfile::write), so a failed write
// (a full disk) never leaves a partial file nor harms the one it would replace. The
// format is the given one, else the file's suffix; quality −1 is the encoder's default.
// With Existing::Refuse the name is claimed exclusively and a file of that name is left
// alone (the write fails). On failure fills `error` with why in the user's words (the
// format, the folder, the disk, the permission: savefailure) and `detail`, when given,
// with what the system said (for a terminal); the log gets the latter.
// PNG goes through pngwriter (the quality does not apply). When `written` is given it
// receives the bytes of the file, so a caller can say what the file holds, and one that
// needs the same PNG again (the history's copy) does not encode the image twice.
bool writeImageFile(const QImage &image, const QString &path, const QByteArray &format, int quality,
                    QString *error, checkedfile::Existing existing = checkedfile::Existing::Replace,
                    QByteArray *written = nullptr, QString *detail = nullptr);

// Writes the image under a name nobody has taken: `path`, or when a file of that name
// exists (another save or process in the same second), the first free of
// "<base>_2.<ext>", "<base>_3.<ext>", … Each name is claimed exclusively, so two
// writers never share one. Returns the path written; empty on failure (`error` says
// why).
QString writeImageFileUnderNewName(const QImage &image, const QString &path, const QByteArray &format, int quality,
                                   QString *error, QString *detail = nullptr);

} // namespace vorpix::postcapture
