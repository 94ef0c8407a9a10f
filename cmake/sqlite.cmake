# SQLite, the library the national archive HYDAT is published for, used by the import alone.
# On Linux Debian's libsqlite3-dev (the .deb then depends on libsqlite3-0). tarnex.exe links it
# statically, so that it stays one file: compiled here from the amalgamation (sqlite3.c and
# sqlite3.h) that scripts/sqlite-amalgamation makes from Debian's source package of sqlite3,
# in the directory given as TARNEX_SQLITE_AMALGAMATION (scripts/build-windows and
# scripts/test-windows give it).
if(WIN32)
  set(TARNEX_SQLITE_AMALGAMATION "" CACHE PATH "Directory holding SQLite's sqlite3.c and sqlite3.h")
  if(NOT EXISTS "${TARNEX_SQLITE_AMALGAMATION}/sqlite3.c" OR NOT EXISTS "${TARNEX_SQLITE_AMALGAMATION}/sqlite3.h")
    message(FATAL_ERROR "SQLite's amalgamation is missing: run scripts/sqlite-amalgamation DIR and give "
      "-DTARNEX_SQLITE_AMALGAMATION=DIR/sqlite3 (scripts/build-windows does both)")
  endif()
  enable_language(C)
  add_library(tarnex_sqlite3 STATIC ${TARNEX_SQLITE_AMALGAMATION}/sqlite3.c)
  target_include_directories(tarnex_sqlite3 SYSTEM PUBLIC ${TARNEX_SQLITE_AMALGAMATION})
  # Read from one thread, databases only: no mutexes, no extensions loaded, no memory statistics.
  target_compile_definitions(tarnex_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
    SQLITE_DEFAULT_MEMSTATUS=0)
  add_library(SQLite::SQLite3 ALIAS tarnex_sqlite3)
else()
  find_package(SQLite3 REQUIRED)
endif()
