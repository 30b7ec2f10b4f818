#pragma once

#include <QString>

namespace vorpix {

// Protects secret strings for the current user, for storage as Base64 text in the
// side files. The protection is libsodium's secretbox (XSalsa20-Poly1305) under a
// random per-user key kept in "$XDG_CONFIG_HOME/VorpixQt/secret.key" (mode 0600),
// outside the data directory: a data folder copied to another account or machine
// cannot be read there.
class SecretStore {
public:
    // Whether protection is available (the crypto library initialised).
    static bool isSupported();
    // Base64 of the protected UTF-8 bytes; empty for empty input or when protection
    // fails (the key cannot be read or created).
    static QString protect(const QString &plain);
    // The plain value; empty for empty input, text that decodes to nothing, or a
    // value that cannot be decrypted (wrong key, damaged text).
    static QString unprotect(const QString &stored);
    // Where the key lives.
    static QString keyFilePath();
};

} // namespace vorpix
