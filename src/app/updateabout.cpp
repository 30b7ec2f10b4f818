/*
 * Answers the About group's questions by passing each one on: to the update service it was built
 * over, to the build facts, to the licence notices or to the showcase code. It keeps no copy of
 * any state, so an answer is as current as its source at the moment of the call. The only traffic
 * the other way is one signal, updateStateChanged, which tells the group to ask again.
 */
#include "app/updateabout.h"

#include "update/buildinfo.h"
#include "update/licensenotices.h"
#include "update/promo.h"
#include "update/updateservice.h"

namespace vorpix {

// phase() converts between the two enums by number alone. This stops the build when Installing or
// Checking moves in one enum and not in the other; the remaining phases have to be kept in step by
// hand.
static_assert(int(AboutSources::Phase::Installing) == int(UpdateService::Installing)
                  && int(AboutSources::Phase::Checking) == int(UpdateService::Checking),
              "the About group's phases are the update service's");

// Only a reference to the service is kept, so the service has to outlive this object.
UpdateAboutSources::UpdateAboutSources(UpdateService &service, QObject *parent) : m_service(service)
{
    setParent(parent);
    // The banner reads the state again after a phase change and after a check that
    // found nothing or failed (both move the last check time without a phase change).
    connect(&service, &UpdateService::phaseChanged, this, &AboutSources::updateStateChanged);
    connect(&service, &UpdateService::noUpdate, this, &AboutSources::updateStateChanged);
    connect(&service, &UpdateService::checkFailed, this, &AboutSources::updateStateChanged);
}

AboutSources::Phase UpdateAboutSources::phase() const
{
    return static_cast<Phase>(int(m_service.phase()));
}

QString UpdateAboutSources::offeredVersion() const
{
    return m_service.latestVersion();
}

QString UpdateAboutSources::offeredNotes() const
{
    return m_service.notes();
}

QDateTime UpdateAboutSources::lastCheckAt() const
{
    return m_service.lastCheckAt();
}

QDateTime UpdateAboutSources::lastSuccessfulCheckAt() const
{
    return m_service.lastSuccessfulCheckAt();
}

QString UpdateAboutSources::lastCheckFailure() const
{
    return m_service.lastCheckFailure();
}

void UpdateAboutSources::checkManually()
{
    m_service.checkManually();
}

bool UpdateAboutSources::autoCheckBlockedInThisBuild() const
{
    return UpdateService::autoCheckBlockedInThisBuild();
}

QString UpdateAboutSources::buildDate() const
{
    return buildinfo::buildDate();
}

QString UpdateAboutSources::compiler() const
{
    return buildinfo::compiler();
}

QString UpdateAboutSources::commit() const
{
    return buildinfo::commit();
}

bool UpdateAboutSources::commitDirty() const
{
    return buildinfo::commitDirty();
}

// The rows are copied because the two row types are separate structs. The braces fill
// DependencyRow by position, so a field added or reordered there has to be matched in this list.
QList<AboutSources::DependencyRow> UpdateAboutSources::dependencyRows(const QString &ocrEngineVersion) const
{
    QList<DependencyRow> rows;
    for (const LicenseNotices::DependencyRow &r : LicenseNotices::dependencyRows(ocrEngineVersion))
        rows.append({r.name, r.version, r.versionNote, r.license, r.purpose, r.sourceUrl, r.sourceLabel});
    return rows;
}

void UpdateAboutSources::showNoticesDialog(QWidget *parent)
{
    LicenseNotices::showDialog(parent);
}

QString UpdateAboutSources::websiteUrl() const
{
    return promo::officialSiteUrl();
}

QString UpdateAboutSources::docsUrl() const
{
    return promo::docsUrl();
}

QWidget *UpdateAboutSources::buildShowcase(QWidget *parent)
{
    return promo::buildSection(parent);
}

// The new object belongs to `parent` through Qt's ownership and is deleted with it; nothing here
// deletes it.
void UpdateAboutSources::installFor(QObject *parent)
{
    AboutSources::install(new UpdateAboutSources(UpdateService::instance(), parent));
}

} // namespace vorpix
