#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace carlot::test {

/* A fresh folder under /tmp, unique to this test run, removed with everything in it at the end.
   Header-only so benchmarks can use it too. */
class TempDir {
public:
    explicit TempDir(const std::string& tag = "test") {
        std::string pattern = "/tmp/carlot_" + tag + "_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder from " + pattern);
        }
        _path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return _path; }
    /* The path of `name` inside the folder. */
    std::string File(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

}  // namespace carlot::test
