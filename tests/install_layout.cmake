# The program installed as a packager installs it: staged under DESTDIR at a
# prefix of its own, with every resource file where the installed program
# looks for it from its own place, and starting from there until told to
# quit. Run with -DBUILD_DIR=<the build> -DSOURCE_DIR=<the tree>.
set(stage ${BUILD_DIR}/install-stage)
set(prefix /opt/folivant-check)
file(REMOVE_RECURSE ${stage})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(program ${stage}${prefix}/bin/folivant)
if(NOT EXISTS ${program})
  message(FATAL_ERROR "no program at ${program}")
endif()
file(GLOB resources RELATIVE ${SOURCE_DIR}/resources ${SOURCE_DIR}/resources/*)
foreach(resource ${resources})
  if(NOT EXISTS ${stage}${prefix}/bin/../share/folivant/Resources/${resource})
    message(FATAL_ERROR "resource ${resource} not installed beside the program's data")
  endif()
endforeach()
# Nothing installed outside the staging folder, nothing left of the build.
file(GLOB_RECURSE installed RELATIVE ${stage} ${stage}/*)
foreach(file ${installed})
  if(NOT file MATCHES "^opt/folivant-check/(bin/folivant|share/folivant/Resources/[^/]+)$")
    message(FATAL_ERROR "unexpected file installed: ${file}")
  endif()
endforeach()
# Started with a home of its own, then asked to quit as a session's end does.
file(MAKE_DIRECTORY ${stage}/home)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen HOME=${stage}/home
          XDG_CONFIG_HOME=${stage}/home/.config XDG_DATA_HOME=${stage}/home/.local/share
          timeout --preserve-status -s TERM 3 ${program}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed program did not start and quit cleanly: ${result}")
endif()
file(REMOVE_RECURSE ${stage})
