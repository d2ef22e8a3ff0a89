// Inside platform/gl only: the OpenGL declarations (functions beyond 1.1 are
// exported by the system's GL library and called directly).
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
