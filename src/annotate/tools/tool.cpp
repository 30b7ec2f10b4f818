/*
 * Supplies the defaults for optional overrides: no icon, nothing to cancel, not one-shot, unscaled
 * width.
 */
#include "annotate/tools/tool.h"

namespace vorpix {

Tool::Tool(QObject *parent) : QObject(parent) {}

Tool::~Tool() = default;

QIcon Tool::icon() const
{
    return {};
}

void Tool::cancel() {}

bool Tool::isOneShot() const
{
    return false;
}

int Tool::effectiveWidth() const
{
    return width;
}

} // namespace vorpix
