# The structure check (tests/tools/dependency_check.py): no include circle among the game's
# modules, no link circle among the targets, and an uninstaller that links no SDL, sound, font or
# archive library. The links are written once every area has made its targets and links.
if(LUMIVEX_FUZZ)
  return()
endif()

function(lumivex_structure_check)
  get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  set(lines "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    elseif(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(items ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(items ${t} LINK_LIBRARIES)
    endif()
    if(NOT items)
      set(items "")
    endif()
    string(APPEND lines "${t}\t${items}\n")
  endforeach()
  set(links ${CMAKE_BINARY_DIR}/target_links.txt)
  file(WRITE ${links} "${lines}")
  set(program "")
  if(TARGET uninstaller)
    set(program $<TARGET_FILE:uninstaller>)
  endif()
  add_test(NAME dependency_circles
    COMMAND ${LUMIVEX_PYTHON} ${PROJECT_SOURCE_DIR}/tests/tools/dependency_check.py
      ${PROJECT_SOURCE_DIR} ${links} ${program})
endfunction()
# Deferred behind the other areas' own deferred links.
cmake_language(DEFER CALL cmake_language DEFER CALL lumivex_structure_check)
