# cmake -DSRC=<source dir> -DOUT=<header> -DVERSION=<x.y> -P GitVersion.cmake
# Writes the version header; the git commit is added when the source is a checkout. The file is
# rewritten only when its text changes, so a build without a new commit recompiles nothing.
set(commit "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SRC} rev-parse --short=12 HEAD OUTPUT_VARIABLE commit
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(commit "")
  endif()
endif()
set(text "#pragma once\n#define WGCONF_VERSION \"${VERSION}\"\n#define WGCONF_GIT_COMMIT \"${commit}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
