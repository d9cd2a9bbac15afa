#pragma once

#include <string>

#include "platform/print_job.h"

namespace titrex {

// A printout as HTML for the browser's print: one line of the job to a
// line of the page, in its font, from the job's margin, TABs at its stops;
// the browser's own print then starts the pages.
std::string printMarkup(const PrintJob& job);

}  // namespace titrex
