# Reads an analysis data file as bench/whole_process.sh writes it (a name
# line, a blank line, then Row, Dose, Responses, Tested, Comments separated
# by one or two TABs) and fits it with R's statmod elda.
#   Rscript bench/elda_file.R FILE
suppressMessages(library(statmod))
lines <- readLines(commandArgs(trailingOnly = TRUE)[1], warn = FALSE)
lines <- sub("\r$", "", lines[-(1:3)])
fields <- strsplit(lines, "\t+")
dose <- as.numeric(vapply(fields, `[`, "", 2))
response <- as.numeric(vapply(fields, `[`, "", 3))
tested <- as.numeric(vapply(fields, `[`, "", 4))
fit <- elda(response, dose, tested, test.unit.slope = FALSE)
cat(sprintf("elda: estimate 1 in %.1f from %d rows\n", fit$CI[1, "Estimate"], length(dose)))
