#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/frame.h"

namespace carlot::platform {

/* An RGBA picture, top row first. */
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    glm::vec4 Pixel(int x, int y) const;
    /* Writes a PNG file; false when it cannot be written. */
    bool WritePng(const std::string& path) const;
};

/* Draws prepared frames: the GL backend on a screen, the null backend nowhere (it only counts). */
class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;
    virtual void Render(const FrameData& frame) = 0;
    /* Copies the last frame into `out`; false when the backend keeps no pixels. */
    virtual bool ReadPixels(Image& out) = 0;
    virtual const RenderStats& Stats() const = 0;
};

/* Counts what the frame would draw: draw calls, triangles and state changes. */
class NullRenderBackend final : public IRenderBackend {
public:
    void Render(const FrameData& frame) override;
    bool ReadPixels(Image&) override { return false; }
    const RenderStats& Stats() const override { return _stats; }
    /* The calls of the last frame. */
    const std::vector<DrawCall>& LastCalls() const { return _calls; }
    /* The number of times the scenery was (re)uploaded. */
    int StaticUploads() const { return _staticUploads; }

private:
    RenderStats _stats;
    std::vector<DrawCall> _calls;
    uint64_t _staticRevision = 0;
    int _staticUploads = 0;
};

/* Counts the state changes between consecutive calls (the measure both backends report). */
int CountStateChanges(const std::vector<DrawCall>& calls);

}  // namespace carlot::platform
