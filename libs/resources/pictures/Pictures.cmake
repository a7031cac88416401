# The edition's pictures: SVG sources of ours under pictures/<TYPE>/<id>.svg,
# rendered to PNG at build time and embedded together with the files of res/.
# Included by this folder's CMakeLists after pers_res is set: it takes its place.
find_program(QEV_RSVG_CONVERT rsvg-convert)
if(NOT QEV_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) renders the program's pictures: "
                      "run scripts/setup.sh")
endif()
file(GLOB_RECURSE pic_svgs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pictures/*.svg)
file(GLOB_RECURSE pic_res CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/res/*)
string(MD5 pic_list "${pic_svgs};${pic_res}")  # a removed file changes the command
set(pic_gen ${CMAKE_CURRENT_BINARY_DIR}/edition_pictures_resources.cpp)
add_custom_command(OUTPUT ${pic_gen}
  COMMAND ${CMAKE_COMMAND} -DRES=${CMAKE_CURRENT_SOURCE_DIR}/res -DPICTURES=${CMAKE_CURRENT_SOURCE_DIR}/pictures
          -DSTAGE=${CMAKE_CURRENT_BINARY_DIR}/edition_stage -DOUT=${pic_gen} -DRSVG=${QEV_RSVG_CONVERT}
          -DEMBED=${CMAKE_CURRENT_SOURCE_DIR}/cmake/EmbedResources.cmake -DLIST=${pic_list}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/pictures/RenderPictures.cmake
  DEPENDS ${pic_svgs} ${pic_res} ${CMAKE_CURRENT_SOURCE_DIR}/pictures/RenderPictures.cmake
          ${CMAKE_CURRENT_SOURCE_DIR}/cmake/EmbedResources.cmake
  COMMENT "Rendering the edition's pictures" VERBATIM)
set(pers_res ${pic_gen})
