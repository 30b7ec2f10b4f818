#include "ocr/aicache.h"

namespace vorpix {

AiCache::Cache &AiCache::ocrCache()
{
    static Cache cache;
    return cache;
}

AiCache::Cache &AiCache::translateCache()
{
    static Cache cache;
    return cache;
}

} // namespace vorpix
