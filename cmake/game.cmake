# The game: every game/*.cpp but main.cpp forms lumivex_game (so tests can link the game
# without its entry point); main.cpp makes the program in the game folder.
file(GLOB LUMIVEX_GAME_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*.cpp)
list(FILTER LUMIVEX_GAME_SOURCES EXCLUDE REGEX "/main\\.cpp$")
if(LUMIVEX_GAME_SOURCES)
  add_library(lumivex_game STATIC ${LUMIVEX_GAME_SOURCES})
  target_include_directories(lumivex_game PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(lumivex_game PUBLIC lumivex_platform)
  if(EXISTS ${PROJECT_SOURCE_DIR}/game/main.cpp AND NOT LUMIVEX_FUZZ)
    add_executable(lumivex ${PROJECT_SOURCE_DIR}/game/main.cpp)
    target_link_libraries(lumivex PRIVATE lumivex_game)
    set_target_properties(lumivex PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMIVEX_GAME_DIR})
  endif()
  # tests/game_*.cpp: one test program each, linked against the whole game. The libraries after
  # it are the ones the tests build their fixtures with (archives, pictures, decoded sounds).
  file(GLOB LUMIVEX_GAME_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/game_*.cpp)
  foreach(t ${LUMIVEX_GAME_TESTS})
    get_filename_component(n ${t} NAME_WE)
    lumivex_test(test_${n} SOURCES ${t} LIBS lumivex_game PkgConfig::ARCHIVE PkgConfig::PNG PkgConfig::VORBISFILE)
  endforeach()
endif()

# Fuzz targets of the game's readers of outside files: the language loader, the help markup with
# the text drawing under it, and the score file.
if(LUMIVEX_GAME_SOURCES)
  foreach(f fuzz_languages fuzz_markup fuzz_scores)
    lumivex_fuzz(${f} SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/${f}.cpp LIBS lumivex_game PkgConfig::ARCHIVE)
  endforeach()
endif()
