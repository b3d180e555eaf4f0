# The PostgreSQL mode of the match server: its store, its change notices between servers, and
# the factory that opens both. Included by the server's CMakeLists.txt.
pkg_check_modules(REVERSI_PQXX IMPORTED_TARGET libpqxx)
if(REVERSI_PQXX_FOUND)
  add_library(reversi_server_postgres STATIC
    ${CMAKE_CURRENT_LIST_DIR}/DatabaseAddress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PostgresConnectionPool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PostgresMatchEvents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PostgresMatchStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PostgresStorage.cpp)
  target_include_directories(reversi_server_postgres PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(reversi_server_postgres PUBLIC PkgConfig::REVERSI_PQXX Threads::Threads)
  reversi_warnings(reversi_server_postgres)
endif()
