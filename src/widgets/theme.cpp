#include "widgets/theme.h"

namespace vorpix::ui::detail {

bool &darkFlag()
{
    static bool dark = true;
    return dark;
}

} // namespace vorpix::ui::detail
