#pragma once

#include <cstdint>
#include <string>

namespace vdhost {

// Status texts, job type texts, icon captions and label colours by their index.
enum StatusText : std::int16_t { statusPolling = 0, statusTransmitting = 1 };
enum JobTypeText : std::int16_t { jobApInstall = 0, jobReceiveFile = 1, jobTransmitFile = 2 };
enum IconCaption : std::int16_t { iconIdle = 0, iconPolling = 1 };
enum LabelColour : std::int16_t { labelWaiting = 0, labelDone = 1, labelErrorEnd = 2 };

// What a communication run shows in the main window. The window implements it; tests record it.
class RunDisplay {
  public:
    virtual ~RunDisplay() = default;

    // The job type and the ID are shown while transmitting; polling shows neither.
    virtual void showStatus(StatusText s, JobTypeText j, const std::string& id) = 0;
    // An empty id empties all 16 HT labels.
    virtual void showTerminalLabel(std::int16_t k, const std::string& id, LabelColour c) = 0;
    virtual void showPercent(std::int16_t p) = 0;
    virtual void showErrorInfo(const std::string& id, std::int16_t e) = 0;
    virtual void setIconCaption(IconCaption k) = 0;
    virtual void showJobFrames() = 0;  // transfer frame and connected-HT list
    virtual void hideRunFrames() = 0;  // transfer frame, error line and connected-HT list
    virtual void hideErrorInfo() = 0;  // the error line's frame
    virtual void hideScale() = 0;      // the transfer frame
    // Empties the error line and the file name.
    virtual void clearRunTexts() = 0;
    // Shows or hides the status frame and the Cancel button.
    virtual void showRunControls(bool visible) = 0;
};

// The menus and window state that a run changes.
class RunWindow {
  public:
    virtual ~RunWindow() = default;

    // Execute, the three settings, "Icon and communication" and Exit; the drop-down and Version
    // stay enabled.
    virtual void setRunMenusEnabled(bool enabled) = 0;
    virtual bool minimiseChecked() const = 0;  // "Icon and communication"
    virtual void minimise() = 0;
    // Closes the main window and every other window; the program ends.
    virtual void closeAll() = 0;
};

// Lets the window handle what is pending (Cancel, a close attempt, progress notices) from inside
// a waiting loop of the run.
class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual void processPendingEvents() = 0;
};

}  // namespace vdhost
