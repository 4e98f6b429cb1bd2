# The scripted games run with every speed device off (LUMIVEX_WITHOUT, platform/internal.h), then
# as shipped, and compared: the same screenshots pixel for pixel, sound traces, logs and saved
# files. The devices are the names the platform's code asks SpeedDeviceOff about, so a new one
# is switched off here as soon as it is written.
if(TARGET test_game_walkthrough AND NOT LUMIVEX_FUZZ)
  file(GLOB_RECURSE sources ${PROJECT_SOURCE_DIR}/platform/*.cpp ${PROJECT_SOURCE_DIR}/platform/*.h)
  set(devices "")
  foreach(f ${sources})
    file(STRINGS ${f} asks REGEX "SpeedDeviceOff\\(\"[a-z]+\"\\)")
    foreach(ask ${asks})
      string(REGEX MATCHALL "SpeedDeviceOff\\(\"[a-z]+\"\\)" calls "${ask}")
      foreach(call ${calls})
        string(REGEX REPLACE "SpeedDeviceOff\\(\"([a-z]+)\"\\)" "\\1" name "${call}")
        list(APPEND devices ${name})
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES devices)
  list(SORT devices)
  list(JOIN devices "," without)
  add_test(NAME game_runs_without_speed_devices
    COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/without_speed_devices.sh ${CMAKE_BINARY_DIR} ${LUMIVEX_GAME_DIR} "${without}")
  set_tests_properties(game_runs_without_speed_devices PROPERTIES
    ENVIRONMENT "${LUMIVEX_TEST_ENV}" SKIP_RETURN_CODE 77 TIMEOUT 3600 COST 1000)
endif()
