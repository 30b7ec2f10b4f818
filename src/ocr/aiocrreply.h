#pragma once

#include <QString>

namespace vorpix::aiocr {

// A reply to the plain-text prompt that says the image holds no text: empty, the
// sentinel the prompt asks for, or a short reply (200 characters at most) with one
// of the usual "no text" phrases in English or Chinese.
bool looksLikeNoTextResponse(const QString &reply);

} // namespace vorpix::aiocr
