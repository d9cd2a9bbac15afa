#pragma once

#include <map>
#include <optional>
#include <string>

#include "comparison/comparison_view.h"
#include "platform_double/scripted_platform.h"

namespace titrex {

// A comparison window's view that records into the platform double's list
// of calls, so that a test reads one conversation in order. The selection
// is the test's to set. The Groups view is kept apart from that list: the
// last table and caption shown, and how many times.
class RecordingComparisonView : public ComparisonView {
public:
    explicit RecordingComparisonView(ScriptedPlatform& platform) : m_platform(platform) {}

    std::map<int, int> columnWidths;
    bool redrawSuspended = false;
    std::optional<GridBlock> selection;
    GroupsTable groups;
    std::string groupsCaption;
    int groupsShown = 0;

    void showMaximized() override { m_platform.record("view.showMaximized"); }
    void setColumnWidth(int column, int twips) override {
        columnWidths[column] = twips;
        m_platform.record("view.columnWidth(" + std::to_string(column) + "," + std::to_string(twips) + ")");
    }
    void suspendRedraw(bool suspended) override {
        redrawSuspended = suspended;
        m_platform.record(suspended ? "view.suspendRedraw" : "view.resumeRedraw");
    }
    void refresh() override { m_platform.record("view.refresh"); }
    std::optional<GridBlock> selectedBlock() override { return selection; }
    void showGroups(const GroupsTable& table, const std::string& caption) override {
        groups = table;
        groupsCaption = caption;
        ++groupsShown;
    }

private:
    ScriptedPlatform& m_platform;
};

}  // namespace titrex
