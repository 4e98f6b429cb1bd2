# The start-up benchmark: it runs the game program from the game folder and the start-up steps
# in its own process, so it needs both the game library and the program.
if(TARGET lumivex_game AND TARGET lumivex)
  lumivex_bench(bench_startup SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_startup.cpp LIBS lumivex_game)
  if(TARGET bench_startup)
    target_compile_definitions(bench_startup PRIVATE LUMIVEX_DEFAULT_GAME_DIR="${LUMIVEX_GAME_DIR}")
    add_dependencies(bench_startup lumivex)
  endif()
endif()
