# The game data, made at build time from the sources in tools/assets/ and data/: the pictures,
# sounds and the two faces of the font packed into "Lumivex.data", the language archive "Lumivex.languages", the
# pointer "Lumivex.pointer" and the font's licence, all in the game folder; and a contact
# sheet of every picture in the build folder for review.
if(LUMIVEX_FUZZ)
  return()
endif()

set(LUMIVEX_FONT_SOURCE /usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf)
set(LUMIVEX_FONT_BOLD /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
set(LUMIVEX_FONT_COPYRIGHT /usr/share/doc/fonts-comfortaa/copyright)
set(LUMIVEX_FONT_LICENCE_NAME "TimeandSpace-OFL.txt")
set(LUMIVEX_DATA_STAGE ${CMAKE_BINARY_DIR}/data-stage)
file(MAKE_DIRECTORY ${LUMIVEX_DATA_STAGE})

# The asset makers.
add_executable(lumivex-pictures
  tools/assets/canvas.cpp tools/assets/gems.cpp tools/assets/pictures_board.cpp
  tools/assets/pictures_screens.cpp tools/assets/pictures_main.cpp)
target_include_directories(lumivex-pictures PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(lumivex-pictures PRIVATE PkgConfig::CAIRO PkgConfig::FREETYPE PkgConfig::PNG
  Threads::Threads)

add_executable(lumivex-sounds
  tools/assets/synth.cpp tools/assets/sounds_main.cpp)
target_include_directories(lumivex-sounds PRIVATE ${PROJECT_SOURCE_DIR})
# vorbisenc's pkg-config file names libvorbis and libogg only as private needs.
pkg_check_modules(LUMIVEX_VORBIS_CORE REQUIRED IMPORTED_TARGET vorbis ogg)
target_link_libraries(lumivex-sounds PRIVATE PkgConfig::VORBISENC PkgConfig::LUMIVEX_VORBIS_CORE)

add_executable(lumivex-zip tools/assets/zip_main.cpp)
target_link_libraries(lumivex-zip PRIVATE PkgConfig::ARCHIVE)

# lumivex_asset_list(VAR FILE EXTENSION): every quoted name ending in EXTENSION in one of the
# game's asset lists (game/picture_list.h, game/sounds.h), in the order written; the list is
# read again whenever it changes.
function(lumivex_asset_list var file extension)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines REGEX "\"[^\"]+\\${extension}\"")
  set(names)
  foreach(line ${lines})
    string(REGEX MATCH "\"[^\"]+\\${extension}\"" quoted "${line}")
    string(REGEX REPLACE "^\"(.*)\"$" "\\1" name "${quoted}")
    list(APPEND names "${name}")
  endforeach()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

# Every picture and every sound of the data pack, from the game's own lists of them.
lumivex_asset_list(LUMIVEX_PICTURES ${PROJECT_SOURCE_DIR}/game/picture_list.h .png)
lumivex_asset_list(LUMIVEX_SOUNDS ${PROJECT_SOURCE_DIR}/game/sounds.h .ogg)
set(LUMIVEX_LANGUAGES en_GB de_DE fr_FR nl_NL)

set(picture_outputs ${LUMIVEX_DATA_STAGE}/Lumivex.pointer)
foreach(p ${LUMIVEX_PICTURES})
  list(APPEND picture_outputs "${LUMIVEX_DATA_STAGE}/${p}")
endforeach()
foreach(l ${LUMIVEX_LANGUAGES})
  list(APPEND picture_outputs ${LUMIVEX_DATA_STAGE}/${l}.flag)
endforeach()
add_custom_command(
  OUTPUT ${picture_outputs} ${CMAKE_BINARY_DIR}/contact-sheet.png
  COMMAND lumivex-pictures ${LUMIVEX_DATA_STAGE} ${LUMIVEX_FONT_SOURCE} ${LUMIVEX_FONT_BOLD}
    ${CMAKE_BINARY_DIR}/contact-sheet.png
  DEPENDS lumivex-pictures
  COMMENT "Drawing the pictures"
  VERBATIM)

# The sounds: one step each, so that the build runs them side by side.
set(sound_outputs)
foreach(s ${LUMIVEX_SOUNDS})
  add_custom_command(
    OUTPUT ${LUMIVEX_DATA_STAGE}/${s}
    COMMAND lumivex-sounds ${LUMIVEX_DATA_STAGE}/${s}
    DEPENDS lumivex-sounds
    COMMENT "Making ${s}"
    VERBATIM)
  list(APPEND sound_outputs ${LUMIVEX_DATA_STAGE}/${s})
endforeach()

# The font, renamed, and its licence beside the game.
find_program(LUMIVEX_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT LUMIVEX_PYTHON)
  find_program(LUMIVEX_PYTHON NAMES python3 REQUIRED)
endif()
add_custom_command(
  OUTPUT ${LUMIVEX_DATA_STAGE}/TimeandSpace-Regular.ttf ${LUMIVEX_DATA_STAGE}/TimeandSpace-Bold.ttf
    ${LUMIVEX_GAME_DIR}/${LUMIVEX_FONT_LICENCE_NAME}
  COMMAND ${LUMIVEX_PYTHON} ${PROJECT_SOURCE_DIR}/tools/assets/rename_font.py
    ${LUMIVEX_FONT_SOURCE} ${LUMIVEX_FONT_BOLD} ${LUMIVEX_DATA_STAGE}
    ${LUMIVEX_FONT_COPYRIGHT} ${LUMIVEX_GAME_DIR}/${LUMIVEX_FONT_LICENCE_NAME}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/assets/rename_font.py ${LUMIVEX_FONT_SOURCE} ${LUMIVEX_FONT_BOLD}
  COMMENT "Renaming the fonts"
  VERBATIM)

# The language archive: the language files and their flags.
set(language_inputs)
foreach(l ${LUMIVEX_LANGUAGES})
  list(APPEND language_inputs ${PROJECT_SOURCE_DIR}/data/languages/${l}.language
    ${LUMIVEX_DATA_STAGE}/${l}.flag)
endforeach()
add_custom_command(
  OUTPUT ${LUMIVEX_GAME_DIR}/Lumivex.languages
  COMMAND lumivex-zip ${LUMIVEX_GAME_DIR}/Lumivex.languages ${language_inputs}
  DEPENDS lumivex-zip ${language_inputs}
  COMMENT "Writing Lumivex.languages"
  VERBATIM)

add_custom_command(
  OUTPUT ${LUMIVEX_GAME_DIR}/Lumivex.pointer
  COMMAND ${CMAKE_COMMAND} -E copy ${LUMIVEX_DATA_STAGE}/Lumivex.pointer ${LUMIVEX_GAME_DIR}/Lumivex.pointer
  DEPENDS ${LUMIVEX_DATA_STAGE}/Lumivex.pointer
  VERBATIM)

set(LUMIVEX_DATA_OUTPUTS ${LUMIVEX_GAME_DIR}/Lumivex.languages ${LUMIVEX_GAME_DIR}/Lumivex.pointer
  ${LUMIVEX_GAME_DIR}/${LUMIVEX_FONT_LICENCE_NAME} ${CMAKE_BINARY_DIR}/contact-sheet.png)

# The pack comes last: its tool belongs to the pack service, described in a later area file.
function(lumivex_data_pack)
  set(pack_entries "TimeandSpace-Regular.ttf=${LUMIVEX_DATA_STAGE}/TimeandSpace-Regular.ttf"
    "TimeandSpace-Bold.ttf=${LUMIVEX_DATA_STAGE}/TimeandSpace-Bold.ttf")
  set(pack_inputs ${LUMIVEX_DATA_STAGE}/TimeandSpace-Regular.ttf ${LUMIVEX_DATA_STAGE}/TimeandSpace-Bold.ttf)
  foreach(e ${LUMIVEX_SOUNDS} ${LUMIVEX_PICTURES})
    list(APPEND pack_entries "${e}=${LUMIVEX_DATA_STAGE}/${e}")
    list(APPEND pack_inputs "${LUMIVEX_DATA_STAGE}/${e}")
  endforeach()
  set(outputs ${LUMIVEX_DATA_OUTPUTS})
  if(TARGET lumivex-pack)
    add_custom_command(
      OUTPUT ${LUMIVEX_GAME_DIR}/Lumivex.data
      COMMAND lumivex-pack create ${LUMIVEX_GAME_DIR}/Lumivex.data ${pack_entries}
      DEPENDS lumivex-pack ${pack_inputs}
      COMMENT "Packing Lumivex.data"
      VERBATIM)
    list(APPEND outputs ${LUMIVEX_GAME_DIR}/Lumivex.data)
  else()
    list(APPEND outputs ${pack_inputs})
  endif()
  add_custom_target(lumivex-data ALL DEPENDS ${outputs})

  if(TARGET lumivex-pack)
    set(entries TimeandSpace-Regular.ttf TimeandSpace-Bold.ttf ${LUMIVEX_SOUNDS} ${LUMIVEX_PICTURES})
    string(REPLACE ";" "|" entries "${entries}")
    string(REPLACE ";" "|" languages "${LUMIVEX_LANGUAGES}")
    add_test(NAME data_reproducible
      COMMAND ${CMAKE_COMMAND}
        -DPICTURES=$<TARGET_FILE:lumivex-pictures> -DSOUNDS=$<TARGET_FILE:lumivex-sounds>
        -DZIP=$<TARGET_FILE:lumivex-zip> -DPACK=$<TARGET_FILE:lumivex-pack>
        -DPYTHON=${LUMIVEX_PYTHON} -DSOURCE=${PROJECT_SOURCE_DIR} -DSTAGE=${LUMIVEX_DATA_STAGE}
        -DGAME=${LUMIVEX_GAME_DIR} -DFONT=${LUMIVEX_FONT_SOURCE} -DBOLD=${LUMIVEX_FONT_BOLD}
        -DCOPYRIGHT=${LUMIVEX_FONT_COPYRIGHT} -DLICENCE=${LUMIVEX_FONT_LICENCE_NAME}
        -DENTRIES=${entries} -DLANGUAGES=${languages}
        -DSCRATCH=${CMAKE_BINARY_DIR}/data-reproducible
        -P ${PROJECT_SOURCE_DIR}/tests/data_reproducible.cmake)
  endif()
endfunction()
cmake_language(DEFER CALL lumivex_data_pack)

# Tests of the built data, through the runtime's own pack, preference and map services.
lumivex_test(test_data_pack SOURCES ${PROJECT_SOURCE_DIR}/tests/data_pack.cpp
  LIBS lumivex_pack lumivex_screen PkgConfig::PNG PkgConfig::VORBISFILE PkgConfig::FREETYPE)
# The help text is laid out by the game's own word-wrapping walk (lumivex_layout).
lumivex_test(test_data_languages SOURCES ${PROJECT_SOURCE_DIR}/tests/data_languages.cpp
  LIBS lumivex_pack lumivex_core lumivex_layout PkgConfig::FREETYPE)
add_dependencies(test_data_pack lumivex-data)
add_dependencies(test_data_languages lumivex-data)
