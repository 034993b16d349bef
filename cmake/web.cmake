# The browser build (emcmake cmake, as tools/build_web runs it): the libraries come from the
# folder tools/setup_web builds them into, under the names the native build finds them by.
if(NOT SLOPEWOOD_WEB_DEPS OR NOT EXISTS "${SLOPEWOOD_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "SLOPEWOOD_WEB_DEPS must name the folder tools/setup_web built SDL2 and Bullet into")
endif()

# No GoogleTest or Google Benchmark for wasm: the browser checks and the wasm benchmark are
# defined in cmake/web_site.cmake.
set(SLOPEWOOD_TESTS OFF)
set(SLOPEWOOD_BENCH OFF)
# The page packs the assets into its file system at /assets.
set(SLOPEWOOD_ASSETS_FALLBACK "/assets")

# C++ exceptions are part of the engine's error handling (bad scene files, JSON): WebAssembly's own,
# which cost far less per call than emscripten's JavaScript ones (every current browser has them).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
# libc++ 14 keeps <coroutine> under std::experimental; web/compat makes it std.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")

# Header-only libraries of the system (nlohmann-json, fast_float) without the rest of its
# include folder, whose C library headers are not the browser's.
set(web_headers "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(lib nlohmann fast_float)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "/usr/include/${lib} is missing (tools/setup and tools/setup_web install it)")
  endif()
  file(CREATE_LINK "/usr/include/${lib}" "${web_headers}/${lib}" SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_headers}")
# The page is served without the headers SharedArrayBuffer needs: no threads.
add_library(Threads::Threads INTERFACE IMPORTED)
# WebGL 2 comes with emscripten's own GL library.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${SLOPEWOOD_WEB_DEPS}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${SLOPEWOOD_WEB_DEPS}/include/SDL2")
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${SLOPEWOOD_WEB_DEPS}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE "${SLOPEWOOD_WEB_DEPS}/lib/libBulletDynamics.a"
  "${SLOPEWOOD_WEB_DEPS}/lib/libBulletCollision.a" "${SLOPEWOOD_WEB_DEPS}/lib/libLinearMath.a")
