# lumivex_keystore (platform/keystore/): the uninstaller's file-backed key store.
add_library(lumivex_keystore STATIC ${PROJECT_SOURCE_DIR}/platform/keystore/registry.cpp)
target_include_directories(lumivex_keystore PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lumivex_keystore PUBLIC lumivex_core)

# lumivex_uninstall_core: the uninstaller without its window: inputs and the removal worker. The
# window (cmake/uninstaller.cmake) links it; its tests run through a null front end.
add_library(lumivex_uninstall_core STATIC
  ${PROJECT_SOURCE_DIR}/uninstaller/inputs.cpp
  ${PROJECT_SOURCE_DIR}/uninstaller/removal.cpp)
target_include_directories(lumivex_uninstall_core PUBLIC ${PROJECT_SOURCE_DIR})
# The core's system services give the user's locale name, the version code and sleeping.
target_link_libraries(lumivex_uninstall_core PUBLIC lumivex_core lumivex_keystore)

# The fixture writer: a library for the tests and the fuzz target, and a small command-line tool.
add_library(lumivex_uninstall_fixture STATIC ${PROJECT_SOURCE_DIR}/tools/uninstall_fixture.cpp)
target_include_directories(lumivex_uninstall_fixture PUBLIC ${PROJECT_SOURCE_DIR})
if(NOT LUMIVEX_FUZZ)
  add_executable(uninstall_fixture ${PROJECT_SOURCE_DIR}/tools/uninstall_fixture.cpp)
  target_include_directories(uninstall_fixture PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(uninstall_fixture PRIVATE UNINSTALL_FIXTURE_MAIN)
endif()

lumivex_test(test_uninstaller_inputs
  SOURCES ${PROJECT_SOURCE_DIR}/tests/uninstaller_inputs.cpp
  LIBS lumivex_uninstall_core lumivex_uninstall_fixture)
lumivex_test(test_uninstaller_removal
  SOURCES ${PROJECT_SOURCE_DIR}/tests/uninstaller_removal.cpp
  LIBS lumivex_uninstall_core lumivex_uninstall_fixture)

lumivex_fuzz(fuzz_uninstall_data
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_uninstall_data.cpp
  LIBS lumivex_uninstall_core)
lumivex_fuzz(fuzz_uninstall_cfg
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_uninstall_cfg.cpp
  LIBS lumivex_uninstall_core)
lumivex_fuzz(fuzz_key_store
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_key_store.cpp
  LIBS lumivex_uninstall_core)

# The removal against rm -rf (bench/bench_removal.cpp), built, not run by CTest.
lumivex_bench(bench_removal SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_removal.cpp LIBS lumivex_core)
