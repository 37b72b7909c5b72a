/*
 * Runs the life of the controllers attached to a tree of elements. Each frame first lets the
 * platform deliver its events, then creates controllers whose elements have become active, then
 * updates the active ones and last resumes waiting tasks. Controller callbacks go through Guard,
 * which logs an exception and lets the frame go on. Paths and listings walk the same tree with an
 * explicit stack.
 */
#include "platform/scene.h"

#include <exception>

namespace tolvane {

Platform& Controller::platform() const { return scene_->GetPlatform(); }

Scene::Scene(Platform& platform)
    : platform_(platform),
      root_(std::make_unique<Element>(*this, nullptr, "", kPanel)),
      scheduler_(platform.clock, [&platform](const std::string& line) { platform.device.Log(line); }) {}

Scene::~Scene() {
    for (Controller* c : created_) Guard("OnDestroy", [c] { c->OnDestroy(); });
}

void Scene::Guard(const char* what, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        platform_.device.Log(std::string(what) + " ended by an exception: " + e.what());
    } catch (...) {
        platform_.device.Log(std::string(what) + " ended by an exception");
    }
}

void Scene::CreateNewlyActive() {
    // Equal sizes mean that each attached controller has been created, which spares the scan in
    // most frames.
    if (created_.size() == controllers_.size()) return;
    // The batch is fixed before any callback runs, so a controller that an Awake attaches or
    // activates waits for the next frame.
    batch_.clear();
    for (auto& c : controllers_)
        if (!c->created_ && c->element_->ActiveInScene()) batch_.push_back(c.get());
    if (batch_.empty()) return;
    // Marked before Awake, so a controller whose Awake throws is not tried again, yet still gets
    // Update and OnDestroy.
    for (Controller* c : batch_) c->created_ = true;
    // created_ stays in scene order: rebuild it from the attachment order.
    created_.clear();
    for (auto& c : controllers_)
        if (c->created_) created_.push_back(c.get());
    // Every Awake in the batch runs before the first Start, so a Start can rely on what the others
    // set up in Awake.
    for (Controller* c : batch_) Guard("Awake", [c] { c->Awake(); });
    for (Controller* c : batch_) Guard("Start", [c] { c->Start(); });
}

void Scene::RunFrame() {
    ++frames_;
    platform_.Pump();
    CreateNewlyActive();
    // Index loop: an Update may attach controllers (they are created next frame).
    for (std::size_t i = 0; i < created_.size(); ++i) {
        Controller* c = created_[i];
        // Activity is checked at each turn: a controller switched off by an earlier Update is
        // skipped in this same frame.
        if (c->element_->ActiveInScene()) Guard("Update", [c] { c->Update(); });
    }
    scheduler_.ResumeReady();
}

void Scene::Quit() {
    if (quit_) return;
    // Set before the callbacks, so a Quit called from one of them returns at once.
    quit_ = true;
    for (Controller* c : created_) Guard("OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

Element* Scene::Find(std::string_view path) {
    Element* at = root_.get();
    bool first = true;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        Element* found = nullptr;
        // The first part matches only direct children of the root, and the last of equal names
        // wins. Later parts match at any depth below the element found so far, taking the first in
        // scene order.
        if (first) {
            for (auto& child : at->Children())
                if (child->Name() == part) found = child.get();
        } else {
            std::vector<Element*> stack;
            // Pushed in reverse, so that the first child is popped first.
            for (auto it = at->Children().rbegin(); it != at->Children().rend(); ++it)
                stack.push_back(it->get());
            while (!stack.empty() && !found) {
                Element* e = stack.back();
                stack.pop_back();
                if (e->Name() == part) {
                    found = e;
                    break;
                }
                for (auto it = e->Children().rbegin(); it != e->Children().rend(); ++it)
                    stack.push_back(it->get());
            }
        }
        if (!found) return nullptr;
        at = found;
        first = false;
    }
    // An empty path never leaves the root and gives nullptr.
    return at == root_.get() ? nullptr : at;
}

// A parent comes before its children, and siblings keep their order; the root itself is left out.
std::vector<Element*> Scene::Elements() {
    std::vector<Element*> out;
    std::vector<Element*> stack;
    for (auto it = root_->Children().rbegin(); it != root_->Children().rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        Element* e = stack.back();
        stack.pop_back();
        out.push_back(e);
        for (auto it = e->Children().rbegin(); it != e->Children().rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

}  // namespace tolvane
