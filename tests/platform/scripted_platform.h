#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/message_style.h"
#include "engine/run_time_error.h"
#include "platform/platform.h"

namespace titrex {

// The one test double of the screen and the system: it records every call
// in order, as text, and answers every question from a script. Views of the
// windows record into the same list (see the recording views below), so a
// test sees the whole conversation in order. An unscripted message box is
// answered with its default button, as pressing Enter would.
class ScriptedPlatform : public Platform {
public:
    std::vector<std::string> calls;

    // Each question takes one answer from the front of its own queue, so an answer left over goes
    // to the next question of that kind. With an empty queue an input box returns "", and a file
    // dialog returns nullopt as if cancelled.
    std::deque<int> messageAnswers;
    std::deque<std::string> inputAnswers;
    std::deque<std::optional<std::string>> openAnswers;  // a path, or nullopt for Cancel
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<bool> printDialogAnswers;  // true when unscripted
    std::string printFailure;             // what print() reports; "" for success

    std::vector<MessageRequest> messages;
    std::vector<std::string> prompts;
    std::vector<FileDialogRequest> dialogs;
    std::vector<PrintJob> printed;
    std::vector<std::string> printFileProposals;  // what each print dialog proposed for a print to a file
    std::string clipboard;
    bool clipboardHolds = false;
    CalendarDate date{2026, 12, 18};
    std::string folder = "/start";
    ScreenSize screen{19200, 14400};
    std::string caption = "Titrex";
    std::map<MenuItem, bool> menuEnabled;
    std::map<MenuItem, std::string> menuCaption;  // as last set; the menus' own captions until then
    std::map<ToolButton, bool> buttonEnabled;
    std::map<ToolButton, bool> buttonPressed;
    bool busyOn = false;
    bool ended = false;

    // Runs while each modal box or dialog is open, as the events that its
    // own loop lets through would.
    std::function<void()> whileModalOpen;

    // The next call recorded as `failOn` fails once with run-time error
    // `failWith`, for the error paths.
    std::optional<std::string> failOn;
    // Used only when `failOn` matches, so a test sets both.
    int failWith = 0;

    // The whole text must match, arguments included: "busy(on)" fails that call but not
    // "busy(off)". `failOn` is cleared before the throw, so error handling that makes the same
    // call again succeeds. The failed call stays in the list as "busy(on) failed".
    void record(std::string call) {
        if (failOn && *failOn == call) {
            failOn.reset();
            calls.push_back(call + " failed");
            throw RunTimeError(failWith);
        }
        calls.push_back(std::move(call));
    }

    int messageBox(const MessageRequest& request) override {
        if (whileModalOpen) whileModalOpen();
        messages.push_back(request);
        record("messageBox(" + request.text + "|" + request.title + "|" + std::to_string(request.style) + ")");
        if (!messageAnswers.empty()) {
            const int answer = messageAnswers.front();
            messageAnswers.pop_front();
            return answer;
        }
        return defaultAnswer(request);
    }
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override {
        if (whileModalOpen) whileModalOpen();
        prompts.push_back(prompt);
        record("inputBox(" + title + "|" + defaultText + ")");
        if (inputAnswers.empty()) return "";
        std::string answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> openFileDialog(const FileDialogRequest& request) override {
        if (whileModalOpen) whileModalOpen();
        dialogs.push_back(request);
        record("openFileDialog(" + request.title + ")");
        return answerDialog(openAnswers);
    }
    std::optional<std::string> saveFileDialog(const FileDialogRequest& request) override {
        if (whileModalOpen) whileModalOpen();
        dialogs.push_back(request);
        record("saveFileDialog(" + request.title + "|" + request.proposedName + ")");
        return answerDialog(saveAnswers);
    }
    bool printDialog(const std::string& proposedFile) override {
        if (whileModalOpen) whileModalOpen();
        printFileProposals.push_back(proposedFile);
        record("printDialog");
        if (printDialogAnswers.empty()) return true;
        const bool answer = printDialogAnswers.front();
        printDialogAnswers.pop_front();
        return answer;
    }
    void printSetupDialog() override { record("printSetupDialog"); }
    std::string print(const PrintJob& job) override {
        record("print");
        printed.push_back(job);
        return printFailure;
    }
    void setClipboardText(const std::string& text) override {
        record("setClipboardText");
        clipboard = text;
        clipboardHolds = true;
    }
    std::string clipboardText() override {
        record("clipboardText");
        return clipboard;
    }
    bool clipboardHasText() override {
        record("clipboardHasText");
        return clipboardHolds;
    }
    void busy(bool on) override {
        busyOn = on;
        record(on ? "busy(on)" : "busy(off)");
    }
    void pause(int milliseconds) override { record("pause(" + std::to_string(milliseconds) + ")"); }
    void processEvents() override { record("processEvents"); }
    CalendarDate today() override { return date; }
    std::string currentFolder() override { return folder; }
    void setCurrentFolder(const std::string& chosen) override {
        folder = chosen;
        record("setCurrentFolder(" + chosen + ")");
    }
    ScreenSize screenSize() override { return screen; }
    std::string parentCaption() override { return caption; }
    void setParentCaption(const std::string& text) override {
        caption = text;
        record("caption(" + text + ")");
    }
    void setMenuItemEnabled(MenuItem item, bool enabled) override {
        menuEnabled[item] = enabled;
        record(std::string(menuItemName(item)) + (enabled ? " enabled" : " disabled"));
    }
    void setMenuItemCaption(MenuItem item, const std::string& text) override {
        menuCaption[item] = text;
        record(std::string(menuItemName(item)) + " caption(" + text + ")");
    }
    void setToolButtonEnabled(ToolButton button, bool enabled) override {
        buttonEnabled[button] = enabled;
        record("button " + std::string(toolButtonKey(button)) + (enabled ? " enabled" : " disabled"));
    }
    void setToolButtonPressed(ToolButton button, bool pressed) override {
        buttonPressed[button] = pressed;
        record("button " + std::string(toolButtonKey(button)) + (pressed ? " pressed" : " released"));
    }
    void showPopupMenu() override { record("showPopupMenu"); }
    void registerHelpFile(const std::string& name) override { record("registerHelpFile(" + name + ")"); }
    void showHelpContents() override { record("showHelpContents"); }
    void endProgram() override {
        ended = true;
        record("endProgram");
    }

    // Work given to another thread waits here until the test runs it.
    struct BackgroundJob {
        std::function<void()> work, done;
    };
    std::deque<BackgroundJob> backgroundJobs;

    // As a platform without another thread: each job at once, as it is given.
    bool noOtherThread = false;

    void runInBackground(std::function<void()> work, std::function<void()> done) override {
        record("runInBackground");
        if (noOtherThread) {
            Platform::runInBackground(std::move(work), std::move(done));
            return;
        }
        backgroundJobs.push_back({std::move(work), std::move(done)});
    }
    // The oldest job waiting: its work, then its `done`; false when none waits.
    bool finishBackgroundJob() {
        if (backgroundJobs.empty()) return false;
        BackgroundJob job = std::move(backgroundJobs.front());
        backgroundJobs.pop_front();
        job.work();
        job.done();
        return true;
    }
    // Every job, those that the finished ones start included.
    void finishBackgroundJobs() {
        while (finishBackgroundJob()) {
        }
    }

    // The calls whose text starts with `prefix`, in order.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        // Searching backwards from position 0 can match only at the very start of the text. Failed
        // calls are found too, because " failed" is added at their end.
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        return found;
    }

private:
    // Stands for pressing Enter: a Yes/No box whose second button is the default gives kAnswerNo,
    // and Retry/Cancel with the first as default gives kAnswerRetry.
    static int defaultAnswer(const MessageRequest& request) {
        const bool second = request.defaultButton() == 2;
        switch (request.buttons()) {
        case kButtonsYesNoCancel:
        case kButtonsYesNo: return second ? kAnswerNo : kAnswerYes;
        case kButtonsRetryCancel: return second ? kAnswerCancel : kAnswerRetry;
        default: return kAnswerOk;
        }
    }
    // A chosen path also moves the current folder, without a setCurrentFolder entry in `calls`.
    // "/data/a.txt" makes it "/data"; for "/a.txt" the slash is at 0 and one character is kept,
    // giving "/" rather than an empty name. A path without a slash, or Cancel, leaves the folder
    // alone.
    std::optional<std::string> answerDialog(std::deque<std::optional<std::string>>& answers) {
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        if (answer) {
            const std::size_t slash = answer->rfind('/');
            if (slash != std::string::npos) folder = answer->substr(0, slash == 0 ? 1 : slash);
        }
        return answer;
    }
};

}  // namespace titrex
