/*
 * Implements the command interfaces of the analysis, comparison and chart windows for tests: a
 * command does little more than leave a line of text in the ScriptedPlatform's list of calls.
 * Since that list also takes the platform's own calls, a test can check the order across windows
 * and system. State queries answer from public fields that the test sets, and the listeners handed
 * in are kept in public fields for the test to call.
 */
#pragma once

#include <string>

#include "platform/document_commands.h"
#include "platform_double/scripted_platform.h"

namespace titrex {

// A document window that records which of its commands ran.
class RecordingAnalysisCommands : public AnalysisCommands {
public:
    // The name goes in front of each recorded call, as in "first.subFileCopy" for a window named
    // "first", so that two windows on one platform can be told apart.
    RecordingAnalysisCommands(ScriptedPlatform& platform, std::string name)
        : m_platform(platform), m_name(std::move(name)) {}

    bool changed = false;
    // What subFileSave does to the changed flag: a written file clears it.
    bool saveWrites = true;

    void subEditDelete() override { log("subEditDelete"); }
    void subFileCopy() override { log("subFileCopy"); }
    void subFileOpen() override { log("subFileOpen"); }
    void subFilePrint() override { log("subFilePrint"); }
    // Recorded before the flag is cleared: record throws where the platform's failOn names this
    // call, and a save that fails so leaves changed as it was.
    void subFileSave() override {
        log("subFileSave");
        if (saveWrites) changed = false;
    }
    // Answers true whatever the name; the name itself shows only in the record.
    bool runCommand(std::string_view name) override {
        log("run " + std::string(name));
        return true;
    }
    void subAnalyze() override { log("subAnalyze"); }
    void subDropCopy() override { log("subDropCopy"); }
    void subDropCut() override { log("subDropCut"); }
    void subDropDelete() override { log("subDropDelete"); }
    void subDropFill() override { log("subDropFill"); }
    void subDropPaste() override { log("subDropPaste"); }
    void subEditInsert() override { log("subEditInsert"); }
    void subFileNew() override { log("subFileNew"); }
    void openFile(const std::string& path) override { log("openFile(" + path + ")"); }
    bool analysisChanged() const override { return changed; }
    void focusName() override { log("focusName"); }
    AnalysisMenuState menuState() const override { return state; }
    // The listener is only stored, so a test that changes state has to call menuStateChanged
    // itself.
    void setMenuStateListener(std::function<void()> listener) override { menuStateChanged = std::move(listener); }

    AnalysisMenuState state;
    std::function<void()> menuStateChanged;

private:
    void log(const std::string& what) { m_platform.record(m_name + "." + what); }

    // Held by reference: the platform must outlive the window.
    ScriptedPlatform& m_platform;
    std::string m_name;
};

// A comparison window that records which of its commands ran.
class RecordingComparisonCommands : public ComparisonCommands {
public:
    RecordingComparisonCommands(ScriptedPlatform& platform, std::string name)
        : m_platform(platform), m_name(std::move(name)) {}

    // What subAnalyzeChart answers: whether it had analyses to hand over.
    bool chartHandedOver = true;

    void subEditDelete() override { log("subEditDelete"); }
    void subFileCopy() override { log("subFileCopy"); }
    void subFileOpen() override { log("subFileOpen"); }
    void subFilePrint() override { log("subFilePrint"); }
    void subFileSave() override { log("subFileSave"); }
    bool runCommand(std::string_view name) override {
        log("run " + std::string(name));
        return true;
    }
    bool subAnalyzeChart() override {
        log("subAnalyzeChart");
        return chartHandedOver;
    }

private:
    void log(const std::string& what) { m_platform.record(m_name + "." + what); }

    ScriptedPlatform& m_platform;
    std::string m_name;
};

// A chart window that records which of its commands ran.
class RecordingChartCommands : public ChartCommands {
public:
    explicit RecordingChartCommands(ScriptedPlatform& platform) : m_platform(platform) {}

    bool chart = false;
    std::function<void()> chartChanged;

    // This window takes no name, so its calls carry the fixed prefix "chart.".
    void subFileCopy() override { m_platform.record("chart.subFileCopy"); }
    void subFilePrint() override { m_platform.record("chart.subFilePrint"); }
    void subFileSave() override { m_platform.record("chart.subFileSave"); }
    bool hasChart() const override { return chart; }
    void setChartListener(std::function<void()> listener) override { chartChanged = std::move(listener); }

private:
    ScriptedPlatform& m_platform;
};

}  // namespace titrex
