cmake_minimum_required(VERSION 3.25)
# Stages the files of RES and the PNG renderings of the SVG files of PICTURES
# in STAGE (laid out as <type>/<id>.<ext>), then writes the resource table of
# the staged folder to OUT with the EMBED script. Run as a script (-P).
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${RES}/ DESTINATION ${STAGE})
file(GLOB_RECURSE svgs LIST_DIRECTORIES false RELATIVE ${PICTURES} ${PICTURES}/*.svg)
foreach(rel IN LISTS svgs)
  string(REGEX REPLACE "\\.svg$" ".png" png ${rel})
  get_filename_component(dir ${STAGE}/${png} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${RSVG} --format=png -o ${STAGE}/${png} ${PICTURES}/${rel}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "rendering ${rel} failed: ${err}")
  endif()
endforeach()
set(DIR ${STAGE})
include(${EMBED})
