# Makes the game data a second time into a scratch folder and compares it byte for byte with
# what the build made: equal sources must give equal files.
#   cmake -DPICTURES=... -DSOUNDS=... -DZIP=... -DPACK=... -DPYTHON=... -DSOURCE=... -DSTAGE=...
#         -DGAME=... -DFONT=... -DBOLD=... -DCOPYRIGHT=... -DLICENCE=... -DENTRIES=a|b|...
#         -DLANGUAGES=en_GB|... -DSCRATCH=... -P data_reproducible.cmake
string(REPLACE "|" ";" ENTRIES "${ENTRIES}")
string(REPLACE "|" ";" LANGUAGES "${LANGUAGES}")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}")
  endif()
endfunction()

function(same a b)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${a}" "${b}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "differs between two makes: ${b}")
  endif()
endfunction()

run("${PICTURES}" "${SCRATCH}" "${FONT}" "${BOLD}")
run("${PYTHON}" "${SOURCE}/tools/assets/rename_font.py" "${FONT}" "${BOLD}" "${SCRATCH}"
    "${COPYRIGHT}" "${SCRATCH}/${LICENCE}")
set(pack_args)
foreach(e ${ENTRIES})
  if(e MATCHES "\\.ogg$")
    run("${SOUNDS}" "${SCRATCH}/${e}")
  endif()
  same("${SCRATCH}/${e}" "${STAGE}/${e}")
  list(APPEND pack_args "${e}=${SCRATCH}/${e}")
endforeach()
same("${SCRATCH}/${LICENCE}" "${GAME}/${LICENCE}")
same("${SCRATCH}/Lumivex.pointer" "${GAME}/Lumivex.pointer")

set(zip_args)
foreach(l ${LANGUAGES})
  same("${SCRATCH}/${l}.flag" "${STAGE}/${l}.flag")
  list(APPEND zip_args "${SOURCE}/data/languages/${l}.language" "${SCRATCH}/${l}.flag")
endforeach()
run("${ZIP}" "${SCRATCH}/Lumivex.languages" ${zip_args})
same("${SCRATCH}/Lumivex.languages" "${GAME}/Lumivex.languages")

run("${PACK}" create "${SCRATCH}/Lumivex.data" ${pack_args})
same("${SCRATCH}/Lumivex.data" "${GAME}/Lumivex.data")
file(REMOVE_RECURSE "${SCRATCH}")
