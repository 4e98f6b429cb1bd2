# The uninstaller's window side: lumivex_gui (the GTK 3 runtime of platform/gui/), the built-in
# pictures drawn at build time, the `uninstaller` program beside the game folder, and its tests.
# lumivex_uninstall_core (inputs, removal, key store, threads) comes from cmake/uninstaller_core.cmake.
if(LUMIVEX_FUZZ)
  return()
endif()
if(NOT GTK3_FOUND)
  message(WARNING "GTK 3 not found: the uninstaller is not built (install libgtk-3-dev)")
  return()
endif()

file(GLOB LUMIVEX_GUI_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/gui/*.cpp)
add_library(lumivex_gui STATIC ${LUMIVEX_GUI_SOURCES})
target_include_directories(lumivex_gui PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lumivex_gui PRIVATE PkgConfig::GTK3 Threads::Threads)

# The question mark, warning sign, stop sign and program icon: PNGs drawn by our cairo tool and
# compiled into the program as bytes.
add_executable(uninstaller_pictures ${PROJECT_SOURCE_DIR}/tools/uninstaller_pictures.cpp)
target_link_libraries(uninstaller_pictures PRIVATE PkgConfig::CAIRO)
set(LUMIVEX_UNINSTALLER_GEN ${CMAKE_BINARY_DIR}/generated/uninstaller)
file(MAKE_DIRECTORY ${LUMIVEX_UNINSTALLER_GEN})
add_custom_command(
  OUTPUT ${LUMIVEX_UNINSTALLER_GEN}/uninstaller_pictures.cpp ${LUMIVEX_UNINSTALLER_GEN}/uninstaller_pictures.h
  BYPRODUCTS ${LUMIVEX_UNINSTALLER_GEN}/question.png ${LUMIVEX_UNINSTALLER_GEN}/warning.png
             ${LUMIVEX_UNINSTALLER_GEN}/stop.png ${LUMIVEX_UNINSTALLER_GEN}/icon.png
  COMMAND uninstaller_pictures ${LUMIVEX_UNINSTALLER_GEN}
  DEPENDS uninstaller_pictures
  COMMENT "Drawing the uninstaller's pictures")
add_library(lumivex_uninstaller_pictures STATIC ${LUMIVEX_UNINSTALLER_GEN}/uninstaller_pictures.cpp)
target_include_directories(lumivex_uninstaller_pictures PUBLIC ${LUMIVEX_UNINSTALLER_GEN})

# The window, pages and boxes; main.cpp alone makes the program.
add_library(lumivex_uninstall_ui STATIC
  ${PROJECT_SOURCE_DIR}/uninstaller/layout.cpp
  ${PROJECT_SOURCE_DIR}/uninstaller/msgbox.cpp
  ${PROJECT_SOURCE_DIR}/uninstaller/window.cpp)
target_link_libraries(lumivex_uninstall_ui PUBLIC lumivex_gui lumivex_uninstall_core)

add_executable(uninstaller ${PROJECT_SOURCE_DIR}/uninstaller/main.cpp)
target_link_libraries(uninstaller PRIVATE lumivex_uninstall_ui lumivex_uninstaller_pictures)
set_target_properties(uninstaller PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# --- tests ---
# The geometry needs no display.
lumivex_test(test_uninstaller_layout
  SOURCES ${PROJECT_SOURCE_DIR}/tests/uninstaller_layout.cpp ${PROJECT_SOURCE_DIR}/uninstaller/layout.cpp)
# Pictures and fonts of the GTK runtime, without a window.
lumivex_test(test_uninstaller_gui_image
  SOURCES ${PROJECT_SOURCE_DIR}/tests/uninstaller_gui_image.cpp
  LIBS lumivex_gui lumivex_uninstaller_pictures)
target_include_directories(test_uninstaller_gui_image PRIVATE ${LUMIVEX_UNINSTALLER_GEN})

# Tests of the real program, driven by its input script: each a whole program under one CTest
# entry, which reports Skipped (exit code 77) when a case inside it skipped. Each test program runs
# under one Xvfb server (xvfb-run -a), which every uninstaller it starts shares; one server rather
# than one per test case keeps xvfb-run's choice of a free display from racing with itself.
find_program(LUMIVEX_XVFB_RUN xvfb-run)
function(lumivex_uninstaller_program_test name source timeout)
  add_executable(test_${name} ${PROJECT_SOURCE_DIR}/tests/${source} ${PROJECT_SOURCE_DIR}/tests/test_main.cpp)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(test_${name} PRIVATE lumivex_uninstall_fixture GTest::gtest)
  target_compile_definitions(test_${name} PRIVATE
    LUMIVEX_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LUMIVEX_TEST_BUILD_DIR="${CMAKE_BINARY_DIR}"
    LUMIVEX_TEST_GAME_DIR="${LUMIVEX_GAME_DIR}"
    LUMIVEX_UNINSTALLER_PROGRAM="$<TARGET_FILE:uninstaller>"
    LUMIVEX_SKIP_RETURN_CODE=77)
  add_dependencies(test_${name} uninstaller)
  if(LUMIVEX_XVFB_RUN)
    add_test(NAME ${name}
      COMMAND ${LUMIVEX_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:test_${name}>)
  else()
    add_test(NAME ${name} COMMAND test_${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} ENVIRONMENT "${LUMIVEX_TEST_ENV}" TIMEOUT ${timeout}
    SKIP_RETURN_CODE 77)
endfunction()

lumivex_uninstaller_program_test(uninstaller_gui uninstaller_gui.cpp 300)
# A preloaded library that makes the listing of one named folder fail, for the route tests.
add_library(lumivex_readdir_fault MODULE ${PROJECT_SOURCE_DIR}/tests/tools/readdir_fault.c)
target_link_libraries(lumivex_readdir_fault PRIVATE ${CMAKE_DL_LIBS})
# Every route by which a removal could reach outside what it owns, with the real program run in a
# private mount namespace where all but the test's temporary folder is read-only (as root; the
# test skips with a message where the namespace cannot be made, and fails then with CI=true).
lumivex_uninstaller_program_test(uninstaller_routes uninstaller_routes.cpp 900)
add_dependencies(test_uninstaller_routes lumivex_readdir_fault)
target_compile_definitions(test_uninstaller_routes PRIVATE
  LUMIVEX_READDIR_FAULT_LIBRARY="$<TARGET_FILE:lumivex_readdir_fault>")
