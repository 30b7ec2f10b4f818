#pragma once

class QNetworkRequest;

namespace vorpix::updatetrust {

// The certificate authorities the update's requests (the manifest and the package)
// trust: the system's. A run that follows the development overrides
// (UpdateService::developmentOverridesAllowed) also trusts those in the PEM file that
// VORPIX_UPDATE_CA names, so that a test's own download server can speak HTTPS with a
// certificate of its own authority. Only HTTPS requests are touched.
void apply(QNetworkRequest &request);

} // namespace vorpix::updatetrust
