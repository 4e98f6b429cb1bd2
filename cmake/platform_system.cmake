# lumivex_system (platform/system/): the UI library's start and end, keyboard, mouse, window events,
# input scripts, sound, message box; over the screen, whose presents it joins through the hooks
# of platform/internal.h.
add_library(lumivex_system STATIC
  ${PROJECT_SOURCE_DIR}/platform/system/input.cpp
  ${PROJECT_SOURCE_DIR}/platform/system/events.cpp
  ${PROJECT_SOURCE_DIR}/platform/system/script.cpp
  ${PROJECT_SOURCE_DIR}/platform/system/sound.cpp
  ${PROJECT_SOURCE_DIR}/platform/system/msgbox.cpp)
target_include_directories(lumivex_system PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(lumivex_system PUBLIC lumivex_core lumivex_screen
  PRIVATE PkgConfig::SDL2 PkgConfig::VORBISFILE Threads::Threads)

# A small program over the platform alone that the scripted event tests drive.
if(NOT LUMIVEX_FUZZ)
  add_executable(platform_probe ${PROJECT_SOURCE_DIR}/tests/tools/platform_probe.cpp)
  target_link_libraries(platform_probe PRIVATE lumivex_system)
  set_target_properties(platform_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

# tests/system_*.cpp: one test program each, over the system services.
file(GLOB LUMIVEX_SYSTEM_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/system_*.cpp)
foreach(t ${LUMIVEX_SYSTEM_TESTS})
  get_filename_component(n ${t} NAME_WE)
  lumivex_test(test_${n} SOURCES ${t} LIBS lumivex_system PkgConfig::SDL2 PkgConfig::VORBISENC vorbis ogg)
  if(TARGET test_${n} AND TARGET platform_probe)
    add_dependencies(test_${n} platform_probe)
  endif()
endforeach()

lumivex_fuzz(fuzz_input_script SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_input_script.cpp LIBS lumivex_system)
lumivex_fuzz(fuzz_sound SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_sound.cpp LIBS lumivex_system)
