# Splits the native build's resources for the site: everything the first screens need goes
# into the preload folder (packed into reversi.data), the pictures named in DEFERRED (names
# relative to the resources, the 2x and 3x sets' in their folders) into the site's resources/
# folder, fetched by the page after the game has started.
#
#   cmake -DRESOURCES_DIR=... -DPRELOAD_DIR=... -DSITE_DIR=... -DDEFERRED="a.png;b.png"
#         -P stage-resources.cmake
cmake_minimum_required(VERSION 3.20)
foreach(variable RESOURCES_DIR PRELOAD_DIR SITE_DIR)
  if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
    message(FATAL_ERROR "stage-resources.cmake needs -D${variable}=...")
  endif()
endforeach()
file(REMOVE_RECURSE ${PRELOAD_DIR} ${SITE_DIR}/resources)
file(MAKE_DIRECTORY ${PRELOAD_DIR} ${SITE_DIR}/resources)
file(GLOB_RECURSE files RELATIVE ${RESOURCES_DIR} ${RESOURCES_DIR}/*)
foreach(name IN LISTS files)
  if(name IN_LIST DEFERRED)
    set(destination ${SITE_DIR}/resources/${name})
  else()
    set(destination ${PRELOAD_DIR}/${name})
  endif()
  get_filename_component(folder ${destination} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${RESOURCES_DIR}/${name} ${destination})
endforeach()
foreach(name IN LISTS DEFERRED)
  if(NOT EXISTS ${SITE_DIR}/resources/${name})
    message(FATAL_ERROR "the deferred picture ${name} is not among the resources")
  endif()
endforeach()
