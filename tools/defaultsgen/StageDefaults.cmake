cmake_minimum_required(VERSION 3.25)
# Joins the staged pictures (PICTURES_STAGE, laid out as <type>/<id>.<ext>)
# and the generated default configurations (DEFAULTS/256/<id>.cfg) in STAGE,
# then writes the resource table of STAGE to OUT with the EMBED script.
# Run as a script (-P).
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${PICTURES_STAGE}/ DESTINATION ${STAGE})
file(GLOB defaults LIST_DIRECTORIES false ${DEFAULTS}/256/*.cfg)
if(NOT defaults)
  message(FATAL_ERROR "no default configuration was generated in ${DEFAULTS}")
endif()
file(COPY ${DEFAULTS}/256/ DESTINATION ${STAGE}/256)
set(DIR ${STAGE})
include(${EMBED})
