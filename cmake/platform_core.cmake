# lumivex_core (platform/core/): what every program needs, with no desktop library under it: text
# encodings, string maps, files and paths, preference files, the removal of owned files by handle,
# worker threads, and the system services (command line, ending signals and the process's end,
# random numbers, dates, machine facts, sleeping, the user's locale and folders).
add_library(lumivex_core STATIC
  ${PROJECT_SOURCE_DIR}/platform/core/text.cpp
  ${PROJECT_SOURCE_DIR}/platform/core/strmap.cpp
  ${PROJECT_SOURCE_DIR}/platform/core/file.cpp
  ${PROJECT_SOURCE_DIR}/platform/core/file_owner.cpp
  ${PROJECT_SOURCE_DIR}/platform/core/file_save.cpp
  ${PROJECT_SOURCE_DIR}/platform/core/file_temp.cpp
  ${PROJECT_SOURCE_DIR}/platform/core/prefs.cpp
  ${PROJECT_SOURCE_DIR}/platform/core/remove.cpp
  ${PROJECT_SOURCE_DIR}/platform/core/thread.cpp
  ${PROJECT_SOURCE_DIR}/platform/core/system.cpp
  ${PROJECT_SOURCE_DIR}/platform/core/random.cpp)
target_include_directories(lumivex_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lumivex_core PRIVATE Threads::Threads)

# tests/core_*.cpp: one test program each, linked against the core services only.
file(GLOB LUMIVEX_CORE_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/core_*.cpp)
foreach(t ${LUMIVEX_CORE_TESTS})
  get_filename_component(n ${t} NAME_WE)
  lumivex_test(test_${n} SOURCES ${t} LIBS lumivex_core)
endforeach()

lumivex_fuzz(fuzz_prefs SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_prefs.cpp LIBS lumivex_core)
