# A folder of src/ must not include from the folders it stands apart from:
# src/platform is the floor every other folder stands on, src/positions lies
# below both modes and stands on the floor alone, and consultation
# (src/browser) reads what edition writes only through src/positions.
# Run with -DSOURCE_DIR=<the tree> -DFOLDER=<a folder of src/> and either
# -DFORBIDDEN=<folders joined by |> or -DALLOWED=<folders joined by |>, every
# other folder then being forbidden. Names each offending file and line.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED FORBIDDEN)
  string(REPLACE "|" ";" allowed "${ALLOWED}")
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
  set(FORBIDDEN "")
  foreach(child ${children})
    if(IS_DIRECTORY ${SOURCE_DIR}/src/${child} AND NOT child STREQUAL FOLDER
       AND NOT child IN_LIST allowed)
      list(APPEND FORBIDDEN ${child})
    endif()
  endforeach()
  list(JOIN FORBIDDEN "|" FORBIDDEN)
endif()
file(GLOB_RECURSE files ${SOURCE_DIR}/src/${FOLDER}/*)
if(NOT FORBIDDEN OR NOT files)
  message(FATAL_ERROR "nothing to check in ${SOURCE_DIR}/src/${FOLDER}")
endif()

set(include_line "\n[ \t]*#[ \t]*include[ \t]*[\"<](${FORBIDDEN})/[^\n]*")
set(offending "")
foreach(file ${files})
  file(READ ${file} rest)
  # A line break before the first line lets every line be found alike.
  string(PREPEND rest "\n")
  set(line 0)
  while(TRUE)
    string(REGEX MATCH "${include_line}" hit "${rest}")
    if(NOT hit)
      break()
    endif()
    string(FIND "${rest}" "${hit}" at)
    math(EXPR upto "${at} + 1")
    string(SUBSTRING "${rest}" 0 ${upto} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks count)
    math(EXPR line "${line} + ${count}")
    string(STRIP "${hit}" text)
    string(APPEND offending "\n  ${file}:${line}: ${text}")
    string(LENGTH "${hit}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${rest}" ${after} -1 rest)
  endwhile()
endforeach()
if(offending)
  message(FATAL_ERROR "src/${FOLDER} includes from ${FORBIDDEN}:${offending}")
endif()
