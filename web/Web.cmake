# The browser build (the `web` preset, Debian's emscripten). The libraries come
# from tools/dev/web-deps.sh, built with emcc into a folder named by
# CMAKE_FIND_ROOT_PATH; their CMake packages name the static libraries only.

# SDL_image decodes PNG and JPEG with the stb code in its own tree, yet its
# package file still asks for libpng's and libjpeg's; these stand in for them.
foreach(placeholder PNG::PNG JPEG::JPEG)
  add_library(${placeholder} INTERFACE IMPORTED)
endforeach()

find_package(SDL2 REQUIRED CONFIG)
foreach(lib SDL2_image SDL2_mixer SDL2_ttf)
  find_package(${lib} REQUIRED CONFIG)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

# Node trees with a format fault are reported by exception (NodeTreeLoader), so
# exceptions are caught, not turned into aborts as emcc does by default.
target_compile_options(snuggle_flags INTERFACE -fexceptions)
target_link_options(snuggle_flags INTERFACE -fexceptions)

set(SNUGGLE_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})

# Turns the game's executable into the page: snugglevale.html with its .js,
# .wasm and .data (bin/assets packed as /assets, the folder the runtime reads
# and checks against assets.manifest at boot, but for the activities' assets,
# which tools/dev/web-site.py packs to be loaded after the start).
function(snuggle_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  # The activities' assets come later, in a package of their own (web/later-assets.txt).
  file(STRINGS ${SNUGGLE_WEB_DIR}/later-assets.txt later REGEX "^[^#]")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SNUGGLE_WEB_DIR}/later-assets.txt)
  set(excluded)
  foreach(pattern ${later})
    list(APPEND excluded "SHELL:--exclude-file ${SNUGGLE_ASSET_OUTPUT_DIR}/${pattern}")
  endforeach()
  target_link_options(${target} PRIVATE
    --shell-file ${SNUGGLE_WEB_DIR}/shell.html
    --pre-js ${SNUGGLE_WEB_DIR}/page.js
    "SHELL:--preload-file ${SNUGGLE_ASSET_OUTPUT_DIR}@/assets"
    ${excluded}
    -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    --js-library ${SNUGGLE_WEB_DIR}/library.js
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[snuggle_page_library]"
    # Debian's emcc 3.1.6 fails calling its HTML minifier; the page is small anyway.
    -sMINIFY_HTML=0
    "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,ccall]"
    "-sEXPORTED_FUNCTIONS=[_main,_snuggle_grant_frames,_snuggle_frames_run,_snuggle_stored_bool]")
  # The packed assets are part of the link: relink when any of them changes.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${SNUGGLE_ASSET_OUTPUT_DIR}/assets.manifest ${SNUGGLE_WEB_DIR}/shell.html ${SNUGGLE_WEB_DIR}/page.js
    ${SNUGGLE_WEB_DIR}/library.js ${SNUGGLE_WEB_DIR}/later-assets.txt)
endfunction()
