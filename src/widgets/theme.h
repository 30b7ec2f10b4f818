#pragma once

namespace vorpix::ui::detail {

// Whether the UI is dark now. One process-wide flag, true until the first theme is
// applied; the application object writes it, the palette lookups read it.
bool &darkFlag();

} // namespace vorpix::ui::detail
