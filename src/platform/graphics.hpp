// What the machine offers for drawing.
#pragma once

namespace bl::platform {

// Whether a GPU can be reached for rendering (a DRM render node). Without one, OpenGL is a
// software renderer that draws on the CPU.
bool has_gpu_render_node();

}  // namespace bl::platform
