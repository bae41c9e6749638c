// Test support: a component that records every lifecycle hook into a shared trace.
#pragma once

#include "engine/core/core.h"

#include <string>
#include <vector>

namespace vek::test {

using Trace = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    // Keeps a reference, so the trace must outlive the component, OnDestroy included. Recorders
    // may share a trace and are told apart by label. With perFrame false the trace does not grow
    // with the number of steps.
    Recorder(Trace& trace, std::string label, bool perFrame = true)
        : trace_(trace), label_(std::move(label)), perFrame_(perFrame) {}

    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void FixedUpdate() override {
        if (perFrame_) Add("FixedUpdate");
    }
    void Update() override {
        if (perFrame_) Add("Update");
    }
    void LateUpdate() override {
        if (perFrame_) Add("LateUpdate");
    }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }

private:
    // An entry reads "label.hook", such as "a.Awake"; an empty label leaves the bare hook name.
    void Add(const char* hook) { trace_.push_back(label_.empty() ? hook : label_ + "." + hook); }
    Trace& trace_;
    std::string label_;
    bool perFrame_;
};

}  // namespace vek::test
