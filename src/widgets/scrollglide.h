#pragma once

#include <functional>

class QScrollArea;
class QVariantAnimation;

namespace vorpix::ui {

// Glides a scroll area's vertical bar to `value` (held to the bar's range) in 180 ms,
// easing out, as the pages' section lists do. The animation is made on the first call
// and kept in `animation` (owned by the area); `finished` runs when a glide ends.
void glideScrollBar(QScrollArea *area, QVariantAnimation *&animation, int value, std::function<void()> finished);

} // namespace vorpix::ui
