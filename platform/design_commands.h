#pragma once

#include <functional>

namespace titrex {

// The Design window offers Save, Print and Copy of its plan, which it has
// once its inputs give one; Open and Delete never reach it.
class DesignCommands {
public:
    virtual ~DesignCommands() = default;

    virtual void subFileCopy() = 0;
    virtual void subFilePrint() = 0;
    virtual void subFileSave() = 0;

    virtual bool hasPlan() const = 0;
    // Called whenever hasPlan() changes, so that the menus follow.
    virtual void setPlanListener(std::function<void()> changed) = 0;
};

}  // namespace titrex
