# Reference values for tests/statistics: R's glm (binomial, complementary
# log-log link, offset log(dose) or a free slope on log(dose)), uniroot on
# the likelihood, pchisq and pnorm, and statmod's elda. Prints the C++ table
# rows that the tests hold.
# Needs R and statmod: bash tools/install-dependencies.sh --with-r
# Run: Rscript tools/statistics-reference.R
suppressMessages(library(statmod))

g17 <- function(x) if (is.nan(x)) "NAN" else sprintf("%.17g", x)
# glm's iteration converges only linearly with this link, so its default
# tolerance (1e-8 on the deviance) leaves the coefficients uncertain from
# about the 5th digit; it runs here until nothing changes any more, and the
# score at its estimate is checked to be 0.
tight <- glm.control(epsilon = 1e-16, maxit = 1000)
q95 <- qchisq(0.95, 1)

# name, doses, responses, tested
data_sets <- list(
  list("four rows", c(1000, 500, 250, 125), c(20, 14, 8, 4), c(24, 24, 24, 24)),
  list("one row", 100, 12, 24),
  list("rare cells 1 in 10^6", c(3e5, 1e6, 3e6, 1e7), c(6, 15, 23, 24), c(24, 24, 24, 24)),
  list("near 0% response", c(10, 30, 100), c(1, 0, 1), c(48, 48, 48)),
  list("near 0% response separated", c(10, 30, 100), c(0, 0, 1), c(48, 48, 48)),
  list("near 100% response", c(1000, 3000, 10000), c(23, 24, 23), c(24, 24, 24)),
  list("near 100% response separated", c(1000, 3000, 10000), c(23, 24, 24), c(24, 24, 24)),
  list("one distinct dose", c(100, 100, 100), c(5, 7, 6), c(24, 24, 24)),
  list("two doses", c(50, 400), c(10, 20), c(24, 24)),
  list("slope one half", c(10, 30, 100, 300, 1000, 3000), c(10, 15, 24, 34, 43, 47), rep(48, 6)),
  list("slope far from one", c(10, 100, 1000, 3000), c(197, 316, 432, 460), rep(500, 4)),
  list("proportion near one", c(1, 2), c(14, 20), c(24, 24)),
  list("one dose of 10^42 cells", c(580, 1.2555555555555556e42), c(5, 1), c(12, 12)),
  list("proportion above one", c(0.5, 1), c(20, 23), c(24, 24))
)

# log(1 - exp(-u)), keeping its digits for small and for large u.
log_respond <- function(u) ifelse(u < log(2), log(-expm1(-u)), log1p(-exp(-u)))

# Without the binomial coefficients, which cancel in every ratio; dbinom
# would round the probability of a saturated dose to 1.
loglik <- function(a, d, r, n) {
  u <- exp(a) * d
  sum(ifelse(r > 0, r * log_respond(u), 0) - (n - r) * u)
}

# The single-hit maximum: uniroot on the score, which is exact where glm's
# fit stops early; glm with the offset must agree with it. `a` and `top`
# are the maximum over f <= 1, as every reported estimate is bounded;
# `free_top` the maximum over every f, which glm and elda fit and the tests
# of fit compare.
score <- function(a, d, r, n) {
  u <- exp(a) * d
  sum(r * u / expm1(u) - (n - r) * u)
}
single_hit <- function(d, r, n) {
  free <- uniroot(score, c(-200, 5), d = d, r = r, n = n, tol = 1e-15)$root
  a <- min(free, 0)
  u <- exp(free) * d
  # glm holds fitted probabilities inside [2.2e-16, 1 - 2.2e-16], which
  # changes the likelihood of rows beyond them; there uniroot stands alone.
  if (all(-expm1(-u) > 1e-15 & exp(-u) > 1e-15)) {
    fit <- suppressWarnings(glm(cbind(r, n - r) ~ 1, offset = log(d), family = binomial(link = "cloglog"),
                                control = tight, start = a))
    stopifnot(abs(coef(fit)[[1]] - free) < 1e-9)
  }
  u <- exp(a) * d
  list(a = a, se = 1 / sqrt(sum(n * u * u / expm1(u))), top = loglik(a, d, r, n), free = free,
       free_top = loglik(free, d, r, n))
}

vec <- function(x) paste0("{", paste(sapply(x, g17), collapse = ", "), "}")

cat("// name, doses, responses, tested; single-hit maximum a = ln f and its S.E.;\n")
cat("// profile interval of a (upper 0 where it reaches a proportion of 1);\n")
cat("// unit-slope test: status, slope, S.E., likelihood ratio, its p, Wald z, its p\n")
for (s in data_sets) {
  d <- s[[2]]; r <- s[[3]]; n <- s[[4]]
  m <- single_hit(d, r, n)
  stat <- function(x) 2 * (m$top - loglik(x, d, r, n)) - q95
  lower <- uniroot(stat, c(m$a - 40 * m$se - 10, m$a), tol = 1e-15)$root
  at_one <- stat(0) <= 0
  upper <- if (at_one) 0 else uniroot(stat, c(m$a, 0), tol = 1e-15)$root
  slope <- "Status::kOneDistinctDose, 0, 0, 0, 1, 0, 1"
  if (length(unique(d)) >= 2) {
    # started from least squares on the empirical complementary log-log
    # values, as the program starts
    q <- ifelse(r == 0, 0.5 / n, ifelse(r == n, (r - 0.5) / n, r / n))
    line <- coef(lm(log(-log1p(-q)) ~ log(d), weights = n))
    fit1 <- suppressWarnings(glm(cbind(r, n - r) ~ log(d), family = binomial(link = "cloglog"), control = tight,
                                 start = line))
    b <- coef(fit1)[[2]]
    se <- sqrt(vcov(fit1)[2, 2])
    if (se > 1e3) {
      slope <- "Status::kNoFiniteSlope, 0, 0, 0, 1, 0, 1"  # glm's slope runs off with a huge S.E.
    } else {
      # the likelihood ratio from the same likelihood as the single-hit maximum
      u <- exp(coef(fit1)[[1]] + b * log(d))
      free <- sum(ifelse(r > 0, r * log_respond(u), 0) - (n - r) * u)
      s1 <- r * u / expm1(u) - (n - r) * u
      stopifnot(max(abs(c(sum(s1), sum(s1 * log(d))))) < 1e-7)
      lr <- max(2 * (free - m$free_top), 0)
      z <- (b - 1) / se
      slope <- paste("Status::kTested", g17(b), g17(se), g17(lr), g17(pchisq(lr, 1, lower.tail = FALSE)), g17(z),
                     g17(2 * pnorm(-abs(z))), sep = ", ")
    }
  }
  cat(sprintf("    {\"%s\", %s, %s, %s,\n     %s, %s, %s, %s, %s,\n     %s},\n", s[[1]], vec(d), vec(r), vec(n), g17(m$a),
              g17(m$se), g17(lower), g17(upper), if (at_one) "true" else "false", slope))
}

cat("\n// statmod elda, test.unit.slope = TRUE: name, slope, S.E., LR p, Wald p\n")
for (s in data_sets) {
  d <- s[[2]]; r <- s[[3]]; n <- s[[4]]
  e <- suppressWarnings(elda(r, d, n, test.unit.slope = TRUE))
  w <- e$test.slope.wald
  # elda stops its iteration at steps below 1e-8 in f, which leaves a
  # proportion of 1e-43 where it started
  if (is.na(w[[1]]) || w[[2]] > 1e3 || s[[1]] == "one dose of 10^42 cells") next
  cat(sprintf("    {\"%s\", %s, %s, %s, %s},\n", s[[1]], g17(w[[1]]), g17(w[[2]]), g17(e$test.slope.lr[[4]]),
              g17(w[[4]])))
}

# One-sided 95% bounds for data without responses and with every well responding.
bound_sets <- list(
  list("one row", 100, 24),
  list("three rows", c(10, 100, 1000), c(24, 12, 6)),
  list("rare cells 1 in 10^6", c(1e6, 3e6), c(96, 48)),
  list("2 x 10^26 wells", 1001, 2e26)
)
cat("\n// No responses: name, doses, tested, upper proportion; statmod's upper frequency\n")
for (s in bound_sets) {
  d <- s[[2]]; n <- s[[3]]
  e <- elda(rep(0, length(d)), d, n)
  cat(sprintf("    {\"%s\", %s, %s, %s, %s},\n", s[[1]], vec(d), vec(n), g17(-log(0.05) / sum(n * d)),
              g17(e$CI[1, "Upper"])))
}
cat("\n// Every well responding: name, doses, tested, lower proportion (uniroot);\n// statmod's lower frequency\n")
for (s in bound_sets) {
  d <- s[[2]]; n <- s[[3]]
  excess <- function(a) sum(n * log_respond(exp(a) * d)) - log(0.05)
  a <- uniroot(excess, c(-60, 10), tol = 1e-15)$root
  e <- elda(n, d, n)
  cat(sprintf("    {\"%s\", %s, %s, %s, %s},\n", s[[1]], vec(d), vec(n), g17(exp(a)), g17(e$CI[1, "Lower"])))
}

# Several analyses: the likelihood-ratio test of one common proportion.
group_sets <- list(
  list("three alike", list(data_sets[[1]], list("b", c(1000, 500, 250, 125), c(18, 13, 9, 3), rep(24, 4)),
                           list("c", c(1000, 500, 250, 125), c(22, 15, 7, 5), rep(24, 4)))),
  list("two far apart", list(data_sets[[1]], data_sets[[3]])),
  list("one row and near 0%", list(data_sets[[2]], data_sets[[4]])),
  list("one separated by dose", list(list("s", c(0.02, 0.2, 2, 20, 200, 2000, 20000), c(96, 0, 0, 0, 0, 0, 0), rep(96, 7)),
                                     list("t", c(10, 100, 1000), c(1, 8, 20), rep(24, 3)))),
  list("one above a proportion of one", list(data_sets[[14]], data_sets[[1]]))
)
cat("\n// Common proportion: name, analyses (doses, responses, tested), chi-square, df, p;\n")
cat("// statmod's chi-square and p\n")
for (g in group_sets) {
  d <- unlist(lapply(g[[2]], `[[`, 2)); r <- unlist(lapply(g[[2]], `[[`, 3)); n <- unlist(lapply(g[[2]], `[[`, 4))
  group <- factor(rep(seq_along(g[[2]]), sapply(g[[2]], function(s) length(s[[2]]))))
  # glm holds fitted probabilities below 1 - 2.2e-16, so its likelihood
  # stays finite as f grows without bound, and from its default start the
  # common fit of "two far apart" runs there; the maxima come from
  # single_hit, and glm started at them must agree.
  separate <- sum(sapply(g[[2]], function(s) single_hit(s[[2]], s[[3]], s[[4]])$free_top))
  common <- single_hit(d, r, n)
  chi <- 2 * (separate - common$free_top)
  own <- sapply(g[[2]], function(s) single_hit(s[[2]], s[[3]], s[[4]])$free)
  fit1 <- glm(cbind(r, n - r) ~ group, offset = log(d), family = binomial(link = "cloglog"), control = tight,
              start = c(own[1], own[-1] - own[1]))
  fit0 <- glm(cbind(r, n - r) ~ 1, offset = log(d), family = binomial(link = "cloglog"), control = tight,
              start = common$free)
  stopifnot(abs(deviance(fit0) - deviance(fit1) - chi) < 1e-8 * (1 + chi))
  k <- nlevels(group)
  e <- elda(r, d, n, group)
  analyses <- paste(sapply(g[[2]], function(s) sprintf("{%s, %s, %s}", vec(s[[2]]), vec(s[[3]]), vec(s[[4]]))),
                    collapse = ",\n      ")
  cat(sprintf("    {\"%s\",\n     {%s},\n     %s, %d, %s, %s, %s},\n", g[[1]], analyses, g17(chi), k - 1,
              g17(pchisq(chi, k - 1, lower.tail = FALSE)), g17(e$test.difference[["Chisq"]]),
              g17(e$test.difference[["P.value"]])))
}

cat("\n// Exact tails: x, df, pchisq(x, df, lower.tail = FALSE)\n")
for (c in list(c(3.84, 1), c(0.5, 3), c(55, 3), c(70, 1), c(75, 3), c(80, 3), c(124.3, 100), c(240, 100),
               c(1372, 1), c(1400, 3), c(2000, 500), c(1e-8, 1), c(3000, 1499), c(3600, 1499), c(1400, 2))) {
  cat(sprintf("    {%s, %s, %s},\n", g17(c[1]), g17(c[2]), g17(pchisq(c[1], c[2], lower.tail = FALSE))))
}
cat("\n// Exact tails: z, 2 * pnorm(z, lower.tail = FALSE)\n")
for (z in c(0, 1.96, 3, 5, 8.3, 12, 20, 30, 37.5)) cat(sprintf("    {%s, %s},\n", g17(z), g17(2 * pnorm(z, lower.tail = FALSE))))
