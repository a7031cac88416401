cmake_minimum_required(VERSION 3.25)
# Writes a C++ source that embeds every file of DIR laid out as
# <type>/<id>[.<ext>] (id: decimal digits) into the resource table of
# ResourceTable.h. Run as: cmake -DDIR=<folder> -DOUT=<file.cpp> -P EmbedResources.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${DIR} ${DIR}/*)
list(SORT files)
set(arrays "")
set(entries "")
set(seen "")
set(n 0)
foreach(rel IN LISTS files)
  if(NOT rel MATCHES "^([A-Za-z0-9_]+)/([0-9]+)(\\.[^/]*)?$")
    continue()  # notes such as README.md beside the type folders
  endif()
  set(type ${CMAKE_MATCH_1})
  math(EXPR id "${CMAKE_MATCH_2}")
  if("${type}/${id}" IN_LIST seen)
    message(FATAL_ERROR "resource ${type} ${id} is given twice in ${DIR}")
  endif()
  list(APPEND seen "${type}/${id}")
  file(READ ${DIR}/${rel} hex HEX)
  string(LENGTH "${hex}" len)
  math(EXPR size "${len} / 2")
  if(size EQUAL 0)
    set(bytes "0")
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  endif()
  string(APPEND arrays "const unsigned char r${n}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${type}\", ${id}, r${n}, ${size}u},  // ${rel}\n")
  math(EXPR n "${n} + 1")
endforeach()
file(CONFIGURE OUTPUT ${OUT}.tmp CONTENT "// Generated from @DIR@ by EmbedResources.cmake: do not edit.
#include \"ResourceTable.h\"

namespace {
@arrays@
const pers::EmbeddedResource kTable[] = {
@entries@    {\"\", 0, nullptr, 0},
};
}  // namespace

std::span<const pers::EmbeddedResource> pers::embeddedResources() { return {kTable, @n@}; }
" @ONLY)
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
