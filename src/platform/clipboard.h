#pragma once

#include <string>

namespace carlot::platform {

/* The system clipboard (plain text). Front-ends register the real one; tests and the simulator
   use `MemoryClipboard`. */
class IClipboard {
public:
    virtual ~IClipboard() = default;

    /* Replaces the clipboard's content by `text`. */
    virtual void SetText(const std::string& text) = 0;
    /* The clipboard's text ("" when it holds none). */
    virtual std::string GetText() const = 0;
};

/* A clipboard kept in memory: the headless one. */
class MemoryClipboard final : public IClipboard {
public:
    void SetText(const std::string& text) override;
    std::string GetText() const override { return _text; }

    /* How many times text was copied in. */
    int SetCount() const { return _setCount; }

private:
    std::string _text;
    int _setCount = 0;
};

}  // namespace carlot::platform
