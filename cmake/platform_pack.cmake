# lumivex_pack (platform/pack/): data packs (reader, codec, writer) and ZIP archives; the pack tool; their tests.
add_library(lumivex_pack STATIC
  ${PROJECT_SOURCE_DIR}/platform/pack/pack.cpp
  ${PROJECT_SOURCE_DIR}/platform/pack/pack_codec.cpp
  ${PROJECT_SOURCE_DIR}/platform/pack/zip_pack.cpp)
target_include_directories(lumivex_pack PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lumivex_pack PUBLIC lumivex_core PRIVATE PkgConfig::ARCHIVE)

# The data build calls it as $<TARGET_FILE:lumivex-pack>.
add_executable(lumivex-pack ${PROJECT_SOURCE_DIR}/tools/pack/lumivex_pack.cpp)
target_link_libraries(lumivex-pack PRIVATE lumivex_pack)
set_target_properties(lumivex-pack PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

lumivex_test(test_pack_codec SOURCES ${PROJECT_SOURCE_DIR}/tests/pack_codec_test.cpp LIBS lumivex_pack)
lumivex_test(test_pack_file SOURCES ${PROJECT_SOURCE_DIR}/tests/pack_file_test.cpp LIBS lumivex_pack)
lumivex_test(test_pack_zip SOURCES ${PROJECT_SOURCE_DIR}/tests/pack_zip_test.cpp LIBS lumivex_pack PkgConfig::ARCHIVE)

# The tool against a writer and reader written independently in Python.
if(NOT LUMIVEX_FUZZ)
  add_test(NAME pack_tool_reference
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/tools/pack_reference.py
            $<TARGET_FILE:lumivex-pack> ${CMAKE_BINARY_DIR}/pack_reference)
  set_tests_properties(pack_tool_reference PROPERTIES ENVIRONMENT "${LUMIVEX_TEST_ENV}")
endif()

lumivex_fuzz(fuzz_pack SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_pack.cpp LIBS lumivex_pack)
lumivex_fuzz(fuzz_stream SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_stream.cpp LIBS lumivex_pack)
lumivex_fuzz(fuzz_zip SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_zip.cpp LIBS lumivex_pack)

lumivex_bench(bench_pack SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_pack.cpp LIBS lumivex_pack PkgConfig::ZLIB)
