# Lays the page beside the game's files in the finished site and writes the offline copy's
# version and file list into its sw.js. Runs last, once reversi.js, reversi.wasm and
# reversi.data are in the site:
#
#   cmake -DSITE_DIR=build-web/site -DICONS_DIR=build/web-icons -P hosts/web/page/assemble-site.cmake
#
# ICONS_DIR is the folder the native asset build draws the icons into (target
# reversi_web_icons; built with the resources).
cmake_minimum_required(VERSION 3.20)
foreach(variable SITE_DIR ICONS_DIR)
  if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
    message(FATAL_ERROR "assemble-site.cmake needs -D${variable}=...")
  endif()
endforeach()
set(page_dir ${CMAKE_CURRENT_LIST_DIR})
set(game_files reversi.js reversi.wasm reversi.data)
set(icon_files icon-192.png icon-512.png icon-maskable-192.png icon-maskable-512.png
               apple-touch-icon.png)

foreach(name IN LISTS game_files)
  if(NOT EXISTS ${SITE_DIR}/${name})
    message(FATAL_ERROR "the site in ${SITE_DIR} has no ${name} yet: build the game first")
  endif()
endforeach()
file(MAKE_DIRECTORY ${SITE_DIR}/icons)
foreach(name IN LISTS icon_files)
  if(NOT EXISTS ${ICONS_DIR}/${name})
    message(FATAL_ERROR "no icon ${ICONS_DIR}/${name}: build the target reversi_web_icons first")
  endif()
  file(COPY_FILE ${ICONS_DIR}/${name} ${SITE_DIR}/icons/${name} ONLY_IF_DIFFERENT)
endforeach()
foreach(name index.html manifest.webmanifest)
  file(COPY_FILE ${page_dir}/${name} ${SITE_DIR}/${name} ONLY_IF_DIFFERENT)
endforeach()

# The version is a hash of every file the offline copy holds, names and contents.
set(site_files ${game_files} index.html manifest.webmanifest)
# The pictures the game fetches after its start (hosts/web/CMakeLists.txt) belong to it too.
file(GLOB later_files LIST_DIRECTORIES false RELATIVE ${SITE_DIR} ${SITE_DIR}/resources/*)
list(SORT later_files)
list(APPEND site_files ${later_files})
# The 2x and 3x picture sets: a screen shows one, so the offline copy keeps each file once the
# game has fetched it instead of all of them at its install.
file(GLOB_RECURSE set_files LIST_DIRECTORIES false RELATIVE ${SITE_DIR}
     ${SITE_DIR}/resources/2x/* ${SITE_DIR}/resources/3x/*)
list(SORT set_files)
foreach(name IN LISTS icon_files)
  list(APPEND site_files icons/${name})
endforeach()
set(listing "")
foreach(name IN LISTS site_files set_files)
  file(SHA256 ${SITE_DIR}/${name} digest)
  string(APPEND listing "${name} ${digest}\n")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING ${version} 0 16 REVERSI_SITE_VERSION)
list(JOIN site_files " " REVERSI_SITE_FILES)
list(JOIN set_files " " REVERSI_SITE_SET_FILES)
configure_file(${page_dir}/sw.js ${SITE_DIR}/sw.js @ONLY)
message(STATUS "Site ${SITE_DIR}: offline copy ${REVERSI_SITE_VERSION}")
