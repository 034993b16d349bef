# Writes the site's service worker: web/sw.js with the build's files and a name for the build
# made of their contents. cmake/web_site.cmake runs it after each link of the game:
#   cmake -DSITE=DIR -DTEMPLATE=web/sw.js -DFILES=a,b,c -P cmake/web_service_worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(sums "")
set(quoted "")
foreach(f IN LISTS files)
  if(NOT EXISTS "${SITE}/${f}")
    message(FATAL_ERROR "the site has no ${f}")
  endif()
  file(SHA256 "${SITE}/${f}" sum)
  string(APPEND sums "${f} ${sum}\n")
  list(APPEND quoted "'${f}'")
endforeach()
string(SHA256 build "${sums}")
string(SUBSTRING "${build}" 0 16 SLOPEWOOD_BUILD)
list(JOIN quoted ", " SLOPEWOOD_FILES)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
# configure_file leaves an unchanged file as it was; newer than its inputs, the rule stays done.
file(TOUCH_NOCREATE "${SITE}/sw.js")
