# The game in three libraries. lumivex_rules holds the rules of play and the state they read and
# change (the board, shapes, offered shapes, scores); it takes moves, knows no picture and no
# screen, draws nothing, plays nothing and needs of the platform only the core services and the
# random numbers, which the game takes from the real platform and the rules' tests from the null
# one. lumivex_layout is the screen's arithmetic that needs no screen: the layout's boxes, the
# pointer turned into a slot or a cell, and the help text's word-wrapping walk. lumivex_game is
# every other game/*.cpp but main.cpp (so tests can link the game without its entry point);
# main.cpp makes the program in the game folder.
set(LUMIVEX_RULES_SOURCES
  ${PROJECT_SOURCE_DIR}/game/constant_data.cpp
  ${PROJECT_SOURCE_DIR}/game/play.cpp
  ${PROJECT_SOURCE_DIR}/game/scores.cpp)
add_library(lumivex_rules STATIC ${LUMIVEX_RULES_SOURCES})
target_include_directories(lumivex_rules PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lumivex_rules PUBLIC lumivex_core)
set(LUMIVEX_LAYOUT_SOURCES
  ${PROJECT_SOURCE_DIR}/game/layout.cpp
  ${PROJECT_SOURCE_DIR}/game/markup.cpp)
add_library(lumivex_layout STATIC ${LUMIVEX_LAYOUT_SOURCES})
target_include_directories(lumivex_layout PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lumivex_layout PUBLIC lumivex_core)

file(GLOB LUMIVEX_GAME_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/screens/*.cpp)
list(FILTER LUMIVEX_GAME_SOURCES EXCLUDE REGEX "/main\\.cpp$")
list(REMOVE_ITEM LUMIVEX_GAME_SOURCES ${LUMIVEX_RULES_SOURCES} ${LUMIVEX_LAYOUT_SOURCES})
if(LUMIVEX_GAME_SOURCES)
  add_library(lumivex_game STATIC ${LUMIVEX_GAME_SOURCES})
  target_include_directories(lumivex_game PUBLIC ${PROJECT_SOURCE_DIR})
  # The rules before the platform: the platform gives them their random numbers.
  target_link_libraries(lumivex_game PUBLIC lumivex_rules lumivex_layout lumivex_platform)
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
  # The re-open's test counts the windows SDL has open.
  if(TARGET test_game_settings_build)
    target_link_libraries(test_game_settings_build PRIVATE PkgConfig::SDL2)
  endif()
endif()

# Fuzz targets of the game's readers of outside files: the language loader, the help markup with
# the text drawing under it, and the score file.
if(LUMIVEX_GAME_SOURCES)
  foreach(f fuzz_languages fuzz_markup fuzz_scores)
    lumivex_fuzz(${f} SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/${f}.cpp LIBS lumivex_game PkgConfig::ARCHIVE)
  endforeach()
endif()

# tests/rules_*.cpp: one test program each, over the rules, the layout and the null platform alone.
file(GLOB LUMIVEX_RULES_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/rules_*.cpp)
foreach(t ${LUMIVEX_RULES_TESTS})
  get_filename_component(n ${t} NAME_WE)
  lumivex_test(test_${n} SOURCES ${t} LIBS lumivex_rules lumivex_layout lumivex_null)
endforeach()
