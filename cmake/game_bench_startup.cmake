# The start-up benchmark: it runs the game program from the game folder and the start-up steps
# in its own process, so it needs both the game library and the program.
if(TARGET lumivex_game AND TARGET lumivex)
  lumivex_bench(bench_startup SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_startup.cpp LIBS lumivex_game)
  if(TARGET bench_startup)
    target_compile_definitions(bench_startup PRIVATE LUMIVEX_DEFAULT_GAME_DIR="${LUMIVEX_GAME_DIR}")
    add_dependencies(bench_startup lumivex)
    # Preloaded into the program to time its first presented frame, apart from its exit.
    add_library(lumivex_present_probe MODULE ${PROJECT_SOURCE_DIR}/bench/present_probe.c)
    target_link_libraries(lumivex_present_probe PRIVATE ${CMAKE_DL_LIBS})
    add_dependencies(bench_startup lumivex_present_probe)
    target_compile_definitions(bench_startup PRIVATE
      LUMIVEX_PRESENT_PROBE="$<TARGET_FILE:lumivex_present_probe>")
  endif()
endif()
