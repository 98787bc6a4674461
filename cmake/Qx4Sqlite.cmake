# The SQLite engine the caller database links: the system's, or one built from
# an amalgamation (sqlite3.c and sqlite3.h in the folder QX4_SQLITE_AMALGAMATION
# names), so that the caller database can be tested against another version of
# the engine than the system's (scripts/test-newer-sqlite). Its header comes
# with the library, so that code and engine agree on the version.

# The engine built from the amalgamation in folder, as a static library.
function(qx4_sqlite_library name folder)
  add_library(${name} STATIC "${folder}/sqlite3.c")
  # The features the caller database uses beyond the engine's defaults, as the
  # system's library has them: full-text search (and the page statistics the
  # tests read).
  target_compile_definitions(${name} PRIVATE SQLITE_ENABLE_FTS5 SQLITE_ENABLE_DBSTAT_VTAB SQLITE_THREADSAFE=1)
  # The engine's own code is not ours to check: no warnings, no sanitizers.
  target_compile_options(${name} PRIVATE -w -fno-sanitize=all)
  target_link_libraries(${name} PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
endfunction()

set(QX4_SQLITE_AMALGAMATION "" CACHE PATH "Folder of an SQLite amalgamation to build and link instead of the system's SQLite")
if(QX4_SQLITE_AMALGAMATION)
  if(NOT EXISTS "${QX4_SQLITE_AMALGAMATION}/sqlite3.c" OR NOT EXISTS "${QX4_SQLITE_AMALGAMATION}/sqlite3.h")
    message(FATAL_ERROR "QX4_SQLITE_AMALGAMATION: no sqlite3.c and sqlite3.h in ${QX4_SQLITE_AMALGAMATION}")
  endif()
  qx4_sqlite_library(qx4_sqlite3 "${QX4_SQLITE_AMALGAMATION}")
  target_include_directories(qx4_sqlite3 SYSTEM BEFORE PUBLIC "${QX4_SQLITE_AMALGAMATION}")
  add_library(SQLite::SQLite3 ALIAS qx4_sqlite3)
  message(STATUS "SQLite from the amalgamation in ${QX4_SQLITE_AMALGAMATION}")
else()
  find_package(SQLite3 REQUIRED)
endif()

# A newer engine beside the system's, for the tests whose outcome depends on
# the engine's plan (the order in which it tests the sides of an AND): the
# folder of its amalgamation. The tests named in tests/callerdb/CMakeLists.txt
# are then built once more and linked with it (its library comes first, so it
# serves every call); the engine's interface stays that of the system's header,
# which a newer engine keeps.
set(QX4_NEWER_SQLITE_AMALGAMATION "" CACHE PATH "Folder of a newer SQLite amalgamation some caller database tests also run against")
if(QX4_NEWER_SQLITE_AMALGAMATION AND NOT QX4_SQLITE_AMALGAMATION)
  if(NOT EXISTS "${QX4_NEWER_SQLITE_AMALGAMATION}/sqlite3.c")
    message(FATAL_ERROR "QX4_NEWER_SQLITE_AMALGAMATION: no sqlite3.c in ${QX4_NEWER_SQLITE_AMALGAMATION}")
  endif()
  qx4_sqlite_library(qx4_sqlite3_newer "${QX4_NEWER_SQLITE_AMALGAMATION}")
endif()
