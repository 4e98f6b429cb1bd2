# lumivex_core: text encodings, string maps, files and paths, preference files.
add_library(lumivex_core STATIC
  ${PROJECT_SOURCE_DIR}/platform/text.cpp
  ${PROJECT_SOURCE_DIR}/platform/strmap.cpp
  ${PROJECT_SOURCE_DIR}/platform/file.cpp
  ${PROJECT_SOURCE_DIR}/platform/prefs.cpp)
target_include_directories(lumivex_core PUBLIC ${PROJECT_SOURCE_DIR})

# tests/core_*.cpp: one test program each, linked against the core services only.
file(GLOB LUMIVEX_CORE_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/core_*.cpp)
foreach(t ${LUMIVEX_CORE_TESTS})
  get_filename_component(n ${t} NAME_WE)
  lumivex_test(test_${n} SOURCES ${t} LIBS lumivex_core)
endforeach()

lumivex_fuzz(fuzz_prefs SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_prefs.cpp LIBS lumivex_core)
