// Inside the render and interface folders only: the GL entry points (through
// epoxy, which serves GL ES and desktop GL contexts alike).
#pragma once

#include <epoxy/gl.h>
