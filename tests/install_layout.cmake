# The program installed as a packager installs it: staged under DESTDIR at a
# prefix of its own, with every resource file where the installed program
# looks for it from its own place, starting from there, reading its
# resources, until told to quit; staged outside the build tree and inside it,
# where it is still the installed program, not the one built there. Run with
# -DBUILD_DIR=<the build> -DSOURCE_DIR=<the tree> -DGENERATOR=<the build's
# generator>.
execute_process(COMMAND mktemp -d -t folivant-install.XXXXXX
  OUTPUT_VARIABLE stage OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR stage STREQUAL "")
  message(FATAL_ERROR "no staging folder: ${result}")
endif()
set(build_stage "")
macro(fail text)
  file(REMOVE_RECURSE ${stage} ${build_stage})
  message(FATAL_ERROR "${text}")
endmacro()

set(prefix /opt/folivant-check)
function(install_into root)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root}
            ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    fail("cmake --install into ${root} failed: ${result}")
  endif()
endfunction()

set(installed_root ${stage}/root)
install_into(${installed_root})
set(program ${installed_root}${prefix}/bin/folivant)
set(installed_resources ${installed_root}${prefix}/share/folivant/Resources)
if(NOT EXISTS ${program})
  fail("no program at ${program}")
endif()
file(GLOB resources RELATIVE ${SOURCE_DIR}/resources ${SOURCE_DIR}/resources/*)
foreach(resource ${resources})
  file(SHA256 ${SOURCE_DIR}/resources/${resource} expected)
  if(EXISTS ${installed_resources}/${resource})
    file(SHA256 ${installed_resources}/${resource} found)
  else()
    set(found "")
  endif()
  if(NOT found STREQUAL expected)
    fail("resource ${resource} not installed whole beside the program's data")
  endif()
endforeach()
# Nothing installed outside the staging folder, nothing left of the build.
file(GLOB_RECURSE installed RELATIVE ${installed_root} ${installed_root}/*)
foreach(file ${installed})
  if(NOT file MATCHES "^opt/folivant-check/(bin/folivant|share/folivant/Resources/[^/]+)$")
    fail("unexpected file installed: ${file}")
  endif()
endforeach()

# Starts the installed program for the first time with a home of its own and
# asks it to quit as a session's end does, once its first start is over: it
# wrote "LocalUserName", or three seconds have gone by since it made its
# folder (within five minutes however slow the machine); a quit asked while
# it still waits for the name is taken once the name is written. `name` is
# what it wrote as "LocalUserName", through the script among its resources
# (empty when it wrote nothing). A fourth argument names a folder put first
# on the PATH.
function(first_start program home name)
  set(path "$ENV{PATH}")
  if(ARGC GREATER 3)
    set(path "${ARGV3}:${path}")
  endif()
  file(MAKE_DIRECTORY ${home})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen HOME=${home}
            XDG_CONFIG_HOME=${home}/.config XDG_DATA_HOME=${home}/.local/share PATH=${path}
            sh -c [=[
              "$1" & program=$!
              folder=$2/.config/Tamsel_SoftWare
              waited=0 since=0
              while [ ! -e "$folder/LocalUserName" ] && [ $since -lt 30 ] &&
                  [ $waited -lt 3000 ]; do
                sleep 0.1
                waited=$((waited + 1))
                if [ -d "$folder" ]; then since=$((since + 1)); fi
              done
              kill -TERM $program
              waited=0
              while kill -0 $program 2>/dev/null && [ $waited -lt 600 ]; do
                sleep 0.1
                waited=$((waited + 1))
              done
              kill -KILL $program 2>/dev/null
              wait $program
            ]=] sh ${program} ${home}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    fail("the installed program did not start and quit cleanly: ${result}")
  endif()
  set(written ${home}/.config/Tamsel_SoftWare/LocalUserName)
  set(${name} "" PARENT_SCOPE)
  if(EXISTS ${written})
    file(READ ${written} text)
    set(${name} "${text}" PARENT_SCOPE)
  endif()
endfunction()

execute_process(COMMAND id -un OUTPUT_VARIABLE user RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR user STREQUAL "")
  fail("the user running the test has no name: ${result}")
endif()
first_start(${program} ${stage}/home written)
if(NOT written STREQUAL user)
  fail("the installed program did not read its resources: \"LocalUserName\" holds \"${written}\", not \"${user}\"")
endif()
# On a machine too busy to answer at once the name comes late, here from an
# `id` that takes a second and a half, and is waited for.
find_program(system_id id NO_CACHE REQUIRED)
file(WRITE ${stage}/slow/id "#!/bin/sh\nsleep 1.5\nexec '${system_id}' \"$@\"\n")
file(CHMOD ${stage}/slow/id PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
first_start(${program} ${stage}/home-slow written ${stage}/slow)
if(NOT written STREQUAL user)
  fail("the installed program did not wait for a slow user name: \"LocalUserName\" holds \"${written}\", not \"${user}\"")
endif()
# Without its installed resources it finds none elsewhere, the build's among
# them, and writes nothing.
file(RENAME ${installed_resources} ${installed_resources}.away)
first_start(${program} ${stage}/home-without written)
if(NOT written STREQUAL "")
  fail("the installed program read resources it was not installed with: \"LocalUserName\" holds \"${written}\"")
endif()

# Staged inside the build folder, as a packager may do: the program there is
# not the build's own, and reads the resources installed with it.
execute_process(COMMAND mktemp -d -p ${BUILD_DIR} stage.XXXXXX
  OUTPUT_VARIABLE build_stage OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR build_stage STREQUAL "")
  fail("no staging folder inside the build folder: ${result}")
endif()
install_into(${build_stage})
first_start(${build_stage}${prefix}/bin/folivant ${stage}/home-in-build written)
if(NOT written STREQUAL user)
  fail("the program staged inside the build folder did not read its resources: \"LocalUserName\" holds \"${written}\", not \"${user}\"")
endif()
file(REMOVE_RECURSE ${build_stage})
set(build_stage "")

# A data folder given as an absolute path, outside the prefix: the program
# looks for its resources there from its own folder.
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${stage}/absolute-data -G ${GENERATOR}
          -DBUILD_TESTING=OFF
          -DCMAKE_INSTALL_PREFIX=${prefix} -DCMAKE_INSTALL_DATADIR=/srv/folivant-data
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  fail("configuring with an absolute data folder failed: ${result}")
endif()
file(READ ${stage}/absolute-data/compile_commands.json commands)
string(REGEX MATCH "FOLIVANT_RESOURCES_FROM_PROGRAM=[^ ]*" from_program "${commands}")
string(REGEX REPLACE "[\\\\\"]" "" from_program "${from_program}")
set(expected FOLIVANT_RESOURCES_FROM_PROGRAM=../../../srv/folivant-data/folivant/Resources)
if(NOT from_program STREQUAL expected)
  fail("with an absolute data folder the program looks for its resources at ${from_program}")
endif()
file(REMOVE_RECURSE ${stage})
