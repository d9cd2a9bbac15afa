#include <ostream>

#include "app/commands.h"

namespace titrex {

// Replaced by the real command as it is written.
int runCompareCommand(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream& err) {
    err << "titrex: 'compare' is not available in this build\n";
    return kExitUsage;
}

}  // namespace titrex
