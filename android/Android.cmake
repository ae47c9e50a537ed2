# The Android build's libraries, compiled from the source releases that
# tools/android/fetch-sources.sh unpacks into android/third_party (pinned in
# android/third-party.txt): Debian's packages are for the host only. Each is made
# available under the name the root CMakeLists.txt asks find_package for, so the
# rest of the build reads the same on both platforms.
#
# SDL2 is a shared library (SDL's Java side loads libSDL2.so and binds to it); the
# rest is linked statically into libmain.so, the game.

include(FetchContent)

set(SNUGGLE_ANDROID_SOURCES "${PROJECT_SOURCE_DIR}/android/third_party" CACHE PATH
    "Unpacked source releases for the Android build (tools/android/fetch-sources.sh)")
foreach(name SDL2 SDL2_image SDL2_mixer SDL2_ttf freetype box2d sqlite curl mbedtls json)
  if(NOT EXISTS "${SNUGGLE_ANDROID_SOURCES}/${name}")
    message(FATAL_ERROR "No ${name} sources in ${SNUGGLE_ANDROID_SOURCES}: "
                        "run tools/android/fetch-sources.sh first (docs/android.md)")
  endif()
endforeach()

set(BUILD_SHARED_LIBS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# A package found here rather than installed: find_package(<name>) reads this first.
function(snuggle_provide_package name)
  string(TOLOWER ${name} lower)
  file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config.cmake" "set(${name}_FOUND TRUE)\n")
  file(WRITE "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config-version.cmake"
       "set(PACKAGE_VERSION_COMPATIBLE TRUE)\nset(PACKAGE_VERSION_EXACT FALSE)\n")
endfunction()

function(snuggle_source name)
  FetchContent_Declare(${name} SOURCE_DIR "${SNUGGLE_ANDROID_SOURCES}/${ARGV1}" OVERRIDE_FIND_PACKAGE)
endfunction()

# --- SDL2 and its satellites: pictures (PNG, JPEG) and sounds (MP3, OGG) need only
# the decoders built into them; text needs FreeType.
set(SDL_SHARED ON)
set(SDL_STATIC OFF)
set(SDL_TEST OFF)
snuggle_source(SDL2 SDL2)

set(SDL2IMAGE_VENDORED OFF)
set(SDL2IMAGE_BACKEND_STB ON)
set(SDL2IMAGE_SAMPLES OFF)
foreach(format AVIF JXL TIF WEBP QOI)
  set(SDL2IMAGE_${format} OFF)
endforeach()
snuggle_source(SDL2_image SDL2_image)

set(SDL2MIXER_VENDORED OFF)
set(SDL2MIXER_SAMPLES OFF)
set(SDL2MIXER_MP3 ON)
set(SDL2MIXER_MP3_MINIMP3 ON)
set(SDL2MIXER_VORBIS STB)
foreach(format FLAC_LIBFLAC MOD MIDI OPUS WAVPACK GME)
  set(SDL2MIXER_${format} OFF)
endforeach()
snuggle_source(SDL2_mixer SDL2_mixer)

set(FT_DISABLE_ZLIB ON)
set(FT_DISABLE_BZIP2 ON)
set(FT_DISABLE_PNG ON)
set(FT_DISABLE_HARFBUZZ ON)
set(FT_DISABLE_BROTLI ON)
snuggle_source(Freetype freetype)
set(SDL2TTF_VENDORED OFF)
set(SDL2TTF_HARFBUZZ OFF)
set(SDL2TTF_SAMPLES OFF)
snuggle_source(SDL2_ttf SDL2_ttf)

# --- physics, the store, the JSON reader (used by the node-tree code)
set(BOX2D_BUILD_UNIT_TESTS OFF)
set(BOX2D_BUILD_TESTBED OFF)
set(BOX2D_BUILD_DOCS OFF)
snuggle_source(box2d box2d)

set(JSON_BuildTests OFF)
snuggle_source(nlohmann_json json)

# --- HTTP over TLS: curl with mbedTLS; the CA bundle is an asset (cacert.pem),
# handed to curl in memory (CurlTransfer.cpp).
set(ENABLE_PROGRAMS OFF)
set(ENABLE_TESTING OFF)
snuggle_source(MbedTLS mbedtls)

FetchContent_MakeAvailable(SDL2 SDL2_image SDL2_mixer Freetype SDL2_ttf box2d nlohmann_json MbedTLS)
if(NOT TARGET box2d::box2d)
  add_library(box2d::box2d ALIAS box2d)
endif()

# curl finds mbedTLS through variables; the targets just built stand for the files.
set(MBEDTLS_INCLUDE_DIRS "${SNUGGLE_ANDROID_SOURCES}/mbedtls/include")
set(MBEDTLS_INCLUDE_DIR "${MBEDTLS_INCLUDE_DIRS}")
set(MBEDTLS_LIBRARY mbedtls)
set(MBEDX509_LIBRARY mbedx509)
set(MBEDCRYPTO_LIBRARY mbedcrypto)
set(CURL_USE_MBEDTLS ON)
set(CURL_USE_OPENSSL OFF)
set(CURL_USE_LIBPSL OFF)
set(CURL_USE_LIBSSH2 OFF)
set(CURL_ZLIB OFF)
set(CURL_BROTLI OFF)
set(CURL_ZSTD OFF)
set(USE_NGHTTP2 OFF)
set(USE_LIBIDN2 OFF)
set(HTTP_ONLY ON)
set(BUILD_CURL_EXE OFF)
set(BUILD_LIBCURL_DOCS OFF)
set(BUILD_MISC_DOCS OFF)
set(ENABLE_CURL_MANUAL OFF)
set(CURL_DISABLE_INSTALL ON)
snuggle_source(CURL curl)
FetchContent_MakeAvailable(CURL)

# SQLite's amalgamation has no build of its own. Temporary tables and indices stay
# in memory: the app has no /tmp.
add_library(snuggle_sqlite3 STATIC "${SNUGGLE_ANDROID_SOURCES}/sqlite/sqlite3.c")
target_include_directories(snuggle_sqlite3 PUBLIC "${SNUGGLE_ANDROID_SOURCES}/sqlite")
target_compile_definitions(snuggle_sqlite3 PRIVATE SQLITE_TEMP_STORE=3 SQLITE_DQS=0
                           SQLITE_OMIT_LOAD_EXTENSION SQLITE_THREADSAFE=1)
add_library(SQLite::SQLite3 ALIAS snuggle_sqlite3)
snuggle_provide_package(SQLite3)

# jni.h is part of the NDK's sysroot; there is no libjvm to find, and no pkg-config.
set(JNI_INCLUDE_DIRS "")
snuggle_provide_package(JNI)
snuggle_provide_package(PkgConfig)
