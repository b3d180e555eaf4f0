# The PostgreSQL mode of the match server: its store, its change notices between servers, and
# the factory that opens both, built into reversi_server where libpqxx is installed.
target_sources(reversi_server PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DatabaseAddress.cpp)
pkg_check_modules(REVERSI_PQXX IMPORTED_TARGET libpqxx)
if(REVERSI_PQXX_FOUND)
  target_sources(reversi_server PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PostgresConnectionPool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PostgresMatchEvents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PostgresMatchStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PostgresStorage.cpp)
  target_link_libraries(reversi_server PUBLIC PkgConfig::REVERSI_PQXX)
  target_compile_definitions(reversi_server PRIVATE REVERSI_SERVER_POSTGRES)
endif()
