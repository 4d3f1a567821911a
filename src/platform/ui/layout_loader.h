#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/json.h"
#include "platform/scene.h"
#include "platform/ui/geometry.h"

namespace carlot::platform {
class Resources;
}

namespace carlot::platform::ui {

class TextLabel;
class Image;

/* A layout file that cannot be used: its message names the file, the element and the field. */
struct LayoutError {
    std::string message;
};

/* Links between the components of a layout being built. */
class LinkResolver {
public:
    /* The element at a path of names relative to `from` ("Viewport/Content"; ".." goes up one
       element), or nullptr. */
    static GameObject* Find(GameObject& from, const std::string& path);
    /* Runs `link` once every component of the layout has been added (a button that names the
       image of its child finds it then). */
    void Later(std::function<void()> link) { _later.push_back(std::move(link)); }
    void RunLinks();

private:
    std::vector<std::function<void()>> _later;
};

/* What a component reader hands back: adds the component to the built object. */
using ComponentBuild = std::function<void(GameObject& object, LinkResolver& links)>;

/* The fields of one component entry of a layout element, read with checks. Every reader takes
   the fields it knows; a field nobody read is reported as unknown, so a misspelt name in a
   layout is refused rather than ignored. */
class ComponentFields {
public:
    /* `where` names the file and element in messages, `prefix` the component ("Image.");
       `elementPaths` are all the layout's element paths, `elementPath` this one's. */
    ComponentFields(const Json& fields, std::string where,
                    const std::set<std::string>& elementPaths, std::string elementPath,
                    std::string prefix = "");

    bool Has(const char* key) const;
    float Number(const char* key, float fallback);
    int Integer(const char* key, int fallback);
    bool Flag(const char* key, bool fallback);
    std::string Text(const char* key, const std::string& fallback);
    Color ColorValue(const char* key, const Color& fallback);
    glm::vec2 Vector(const char* key, glm::vec2 fallback);
    /* One of the given names ("roundedRect"), as its index. */
    int Choice(const char* key, std::initializer_list<const char*> names, int fallback);
    /* A path to another element of the same layout, checked to exist (nothing when absent). */
    std::optional<std::string> Link(const char* key);
    /* A list of such paths. */
    std::vector<std::string> Links(const char* key);
    /* The caller reads this field itself. */
    void Accept(const char* key) { _read.insert(key); }
    /* Reports the fields nobody read. */
    void CheckAllRead() const;
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;

private:
    const Json* Field(const char* key);
    std::string ResolvePath(const std::string& path) const;

    const Json& _fields;
    std::string _where;
    const std::set<std::string>& _paths;  // every element path of the layout
    std::string _elementPath;
    std::string _prefix;
    std::set<std::string> _read;
};

/* Reads one kind of component from its fields (throwing LayoutError through Fail). */
using ComponentReader = std::function<ComponentBuild(ComponentFields& fields)>;

/* The component kinds a layout may name: the engine's (Canvas, CanvasScaler, CanvasGroup,
   RectMask, Image, TextLabel, Button, ScrollRect, VerticalLayout) and those the game adds. */
class LayoutComponents {
public:
    /* With the engine's kinds registered. */
    LayoutComponents();
    void Register(std::string type, ComponentReader reader);
    const ComponentReader* Find(std::string_view type) const;

private:
    std::map<std::string, ComponentReader, std::less<>> _readers;
};

/* The label and image readers, for game components that extend them (`T` derives from
   TextLabel or Image). */
void ReadLabelFields(ComponentFields& fields, std::function<void(TextLabel&)>& apply);
void ReadImageFields(ComponentFields& fields, std::function<void(Image&)>& apply);
template <class T>
ComponentBuild ReadLabelAs(ComponentFields& fields) {
    std::function<void(TextLabel&)> apply;
    ReadLabelFields(fields, apply);
    return [apply](GameObject& object, LinkResolver&) { apply(*object.AddComponent<T>()); };
}
template <class T>
ComponentBuild ReadImageAs(ComponentFields& fields) {
    std::function<void(Image&)> apply;
    ReadImageFields(fields, apply);
    return [apply](GameObject& object, LinkResolver&) { apply(*object.AddComponent<T>()); };
}

/* Screen layouts as data: `ui/<screen>.json` is a tree of named elements (the screens' field
   names) with their rectangles, active flags and components, built under a parent (a layout
   with "canvas" at its top is a screen canvas of its own). The whole file is checked before
   anything is built: a bad file builds nothing and is refused with
   "ui/home.json: element 'HomeUiController/m_taskButton': field 'rect.size': ...". */
class LayoutLoader {
public:
    LayoutLoader(const Resources& resources, const LayoutComponents& components)
        : _resources(resources), _components(components) {}

    /* Builds the layout resource `name` ("ui/home.json") under `parent`; nullptr and `error`
       set when it is refused. */
    GameObject* Load(Scene& scene, const std::string& name, GameObject* parent,
                     std::string* error) const;
    /* The same from a parsed document; `name` is only used in messages. */
    GameObject* Build(Scene& scene, const Json& document, const std::string& name,
                      GameObject* parent, std::string* error) const;

private:
    const Resources& _resources;
    const LayoutComponents& _components;
};

}  // namespace carlot::platform::ui
