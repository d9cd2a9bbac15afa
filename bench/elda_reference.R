# The same kind of rows as analysis_bench (25 doses over three decades, 24
# wells, one responding cell in 1,000), fitted by R statmod elda for a
# reference time. Needs r-cran-statmod: tools/install-dependencies.sh --with-r
# Run: Rscript bench/elda_reference.R
suppressMessages(library(statmod))
make <- function(n) {
  set.seed(20261218)
  i <- 0:(n-1)
  dose <- round(10^(2 + 3 * (i %% 25) / 25))
  tested <- rep(24, n)
  response <- rbinom(n, 24, 1 - exp(-dose / 1000))
  list(dose = dose, tested = tested, response = response)
}
for (n in c(1500, 100000)) {
  d <- make(n)
  reps <- if (n == 1500) 50 else 3
  t <- system.time(for (k in 1:reps) fit <- elda(d$response, d$dose, d$tested, test.unit.slope = FALSE))["elapsed"] / reps
  cat(sprintf("elda n=%d: %.3f ms per fit, estimate 1 in %.1f\n", n, 1000 * t, fit$CI[1, "Estimate"]))
}
