// The resources embedded in the personalisation library: pictures, the icon
// and the built-in default configurations, each found by type and id.
//
// The table is generated at build time from a folder laid out as
// <type>/<id>[.<ext>] (see cmake/EmbedResources.cmake); each shared library
// built from this folder compiles its own table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pers {

struct EmbeddedResource {
    const char *type;
    int32_t id;
    const unsigned char *data;
    uint32_t size;
};

// The table of this library (defined by the generated source).
std::span<const EmbeddedResource> embeddedResources();

// The resource (type, id) of a table, or null.
const EmbeddedResource *findResource(std::span<const EmbeddedResource> table, std::string_view type, int32_t id);

}  // namespace pers
