/*
 * Holds the parts of rendering that need no GPU: resetting a frame, reading and saving pictures,
 * and a backend that turns a frame's call list into statistics. Defining
 * STB_IMAGE_WRITE_IMPLEMENTATION compiles the stb writer here, so no other source file of the
 * program may define it.
 */
#include "platform/render/render_backend.h"

#include "platform/ui/draw_list.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace carlot::platform {

// Fields not named here, such as the viewport and camera axes, keep their values. The cleared
// vectors keep their capacity for the next frame.
void FrameData::Clear() {
    staticVertices = nullptr;
    staticIndices = nullptr;
    litVertices.clear();
    litIndices.clear();
    blendVertices.clear();
    blendIndices.clear();
    interface = nullptr;
    glyphAtlas = nullptr;
    calls.clear();
}

// Outside the picture the result is transparent black. In a picture 4 wide, (2, 1) starts at byte
// (4 + 2) * 4 = 24.
glm::vec4 Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return glm::vec4(0.0f);
    }
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return glm::vec4(pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]) / 255.0f;
}

// The size check keeps stb from reading past the end of pixels.
bool Image::WritePng(const std::string& path) const {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

int CountStateChanges(const std::vector<DrawCall>& calls) {
    int changes = 0;
    for (size_t i = 1; i < calls.size(); ++i) {
        const DrawCall& a = calls[i - 1];
        const DrawCall& b = calls[i];
        // A pair of calls counts once however many of the three differ.
        changes += a.pass != b.pass || a.geometry != b.geometry || a.blend != b.blend ? 1 : 0;
    }
    return changes;
}

void NullRenderBackend::Render(const FrameData& frame) {
    _calls = frame.calls;
    // The stored revision starts at 0, so scenery at revision 0 is not counted as an upload.
    if (frame.staticVertices != nullptr && frame.staticRevision != _staticRevision) {
        _staticRevision = frame.staticRevision;
        ++_staticUploads;
    }
    const int frames = _stats.frames + 1;
    _stats = RenderStats{};
    _stats.frames = frames;
    for (const DrawCall& call : frame.calls) {
        ++_stats.drawCalls;
        _stats.triangles += call.indexCount / 3;
    }
    if (frame.interface != nullptr) {
        _stats.interfaceQuads = static_cast<int>(frame.interface->quads.size());
    }
    _stats.stateChanges = CountStateChanges(frame.calls);
}

}  // namespace carlot::platform
