#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/render_backend.h"

namespace carlot::platform {

/* Draws frames with OpenGL ES 3.0, or WebGL 2 in a browser: the same GLSL ES 3.00 shaders on
   both. The caller makes a context current before creating it and keeps it current. Either
   draws into the window's framebuffer or, off screen, into its own framebuffer of the frame's
   size; `ReadPixels` copies the last frame either way. */
class GlRenderBackend final : public IRenderBackend {
public:
    struct Settings {
        /* Draw into an own framebuffer instead of the window's. */
        bool offscreen = false;
        /* Side of the square shadow map in texels. */
        int shadowMapSize = 1024;
    };

    explicit GlRenderBackend(Settings settings);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    /* Compiles the shaders and makes the buffers; false with `error` (the driver's log). */
    bool Init(std::string& error);

    void Render(const FrameData& frame) override;
    bool ReadPixels(Image& out) override;
    const RenderStats& Stats() const override { return _stats; }
    /* Draws a throwaway frame of `viewport` pixels with a speck in every kind of call, so that
       the driver readies its shaders for the states frames draw with before the first frame
       (a software GL compiles them at their first draw). Counts in no statistics. */
    void Warm(glm::ivec2 viewport);
    /* Waits until the GPU has drawn everything sent (for timing the first frame). */
    void Finish();
    /* Lets the GPU start on everything sent without waiting for it: a software GL draws on its
       own threads meanwhile instead of at the next swap. */
    void Flush();
    /* "OpenGL ES 3.0 Mesa ..." of the context. */
    std::string DriverName() const;

private:
    struct State;
    void UploadInterface(const FrameData& frame);
    std::unique_ptr<State> _gl;
    Settings _settings;
    RenderStats _stats;
};

}  // namespace carlot::platform
