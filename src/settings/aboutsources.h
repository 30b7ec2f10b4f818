#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QWidget;

namespace vorpix {

// What the settings window's About group and its update switch read of the update
// service, the build facts, the open-source notices and the product showcase. One
// process-wide source answers; until the update subsystem installs its own, a
// built-in stand-in does (no update service: never checked, nothing offered; the
// build facts the compiler knows; the component list this program links).
class AboutSources : public QObject {
    Q_OBJECT
public:
    enum class Phase : int { Idle = 0, Checking = 1, Available = 2, Downloading = 3, Paused = 4, Ready = 5, Installing = 6 };
    Q_ENUM(Phase)

    // One open-source component of the About group's table.
    struct DependencyRow {
        QString name;
        QString version;     // empty when none is given
        QString versionNote; // why no version is given (only when it is empty)
        QString licence;     // short name: "LGPL-3.0", "MIT" …
        QString purpose;
        QString sourceUrl;   // only where the licence asks for a source offer
        QString sourceLabel;
    };

    using QObject::QObject;

    // The source in force; never null.
    static AboutSources &instance();
    // Installs another source (null puts the stand-in back); the caller keeps it alive.
    static void install(AboutSources *source);

    // Update service.
    virtual Phase phase() const = 0;
    virtual QString offeredVersion() const = 0;
    virtual QString offeredNotes() const = 0;
    virtual QDateTime lastCheckAt() const = 0; // invalid: never checked
    // The last check that got a readable answer (invalid: none), and why the last
    // check failed (empty: it did not).
    virtual QDateTime lastSuccessfulCheckAt() const = 0;
    virtual QString lastCheckFailure() const = 0;
    virtual void checkManually() = 0;
    virtual bool autoCheckBlockedInThisBuild() const = 0;

    // Build facts.
    virtual QString buildDate() const = 0;
    virtual QString compiler() const = 0;
    virtual QString commit() const = 0; // may be empty
    virtual bool commitDirty() const = 0;

    // Notices and showcase.
    virtual QList<DependencyRow> dependencyRows(const QString &ocrEngineVersion) const = 0;
    virtual void showNoticesDialog(QWidget *parent) = 0;
    virtual QString websiteUrl() const = 0;
    virtual QString docsUrl() const = 0;
    // The showcase section at the end of the About group; null for none.
    virtual QWidget *buildShowcase(QWidget *parent) = 0;

Q_SIGNALS:
    // The update state changed (a phase, an offer, a finished or failed check).
    void updateStateChanged();
};

} // namespace vorpix
