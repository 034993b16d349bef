# The browser build's products: the static site in site/ (tools/make_site.js writes it from the
# compiled game in game/, the page's files in web/ and the assets), and the browser checks that
# ./test runs on it.
set(SLOPEWOOD_WEB_SITE "${CMAKE_BINARY_DIR}/site")
set(web_game "${CMAKE_BINARY_DIR}/game")
file(MAKE_DIRECTORY "${web_game}")

set(web_page_sources "${CMAKE_SOURCE_DIR}/web/host_library.js" "${CMAKE_SOURCE_DIR}/web/data_store.js"
  "${CMAKE_SOURCE_DIR}/web/pre.js")
set_target_properties(slopewood PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${web_game}" SUFFIX ".js"
  LINK_DEPENDS "${web_page_sources}")
target_link_options(slopewood PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The ride needs about 30 MB, the menu less than 16 MB: from 8 MB the memory grows at the menu
  # already, where a page that cannot grow it says so (page.js).
  -sINITIAL_MEMORY=8MB -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=1GB
  # The page runs main() on its start screen's tap (callMain), and writes the assets into FS.
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  "--js-library=${CMAKE_SOURCE_DIR}/web/host_library.js"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/data_store.js"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js")

# The site: every file it packs or copies is a dependency, so a changed asset, scene or page file
# makes it again (a new file under assets/ is found by the glob at the next build).
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set(web_site_sources index.html page.js build_files.js sw.js manifest.webmanifest asset_packs.json)
list(TRANSFORM web_site_sources PREPEND "${CMAKE_SOURCE_DIR}/web/")
set(web_site_inputs "${CMAKE_BINARY_DIR}/site-inputs.json")
file(CONFIGURE OUTPUT "${web_site_inputs}" CONTENT [[{
  "game": "@web_game@",
  "web": "@CMAKE_SOURCE_DIR@/web",
  "icons": "@CMAKE_SOURCE_DIR@/assets/web",
  "assets": "@CMAKE_SOURCE_DIR@/assets",
  "packs": "@CMAKE_SOURCE_DIR@/web/asset_packs.json",
  "out": "@SLOPEWOOD_WEB_SITE@"
}
]] @ONLY)
find_program(NODE_EXECUTABLE node REQUIRED)
set(web_site_stamp "${CMAKE_BINARY_DIR}/site.stamp")
add_custom_command(OUTPUT "${web_site_stamp}"
  COMMAND "${NODE_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/tools/make_site.js" "${web_site_inputs}" --stamp "${web_site_stamp}"
  DEPENDS slopewood "${CMAKE_SOURCE_DIR}/tools/make_site.js" ${web_site_sources} ${web_assets}
  COMMENT "The site of this build"
  VERBATIM)
add_custom_target(web_site ALL DEPENDS "${web_site_stamp}")

# The browser checks (tests/web/checks.js), one ctest test each, in headless chromium.
set(SLOPEWOOD_WEB_NODE_MODULES "" CACHE PATH "node_modules with puppeteer-core (tools/setup_web installs it)")
set(SLOPEWOOD_WEB_CHROMIUM "" CACHE FILEPATH "The chromium the browser checks drive (default: the one on PATH)")
if(SLOPEWOOD_WEB_NODE_MODULES)
  enable_testing()
  set(web_check_env "NODE_PATH=${SLOPEWOOD_WEB_NODE_MODULES}")
  if(SLOPEWOOD_WEB_CHROMIUM)
    list(APPEND web_check_env "SLOPEWOOD_CHROMIUM=${SLOPEWOOD_WEB_CHROMIUM}")
  endif()
  foreach(check menu simple_ride vr_ride mission browser_events messages phone_ride phone_vr touch_steering phone_banners phone_screens offline
    address_values address_prefs half_published cut_download ride_streamed new_build_while_riding stored_entries
    stored_writes lost_context hidden_tab wake_lock fullscreen_again motion_refused shared_ride share_and_buzz
    bad_link)
    add_test(NAME web.${check} COMMAND "${NODE_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/tests/web/checks.js"
      "${SLOPEWOOD_WEB_SITE}" "${CMAKE_BINARY_DIR}/test-shots" ${check})
    set_tests_properties(web.${check} PROPERTIES ENVIRONMENT "${web_check_env}" TIMEOUT 240)
  endforeach()
  # How the site is made, without a browser (tests/web/site_build.js).
  foreach(check pack_rule site_follows_inputs)
    add_test(NAME web.${check} COMMAND "${NODE_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/tests/web/site_build.js"
      "${CMAKE_BINARY_DIR}" ${check})
  endforeach()
endif()

# The headless ride frame compiled to wasm and run under node, beside the native one
# (./test --bench builds it; bench/web_bench runs both).
add_executable(ride_frame_clock EXCLUDE_FROM_ALL "${CMAKE_SOURCE_DIR}/bench/ride_frame_clock.cpp")
target_link_libraries(ride_frame_clock PRIVATE sw_app)
target_compile_definitions(ride_frame_clock PRIVATE SLOPEWOOD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(ride_frame_clock PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
target_link_options(ride_frame_clock PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
