#pragma once

namespace vorpix::http {
struct Request;
}

namespace vorpix::updatetrust {

// The certificate authorities the update's requests (the manifest and the package)
// trust: the system's. A run that follows the development overrides
// (UpdateService::developmentOverridesAllowed) also trusts those in the PEM file that
// VORPIX_UPDATE_CA names, so that a test's own download server can speak HTTPS with a
// certificate of its own authority. Only HTTPS requests are touched.
void apply(http::Request &request);

} // namespace vorpix::updatetrust
