# lumivex_screen (platform/screen/): screen, windows, sprites, 2D drawing, fonts, pictures, cursor.
add_library(lumivex_screen STATIC
  ${PROJECT_SOURCE_DIR}/platform/screen/screen.cpp
  ${PROJECT_SOURCE_DIR}/platform/screen/sprite.cpp
  ${PROJECT_SOURCE_DIR}/platform/screen/frame_cache.cpp
  ${PROJECT_SOURCE_DIR}/platform/screen/overlay.cpp
  ${PROJECT_SOURCE_DIR}/platform/screen/screen_layer.cpp
  ${PROJECT_SOURCE_DIR}/platform/screen/draw.cpp
  ${PROJECT_SOURCE_DIR}/platform/screen/font.cpp
  ${PROJECT_SOURCE_DIR}/platform/screen/image.cpp
  ${PROJECT_SOURCE_DIR}/platform/screen/image_ahead.cpp
  ${PROJECT_SOURCE_DIR}/platform/screen/cursor.cpp
  ${PROJECT_SOURCE_DIR}/platform/screen/cursor_file.cpp
  ${PROJECT_SOURCE_DIR}/platform/screen/screen_pixels.cpp)
target_include_directories(lumivex_screen PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lumivex_screen PUBLIC lumivex_core
  PRIVATE PkgConfig::SDL2 PkgConfig::SDL2TTF PkgConfig::FONTCONFIG PkgConfig::FREETYPE PkgConfig::PNG Threads::Threads)

# tests/screen_*.cpp: one test program each, over the screen services with the event service
# (platform/system/) that joins their presents, as in the game.
file(GLOB LUMIVEX_SCREEN_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/screen_*_test.cpp)
foreach(t ${LUMIVEX_SCREEN_TESTS})
  get_filename_component(n ${t} NAME_WE)
  lumivex_test(test_${n} SOURCES ${t} LIBS lumivex_screen lumivex_system PkgConfig::SDL2 PkgConfig::PNG PkgConfig::FREETYPE)
endforeach()
lumivex_fuzz(fuzz_cursor SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_cursor.cpp LIBS lumivex_screen)
lumivex_bench(bench_screen SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_screen.cpp LIBS lumivex_screen PkgConfig::SDL2 PkgConfig::PNG)
