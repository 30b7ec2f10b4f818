/*
 * Fits an asked client size to a window's size hints, taking width and height separately through
 * the same clamp-and-step calculation.
 */
#include "platform/windowsystem.h"

#include <algorithm>

namespace vorpix::platform {

namespace {

int steppedLength(int asked, int increment, int base, int minimum, int maximum)
{
    int length = asked;
    if (maximum > 0)
        length = std::min(length, maximum);
    // Applied after the maximum, so the minimum wins where the two conflict.
    length = std::max(length, minimum);
    // Asked 500 with step 7 and base 4: 496 / 7 gives 70 whole steps, so 494.
    if (increment > 1)
        length = base + (length - base) / increment * increment;
    return std::max(length, 1);
}

} // namespace

QSize steppedSize(const QSize &asked, const SizeSteps &steps)
{
    return {steppedLength(asked.width(), steps.increment.width(), std::max(0, steps.base.width()),
                          std::max(0, steps.minimum.width()), steps.maximum.width()),
            steppedLength(asked.height(), steps.increment.height(), std::max(0, steps.base.height()),
                          std::max(0, steps.minimum.height()), steps.maximum.height())};
}

} // namespace vorpix::platform
