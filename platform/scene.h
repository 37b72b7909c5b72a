#pragma once
// The scene run time: a tree of named elements, the controllers attached to them, and the frame loop.
//
// Main thread only. Elements and controllers belong to the scene and live until it is torn down.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/task.h"

namespace tolvane {

class Controller;
class Scene;

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    static constexpr Color Black() { return {0, 0, 0}; }
    static constexpr Color White() { return {255, 255, 255}; }
    bool operator==(const Color&) const = default;
    std::string Hex() const;  // "#RRGGBB"
};

// What an element can do; a day cell of the calendar is a label and a button at once.
enum ElementKind : unsigned {
    kPanel = 0,
    kLabel = 1u << 0,      // text, text colour, animation
    kButton = 1u << 1,     // clickable flag, click handlers
    kInput = 1u << 2,      // editable text, character limit, change event
    kScrollbar = 1u << 3,  // value 0..1
    kImage = 1u << 4,      // picture name
};

class Element {
  public:
    Element(Scene& scene, Element* parent, std::string name, unsigned kinds);
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const std::string& Name() const { return name_; }
    Element* Parent() const { return parent_; }
    Scene& GetScene() const { return scene_; }
    bool Is(ElementKind kind) const { return (kinds_ & kind) != 0; }
    unsigned Kinds() const { return kinds_; }
    // "Panel/Name" for an element below a panel, "Panel" for a panel.
    std::string Path() const;

    // A new child, last among the children. Names are unique below a panel by convention.
    Element& AddChild(std::string name, unsigned kinds = kPanel);
    const std::vector<std::unique_ptr<Element>>& Children() const { return children_; }

    // The element's own flag, and whether it is active in the scene (it and every parent active).
    bool ActiveSelf() const { return active_; }
    bool ActiveInScene() const;
    void SetActive(bool active) { active_ = active; }

    // Label.
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    Color TextColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    void PlayAnimation() { ++animationPlays_; }
    int AnimationPlays() const { return animationPlays_; }

    // Button.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool clickable) { interactable_ = clickable; }
    void AddClickHandler(std::function<void()> handler) { clickHandlers_.push_back(std::move(handler)); }
    // Runs the click handlers in the order they were added, if the button is active in the scene and
    // clickable. Returns whether it did.
    bool Click();

    // Input field. Its text is clipped to the character limit (counted in 16-bit units; 0 means none) and
    // shown in its text component, the label that displays what the user typed.
    const std::string& InputText() const { return inputText_; }
    int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int units);
    void SetTextComponent(Element* label);
    // Sets the text as the program does: the change handlers run only when the text changes.
    void SetInputText(std::string text);
    // Sets the text as typing does: the change handlers always run.
    void Type(std::string text);
    void AddChangeHandler(std::function<void(const std::string&)> handler) {
        changeHandlers_.push_back(std::move(handler));
    }

    // Scrollbar.
    float Value() const { return value_; }
    void SetValue(float value);

    // Image.
    const std::string& Picture() const { return picture_; }
    void SetPicture(std::string name) { picture_ = std::move(name); }

    // Position relative to the anchor (the parent's centre), in layout units.
    void SetAnchoredPosition(float x, float y) { x_ = x, y_ = y; }
    float AnchoredX() const { return x_; }
    float AnchoredY() const { return y_; }

    const std::vector<Controller*>& Controllers() const { return controllers_; }

  private:
    friend class Scene;
    void StoreInput(std::string text);

    Scene& scene_;
    Element* parent_;
    std::string name_;
    unsigned kinds_;
    bool active_ = true;
    std::vector<std::unique_ptr<Element>> children_;
    std::vector<Controller*> controllers_;

    std::string text_;
    Color color_ = Color::Black();
    int animationPlays_ = 0;
    bool interactable_ = true;
    std::vector<std::function<void()>> clickHandlers_;
    std::string inputText_;
    int characterLimit_ = 0;
    Element* textComponent_ = nullptr;
    std::vector<std::function<void(const std::string&)>> changeHandlers_;
    float value_ = 0;
    std::string picture_;
    float x_ = 0, y_ = 0;
};

// A window's behaviour, attached to an element.
//
// Created (Awake, then Start) in the first frame in which its element is active in the scene; then Update
// runs once per frame while the element stays active in the scene. OnApplicationQuit runs when the app
// quits, OnDestroy when the scene is torn down (both only for created controllers).
class Controller {
  public:
    virtual ~Controller() = default;
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    Element& GetElement() const { return *element_; }
    Scene& GetScene() const { return *scene_; }
    Platform& platform() const;
    bool Created() const { return created_; }

  protected:
    // The first controller of type T on `root` or below it, in scene order; nullptr when there is none.
    template <class T>
    static T* FindController(Element* root);

  private:
    friend class Scene;
    friend Scheduler* SchedulerOf(Controller& controller);
    Element* element_ = nullptr;
    Scene* scene_ = nullptr;
    bool created_ = false;
};

class Scene {
  public:
    explicit Scene(Platform& platform);
    // Runs OnDestroy of every created controller, then ends every suspended task.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Element& Root() { return *root_; }
    Platform& GetPlatform() { return platform_; }
    Scheduler& GetScheduler() { return scheduler_; }

    // The element at a path: "Panel" or "Panel/Name" (Name searched among the panel's descendants, depth
    // first; further "/Name" parts search below the element found). nullptr when there is none.
    Element* Find(std::string_view path);
    // Every element, depth first in scene order (the root excluded).
    std::vector<Element*> Elements();

    // Attaches a new controller to an element; it is created when the element is first active in the scene.
    template <class T, class... Args>
    T& Attach(Element& element, Args&&... args) {
        auto controller = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *controller;
        ref.element_ = &element;
        ref.scene_ = this;
        element.controllers_.push_back(&ref);
        controllers_.push_back(std::move(controller));
        return ref;
    }

    // One frame: the platform delivers its events, newly active controllers are created (every Awake,
    // then every Start, in scene order), every active controller's Update runs in scene order, and the
    // tasks whose wait is over are resumed.
    void RunFrame();
    // Runs OnApplicationQuit of every created controller, once.
    void Quit();
    std::uint64_t FrameCount() const { return frames_; }

    // Runs a hook or handler, logging instead of letting an exception escape into the frame loop.
    void Guard(const char* what, const std::function<void()>& work);

  private:
    void CreateNewlyActive();

    Platform& platform_;
    std::unique_ptr<Element> root_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<Controller*> created_;  // in scene order
    std::vector<Controller*> batch_;    // reused by CreateNewlyActive
    std::uint64_t frames_ = 0;
    bool quit_ = false;
    // Last, so that suspended tasks end before the controllers they belong to.
    Scheduler scheduler_;
};

template <class T>
T* Controller::FindController(Element* root) {
    if (!root) return nullptr;
    for (Controller* c : root->Controllers())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    for (auto& child : root->Children())
        if (T* t = FindController<T>(child.get())) return t;
    return nullptr;
}

}  // namespace tolvane
