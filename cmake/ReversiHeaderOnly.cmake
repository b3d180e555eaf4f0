# Debian's header-only libraries, each through its own folder: the browser build must not see
# /usr/include as a whole (the host's C headers break it).
#   reversi_stb        stb_image, stb_image_write, stb_truetype, ... (#include <stb_image.h>)
#   reversi_json       nlohmann-json (#include <nlohmann/json.hpp>)
find_path(REVERSI_STB_DIR NAMES stb_image.h stb_truetype.h PATHS /usr/include/stb
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(reversi_stb INTERFACE)
target_include_directories(reversi_stb SYSTEM INTERFACE ${REVERSI_STB_DIR})

find_path(REVERSI_JSON_PARENT_DIR NAMES nlohmann/json.hpp PATHS /usr/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(reversi_json INTERFACE)
if(REVERSI_WEB)
  # A folder of the build that holds only nlohmann's folder.
  set(json_dir ${CMAKE_BINARY_DIR}/header-only/json)
  file(MAKE_DIRECTORY ${json_dir})
  file(CREATE_LINK ${REVERSI_JSON_PARENT_DIR}/nlohmann ${json_dir}/nlohmann SYMBOLIC)
  target_include_directories(reversi_json SYSTEM INTERFACE ${json_dir})
else()
  target_include_directories(reversi_json SYSTEM INTERFACE ${REVERSI_JSON_PARENT_DIR})
endif()
