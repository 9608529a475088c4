# Brings a copy of the translation file up to date with the sources, as the target
# update_translations does with the file itself, and fails when that changes anything: a text the
# sources give that the file lacks, or one it keeps that they no longer give.
file(STRINGS "${INPUTS}_sources.txt" sources)
file(STRINGS "${INPUTS}_options.txt" options)
file(COPY_FILE "${TS_FILE}" "${COPY}")
execute_process(COMMAND "${LUPDATE}" ${options} ${sources} -ts "${COPY}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed:\n${output}${errors}")
endif()
file(READ "${TS_FILE}" kept)
file(READ "${COPY}" current)
if(NOT kept STREQUAL current)
  message(FATAL_ERROR "${TS_FILE} is not up to date with the sources (lupdate says: ${output}). "
                      "Build the target update_translations, then translate what it marks unfinished "
                      "(compare with ${COPY}).")
endif()
message(STATUS "The translation file holds exactly the texts of the sources.")
