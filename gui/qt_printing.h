#pragma once

#include <QString>

#include "platform/print_job.h"

class QPrinter;

namespace titrex {

// Prints the job on the printer as it is set up, starting a new page where
// the next line no longer fits and wrapping a line wider than the page; a
// TAB moves to the job's next tab stop. Gives "" when the job went to the
// printer, otherwise why it did not.
QString printOn(QPrinter& printer, const PrintJob& job);

// What a print says when the printer (or the file a print to a file goes
// to) would not start its job.
QString printJobNotStarted(const QPrinter& printer);

}  // namespace titrex
