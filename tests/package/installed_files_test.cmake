# Installs the build into a fresh folder under /usr, as the Debian package lays it out, and
# compares the files installed with the expected list. Run by ctest:
#   cmake -DBUILD_DIR=... -DEXPECTED=... -DWORK_DIR=... -P installed_files_test.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK_DIR}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${WORK_DIR} ${WORK_DIR}/*)
list(SORT installed)
file(STRINGS ${EXPECTED} expected)
list(SORT expected)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " installed_lines "${installed}")
  string(REPLACE ";" "\n  " expected_lines "${expected}")
  message(FATAL_ERROR "installed files differ from ${EXPECTED}\ninstalled:\n  ${installed_lines}\nexpected:\n  ${expected_lines}")
endif()
list(LENGTH installed count)
message(STATUS "${count} files installed, as expected")
file(REMOVE_RECURSE ${WORK_DIR})
