#pragma once

// The verifier of update packages: a minisign signature over the package's BLAKE2b-512
// digest, made with the update-signing key. One flat function with an unmangled name,
// so that it can be called (and fuzzed) without the rest of the program. The file is
// streamed through one 256 KiB buffer; nothing is written and no state is kept.
//
// Codes: 0 valid; 1 the signature or the trusted comment does not verify; 2 the public
// key text is unusable; 3 the signature text is malformed, or signs the raw file ("Ed")
// instead of its digest; 4 signed with another key; 5 the file cannot be read;
// 6 an argument is missing or not UTF-8.
extern "C" int rt_update_verify_file(const char *publicKeyText, const char *signatureText, const char *filePath);
