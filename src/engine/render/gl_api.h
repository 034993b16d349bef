// The OpenGL entry points: libepoxy's on the desktop, WebGL 2's (OpenGL ES 3.0) in a browser.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace sw {

// Desktop OpenGL (3.3 core) rather than OpenGL ES 3 / WebGL 2: it picks the shaders' dialect.
inline bool gl_is_desktop() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}

}  // namespace sw
