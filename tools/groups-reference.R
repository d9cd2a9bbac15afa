# Reference figures for the comparison of analyses as groups (the Groups
# view of the comparison window, `titrex compare --json` pairs and
# `titrex compare --csv`): for a set of analyses that includes some without
# a responding well and some with every well responding,
#   - each analysis's estimate over f <= 1 and its profile-likelihood 95%
#     interval, or its exact one-sided 95% bound;
#   - every pair's ratio of proportions (at the maxima over every f), its
#     95% interval from the profile likelihood of the ratio, the
#     likelihood-ratio chi-square of the pair sharing one proportion, its p
#     and Holm's adjustment over the pairs (p.adjust);
#   - the likelihood-ratio test that all share one proportion.
# The likelihoods are maximised by uniroot on their scores; R's glm (binomial
# family, complementary log-log link, offset log(dose), a group factor) is
# run beside them and must agree: the pair and overall tests as differences
# of glm deviances, the interval ends as glm fits with the ratio held in the
# offset. Writes the table that tests/data/statistics/groups-reference.tsv
# holds.
# Needs R: bash tools/install-dependencies.sh --with-r
# Run: Rscript tools/groups-reference.R > tests/data/statistics/groups-reference.tsv

g17 <- function(x) if (is.na(x)) "NA" else if (is.infinite(x)) (if (x > 0) "Inf" else "-Inf") else sprintf("%.17g", x)
tight <- glm.control(epsilon = 1e-16, maxit = 1000)
q95 <- qchisq(0.95, 1)

# name, doses, responses, tested
groups <- list(
  list("control", c(1000, 500, 250, 125), c(20, 14, 8, 4), rep(24, 4)),
  list("treated", c(1000, 500, 250, 125), c(12, 6, 3, 1), rep(24, 4)),
  list("donor B", c(300, 100, 30), c(22, 13, 5), c(24, 24, 24)),
  list("no response", c(100, 30, 10), c(0, 0, 0), c(24, 24, 12)),
  list("all responded", c(10000, 3000), c(24, 24), c(24, 24)),
  list("no response again", 50, 0, 48),
  list("all responded again", c(2000, 500), c(12, 12), c(12, 12)),
  list("above one", c(0.5, 1), c(20, 23), c(24, 24))
)

log_respond <- function(u) ifelse(u < log(2), log(-expm1(-u)), log1p(-exp(-u)))
loglik <- function(a, d, r, n) {
  u <- exp(a) * d
  sum(ifelse(r > 0, r * log_respond(u), 0) - ifelse(n > r, (n - r) * u, 0))
}
score <- function(a, d, r, n) {
  u <- exp(a) * d
  sum(ifelse(r > 0, r * u / expm1(u), 0) - (n - r) * u)
}
kind <- function(r, n) if (sum(r) == 0) "none" else if (sum(r) == sum(n)) "all" else "mixed"
# The maximum over every f; an analysis without responses has its supremum
# 0 at f -> 0, one with every well responding 0 at f -> inf.
free_max <- function(d, r, n) {
  k <- kind(r, n)
  if (k == "none") return(list(a = -Inf, top = 0))
  if (k == "all") return(list(a = Inf, top = 0))
  a <- uniroot(score, c(-200, 5), d = d, r = r, n = n, tol = 1e-15)$root
  list(a = a, top = loglik(a, d, r, n))
}
one_sided <- function(d, r, n) {
  if (kind(r, n) == "none") return(-log(0.05) / sum(n * d))
  excess <- function(a) sum(n * log_respond(exp(a) * d)) - log(0.05)
  exp(uniroot(excess, c(-60, 10), tol = 1e-15)$root)
}

cat("# Groups: reference figures from R 4.2 (tools/groups-reference.R): uniroot on the single-hit likelihood, checked against glm(binomial(link = \"cloglog\"), offset = log(dose), a group factor); pchisq; p.adjust(method = \"holm\").\n")
cat("# analysis rows: index, name, doses, responses, tested; proportion (maximum over f <= 1), profile 95% lower and upper (upper 1 where it reaches f = 1), the one-sided 95% bound, ln f at the maximum over every f.\n")
cat("# pair rows: first, second (1-based), ratio, profile 95% lower and upper, likelihood-ratio chi-square, p, Holm p; NA for a pair that cannot be tested.\n")
cat("# overall row: chi-square, degrees of freedom, p.\n")

fits <- list()
for (i in seq_along(groups)) {
  s <- groups[[i]]; d <- s[[2]]; r <- s[[3]]; n <- s[[4]]
  m <- free_max(d, r, n)
  fits[[i]] <- m
  proportion <- NA; lower <- NA; upper <- NA; bound <- NA
  if (kind(r, n) == "mixed") {
    a <- min(m$a, 0); top <- loglik(a, d, r, n)
    # glm's own fit of the analysis: its intercept is the maximum over every f
    fit <- suppressWarnings(glm(cbind(r, n - r) ~ 1, offset = log(d), family = binomial(link = "cloglog"),
                                control = tight, start = m$a))
    stopifnot(abs(coef(fit)[[1]] - m$a) < 1e-9)
    stat <- function(x) 2 * (top - loglik(x, d, r, n)) - q95
    lower <- exp(uniroot(stat, c(a - 30, a), tol = 1e-15)$root)
    upper <- if (stat(0) <= 0) 1 else exp(uniroot(stat, c(a, 0), tol = 1e-15)$root)
    proportion <- exp(a)
  } else {
    bound <- one_sided(d, r, n)
  }
  cat(paste("analysis", i, s[[1]], paste(sapply(d, g17), collapse = ","), paste(sapply(r, g17), collapse = ","),
            paste(sapply(n, g17), collapse = ","), g17(proportion), g17(lower), g17(upper), g17(bound), g17(m$a),
            sep = "\t"), "\n", sep = "")
}

# The profile of r = ln(f_i / f_j): the maximum over b of l_i(b + r) + l_j(b).
profile <- function(rr, si, sj) {
  d <- c(si[[2]] * exp(rr), sj[[2]]); r <- c(si[[3]], sj[[3]]); n <- c(si[[4]], sj[[4]])
  b <- uniroot(score, c(-400, 300), d = d, r = r, n = n, tol = 1e-15)$root
  loglik(b, d, r, n)
}
stand_in <- function(s, m) {
  if (is.finite(m$a)) return(m$a)
  log(one_sided(s[[2]], s[[3]], s[[4]]))
}
pairs <- list()
for (i in seq_along(groups)) for (j in seq_along(groups)) if (i < j) {
  si <- groups[[i]]; sj <- groups[[j]]; mi <- fits[[i]]; mj <- fits[[j]]
  ki <- kind(si[[3]], si[[4]]); kj <- kind(sj[[3]], sj[[4]])
  if (ki == kj && ki != "mixed") {
    pairs[[length(pairs) + 1]] <- list(i = i, j = j, testable = FALSE)
    next
  }
  top <- mi$top + mj$top
  d <- c(si[[2]], sj[[2]]); r <- c(si[[3]], sj[[3]]); n <- c(si[[4]], sj[[4]])
  common <- free_max(d, r, n)
  chi <- max(0, 2 * (top - common$top))
  # glm with a factor for the pair against glm without: their deviances
  grp <- factor(rep(1:2, c(length(si[[2]]), length(sj[[2]]))))
  fit1 <- suppressWarnings(glm(cbind(r, n - r) ~ grp, offset = log(d), family = binomial(link = "cloglog"),
                               control = tight))
  fit0 <- suppressWarnings(glm(cbind(r, n - r) ~ 1, offset = log(d), family = binomial(link = "cloglog"),
                               control = tight, start = common$a))
  stopifnot(abs(deviance(fit0) - deviance(fit1) - chi) < 1e-8 * (1 + chi))
  stat <- function(x) 2 * (top - profile(x, si, sj)) - q95
  estimate <- mi$a - mj$a
  root_from <- function(inside, toward) {
    step <- 1
    while (stat(inside + toward * step) < 0) step <- step * 2
    uniroot(stat, sort(c(inside, inside + toward * step)), tol = 1e-14)$root
  }
  if (is.finite(estimate)) {
    lower <- root_from(estimate, -1); upper <- root_from(estimate, 1)
  } else {
    open <- sign(estimate)
    inside <- stand_in(si, mi) - stand_in(sj, mj)
    step <- 1
    while (stat(inside) >= 0) { inside <- inside + open * step; step <- step * 2 }
    closed <- root_from(inside, -open)
    lower <- if (open < 0) -Inf else closed
    upper <- if (open > 0) Inf else closed
  }
  # glm with the ratio held at each finite end, in the offset: its deviance
  # exceeds the pair's own by the chi-square point
  for (end in c(lower, upper)) if (is.finite(end)) {
    held <- suppressWarnings(glm(cbind(r, n - r) ~ 1, offset = log(d) + end * (grp == 1),
                                 family = binomial(link = "cloglog"), control = tight))
    stopifnot(abs(deviance(held) - deviance(fit1) - q95) < 1e-6)
  }
  pairs[[length(pairs) + 1]] <- list(i = i, j = j, testable = TRUE, ratio = exp(estimate), lower = exp(lower),
                                     upper = exp(upper), chi = chi, p = pchisq(chi, 1, lower.tail = FALSE))
}
tested <- sapply(pairs, function(p) p$testable)
holm <- rep(NA, length(pairs))
holm[tested] <- p.adjust(sapply(pairs[tested], function(p) p$p), method = "holm")
for (k in seq_along(pairs)) {
  p <- pairs[[k]]
  if (p$testable) {
    cat(paste("pair", p$i, p$j, g17(p$ratio), g17(p$lower), g17(p$upper), g17(p$chi), g17(p$p), g17(holm[k]),
              sep = "\t"), "\n", sep = "")
  } else {
    cat(paste("pair", p$i, p$j, "NA", "NA", "NA", "NA", "NA", "NA", sep = "\t"), "\n", sep = "")
  }
}

d <- unlist(lapply(groups, `[[`, 2)); r <- unlist(lapply(groups, `[[`, 3)); n <- unlist(lapply(groups, `[[`, 4))
grp <- factor(rep(seq_along(groups), sapply(groups, function(s) length(s[[2]]))))
separate <- sum(sapply(fits, function(m) m$top))
common <- free_max(d, r, n)
chi <- 2 * (separate - common$top)
fit1 <- suppressWarnings(glm(cbind(r, n - r) ~ grp, offset = log(d), family = binomial(link = "cloglog"),
                             control = tight))
fit0 <- suppressWarnings(glm(cbind(r, n - r) ~ 1, offset = log(d), family = binomial(link = "cloglog"),
                             control = tight, start = common$a))
stopifnot(abs(deviance(fit0) - deviance(fit1) - chi) < 1e-8 * (1 + chi))
k <- length(groups)
cat(paste("overall", g17(chi), k - 1, g17(pchisq(chi, k - 1, lower.tail = FALSE)), sep = "\t"), "\n", sep = "")
