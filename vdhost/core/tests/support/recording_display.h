#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "vdhost/run_display.h"

namespace vdhost::testing {

// The window as a run sees it: records what the run shows, keeps the 16 HT labels, and lets the
// test act (press Cancel, raise a signal) whenever the run lets pending events through.
class RecordingDisplay : public RunDisplay, public RunWindow, public EventPump {
  public:
    struct Label {
        std::string id;
        std::string colour;  // "white", "blue", "red"; the colour stays when the text is emptied
    };

    std::vector<std::string> events;
    std::array<Label, 16> labels{};
    bool menusEnabled = true;
    bool minimiseIsChecked = false;
    int pumpCalls = 0;
    // Runs at every processPendingEvents with the number of that call, counted from 1.
    std::function<void(int)> onPendingEvents;

    // The labels that show an ID, as "ID colour".
    std::vector<std::string> shownLabels() const {
        std::vector<std::string> shown;
        for (const Label& label : labels) {
            if (!label.id.empty()) {
                shown.push_back(label.id + " " + label.colour);
            }
        }
        return shown;
    }

    void showStatus(StatusText s, JobTypeText j, const std::string& id) override {
        events.push_back("status " + std::to_string(s) + " " + std::to_string(j) + " " + id);
    }
    void showTerminalLabel(std::int16_t k, const std::string& id, LabelColour c) override {
        if (id.empty()) {
            for (Label& label : labels) {
                label.id.clear();
            }
            events.push_back("labels cleared");
            return;
        }
        static constexpr std::array<const char*, 3> colours = {"white", "blue", "red"};
        labels.at(static_cast<std::size_t>(k)) = {id, colours.at(static_cast<std::size_t>(c))};
        events.push_back("label " + std::to_string(k) + " " + id + " " +
                         labels.at(static_cast<std::size_t>(k)).colour);
    }
    void showPercent(std::int16_t p) override { events.push_back("percent " + std::to_string(p)); }
    void showErrorInfo(const std::string& id, std::int16_t e) override {
        events.push_back("error info " + id + " " + std::to_string(e));
    }
    void setIconCaption(IconCaption k) override { events.push_back("icon " + std::to_string(k)); }
    void showJobFrames() override { events.push_back("job frames"); }
    void hideRunFrames() override { events.push_back("run frames hidden"); }
    void hideErrorInfo() override { events.push_back("error info hidden"); }
    void hideScale() override { events.push_back("scale hidden"); }
    void clearRunTexts() override { events.push_back("texts cleared"); }
    void showRunControls(bool visible) override {
        events.push_back(visible ? "controls shown" : "controls hidden");
    }

    void setRunMenusEnabled(bool enabled) override {
        menusEnabled = enabled;
        events.push_back(enabled ? "menus on" : "menus off");
    }
    bool minimiseChecked() const override { return minimiseIsChecked; }
    void minimise() override { events.push_back("minimised"); }
    void closeAll() override { events.push_back("closed"); }

    void processPendingEvents() override {
        ++pumpCalls;
        if (onPendingEvents) {
            onPendingEvents(pumpCalls);
        }
    }
};

}  // namespace vdhost::testing
