/*
 * Scans a resource table in order for the first entry matching both id and type.
 */
#include "ResourceTable.h"

namespace pers {

const EmbeddedResource *findResource(std::span<const EmbeddedResource> table, std::string_view type, int32_t id)
{
    for (const auto &r : table)
        if (r.id == id && type == r.type)
            return &r;
    return nullptr;
}

}  // namespace pers
