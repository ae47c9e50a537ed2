# The Android build's libraries, compiled from the source releases that
# tools/android/fetch-sources.sh unpacks into android/third_party (pinned in
# android/third-party.txt): Debian's packages are for the host only. Each is made
# available under the name the root CMakeLists.txt asks find_package for, so the
# rest of the build reads the same on both platforms. The CI's configure check
# (tools/dev/android-configure-check.sh) runs this against Debian's older source
# releases of the same libraries, so what follows holds for both sets of versions.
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
# Play takes native libraries for Android 15 and later only if their segments are
# aligned for 16 KB pages. Gradle asks the NDK for it too
# (ANDROID_SUPPORT_FLEXIBLE_PAGE_SIZES); set here, it holds for any NDK.
add_link_options(-Wl,-z,max-page-size=16384)
# The libraries declare old CMake minimums, under which option() and set(... CACHE)
# would discard the values set() below on the first configure (and keep them on
# the second): the result would depend on the cache. With CMP0077 and CMP0126 NEW
# both keep a value already set.
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
set(CMAKE_POLICY_DEFAULT_CMP0126 NEW)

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

# `alias` names `target` unless a library already defined that name.
function(snuggle_alias alias target)
  if(NOT TARGET ${alias})
    add_library(${alias} ALIAS ${target})
  endif()
endfunction()

# --- SDL2, shared: SDL's Java side loads libSDL2.so.
set(SDL_SHARED ON)
set(SDL_STATIC OFF)
set(SDL_TEST OFF)
snuggle_source(SDL2 SDL2)
FetchContent_MakeAvailable(SDL2)
# Built static, the satellites ask for SDL's static target by name; the shared
# library is the one they must use, as libmain.so does.
snuggle_alias(SDL2::SDL2-static SDL2)

# --- FreeType for SDL_ttf, which links it as Freetype::Freetype (FreeType's own
# build names it freetype).
set(FT_DISABLE_ZLIB ON)
set(FT_DISABLE_BZIP2 ON)
set(FT_DISABLE_PNG ON)
set(FT_DISABLE_HARFBUZZ ON)
set(FT_DISABLE_BROTLI ON)
snuggle_source(Freetype freetype)
FetchContent_MakeAvailable(Freetype)
snuggle_alias(Freetype::Freetype freetype)

# --- SDL's satellites, static inside libmain.so: pictures (PNG, JPEG) and sounds
# (MP3, OGG) need only the decoders built into them. Nothing of them is installed:
# their install rules would export the SDL target they link, which is SDL's.
set(SDL2IMAGE_INSTALL OFF)
set(SDL2IMAGE_VENDORED OFF)
set(SDL2IMAGE_BACKEND_STB ON)
set(SDL2IMAGE_SAMPLES OFF)
set(SDL2IMAGE_TESTS OFF)
foreach(format AVIF JXL TIF WEBP QOI SVG)
  set(SDL2IMAGE_${format} OFF)
endforeach()
snuggle_source(SDL2_image SDL2_image)

set(SDL2MIXER_INSTALL OFF)
set(SDL2MIXER_VENDORED OFF)
set(SDL2MIXER_SAMPLES OFF)
set(SDL2MIXER_CMD OFF)
set(SDL2MIXER_MP3 ON)
set(SDL2MIXER_MP3_MINIMP3 ON) # SDL_mixer 2.8
set(SDL2MIXER_MP3_DRMP3 ON)   # SDL_mixer 2.6
set(SDL2MIXER_MP3_MPG123 OFF)
set(SDL2MIXER_VORBIS STB)
foreach(format FLAC_LIBFLAC MOD MIDI OPUS WAVPACK GME)
  set(SDL2MIXER_${format} OFF)
endforeach()
snuggle_source(SDL2_mixer SDL2_mixer)

set(SDL2TTF_INSTALL OFF)
set(SDL2TTF_VENDORED OFF)
set(SDL2TTF_HARFBUZZ OFF)
set(SDL2TTF_SAMPLES OFF)
snuggle_source(SDL2_ttf SDL2_ttf)
FetchContent_MakeAvailable(SDL2_image SDL2_mixer SDL2_ttf)
# Built static they define only their -static names; the engine links the plain ones.
foreach(lib SDL2_image SDL2_mixer SDL2_ttf)
  snuggle_alias(${lib}::${lib} ${lib})
endforeach()

# --- physics, the JSON reader (used by the node-tree code)
set(BOX2D_BUILD_UNIT_TESTS OFF)
set(BOX2D_BUILD_TESTBED OFF)
set(BOX2D_BUILD_DOCS OFF)
snuggle_source(box2d box2d)

set(JSON_BuildTests OFF)
set(JSON_Install OFF)
snuggle_source(nlohmann_json json)

# --- HTTP over TLS: curl with mbedTLS; the CA bundle is an asset (cacert.pem),
# handed to curl in memory (CurlTransfer.cpp). mbedTLS's tests would run Python
# while configuring; its programs are not needed; its warnings are not our
# compiler's errors.
set(ENABLE_PROGRAMS OFF)
set(ENABLE_TESTING OFF)
set(GEN_FILES OFF)
set(MBEDTLS_FATAL_WARNINGS OFF)
set(USE_SHARED_MBEDTLS_LIBRARY OFF)
set(USE_STATIC_MBEDTLS_LIBRARY ON)
FetchContent_Declare(MbedTLS SOURCE_DIR "${SNUGGLE_ANDROID_SOURCES}/mbedtls")

FetchContent_MakeAvailable(box2d nlohmann_json MbedTLS)
snuggle_alias(box2d::box2d box2d)

# curl looks mbedTLS up with its own find module, which takes these as found: a
# target's name stands for its file. curl's build-tree export() needs the targets
# exported too; its install export (never installed) leaves them out.
set(MBEDTLS_INCLUDE_DIRS "${SNUGGLE_ANDROID_SOURCES}/mbedtls/include" CACHE PATH "" FORCE)
set(MBEDTLS_INCLUDE_DIR "${MBEDTLS_INCLUDE_DIRS}" CACHE PATH "" FORCE)
foreach(lib mbedtls mbedx509 mbedcrypto)
  string(TOUPPER ${lib} upper)
  set(${upper}_LIBRARY "$<BUILD_INTERFACE:${lib}>" CACHE STRING "" FORCE)
endforeach()
export(TARGETS mbedtls mbedx509 mbedcrypto FILE "${CMAKE_BINARY_DIR}/snuggle-mbedtls-targets.cmake")
set(CURL_USE_MBEDTLS ON)
set(CURL_USE_OPENSSL OFF)
set(CURL_USE_PKGCONFIG OFF)
set(CURL_USE_LIBPSL OFF)
set(CURL_USE_LIBSSH2 OFF)
set(CURL_ZLIB OFF)
set(CURL_BROTLI OFF)
set(CURL_ZSTD OFF)
set(USE_NGHTTP2 OFF)
set(USE_LIBIDN2 OFF)
set(HTTP_ONLY ON)
set(BUILD_CURL_EXE OFF)
set(BUILD_TESTING OFF)
set(BUILD_LIBCURL_DOCS OFF)
set(BUILD_MISC_DOCS OFF)
set(ENABLE_CURL_MANUAL OFF)
set(CURL_DISABLE_INSTALL ON)
# No CA file or folder of the build machine's: the bundle is the package's asset.
set(CURL_CA_BUNDLE none)
set(CURL_CA_PATH none)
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
