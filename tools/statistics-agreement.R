# A large random comparison of the statistics beside the report with R:
# random assays are analysed by `titrex analyze --json` and random groups of
# their reports by `titrex compare --json`, and every figure is set beside
# R's own (pchisq and pnorm for the exact tails; uniroot on the likelihood for
# the profile interval and the one-sided bounds; glm run to full convergence,
# and statmod's elda, for the unit-slope test and the test of one common
# proportion). Prints the count of figures that agree and every one that
# does not.
# Needs R and statmod: bash tools/install-dependencies.sh --with-r
# Run: Rscript tools/statistics-agreement.R build/titrex [assays] [seed]
suppressMessages(library(statmod))

args <- commandArgs(trailingOnly = TRUE)
titrex <- normalizePath(if (length(args) >= 1) args[1] else "build/titrex")
count <- if (length(args) >= 2) as.integer(args[2]) else 2000L
seed <- if (length(args) >= 3) as.integer(args[3]) else 1L
set.seed(seed)
folder <- tempfile("titrex-agreement-")
dir.create(file.path(folder, "reports"), recursive = TRUE)

tight <- glm.control(epsilon = 1e-16, maxit = 1000)
q95 <- qchisq(0.95, 1)

# ---- random assays of every kind the program meets
random_assay <- function() {
  kind <- sample(c("series", "series", "series", "few wells", "above one", "replicates", "random", "refused",
                   "huge doses"), 1)
  k <- sample(1:8, 1)
  wells <- sample(c(1, 2, 3, 4, 6, 8, 12, 16, 24, 36, 48, 96), 1)
  fold <- sample(c(2, 3, sqrt(10), 4, 5, 10), 1)
  f <- 10^runif(1, -7, -1)
  top <- 10^runif(1, -0.5, 1.5) / f
  if (kind == "above one") {
    f <- 1
    top <- 10^runif(1, -0.3, 0.7)
  }
  if (kind == "huge doses") {
    f <- 10^runif(1, -40, -20)
    top <- 10^runif(1, -0.5, 1.5) / f
  }
  d <- top / fold^(0:(k - 1))
  n <- if (kind == "few wells") sample(1:6, k, replace = TRUE) else rep(wells, k)
  if (kind == "replicates") {
    d <- rep(d, each = 2)
    n <- rep(n, each = 2)
  }
  r <- rbinom(length(d), n, -expm1(-f * d))
  if (kind == "random") r <- sapply(n, function(t) sample(0:t, 1))
  if (kind == "refused") r <- if (runif(1) < 0.5) 0 * n else n
  d <- signif(d, 6)
  list(kind = kind, d = d, r = r, n = n)
}

# ---- R's figures
log_respond <- function(u) ifelse(u < log(2), log(-expm1(-u)), log1p(-exp(-u)))
loglik <- function(a, d, r, n) {
  u <- exp(a) * d
  sum(ifelse(r > 0, r * log_respond(u), 0) - (n - r) * u)
}
score <- function(a, d, r, n) {
  u <- exp(a) * d
  sum(ifelse(u == 0, r, r * u / expm1(u)) - (n - r) * u)
}
# glm, and elda with it, holds fitted probabilities inside [2.2e-16,
# 1 - 2.2e-16], which changes the likelihood of rows beyond them: they are
# compared only where every row stays inside.
inside_glm <- function(u) all(-expm1(-u) > 1e-15 & exp(-u) > 1e-15)

# The maximum over f <= 1 (a, top) and over every f (free, free_top).
single_hit <- function(d, r, n) {
  lo <- -800
  hi <- 60
  while (score(hi, d, r, n) > 0) hi <- hi + 60
  free <- uniroot(score, c(lo, hi), d = d, r = r, n = n, tol = 1e-14)$root
  a <- min(free, 0)
  u <- exp(a) * d
  list(a = a, se = 1 / sqrt(sum(n * u * u / expm1(u))), top = loglik(a, d, r, n), free = free,
       free_top = loglik(free, d, r, n))
}

profile <- function(m, d, r, n) {
  stat <- function(x) 2 * (m$top - loglik(x, d, r, n)) - q95
  lo <- m$a - 1
  while (stat(lo) < 0) lo <- lo - 2 * (m$a - lo)
  lower <- uniroot(stat, c(lo, m$a), tol = 1e-14)$root
  at_one <- stat(0) <= 0
  upper <- if (at_one) 0 else uniroot(stat, c(m$a, 0), tol = 1e-14)$root
  list(lower = exp(lower), upper = exp(upper), at_one = at_one)
}

overlap <- function(d, r, n) {
  resp <- d[r > 0]
  fail <- d[n > r]
  length(resp) > 0 && length(fail) > 0 && min(resp) < max(fail) && min(fail) < max(resp)
}

unit_slope <- function(m, d, r, n) {
  if (length(unique(d)) < 2 || !overlap(d, r, n)) return(list(testable = FALSE))
  q <- ifelse(r == 0, 0.5 / n, ifelse(r == n, (r - 0.5) / n, r / n))
  x <- log(d) - sum(n * log(d)) / sum(n)
  line <- coef(lm(log(-log1p(-q)) ~ x, weights = n))
  fit <- suppressWarnings(glm(cbind(r, n - r) ~ x, family = binomial(link = "cloglog"), control = tight,
                              start = line))
  # From the least-squares line glm's steps can run off to a slope of
  # -1e14, where the likelihood has no value; then it starts again from
  # optim's maximum of the exact likelihood, which it must keep.
  exact <- function(p) {
    u <- exp(p[1] + p[2] * x)
    sum(ifelse(r > 0, r * log_respond(u), 0) - (n - r) * u)
  }
  if (!is.finite(exact(coef(fit)))) {
    o <- optim(line, function(p) -exact(p), method = "BFGS", control = list(reltol = 1e-15))
    fit <- suppressWarnings(glm(cbind(r, n - r) ~ x, family = binomial(link = "cloglog"), control = tight,
                                start = o$par))
  }
  b <- coef(fit)[[2]]
  se <- sqrt(vcov(fit)[2, 2])
  u <- exp(coef(fit)[[1]] + b * x)
  free <- sum(ifelse(r > 0, r * log_respond(u), 0) - (n - r) * u)
  lr <- max(2 * (free - m$free_top), 0)
  z <- (b - 1) / se
  e <- if (inside_glm(u) && inside_glm(exp(m$free) * d))
    tryCatch(suppressWarnings(elda(r, d, n, test.unit.slope = TRUE)), error = function(e) NULL)
  list(testable = TRUE, slope = b, seSlope = se, likelihoodRatioChiSquare = lr,
       likelihoodRatioP = pchisq(lr, 1, lower.tail = FALSE), waldZ = z, waldP = 2 * pnorm(-abs(z)),
       elda_lr_p = if (is.null(e)) NA else e$test.slope.lr[[4]])
}

# The small-assay figures R can give by enumeration, rows of a dose pooled:
# the bias-corrected estimate f - f A3 / (2 A2^2), A_k = sum T x^k / (e^x - 1)
# with x = f d (the first-order bias of Cox and Snell under the single-hit
# model), and the exact goodness-of-fit probability (Myers et al. 1994) over
# every outcome, for assays of up to 20,000 outcomes.
pooled <- function(d, r, n) {
  doses <- sort(unique(d))
  list(d = doses, r = sapply(doses, function(x) sum(r[d == x])), n = sapply(doses, function(x) sum(n[d == x])))
}
bias_corrected <- function(f, d, n) {
  x <- f * d
  keep <- x < 700
  a2 <- sum(n[keep] * x[keep]^2 / expm1(x[keep]))
  a3 <- sum(n[keep] * x[keep]^3 / expm1(x[keep]))
  f - f * a3 / (2 * a2^2)
}
goodness_of_fit <- function(f, d, r, n) {
  # In logarithms throughout: dbinom rounds 1 - exp(-50) to 1 and loses the
  # outcomes with a failing well at such a dose.
  laws <- lapply(seq_along(d), function(i) {
    y <- 0:n[i]
    lchoose(n[i], y) + ifelse(y > 0, y * log_respond(f * d[i]), 0) - (n[i] - y) * f * d[i]
  })
  outcomes <- as.matrix(expand.grid(lapply(n, function(t) 0:t)))
  ln <- rowSums(sapply(seq_along(d), function(i) laws[[i]][outcomes[, i] + 1]))
  observed <- sum(sapply(seq_along(d), function(i) laws[[i]][r[i] + 1]))
  sum(exp(ln[ln <= observed + 1e-9]))
}

bound <- function(d, n, none) {
  if (none) return(-log(0.05) / sum(n * d))
  excess <- function(a) sum(n * log_respond(exp(a) * d)) - log(0.05)
  lo <- -log(max(d)) - 10
  hi <- -log(min(d)) + 10
  exp(uniroot(excess, c(lo, hi), tol = 1e-14)$root)
}

# ---- titrex's JSON, one member a line for analyze
parse_items <- function(lines) {
  items <- list()
  item <- NULL
  prefix <- character(0)  # the nested objects' keys
  for (line in lines) {
    if (grepl("^  \\{", line)) {
      item <- list()
    } else if (grepl("^  \\}", line)) {
      items[[length(items) + 1]] <- item
    } else if (grepl("^ +\"[^\"]+\": \\{$", line)) {
      prefix <- c(prefix, sub("^ +\"([^\"]+)\".*", "\\1", line))
    } else if (grepl("^ +\\},?$", line)) {
      prefix <- head(prefix, -1)
    } else if (grepl("^ +\"[^\"]+\": ", line)) {
      key <- sub("^ +\"([^\"]+)\": .*", "\\1", line)
      value <- sub(",$", "", sub("^ +\"[^\"]+\": ", "", line))
      item[[paste(c(prefix, key), collapse = ".")]] <- value
    }
  }
  items
}
num <- function(text) if (is.null(text) || text == "null") NA_real_ else as.numeric(text)

agree <- 0
disagree <- character(0)
check <- function(where, what, ours, theirs, relative = 1e-7) {
  ok <- if (is.na(theirs)) is.na(ours) else
    isTRUE(abs(ours - theirs) <= relative * abs(theirs) || abs(ours - theirs) < 1e-300)
  if (ok) agree <<- agree + 1 else
    disagree <<- c(disagree, sprintf("%s %s: titrex %.17g, R %.17g", where, what, ours, theirs))
}
check_within <- function(where, what, ours, theirs, within) {
  if (isTRUE(abs(ours - theirs) <= within)) agree <<- agree + 1 else
    disagree <<- c(disagree, sprintf("%s %s: titrex %.17g, R %.17g", where, what, ours, theirs))
}

# elda runs glm at its default tolerance and its own iteration: beside it
# titrex (and glm run to convergence) may differ, which is counted apart.
elda_agree <- 0
elda_disagree <- character(0)
check_elda <- function(where, what, ours, theirs, relative) {
  if (abs(ours - theirs) <= relative * abs(theirs)) elda_agree <<- elda_agree + 1 else
    elda_disagree <<- c(elda_disagree, sprintf("%s %s: titrex %.17g, elda %.17g", where, what, ours, theirs))
}
check_flag <- function(where, what, ours, theirs) {
  if (identical(ours, theirs)) agree <<- agree + 1 else
    disagree <<- c(disagree, sprintf("%s %s: titrex %s, R %s", where, what, ours, theirs))
}

assays <- replicate(count, random_assay(), simplify = FALSE)
files <- character(count)
for (i in seq_len(count)) {
  s <- assays[[i]]
  files[i] <- file.path(folder, sprintf("assay-%05d.txt", i))
  writeLines(sprintf("%.17g\t%d\t%d", s$d, s$r, s$n), files[i])
}
# In batches, so that no command line grows too long.
items <- list()
for (first in seq(1, count, by = 200)) {
  batch <- files[first:min(count, first + 199)]
  json <- suppressWarnings(system2(titrex, c("analyze", "--json", "--more-iterations", "100", "--save",
                                             file.path(folder, "reports"), batch), stdout = TRUE, stderr = FALSE))
  items <- c(items, parse_items(json))
}
stopifnot(length(items) == count)

for (i in seq_len(count)) {
  s <- assays[[i]]
  it <- items[[i]]
  where <- sprintf("assay %d (%s: %s / %s / %s)", i, s$kind, paste(s$d, collapse = ","), paste(s$r, collapse = ","),
                   paste(s$n, collapse = ","))
  d <- s$d; r <- s$r; n <- s$n
  if (sum(r) == 0 || sum(r) == sum(n)) {
    check(where, "oneSidedBound95", num(it[["oneSidedBound95.proportion"]]), bound(d, n, sum(r) == 0), 1e-9)
    next
  }
  if (!is.null(it[["error"]])) {
    disagree <- c(disagree, sprintf("%s: no report (%s)", where, it[["error"]]))
    next
  }
  df <- num(it[["degreesOfFreedom"]])
  if (!is.na(df)) {
    check(where, "exactPearsonP", num(it[["exactPearsonP"]]),
          if (num(it[["pearsonChiSquare"]]) == 0) NA else pchisq(num(it[["pearsonChiSquare"]]), df, lower.tail = FALSE),
          1e-9)
    check(where, "exactDevianceP", num(it[["exactDevianceP"]]),
          if (num(it[["devianceChiSquare"]]) == 0) NA else
            pchisq(num(it[["devianceChiSquare"]]), df, lower.tail = FALSE), 1e-9)
  }
  m <- single_hit(d, r, n)
  pool <- pooled(d, r, n)
  if (prod(pool$n + 1) <= 20000 && sum(n) <= 2000 && m$a == 0) {
    # The estimate at its bound f = 1: none of the three figures.
    for (what in c("biasCorrectedProportion", "exactGoodnessOfFitP", "exactInterval95.lowerProportion"))
      check(where, paste0("smallAssay.", what), num(it[[paste0("smallAssay.", what)]]), NA)
  } else if (prod(pool$n + 1) <= 20000 && sum(n) <= 2000) {
    f <- exp(m$a)
    corrected <- bias_corrected(f, pool$d, pool$n)
    check(where, "smallAssay.biasCorrectedProportion", num(it[["smallAssay.biasCorrectedProportion"]]),
          if (corrected > 0) corrected else NA, 1e-8)
    check(where, "smallAssay.exactGoodnessOfFitP", num(it[["smallAssay.exactGoodnessOfFitP"]]),
          goodness_of_fit(f, pool$d, pool$r, pool$n), 1e-8)
    lower <- num(it[["smallAssay.exactInterval95.lowerProportion"]])
    upper <- num(it[["smallAssay.exactInterval95.upperProportion"]])
    check_flag(where, "smallAssay interval holds the estimate",
               if (isTRUE(lower < f && (f < upper || upper == 1) && lower >= 0 && upper <= 1)) "yes" else "no", "yes")
  }
  p <- profile(m, d, r, n)
  check(where, "profile lowerProportion", num(it[["profileLikelihood95.lowerProportion"]]), p$lower, 1e-9)
  check(where, "profile upperProportion", num(it[["profileLikelihood95.upperProportion"]]), p$upper, 1e-9)
  check_flag(where, "upperAtProportionOne", it[["profileLikelihood95.upperAtProportionOne"]],
             if (p$at_one) "true" else "false")
  u <- unit_slope(m, d, r, n)
  check_flag(where, "unit slope testable", it[["unitSlopeTest.testable"]], if (u$testable) "true" else "false")
  if (u$testable && identical(it[["unitSlopeTest.testable"]], "true")) {
    # The slope is known to 1e-7 of its S.E. (and z to 1e-7 of 1), not of
    # itself where it is near 0.
    check_within(where, "slope", num(it[["unitSlopeTest.slope"]]), u$slope, 1e-7 * max(abs(u$slope), u$seSlope))
    check(where, "seSlope", num(it[["unitSlopeTest.seSlope"]]), u$seSlope, 1e-7)
    check_within(where, "waldZ", num(it[["unitSlopeTest.waldZ"]]), u$waldZ, 1e-7 * max(abs(u$waldZ), 1))
    lr <- num(it[["unitSlopeTest.likelihoodRatioChiSquare"]])
    # A statistic near 0 is the difference of two nearly equal maxima: its
    # rounding is that of the likelihood, not of the statistic.
    check(where, "likelihoodRatioChiSquare", lr, u$likelihoodRatioChiSquare,
          max(1e-7, 1e-10 * abs(m$free_top) / max(u$likelihoodRatioChiSquare, 1e-300)))
    check(where, "likelihoodRatioP", num(it[["unitSlopeTest.likelihoodRatioP"]]), pchisq(lr, 1, lower.tail = FALSE),
          1e-9)
    check(where, "waldP", num(it[["unitSlopeTest.waldP"]]),
          2 * pnorm(-abs(num(it[["unitSlopeTest.waldZ"]]))), 1e-9)
    if (!is.na(u$elda_lr_p) && u$likelihoodRatioChiSquare > 1e-6)
      check_elda(where, "unit-slope likelihoodRatioP", num(it[["unitSlopeTest.likelihoodRatioP"]]), u$elda_lr_p, 1e-3)
  }
}

# ---- every pair of a group: its likelihood-ratio test, the ratio at the
# maxima over every f, the interval from the profile likelihood of the ratio
# (the maximum over b of l_i(b + r) + l_j(b), by uniroot), Holm's p.
pair_profile <- function(x, si, sj) {
  single_hit(c(si$d * exp(x), sj$d), c(si$r, sj$r), c(si$n, sj$n))$free_top
}
ratio_end <- function(stat, inside, toward) {
  step <- 1
  while (stat(inside + toward * step) < 0) step <- step * 2
  uniroot(stat, sort(c(inside, inside + toward * step)), tol = 1e-14)$root
}
check_pairs <- function(where, out, sets) {
  objects <- regmatches(out, gregexpr("\\{\"first\":[0-9]+,\"second\":[0-9]+,[^}]*\\}", out))[[1]]
  member <- function(object, key) num(sub(sprintf(".*\"%s\":([^,}]+).*", key), "\\1", object))
  fits <- lapply(sets, function(s) single_hit(s$d, s$r, s$n))
  k <- length(sets)
  ours_p <- c(); theirs_p <- c(); ours_holm <- c()
  at <- 0
  for (i in seq_len(k)) for (j in seq_len(k)) if (i < j) {
    at <- at + 1
    if (at > length(objects)) {
      disagree <<- c(disagree, sprintf("%s: pair %d, %d missing", where, i, j))
      next
    }
    o <- objects[[at]]
    si <- sets[[i]]; sj <- sets[[j]]
    top <- fits[[i]]$free_top + fits[[j]]$free_top
    common <- single_hit(c(si$d, sj$d), c(si$r, sj$r), c(si$n, sj$n))
    chi <- max(0, 2 * (top - common$free_top))
    estimate <- fits[[i]]$free - fits[[j]]$free
    stat <- function(x) 2 * (top - pair_profile(x, si, sj)) - q95
    pair <- sprintf("%s pair %d, %d", where, i, j)
    check(pair, "ratio", member(o, "ratio"), exp(estimate), 1e-9)
    check(pair, "lowerRatio95", member(o, "lowerRatio95"), exp(ratio_end(stat, estimate, -1)), 1e-8)
    check(pair, "upperRatio95", member(o, "upperRatio95"), exp(ratio_end(stat, estimate, 1)), 1e-8)
    ours <- member(o, "likelihoodRatioChiSquare")
    check(pair, "likelihoodRatioChiSquare", ours, chi, max(1e-8, 1e-11 * abs(top) / max(chi, 1e-300)))
    check(pair, "likelihoodRatioP", member(o, "likelihoodRatioP"), pchisq(ours, 1, lower.tail = FALSE), 1e-9)
    ours_p <- c(ours_p, member(o, "likelihoodRatioP"))
    ours_holm <- c(ours_holm, member(o, "holmP"))
  }
  if (length(ours_p) > 0)
    for (h in seq_along(ours_p)) check(where, "holmP", ours_holm[h], p.adjust(ours_p, "holm")[h], 1e-12)
}

# ---- random groups of the saved reports, compared
reports <- sort(list.files(file.path(folder, "reports"), pattern = "\\.txa$", full.names = TRUE))
report_of <- as.integer(sub("assay-0*([0-9]+)\\.txa", "\\1", basename(reports)))
groups <- max(1, count %/% 5)
for (g in seq_len(groups)) {
  pick <- sample(seq_along(reports), sample(2:4, 1))
  out <- system2(titrex, c("compare", "--json", reports[pick]), stdout = TRUE, stderr = FALSE)
  out <- paste(out, collapse = "\n")
  where <- sprintf("group %d (assays %s)", g, paste(report_of[pick], collapse = ","))
  for (z in regmatches(out, gregexpr("\"z\":[^,]+,\"p\":[^,]+,\"pExact\":[^,]+", out))[[1]]) {
    zz <- as.numeric(sub("\"z\":([^,]+),.*", "\\1", z))
    check(where, "pExact", as.numeric(sub(".*\"pExact\":", "", z)), 2 * pnorm(-abs(zz)), 1e-9)
  }
  overall <- regmatches(out, regexec("\"overallTest\":\\{\"analyses\":\\[([0-9,]*)\\],\"chiSquare\":([^,]+),\"degreesOfFreedom\":([^,]+),\"p\":([^,]+),\"leftOut\":\\[(.*?)\\]\\}", out, perl = TRUE))[[1]]
  if (length(overall) == 0) {
    disagree <- c(disagree, sprintf("%s: no overall test", where))
    next
  }
  if (nchar(overall[6]) > 0) disagree <- c(disagree, sprintf("%s: left out %s", where, overall[6]))
  taken <- pick
  separate <- 0
  dd <- c(); rr <- c(); nn <- c(); group <- c()
  safe <- TRUE
  for (j in seq_along(taken)) {
    s <- assays[[report_of[taken[j]]]]
    own <- single_hit(s$d, s$r, s$n)
    separate <- separate + own$free_top
    safe <- safe && inside_glm(exp(own$free) * s$d)
    dd <- c(dd, s$d); rr <- c(rr, s$r); nn <- c(nn, s$n); group <- c(group, rep(j, length(s$d)))
  }
  common <- single_hit(dd, rr, nn)
  safe <- safe && inside_glm(exp(common$free) * dd)
  chi <- max(0, 2 * (separate - common$free_top))
  ours <- as.numeric(overall[3])
  check(where, "overall chiSquare", ours, chi, max(1e-8, 1e-11 * abs(separate) / max(chi, 1e-300)))
  check(where, "overall p", as.numeric(overall[5]), pchisq(ours, length(taken) - 1, lower.tail = FALSE), 1e-9)
  e <- if (safe) tryCatch(suppressWarnings(elda(rr, dd, nn, factor(group))), error = function(e) NULL)
  if (!is.null(e) && chi > 1e-6) check_elda(where, "overall chiSquare", ours, e$test.difference[["Chisq"]], 1e-5)
  # glm's deviances started at the maxima, where glm holds the likelihood
  if (safe) {
    g <- factor(group)
    own <- sapply(seq_along(taken), function(j) {
      s <- assays[[report_of[taken[j]]]]
      single_hit(s$d, s$r, s$n)$free
    })
    fit1 <- suppressWarnings(glm(cbind(rr, nn - rr) ~ g, offset = log(dd), family = binomial(link = "cloglog"),
                                 control = tight, start = c(own[1], own[-1] - own[1])))
    fit0 <- suppressWarnings(glm(cbind(rr, nn - rr) ~ 1, offset = log(dd), family = binomial(link = "cloglog"),
                                 control = tight, start = common$free))
    # Only where glm stays at the maxima: its clamped likelihood can have a
    # higher value far away, as f -> 0 or f -> inf.
    stays <- abs(coef(fit0)[[1]] - common$free) < 1e-6 && all(abs(coef(fit1) - c(own[1], own[-1] - own[1])) < 1e-6)
    if (stays)
      check(where, "overall chiSquare beside glm", ours, deviance(fit0) - deviance(fit1),
            max(1e-8, 1e-11 * abs(separate) / max(chi, 1e-300)))
  }
  check_pairs(where, out, lapply(taken, function(t) assays[[report_of[t]]]))
}

cat(sprintf("%d assays, %d groups: %d figures agree, %d do not\n", count, groups, agree, length(disagree)))
if (length(disagree) > 0) cat(disagree, sep = "\n")
cat(sprintf("beside elda: %d agree, %d differ\n", elda_agree, length(elda_disagree)))
if (length(elda_disagree) > 0) cat(elda_disagree, sep = "\n")
unlink(folder, recursive = TRUE)
