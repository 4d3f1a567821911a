/*
 * Turns a JSON layout into a tree of scene objects in two phases. Build first runs Reader over the
 * document: CollectPaths gathers the element paths, then Read checks the fields and produces
 * ElementSpec values that hold ComponentBuild closures. Only then does BuildElement create the
 * objects, after which the closures add the components and RunLinks connects those that refer to
 * other elements. ComponentFields records the keys it is asked for, which lets CheckAllRead refuse
 * the rest. A LayoutError thrown while reading ends in Build, which returns nullptr and passes on
 * the message.
 */
#include "platform/ui/layout_loader.h"

#include <cmath>

#include "platform/json_number.h"
#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text_label.h"

namespace carlot::platform::ui {

namespace {

// Shortens a value for an error message. A dump of more than 40 characters is cut to its first 37
// plus three dots, so the result stays within 40.
std::string Describe(const Json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// ---- reading ----

// The rectangle of an element as the file gives it.
struct RectSpec {
    // Together these defaults place an element that gives no "rect" as a 100 by 100 box in the
    // centre of its parent.
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 size{100.0f};
    glm::vec2 position{0.0f};
    float rotation = 0.0f;
    glm::vec2 scale{1.0f};
};

// One element after reading and checking, ready to build.
struct ElementSpec {
    std::string name;
    std::string path;
    bool active = true;
    RectSpec rect;
    // BuildElement stores pointers to these entries, so the vector must not be changed or moved
    // until the builds have run.
    std::vector<ComponentBuild> components;
    std::vector<ElementSpec> children;
};

// Anchor presets: corners and edges of the parent, with a matching pivot.
struct AnchorPreset {
    const char* name;
    glm::vec2 min;
    glm::vec2 max;
    glm::vec2 pivot;
};
// In these coordinates y = 1 is the top edge. The order of the rows must match the list of names
// in ReadRect, because the index that Choice returns there is used directly as an index into this
// table.
constexpr AnchorPreset kAnchorPresets[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"top", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}},
    {"bottom", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}},
    {"left", {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}},
    {"right", {1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}},
    {"topLeft", {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}},
    {"topRight", {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}},
    {"bottomLeft", {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
    {"bottomRight", {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}},
    {"stretch", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}},
    {"stretchTop", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}},
    {"stretchBottom", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}},
};

// Checks one document and turns it into an ElementSpec tree without touching the scene.
// CollectPaths must run over the whole document before Read, since links are checked against
// _paths and may name an element that comes later in the file.
class Reader {
public:
    Reader(const LayoutComponents& components, std::string file)
        : _components(components), _file(std::move(file)) {}

    // Every element's path, so links between elements can be checked before building.
    void CollectPaths(const Json& element, const std::string& parentPath) {
        const std::string path = PathOf(element, parentPath);
        // insert reports false for a path already present. Two children called "Icon" under "Home"
        // would both be "Home/Icon", and a link to that path could not tell them apart.
        if (!_paths.insert(path).second) {
            throw LayoutError{_file + ": element '" + path + "': two elements have this path"};
        }
        if (auto children = element.find("children"); children != element.end()) {
            if (!children->is_array()) {
                throw LayoutError{_file + ": element '" + path +
                                  "': field 'children': expected a list of elements"};
            }
            for (const Json& child : *children) {
                CollectPaths(child, path);
            }
        }
    }

    // Checks one element's own fields, then recurses into its children. It takes "name" and
    // "children" without testing their types again, because CollectPaths has already refused an
    // element without a usable name or with children that are not a list.
    ElementSpec Read(const Json& element, const std::string& parentPath) {
        ElementSpec made;
        made.path = PathOf(element, parentPath);
        made.name = element.at("name").get<std::string>();
        ComponentFields fields(element, _file + ": element '" + made.path + "'", _paths, made.path);
        // The name was taken above; this call only marks the key as read so that CheckAllRead does
        // not refuse it.
        fields.Text("name", "");
        made.active = fields.Flag("active", true);
        if (fields.Has("rect")) {
            made.rect = ReadRect(element.at("rect"), made.path);
        }
        // These three are taken straight from the JSON rather than through a typed getter, so they
        // have to be marked as read by hand.
        fields.Accept("rect");
        fields.Accept("children");  // read below
        fields.Accept("components");
        if (const auto components = element.find("components"); components != element.end()) {
            if (!components->is_array()) {
                fields.Fail("components", "expected a list of components");
            }
            for (const Json& entry : *components) {
                made.components.push_back(ReadComponent(entry, made.path));
            }
        }
        // Must come after the last field has been read or accepted, or a valid key would be
        // reported as unknown.
        fields.CheckAllRead();
        if (const auto children = element.find("children"); children != element.end()) {
            for (const Json& child : *children) {
                made.children.push_back(Read(child, made.path));
            }
        }
        return made;
    }

private:
    // Validates the element and joins its name to the parent's path: "List" under "Home" gives
    // "Home/List", while the top element's path is its bare name. A '/' in a name is refused
    // because it separates the steps of a path. The messages name the parent, as the element may
    // have no usable name to show.
    std::string PathOf(const Json& element, const std::string& parentPath) const {
        const std::string where =
            _file + ": element under '" + (parentPath.empty() ? "(top)" : parentPath) + "'";
        if (!element.is_object()) {
            throw LayoutError{where + ": expected an object, not " + Describe(element)};
        }
        const auto name = element.find("name");
        if (name == element.end() || !name->is_string() || name->get<std::string>().empty() ||
            name->get<std::string>().find('/') != std::string::npos) {
            throw LayoutError{where + ": field 'name': expected a name without '/'"};
        }
        return parentPath.empty() ? name->get<std::string>()
                                  : parentPath + "/" + name->get<std::string>();
    }

    // Reads the rectangle in layers: the defaults of RectSpec, then the anchor preset, then the
    // explicit fields. The preset has to be applied first, since each later read uses the value
    // reached so far as its fallback.
    RectSpec ReadRect(const Json& rect, const std::string& path) {
        const std::string where = _file + ": element '" + path + "'";
        if (!rect.is_object()) {
            throw LayoutError{where + ": field 'rect': expected an object"};
        }
        ComponentFields fields(rect, where, _paths, path, "rect.");
        RectSpec made;
        if (fields.Has("anchor")) {
            std::initializer_list<const char*> names = {
                "center",   "top",        "bottom",      "left",    "right",      "topLeft",
                "topRight", "bottomLeft", "bottomRight", "stretch", "stretchTop", "stretchBottom"};
            const AnchorPreset& preset = kAnchorPresets[fields.Choice("anchor", names, 0)];
            made.anchorMin = preset.min;
            made.anchorMax = preset.max;
            made.pivot = preset.pivot;
            // On a stretched axis the size is added to the span between the anchors, so the
            // default of 100 would make the element 100 larger than its parent. "stretchTop"
            // therefore starts with a size of {0, 100}: full width and 100 high.
            if (preset.min.x != preset.max.x) {
                made.size.x = 0.0f;
            }
            if (preset.min.y != preset.max.y) {
                made.size.y = 0.0f;
            }
        }
        // An explicit field replaces only its own part of the preset. "stretchTop" with a size of
        // [0, 80] keeps the preset's anchors and pivot and changes just the height.
        made.anchorMin = fields.Vector("anchorMin", made.anchorMin);
        made.anchorMax = fields.Vector("anchorMax", made.anchorMax);
        made.pivot = fields.Vector("pivot", made.pivot);
        made.size = fields.Vector("size", made.size);
        made.position = fields.Vector("position", made.position);
        made.rotation = fields.Number("rotation", 0.0f);
        made.scale = fields.Vector("scale", made.scale);
        fields.CheckAllRead();
        return made;
    }

    // Finds the reader registered for the entry's type and lets it take its fields. The result is
    // a closure that adds the component later, so a bad entry is refused while the scene is still
    // unchanged.
    ComponentBuild ReadComponent(const Json& entry, const std::string& path) {
        const std::string where = _file + ": element '" + path + "'";
        if (!entry.is_object() || !entry.contains("type") || !entry.at("type").is_string()) {
            throw LayoutError{where + ": field 'components': each component needs a \"type\""};
        }
        const std::string type = entry.at("type").get<std::string>();
        const ComponentReader* reader = _components.Find(type);
        if (reader == nullptr) {
            throw LayoutError{where + ": field 'components': unknown component '" + type + "'"};
        }
        // The type serves as prefix, so a message names the field as 'Image.radius' and shows
        // which component of the element is meant.
        ComponentFields fields(entry, where, _paths, path, type + ".");
        // Marks "type" as read; its value has already been used to pick the reader.
        fields.Text("type", "");
        ComponentBuild build = (*reader)(fields);
        fields.CheckAllRead();
        return build;
    }

    const LayoutComponents& _components;
    std::string _file;
    // Filled by CollectPaths. The ComponentFields objects refer to this set instead of copying it,
    // so it has to outlive them.
    std::set<std::string> _paths;
};

// ---- building ----

}  // namespace

// Follows a path through the real objects, one step per part. From "Home/Button", "../Icon" goes
// up to "Home" and then down to its child "Icon". Empty parts and "." stay on the current object.
// A step that yields nullptr ends the walk, and nullptr is returned.
GameObject* LinkResolver::Find(GameObject& from, const std::string& path) {
    GameObject* at = &from;
    size_t start = 0;
    // start may equal the path's size: after the slash in "Icon/" it is 5, where substr yields an
    // empty part and the loop ends normally.
    while (at != nullptr && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            at = at->GetParent();
        } else if (!part.empty() && part != ".") {
            at = at->FindChild(part);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return at;
}

// Takes the queue out before running it. A link that calls Later then adds to the emptied _later,
// for another RunLinks, instead of growing the vector being iterated.
void LinkResolver::RunLinks() {
    std::vector<std::function<void()>> links;
    links.swap(_later);
    for (const auto& link : links) {
        link();
    }
}

namespace {

// Creates the object, sets its rectangle and recurses into the children. Components are not added
// here but listed in builds, an element's own before those of its children, so that the first of
// them is added when the whole tree exists. The list points into wanted, which must outlive it.
GameObject* BuildElement(Scene& scene, const ElementSpec& wanted, GameObject* parent,
                         std::vector<std::pair<GameObject*, const ComponentBuild*>>& builds) {
    GameObject* object = scene.CreateObject(wanted.name, parent);
    // Inactive elements are made inactive first: their components wake when shown.
    object->SetActive(wanted.active);
    RectTransform& rect = EnsureRectTransform(*object);
    rect.SetAnchors(wanted.rect.anchorMin, wanted.rect.anchorMax);
    rect.SetPivot(wanted.rect.pivot);
    rect.SetSizeDelta(wanted.rect.size);
    rect.SetAnchoredPosition(wanted.rect.position);
    if (wanted.rect.rotation != 0.0f) {
        rect.SetLocalRotationDegrees(wanted.rect.rotation);
    }
    if (wanted.rect.scale != glm::vec2(1.0f)) {
        rect.SetLocalScale({wanted.rect.scale, 1.0f});
    }
    for (const ComponentBuild& build : wanted.components) {
        builds.emplace_back(object, &build);
    }
    for (const ElementSpec& child : wanted.children) {
        BuildElement(scene, child, object, builds);
    }
    return object;
}

// ---- the engine's component readers ----

ComponentBuild ReadCanvas(ComponentFields& f) {
    // Like the other readers, this reads its fields at once so that a bad value is refused before
    // building. The closure captures copies, because the ComponentFields object is gone by the
    // time it runs.
    const int sortOrder = f.Integer("sortOrder", 0);
    return [sortOrder](GameObject& o, LinkResolver&) {
        o.AddComponent<Canvas>()->SetSortOrder(sortOrder);
    };
}

ComponentBuild ReadScaler(ComponentFields& f) {
    const glm::vec2 reference = f.Vector("reference", {1080.0f, 1920.0f});
    const float match = f.Number("match", 0.0f);
    return [reference, match](GameObject& o, LinkResolver&) {
        auto* scaler = o.AddComponent<CanvasScaler>();
        scaler->referenceResolution = reference;
        scaler->SetMatchWidthOrHeight(match);
    };
}

ComponentBuild ReadGroup(ComponentFields& f) {
    const float alpha = f.Number("alpha", 1.0f);
    const bool interactable = f.Flag("interactable", true);
    const bool blocks = f.Flag("blocksRaycasts", true);
    const bool ignore = f.Flag("ignoreParentGroups", false);
    return [=](GameObject& o, LinkResolver&) {
        auto* group = o.AddComponent<CanvasGroup>();
        group->SetAlpha(alpha);
        group->SetInteractable(interactable);
        group->SetBlocksRaycasts(blocks);
        group->SetIgnoreParentGroups(ignore);
    };
}

ComponentBuild ReadButton(ComponentFields& f) {
    const bool interactable = f.Flag("interactable", true);
    // Link only checks that the path leads to an element of the layout; no objects exist yet, so
    // the lookup itself waits for the closure.
    const std::optional<std::string> target = f.Link("target");
    return [=](GameObject& o, LinkResolver& links) {
        auto* button = o.AddComponent<Button>();
        if (target) {
            // The target's Graphic may belong to an element whose components are added after this
            // one, so the lookup is put off until RunLinks. The interactable state moves with it,
            // which keeps SetInteractable after SetTargetGraphic. The object is captured by
            // reference and must still exist then.
            links.Later([&o, button, target, interactable] {
                if (GameObject* t = LinkResolver::Find(o, *target)) {
                    button->SetTargetGraphic(t->GetComponent<Graphic>());
                }
                button->SetInteractable(interactable);
            });
        } else {
            button->SetInteractable(interactable);
        }
    };
}

ComponentBuild ReadScroll(ComponentFields& f) {
    const std::optional<std::string> content = f.Link("content");
    // Link returns nothing only when the field is absent, as a bad path has already failed inside
    // it. Since Fail does not return, the closure below can dereference content without a test.
    if (!content) {
        f.Fail("content", "a scroll view needs the path of its content");
    }
    const std::optional<std::string> viewport = f.Link("viewport");
    const bool horizontal = f.Flag("horizontal", false);
    const bool vertical = f.Flag("vertical", true);
    // The index is cast to ScrollRect::Movement below, so these names have to stay in the order of
    // that enum. The fallback of 1 is "elastic".
    const int movement = f.Choice("movement", {"unrestricted", "elastic", "clamped"}, 1);
    const float elasticity = f.Number("elasticity", 0.1f);
    const bool inertia = f.Flag("inertia", true);
    const float deceleration = f.Number("decelerationRate", 0.135f);
    return [=](GameObject& o, LinkResolver& links) {
        auto* scroll = o.AddComponent<ScrollRect>();
        scroll->horizontal = horizontal;
        scroll->vertical = vertical;
        scroll->movement = static_cast<ScrollRect::Movement>(movement);
        scroll->elasticity = elasticity;
        scroll->inertia = inertia;
        scroll->decelerationRate = deceleration;
        links.Later([&o, scroll, content, viewport] {
            if (GameObject* c = LinkResolver::Find(o, *content)) {
                scroll->SetContent(c->GetComponent<RectTransform>());
            }
            if (viewport) {
                if (GameObject* v = LinkResolver::Find(o, *viewport)) {
                    scroll->SetViewport(v->GetComponent<RectTransform>());
                }
            }
        });
    };
}

ComponentBuild ReadVerticalLayout(ComponentFields& f) {
    // This instance is never attached to an object; it only carries the checked values into the
    // closure. They are copied one by one to the component that AddComponent creates, so a new
    // setting has to be added both here and in the closure.
    VerticalLayout settings;
    settings.spacing = f.Number("spacing", 0.0f);
    settings.paddingTop = f.Number("paddingTop", 0.0f);
    settings.paddingBottom = f.Number("paddingBottom", 0.0f);
    settings.paddingLeft = f.Number("paddingLeft", 0.0f);
    settings.paddingRight = f.Number("paddingRight", 0.0f);
    settings.fitHeight = f.Flag("fitHeight", false);
    return [settings](GameObject& o, LinkResolver&) {
        auto* stack = o.AddComponent<VerticalLayout>();
        stack->spacing = settings.spacing;
        stack->paddingTop = settings.paddingTop;
        stack->paddingBottom = settings.paddingBottom;
        stack->paddingLeft = settings.paddingLeft;
        stack->paddingRight = settings.paddingRight;
        stack->fitHeight = settings.fitHeight;
    };
}

}  // namespace

// ---- ComponentFields ----

ComponentFields::ComponentFields(const Json& fields, std::string where,
                                 const std::set<std::string>& elementPaths, std::string elementPath,
                                 std::string prefix)
    : _fields(fields),
      _where(std::move(where)),
      _paths(elementPaths),
      _elementPath(std::move(elementPath)),
      _prefix(std::move(prefix)) {}

// Always throws, so a getter goes on past its check only with a value that passed.
void ComponentFields::Fail(const std::string& key, const std::string& problem) const {
    throw LayoutError{_where + ": field '" + _prefix + key + "': " + problem};
}

// The typed getters all look their key up here, which is how it gets recorded for CheckAllRead.
// The key is recorded even when the field is absent. The returned pointer refers into the JSON
// document, not to a copy.
const Json* ComponentFields::Field(const char* key) {
    _read.insert(key);
    auto it = _fields.find(key);
    return it == _fields.end() ? nullptr : &*it;
}

// Does not mark the key as read, so a caller that finds the field still has to read it or call
// Accept.
bool ComponentFields::Has(const char* key) const {
    return _fields.contains(key);
}

float ComponentFields::Number(const char* key, float fallback) {
    const Json* value = Field(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number()) {
        Fail(key, "expected a number, not " + Describe(*value));
    }
    const double number = value->get<double>();
    // JSON text cannot spell infinity or NaN, but Build also takes documents made in code, which
    // can hold them.
    if (!std::isfinite(number)) {
        Fail(key, "expected a finite number");
    }
    return static_cast<float>(number);
}

int ComponentFields::Integer(const char* key, int fallback) {
    const Json* value = Field(key);
    if (value == nullptr) {
        return fallback;
    }
    // The number has to be stored as an integer: 2.0 is held as floating point and refused
    // although its value is whole.
    const std::optional<int> number = value->is_number_integer() ? JsonToInt(*value) : std::nullopt;
    if (!number) {
        Fail(key, "expected a whole number within the int range, not " + Describe(*value));
    }
    return *number;
}

bool ComponentFields::Flag(const char* key, bool fallback) {
    const Json* value = Field(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_boolean()) {
        Fail(key, "expected true or false, not " + Describe(*value));
    }
    return value->get<bool>();
}

std::string ComponentFields::Text(const char* key, const std::string& fallback) {
    const Json* value = Field(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_string()) {
        Fail(key, "expected a text, not " + Describe(*value));
    }
    return value->get<std::string>();
}

Color ComponentFields::ColorValue(const char* key, const Color& fallback) {
    const Json* value = Field(key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_string()) {
        Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", not " + Describe(*value));
    }
    auto color = ParseHexColor(value->get<std::string>());
    // The text must both parse and begin with '#'. The parse test comes first, so front() is not
    // reached for a text that failed it.
    if (!color || value->get<std::string>().front() != '#') {
        Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", not " + Describe(*value));
    }
    return *color;
}

glm::vec2 ComponentFields::Vector(const char* key, glm::vec2 fallback) {
    const Json* value = Field(key);
    if (value == nullptr) {
        return fallback;
    }
    // The array and size tests have to precede the indexing, which relies on there being exactly
    // two entries. A list such as [1, 2, 3] is refused rather than cut short.
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
        !(*value)[1].is_number()) {
        Fail(key, "expected two numbers [x, y], not " + Describe(*value));
    }
    return {(*value)[0].get<float>(), (*value)[1].get<float>()};
}

// Compares the value with each name in turn and returns the position of the match: "center" among
// "left", "center", "right" gives 1. Callers cast that position to an enum or use it as a table
// index, so the order of the names carries meaning. The names passed over are gathered for the
// error message, and a value that is not a string matches none of them.
int ComponentFields::Choice(const char* key, std::initializer_list<const char*> names,
                            int fallback) {
    const Json* value = Field(key);
    if (value == nullptr) {
        return fallback;
    }
    std::string list;
    int index = 0;
    for (const char* name : names) {
        if (value->is_string() && value->get<std::string>() == name) {
            return index;
        }
        list += (index == 0 ? "" : ", ") + std::string(name);
        ++index;
    }
    Fail(key, "expected one of " + list + ", not " + Describe(*value));
}

// Does on path text what LinkResolver::Find does on objects, because links are checked before
// objects exist. From "Home/Button", "../Icon" is cut back to "Home" and becomes "Home/Icon". Both
// functions must treat "..", "." and empty parts alike, or a link could pass the check and then
// lead elsewhere. Going up from the top element leaves a text that matches no collected path, so a
// link cannot leave the layout.
std::string ComponentFields::ResolvePath(const std::string& path) const {
    std::vector<std::string> parts;
    size_t start = 0;
    std::string at = _elementPath;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            const size_t up = at.rfind('/');
            at = up == std::string::npos ? std::string() : at.substr(0, up);
        } else if (!part.empty() && part != ".") {
            at += "/" + part;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return at;
}

std::optional<std::string> ComponentFields::Link(const char* key) {
    const Json* value = Field(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        Fail(key, "expected the path of an element, not " + Describe(*value));
    }
    const std::string path = value->get<std::string>();
    if (_paths.count(ResolvePath(path)) == 0) {
        Fail(key, "no element '" + path + "' from here");
    }
    // Returned as written, not resolved, because Find later walks it from the element itself.
    return path;
}

std::vector<std::string> ComponentFields::Links(const char* key) {
    std::vector<std::string> out;
    const Json* value = Field(key);
    if (value == nullptr || !value->is_array()) {
        return out;
    }
    for (const Json& item : *value) {
        if (item.is_string()) {
            const std::string path = item.get<std::string>();
            if (_paths.count(ResolvePath(path)) == 0) {
                Fail(key, "no element '" + path + "' from here");
            }
            out.push_back(path);
        }
    }
    return out;
}

// Fails on the first key of the entry that was not recorded, so "colour" in an Image entry is
// refused instead of leaving the default colour in place. One message reports one field, even if
// several are unknown.
void ComponentFields::CheckAllRead() const {
    for (const auto& [key, value] : _fields.items()) {
        if (_read.count(key) == 0) {
            Fail(key, "unknown field");
        }
    }
}

// ---- the label and image readers ----

void ReadLabelFields(ComponentFields& f, std::function<void(TextLabel&)>& apply) {
    // Reads and checks the label's fields, then stores in apply a closure that sets them on a
    // label. It takes a TextLabel reference so that ReadLabelAs can use it for derived components,
    // and a game reader can add fields of its own around it.
    const std::string text = f.Text("text", "");
    const std::string font = f.Text("font", "");
    const float fontSize = f.Number("fontSize", 36.0f);
    if (fontSize <= 0.0f) {
        f.Fail("fontSize", "must be above 0");
    }
    const Color color = f.ColorValue("color", Color(1.0f));
    // Both indices are cast to the alignment enums below, so the names must follow the order of
    // HorizontalAlign and VerticalAlign.
    const int align = f.Choice("align", {"left", "center", "right"}, 1);
    const int vertical = f.Choice("vertical", {"top", "middle", "bottom"}, 1);
    const bool wrap = f.Flag("wrap", true);
    const bool rich = f.Flag("richText", true);
    const bool autoSize = f.Flag("autoSize", false);
    const float minSize = f.Number("minSize", 18.0f);
    // Falls back to the font size read above: a fontSize of 48 with autoSize and no limits gives a
    // range of 18 to 48.
    const float maxSize = f.Number("maxSize", fontSize);
    const float lineSpacing = f.Number("lineSpacing", 0.0f);
    const float outlineWidth = f.Number("outlineWidth", 0.0f);
    const Color outlineColor = f.ColorValue("outlineColor", Color(0, 0, 0, 1));
    const bool shadow = f.Flag("shadow", false);
    const Color shadowColor = f.ColorValue("shadowColor", Color(0, 0, 0, 0.5f));
    const glm::vec2 shadowOffset = f.Vector("shadowOffset", {0.0f, -4.0f});
    const bool raycast = f.Flag("raycastTarget", true);
    apply = [=](TextLabel& label) {
        label.SetText(text);
        label.SetFontName(font);
        label.SetFontSize(fontSize);
        label.SetColor(color);
        label.SetAlignment(static_cast<HorizontalAlign>(align),
                           static_cast<VerticalAlign>(vertical));
        label.SetWrap(wrap);
        label.SetRichText(rich);
        label.SetAutoSize(autoSize, minSize, maxSize);
        label.SetLineSpacing(lineSpacing);
        label.SetOutlineWidth(outlineWidth);
        label.SetOutlineColor(outlineColor);
        label.SetShadow(shadow, shadowColor, shadowOffset);
        label.SetRaycastTarget(raycast);
    };
}

void ReadImageFields(ComponentFields& f, std::function<void(Image&)>& apply) {
    const Color color = f.ColorValue("color", Color(1.0f));
    // This index and that of "fill" are cast to ImageShape and FillMethod, so a new name has to be
    // placed where its enum value stands.
    const int shape = f.Choice("shape", {"rect", "roundedRect", "circle", "ring", "pill"}, 0);
    const float radius = f.Number("radius", 0.0f);
    const float thickness = f.Number("thickness", 10.0f);
    const std::string sprite = f.Text("sprite", "");
    const bool preserveAspect = f.Flag("preserveAspect", true);
    const int fill = f.Choice("fill", {"none", "horizontal", "vertical", "radial"}, 0);
    const int origin = f.Integer("fillOrigin", 0);
    const bool clockwise = f.Flag("fillClockwise", true);
    const float amount = f.Number("fillAmount", 1.0f);
    const bool raycast = f.Flag("raycastTarget", true);
    apply = [=](Image& image) {
        image.SetColor(color);
        image.SetShape(static_cast<ImageShape>(shape));
        image.SetRadius(radius);
        image.SetThickness(thickness);
        if (!sprite.empty()) {
            image.SetSprite(sprite);
        }
        image.SetPreserveAspect(preserveAspect);
        image.SetFillMethod(static_cast<FillMethod>(fill));
        image.SetFillOrigin(origin);
        image.SetFillClockwise(clockwise);
        image.SetFillAmount(amount);
        image.SetRaycastTarget(raycast);
    };
}

// ---- LayoutComponents ----

LayoutComponents::LayoutComponents() {
    Register("Canvas", ReadCanvas);
    Register("CanvasScaler", ReadScaler);
    Register("CanvasGroup", ReadGroup);
    // A mask has no settings. As its reader takes no fields, CheckAllRead in ReadComponent refuses
    // everything in the entry except "type".
    Register("RectMask", [](ComponentFields&) -> ComponentBuild {
        return [](GameObject& o, LinkResolver&) { o.AddComponent<RectMask>(); };
    });
    Register("Image", ReadImageAs<Image>);
    Register("TextLabel", ReadLabelAs<TextLabel>);
    Register("Button", ReadButton);
    Register("ScrollRect", ReadScroll);
    Register("VerticalLayout", ReadVerticalLayout);
}

// Registering a type again replaces its reader, so a game can put its own in place of one of the
// engine's.
void LayoutComponents::Register(std::string type, ComponentReader reader) {
    _readers[std::move(type)] = std::move(reader);
}

// The map's std::less<> comparator allows the lookup by string_view without building a string. The
// returned pointer stays valid when further types are registered, since std::map does not move its
// entries.
const ComponentReader* LayoutComponents::Find(std::string_view type) const {
    auto it = _readers.find(type);
    return it == _readers.end() ? nullptr : &it->second;
}

// ---- LayoutLoader ----

GameObject* LayoutLoader::Load(Scene& scene, const std::string& name, GameObject* parent,
                               std::string* error) const {
    // Kept in a local because the caller may pass no error pointer.
    std::string parseError;
    std::optional<Json> document = _resources.LoadJson(name, &parseError);
    if (!document) {
        if (error != nullptr) {
            *error = parseError;
        }
        return nullptr;
    }
    return Build(scene, *document, name, parent, error);
}

GameObject* LayoutLoader::Build(Scene& scene, const Json& document, const std::string& name,
                                GameObject* parent, std::string* error) const {
    // Declared outside the try block because the component builds listed further down point into
    // it until the end of the function.
    ElementSpec root;
    try {
        Reader reader(_components, name);
        // Paths first: Read checks links against the complete set, forward references included.
        reader.CollectPaths(document, "");
        root = reader.Read(document, "");
    } catch (const LayoutError& e) {
        if (error != nullptr) {
            *error = e.message;
        }
        // No object has been created at this point, so a refused layout leaves the scene as it
        // was.
        return nullptr;
    } catch (const Json::exception& e) {
        // The JSON library throws its own exceptions, which carry no layout name, so the name is
        // put in front.
        if (error != nullptr) {
            *error = name + ": " + e.what();
        }
        return nullptr;
    }
    // Everything checked: build the objects, then their components (links find the whole
    // tree), in one batch so they wake together.
    scene.BeginBatch();
    std::vector<std::pair<GameObject*, const ComponentBuild*>> builds;
    GameObject* object = BuildElement(scene, root, parent, builds);
    LinkResolver links;
    for (auto& [target, build] : builds) {
        (*build)(*target, links);
    }
    // Runs after the last component has been added but before the batch ends, so the components
    // are already connected when it closes.
    links.RunLinks();
    scene.EndBatch();
    return object;
}

}  // namespace carlot::platform::ui
