#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "platform/json.h"

namespace carlot::platform {

/* Design data loaded by name from the data folder (`data/` next to the executable, the source
   tree's `data/` in development, or a folder given by a setting). Names are relative paths
   without a leading slash, e.g. "CSVs/o0/r0_upgrades.csv" or "game_data.json". Names that would
   leave the data folder are refused. Browser builds embed the same folder. */
class Resources {
public:
    /* Uses `root` when not empty, else the default search described above. */
    explicit Resources(std::string root = "");

    const std::string& Root() const { return _root; }
    /* The text of a resource, or nothing when it does not exist or the name is unsafe. */
    std::optional<std::string> LoadText(const std::string& name) const;
    /* A JSON data asset. On a parse error returns nothing and sets `error` to
       "<name>:<line>:<column>: <message>". The text is read every time; a text equal to the
       one last parsed for the name is not parsed again. */
    std::optional<Json> LoadJson(const std::string& name, std::string* error = nullptr) const;
    bool Exists(const std::string& name) const;
    /* Replaces the text of a resource in memory (tests, embedded builds). */
    void Override(const std::string& name, std::string text);

    /* The default data folder: next to the running executable when it has one, else the
       source tree's. */
    static std::string DefaultRoot();

private:
    struct Parsed {
        std::string text;
        Json json;
    };

    std::string _root;
    std::unordered_map<std::string, std::string> _overrides;
    mutable std::unordered_map<std::string, Parsed> _parsed;
};

}  // namespace carlot::platform
