#pragma once

#include "config/configmanager.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QString>

// The settings bundle: one JSON document that carries the settings file (less every
// line whose key names a secret) and the workflows from one installation to another.
// Building and reading it touch no file; settingsbackup does the files.
namespace vorpix::settingsbundle {

inline constexpr const char *kFormat = "vorpix-settings";
inline constexpr const char *kFileSuffix = "vorpix-settings";
inline constexpr int kVersion = 1;

enum ParseError : int {
    None = 0,
    NotAnObject = 1,
    WrongFormat = 2,
    NewerVersion = 3,
    NoConfig = 4,
    TooLarge = 5,         // more bytes than kMaxBytes (the file is not read)
    TooManySettings = 6,  // more settings lines than kMaxSettings
    TooManyWorkflows = 7, // more workflows than kMaxWorkflows
};

// What one bundle may hold (its settings as much as any settings text from elsewhere,
// see ConfigManager). Our own exports stay far below: the settings file has a few
// hundred lines, and a workflow holds at most a thousand steps.
inline constexpr qint64 kMaxBytes = ConfigManager::kMaxForeignBytes;
inline constexpr int kMaxSettings = ConfigManager::kMaxForeignSettings;
inline constexpr int kMaxWorkflows = 500;

struct Parsed {
    int error = None;
    QString config;       // as stored, untrimmed; empty unless error is None
    QJsonArray workflows; // empty unless error is None
    QString appVersion;   // empty unless error is None
    int version = 0;      // as read; 0 when parsing stopped before it
    qint64 count = 0;     // for the Too… errors: the bytes, settings or workflows found
};

// What kMaxSettings counts: the lines of a settings text that can set a value, ended
// where the settings reader ends them (ConfigManager::settingLineCount).
qsizetype settingLineCount(const QString &config);

// The settings text without the lines whose key (the text before the first "=")
// contains secret, password, passwd, token, apikey, api_key or privatekey in any
// letter case; section heads and comments starting in the first column stay, and
// every other line (its line end included) is kept byte for byte.
QString stripSecretLines(const QString &config);

// The document: format, version 1, the version and time of the export, the filtered
// settings and the workflows, as indented JSON.
QByteArray build(const QString &config, const QJsonArray &workflows, const QString &appVersion,
                 const QDateTime &exportedAt);

// Reads a document; every problem is a result code, checked in the order of
// ParseError (the size is the reader's to check before it reads the file).
Parsed parse(const QByteArray &bytes);

} // namespace vorpix::settingsbundle
