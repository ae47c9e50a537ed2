# Writes OUT, a header with the project's version and the commit the build
# comes from. Run at every build; the file is rewritten only when its text
# changes, so an unchanged commit rebuilds nothing.
#   cmake -DOUT=... -DVERSION=... -DSOURCE_DIR=... -P write-version.cmake
set(commit "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE head RESULT_VARIABLE status ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0 AND head)
    set(commit ${head})
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} status --porcelain
                            --untracked-files=no
                    OUTPUT_VARIABLE changes ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(changes)
      string(APPEND commit "+changes")
    endif()
  endif()
endif()
set(text "// Made by the build (tools/dev/write-version.cmake); do not edit.
#pragma once
inline constexpr const char* kSnugglevaleVersion = \"${VERSION}\";
inline constexpr const char* kSnugglevaleCommit = \"${commit}\";
")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
