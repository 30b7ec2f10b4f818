#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QUrl;
class QWidget;

namespace vorpix {

// The outside open-source components this build links or starts, with their
// versions, licences, how each is used and where its licence texts are; shown as an
// HTML notice in a dialog of its own, one licence text in a second window, and as
// plain rows of the About page's component table. Versions come from the build or
// from the libraries themselves at run time, never from a number written here. The
// licence texts are compiled into the resources under ":/licenses/".
class LicenseNotices : public QObject {
    Q_OBJECT
public:
    struct Component {
        QString name;
        QString version; // empty when there is no trustworthy version
        QString license;
        QString note;
        QString url;
        QString urlLabel;
        QStringList licenseFiles;
        QString licenseShort;
        QString purpose;
        bool showSourceLink = false;
    };
    struct DependencyRow {
        QString name;
        QString version;
        QString versionNote;
        QString license;
        QString purpose;
        QString sourceUrl;
        QString sourceLabel;
    };

    static QList<Component> components();
    static QString gifskiSourceUrl();
    static QString gifskiSourceLabel();
    static QString html(const QString &linkColor, const QString &mutedColor);
    static QString html(const QString &linkColor, const QString &mutedColor, const QList<Component> &components);
    static void showDialog(QWidget *parent);
    // The text of ":/licenses/<fileName>", or a null string when there is none.
    static QString licenseText(const QString &fileName);
    static void showLicenseText(QWidget *parent, const QString &fileName);
    static QList<DependencyRow> dependencyRows(const QString &ocrEngineVersion);

    // The version of the SQLite library the database driver runs with, asked once.
    static QString sqliteVersion();
    // How links other than licence texts are opened (the browser); tests replace it.
    static std::function<void(const QUrl &)> &openExternal();
};

} // namespace vorpix
