#pragma once

#include <QString>

#include <array>

namespace vorpix::bytesize {

inline constexpr std::array<const char *, 5> kUnits = {"B", "KB", "MB", "GB", "TB"};

// A byte count for display: "%1 B" below 1024, else the value in binary multiples
// with one decimal ("1.5 KB", up to TB). A negative count is shown as 0 B and logged.
QString forDisplay(qint64 bytes);

} // namespace vorpix::bytesize
