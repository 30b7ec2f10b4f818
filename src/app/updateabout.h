#pragma once

#include "settings/aboutsources.h"

namespace vorpix {

class UpdateService;

// The About group's sources in the running program: the update service's state and
// manual check, the build facts, the open-source notices and the product showcase.
class UpdateAboutSources final : public AboutSources {
    Q_OBJECT
public:
    explicit UpdateAboutSources(UpdateService &service, QObject *parent = nullptr);

    Phase phase() const override;
    QString offeredVersion() const override;
    QString offeredNotes() const override;
    QDateTime lastCheckAt() const override;
    QDateTime lastSuccessfulCheckAt() const override;
    QString lastCheckFailure() const override;
    void checkManually() override;
    bool autoCheckBlockedInThisBuild() const override;

    QString buildDate() const override;
    QString compiler() const override;
    QString commit() const override;
    bool commitDirty() const override;

    QList<DependencyRow> dependencyRows(const QString &ocrEngineVersion) const override;
    void showNoticesDialog(QWidget *parent) override;
    QString websiteUrl() const override;
    QString docsUrl() const override;
    QWidget *buildShowcase(QWidget *parent) override;

    // Installs sources over the process-wide update service for the About group; they
    // live as long as `parent`.
    static void installFor(QObject *parent);

private:
    UpdateService &m_service;
};

} // namespace vorpix
