# The start-up and rest benchmarks: they run the game program from the game folder beside their
# floors, and the game's steps in their own process, so they need both the game library and the
# program.
if(TARGET lumivex_game AND TARGET lumivex)
  lumivex_bench(bench_startup SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_startup.cpp LIBS lumivex_game)
  lumivex_bench(bench_floors SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_floors.cpp
    LIBS lumivex_pack PkgConfig::SDL2 PkgConfig::PNG PkgConfig::VORBISFILE Threads::Threads)
  lumivex_bench(bench_rest SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_rest.cpp LIBS lumivex_game PkgConfig::SDL2)
  if(TARGET bench_startup)
    # Preloaded into the program to time its presents, apart from its exit.
    add_library(lumivex_present_probe MODULE ${PROJECT_SOURCE_DIR}/bench/present_probe.c)
    target_link_libraries(lumivex_present_probe PRIVATE ${CMAKE_DL_LIBS})
    foreach(b bench_startup bench_floors bench_rest)
      target_compile_definitions(${b} PRIVATE LUMIVEX_DEFAULT_GAME_DIR="${LUMIVEX_GAME_DIR}"
        LUMIVEX_PRESENT_PROBE="$<TARGET_FILE:lumivex_present_probe>")
      add_dependencies(${b} lumivex lumivex_present_probe)
    endforeach()
  endif()
endif()
