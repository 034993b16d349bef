# The browser build's products: the static site in site/ (index.html, page.js, slopewood.js,
# .wasm and .data, the web app manifest and its icons, the service worker), and the browser
# checks that ./test runs on it.
set(SLOPEWOOD_WEB_SITE "${CMAKE_BINARY_DIR}/site")
file(MAKE_DIRECTORY "${SLOPEWOOD_WEB_SITE}")

set(web_page_sources "${CMAKE_SOURCE_DIR}/web/host_library.js" "${CMAKE_SOURCE_DIR}/web/pre.js")
set_target_properties(slopewood PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${SLOPEWOOD_WEB_SITE}" SUFFIX ".js"
  LINK_DEPENDS "${web_page_sources}")
target_link_options(slopewood PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The ride needs about 30 MB, the menu less than 16 MB: from 8 MB the memory grows at the menu
  # already, where a page that cannot grow it says so (page.js).
  -sINITIAL_MEMORY=8MB -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=1GB
  # The page runs main() on its start screen's tap (callMain).
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  -lidbfs.js
  "--js-library=${CMAKE_SOURCE_DIR}/web/host_library.js"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js"
  # The game's assets, without what the asset tools make them from or the page's icons; of the
  # meshes only their packed forms, which the game reads instead of the OBJ files beside them.
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--exclude-file=${CMAKE_SOURCE_DIR}/assets/sources"
  "--exclude-file=${CMAKE_SOURCE_DIR}/assets/web"
  "--exclude-file=${CMAKE_SOURCE_DIR}/assets/meshes/*.obj")

# The page's own files beside the game's: the icons are made by tools/make_pictures.py.
set(web_icons icon-192.png icon-512.png icon-maskable-512.png)
foreach(file index.html page.js manifest.webmanifest)
  configure_file("${CMAKE_SOURCE_DIR}/web/${file}" "${SLOPEWOOD_WEB_SITE}/${file}" COPYONLY)
endforeach()
foreach(file IN LISTS web_icons)
  configure_file("${CMAKE_SOURCE_DIR}/assets/web/${file}" "${SLOPEWOOD_WEB_SITE}/${file}" COPYONLY)
endforeach()

# The service worker keeps every file of the site for offline play, under a name for this build
# made of their contents; written again after each link of the game.
set(web_offline_files index.html page.js manifest.webmanifest ${web_icons} slopewood.js slopewood.wasm slopewood.data)
list(JOIN web_offline_files "," web_offline_list)
list(TRANSFORM web_offline_files PREPEND "${SLOPEWOOD_WEB_SITE}/" OUTPUT_VARIABLE web_offline_paths)
list(FILTER web_offline_paths EXCLUDE REGEX "/slopewood\\.")
add_custom_command(OUTPUT "${SLOPEWOOD_WEB_SITE}/sw.js"
  COMMAND "${CMAKE_COMMAND}" "-DSITE=${SLOPEWOOD_WEB_SITE}" "-DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js"
    "-DFILES=${web_offline_list}" -P "${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake"
  DEPENDS slopewood ${web_offline_paths} "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake"
  COMMENT "The service worker of this build"
  VERBATIM)
add_custom_target(web_service_worker ALL DEPENDS "${SLOPEWOOD_WEB_SITE}/sw.js")

# The browser checks (tests/web/checks.js), one ctest test each, in headless chromium.
set(SLOPEWOOD_WEB_NODE_MODULES "" CACHE PATH "node_modules with puppeteer-core (tools/setup_web installs it)")
set(SLOPEWOOD_WEB_CHROMIUM "" CACHE FILEPATH "The chromium the browser checks drive (default: the one on PATH)")
if(SLOPEWOOD_WEB_NODE_MODULES)
  find_program(NODE_EXECUTABLE node REQUIRED)
  enable_testing()
  set(web_check_env "NODE_PATH=${SLOPEWOOD_WEB_NODE_MODULES}")
  if(SLOPEWOOD_WEB_CHROMIUM)
    list(APPEND web_check_env "SLOPEWOOD_CHROMIUM=${SLOPEWOOD_WEB_CHROMIUM}")
  endif()
  foreach(check menu simple_ride vr_ride mission browser_events messages phone_ride phone_vr touch_steering phone_banners offline
    address_values address_prefs)
    add_test(NAME web.${check} COMMAND "${NODE_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/tests/web/checks.js"
      "${SLOPEWOOD_WEB_SITE}" "${CMAKE_BINARY_DIR}/test-shots" ${check})
    set_tests_properties(web.${check} PROPERTIES ENVIRONMENT "${web_check_env}" TIMEOUT 240)
  endforeach()
endif()

# The headless ride frame compiled to wasm and run under node, beside the native one
# (./test --bench builds it; bench/web_bench runs both).
add_executable(ride_frame_clock EXCLUDE_FROM_ALL "${CMAKE_SOURCE_DIR}/bench/ride_frame_clock.cpp")
target_link_libraries(ride_frame_clock PRIVATE sw_app)
target_compile_definitions(ride_frame_clock PRIVATE SLOPEWOOD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(ride_frame_clock PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
target_link_options(ride_frame_clock PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
